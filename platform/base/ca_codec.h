// Image files: recognising their format, decoding them into bitmaps and encoding bitmaps.
//
//   CA_ImageFormat format = CA_GetImageFormat(stream);             // by the file's signature
//   std::unique_ptr<ICA_ImageDecoder> decoder =
//   CCA_CodecFactory::Get()->CreateImageDecoder(format); if (!decoder ||
//   !decoder->LoadImage(stream, 1)) return Fail();  // header read and checked int dpi =
//   decoder->GetYResolution();                           // 0 when the file says nothing
//   std::unique_ptr<CCA_Dib> bitmap(decoder->Decode(0, 0, 0));       // caller owns; null on
//   failure
//
// Decoders take files from strangers: a header whose width x height passes the ImagePixels
// limit (ca_limits.h) fails LoadImage before any pixel memory is allocated, and truncated or
// damaged data fails Decode with a logged reason instead of a partial picture. PNG, JPEG,
// TIFF, WebP, JPEG 2000 and JBIG2 decode through libpng, libjpeg-turbo, libtiff, libwebp,
// OpenJPEG and jbig2dec; BMP and GIF (first frame) are read here. PNG and JPEG can be written.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/ca_dib.h"
#include "platform/base/ca_stream.h"
#include "platform/base/ca_string.h"

enum CA_ImageFormat : int32_t {
    CA_IMAGE_UNKNOWN = 0,
    CA_IMAGE_BMP = 1,
    CA_IMAGE_GIF = 2,
    CA_IMAGE_JPG = 3,
    CA_IMAGE_JP2 = 4,
    CA_IMAGE_JB2 = 5,
    CA_IMAGE_PNG = 6,
    CA_IMAGE_TIF = 7,
    CA_IMAGE_WEBP = 8,
    CA_IMAGE_ESL = 10,
};

// The format of the data by its leading signature; CA_IMAGE_UNKNOWN for null, short or
// unrecognised data. Reads at most the first 16 bytes.
CA_ImageFormat CA_GetImageFormat(ICA_StreamReader* stream);
CA_ImageFormat CA_GetImageFormat(const uint8_t* data, size_t size);
// "BMP", "GIF", "JPG", "JP2", "JB2", "PNG", "TIF", "WEBP", "ESL", or "UNKNOWN" for any other code.
const char* CA_ImageFormatName(int32_t format);

class ICA_ImageDecoder {
public:
    virtual ~ICA_ImageDecoder() = default;
    void Release() { delete this; }

    virtual CA_ImageFormat GetFormat() const = 0;
    // Reads the stream's bytes (the stream is not kept) and the image header. 1 on success, 0
    // on failure (unreadable stream, wrong format, bad header, over the pixel limit). The flag
    // is accepted for callers that pass one and is otherwise unused.
    virtual int LoadImage(ICA_StreamReader* stream, int flags = 1) = 0;
    // The file's horizontal and vertical resolution in dots per inch; 0 when it gives none.
    virtual int GetXResolution() const = 0;
    virtual int GetYResolution() const = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // Lets Decode make a smaller bitmap that still covers width x height pixels, for an image
    // drawn smaller than it is: JPEG decodes at the least of its scales (1/8 to 8/8) whose size
    // reaches both, JBIG2 shrinks its page by the largest whole factor up to 8 that does, each
    // pixel the grey of its block; the other formats, and 0 for either side (the default),
    // decode whole.
    virtual void SetTargetSize(int32_t width, int32_t height) = 0;
    // Decodes frame 0 into a new bitmap owned by the caller: in the decoder's own format when
    // format is 0, else in that CA_DibFormat (JPEG and JBIG2 write the 32-bit formats
    // directly, the others convert after). flags is reserved (pass 0). Null before a
    // successful LoadImage, for another frame, or when the data is damaged.
    virtual CCA_Dib* Decode(int frame = 0, int format = 0, int flags = 0) = 0;
    // Why the last call failed, for a log line or an error report.
    virtual const CCA_String& GetLastError() const = 0;
};

class ICA_ImageEncoder {
public:
    virtual ~ICA_ImageEncoder() = default;
    void Release() { delete this; }

    virtual CA_ImageFormat GetFormat() const = 0;
    // Writes the bitmap to out. quality (1 to 100) applies to JPEG; 0 takes the default (90).
    // Alpha is kept by PNG and composed over white for JPEG. False on failure.
    virtual bool Encode(const CCA_Dib* bitmap, ICA_StreamWriter* out, int quality = 0) = 0;
    virtual const CCA_String& GetLastError() const = 0;
};

class CCA_CodecFactory {
public:
    // The process's factory (stateless; safe from any thread).
    static CCA_CodecFactory* Get();

    CA_ImageFormat GetImageFormat(ICA_StreamReader* stream) const {
        return CA_GetImageFormat(stream);
    }
    // A decoder for BMP, GIF, JB2, JPG, JP2, PNG, TIF or WEBP; null for any other format.
    std::unique_ptr<ICA_ImageDecoder> CreateImageDecoder(int32_t format) const;
    // An encoder for JPG or PNG; null for any other format.
    std::unique_ptr<ICA_ImageEncoder> CreateImageEncoder(int32_t format) const;
};

// Decodes a whole image file in one call; null (with the reason logged) on failure. A target
// size other than 0 x 0 is handed to SetTargetSize; *reduced, when given, says whether the
// bitmap came out smaller than the image; format is Decode's.
std::unique_ptr<CCA_Dib> CA_DecodeImage(const uint8_t* data, size_t size, int32_t targetWidth = 0,
                                        int32_t targetHeight = 0, bool* reduced = nullptr,
                                        CA_DibFormat format = CA_DIB_INVALID);
// Encodes a bitmap as PNG or JPG into out; false on failure.
bool CA_EncodeImage(const CCA_Dib* bitmap, CA_ImageFormat format, std::vector<uint8_t>& out,
                    int quality = 0);

#pragma GCC visibility pop
