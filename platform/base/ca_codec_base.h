// What every decoder of the base library shares: the file's bytes, the header values, the
// pixel limit and the conversion of the result. Each format fills ReadHeader and DecodePixels.
#pragma once

#include <string>
#include <vector>

#include "platform/base/ca_codec.h"

class CA_ImageDecoderBase : public ICA_ImageDecoder {
public:
    int LoadImage(ICA_StreamReader* stream, int flags = 1) final;
    int GetXResolution() const final { return x_dpi_; }
    int GetYResolution() const final { return y_dpi_; }
    int32_t GetWidth() const final { return width_; }
    int32_t GetHeight() const final { return height_; }
    void SetTargetSize(int32_t width, int32_t height) final {
        targetWidth_ = width > 0 && height > 0 ? width : 0;
        targetHeight_ = width > 0 && height > 0 ? height : 0;
    }
    CCA_Dib* Decode(int frame = 0, int format = 0, int flags = 0) final;
    const CCA_String& GetLastError() const final { return error_; }

    // Loads from bytes directly (used by CA_DecodeImage).
    bool LoadBytes(const uint8_t* data, size_t size);
    bool LoadOwned(std::vector<uint8_t>&& bytes);

protected:
    // Reads the header of bytes_: sets width_, height_ and the resolutions. False with
    // Fail(...) on a bad header.
    virtual bool ReadHeader() = 0;
    // Decodes bytes_ into a new bitmap; null with Fail(...) on damaged data.
    virtual std::unique_ptr<CCA_Dib> DecodePixels() = 0;
    // Records and logs the reason; returns false.
    bool Fail(const std::string& why);
    // A zero-filled bitmap of the header's size; null with Fail(...) when it cannot be made.
    std::unique_ptr<CCA_Dib> NewBitmap(CA_DibFormat format);

    std::vector<uint8_t> bytes_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int x_dpi_ = 0;
    int y_dpi_ = 0;
    // What SetTargetSize asked for; 0 x 0 for the whole image.
    int32_t targetWidth_ = 0;
    int32_t targetHeight_ = 0;
    // The format Decode was asked for, CA_DIB_INVALID for the decoder's own. A decoder that
    // can write it directly does, which spares the conversion after.
    CA_DibFormat askedFormat_ = CA_DIB_INVALID;

private:
    bool loaded_ = false;
    CCA_String error_;
};

class CA_ImageEncoderBase : public ICA_ImageEncoder {
public:
    const CCA_String& GetLastError() const final { return error_; }

protected:
    bool Fail(const std::string& why);

private:
    CCA_String error_;
};

// Dots per inch from a count per metre or per centimetre, rounded; 0 for nonsense.
int CA_DpiFromPerMetre(double per_metre);

std::unique_ptr<ICA_ImageDecoder> CA_CreatePngDecoder();
std::unique_ptr<ICA_ImageDecoder> CA_CreateJpegDecoder();
std::unique_ptr<ICA_ImageDecoder> CA_CreateBmpDecoder();
std::unique_ptr<ICA_ImageDecoder> CA_CreateTiffDecoder();
std::unique_ptr<ICA_ImageDecoder> CA_CreateGifDecoder();
std::unique_ptr<ICA_ImageDecoder> CA_CreateWebpDecoder();
std::unique_ptr<ICA_ImageDecoder> CA_CreateJp2Decoder();
std::unique_ptr<ICA_ImageDecoder> CA_CreateJbig2Decoder();
std::unique_ptr<ICA_ImageEncoder> CA_CreatePngEncoder();
std::unique_ptr<ICA_ImageEncoder> CA_CreateJpegEncoder();
