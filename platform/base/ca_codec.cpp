/*
 * Recognises image data by its leading bytes and runs the steps that decoders and encoders share.
 * A load ends in LoadOwned, which keeps the bytes, checks the signature, has the format's
 * ReadHeader fill in size and resolution, then applies the pixel limit. Decode refuses to work
 * until that has succeeded; it calls the format's DecodePixels and converts the result when a
 * different bitmap format was asked for. The factory turns a format code into a decoder or
 * encoder, and the last two functions chain these steps for data held in memory.
 */
#include "platform/base/ca_codec.h"

#include <cmath>
#include <cstring>

#include "platform/base/ca_codec_base.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"

CA_ImageFormat CA_GetImageFormat(const uint8_t* d, size_t n) {
    if (!d) return CA_IMAGE_UNKNOWN;
    // The length is passed explicitly because several signatures contain zero bytes, where a
    // string compare would stop early. Data shorter than the signature simply does not match.
    auto starts = [&](const char* sig, size_t len) {
        return n >= len && std::memcmp(d, sig, len) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return CA_IMAGE_PNG;
    if (starts("\xFF\xD8\xFF", 3)) return CA_IMAGE_JPG;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return CA_IMAGE_GIF;
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return CA_IMAGE_TIF;
    if (starts("\x97JB2\r\n\x1a\n", 8)) return CA_IMAGE_JB2;
    if (starts("\0\0\0\x0CjP  \r\n\x87\n", 12) || starts("\xFF\x4F\xFF\x51", 4))
        return CA_IMAGE_JP2;
    // Bytes 4 to 7 hold the RIFF chunk's size, which differs from file to file, so the two tags
    // around it are compared separately.
    if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0)
        return CA_IMAGE_WEBP;
    if (starts("BM", 2) && n >= 14) return CA_IMAGE_BMP;  // the file header
    return CA_IMAGE_UNKNOWN;
}

CA_ImageFormat CA_GetImageFormat(ICA_StreamReader* stream) {
    if (!stream) return CA_IMAGE_UNKNOWN;
    uint8_t head[16];
    // Sixteen bytes cover the longest signature tested, which is 12. A shorter read is fine, as
    // the count actually read is passed on.
    const int64_t n = stream->ReadBlock(head, 0, sizeof(head));
    if (n <= 0) return CA_IMAGE_UNKNOWN;
    return CA_GetImageFormat(head, static_cast<size_t>(n));
}

const char* CA_ImageFormatName(int32_t format) {
    switch (format) {
        case CA_IMAGE_BMP:
            return "BMP";
        case CA_IMAGE_GIF:
            return "GIF";
        case CA_IMAGE_JPG:
            return "JPG";
        case CA_IMAGE_JP2:
            return "JP2";
        case CA_IMAGE_JB2:
            return "JB2";
        case CA_IMAGE_PNG:
            return "PNG";
        case CA_IMAGE_TIF:
            return "TIF";
        case CA_IMAGE_WEBP:
            return "WEBP";
        case CA_IMAGE_ESL:
            return "ESL";
        default:
            return "UNKNOWN";
    }
}

// ---------------------------------------------------------------- shared decoder steps

bool CA_ImageDecoderBase::Fail(const std::string& why) {
    error_ = std::string(CA_ImageFormatName(GetFormat())) + " image: " + why;
    CA_LogWarning("%s", error_.c_str());
    return false;
}

std::unique_ptr<CCA_Dib> CA_ImageDecoderBase::NewBitmap(CA_DibFormat format) {
    // Uses the size ReadHeader stored, so it belongs in DecodePixels, after LoadOwned has checked
    // that size against the limit.
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::Create(width_, height_, format);
    if (!dib) Fail("no memory for the bitmap");
    return dib;
}

bool CA_ImageEncoderBase::Fail(const std::string& why) {
    error_ = std::string(CA_ImageFormatName(GetFormat())) + " encoder: " + why;
    CA_LogError("%s", error_.c_str());
    return false;
}

int CA_ImageDecoderBase::LoadImage(ICA_StreamReader* stream, int) {
    // Cleared here as well as in LoadOwned, because the two failures below return before LoadOwned
    // runs and Decode must then refuse.
    loaded_ = false;
    if (!stream) {
        Fail("no stream");
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!stream->ReadAll(bytes)) {
        Fail("the stream could not be read");
        return 0;
    }
    return LoadOwned(std::move(bytes)) ? 1 : 0;
}

bool CA_ImageDecoderBase::LoadBytes(const uint8_t* data, size_t size) {
    if (!data || size == 0) return Fail("no data");
    // Takes a copy, so the caller may free its buffer before calling Decode.
    return LoadOwned(std::vector<uint8_t>(data, data + size));
}

bool CA_ImageDecoderBase::LoadOwned(std::vector<uint8_t>&& bytes) {
    loaded_ = false;
    // A header that gives no resolution must report 0, not the value of the file loaded before.
    width_ = height_ = x_dpi_ = y_dpi_ = 0;
    bytes_ = std::move(bytes);
    if (bytes_.empty()) return Fail("no data");
    // Checked before ReadHeader, which can therefore rely on the signature being there.
    if (CA_GetImageFormat(bytes_.data(), bytes_.size()) != GetFormat())
        return Fail("not a file of this format");
    if (!ReadHeader()) return false;
    if (width_ <= 0 || height_ <= 0)
        return Fail("bad size " + std::to_string(width_) + " x " + std::to_string(height_));
    // Multiplied in 64 bits: 65536 x 65536 is 2^32, which would wrap to 0 in 32 bits and pass the
    // limit.
    const uint64_t pixels = static_cast<uint64_t>(width_) * static_cast<uint64_t>(height_);
    const uint64_t limit = CA_GetLimit(CA_Limit::ImagePixels);
    if (pixels > limit)
        return Fail(std::to_string(width_) + " x " + std::to_string(height_) +
                    " pixels, more than the limit of " + std::to_string(limit));
    // An implausible resolution is dropped to "not given"; it does not make the load fail.
    if (x_dpi_ < 0 || x_dpi_ > 100000) x_dpi_ = 0;
    if (y_dpi_ < 0 || y_dpi_ > 100000) y_dpi_ = 0;
    // Set only once every check has passed, since this flag is what lets Decode run.
    loaded_ = true;
    return true;
}

CCA_Dib* CA_ImageDecoderBase::Decode(int frame, int format, int) {
    if (!loaded_) {
        Fail("nothing loaded");
        return nullptr;
    }
    if (frame != 0) {
        Fail("only the first frame is decoded");
        return nullptr;
    }
    if (format != 0 && !CA_IsValidDibFormat(format)) {
        Fail("unknown bitmap format " + std::to_string(format));
        return nullptr;
    }
    // Must be set before DecodePixels, which may read it to write the asked format directly. The
    // conversion below is then skipped because the formats already match.
    askedFormat_ = static_cast<CA_DibFormat>(format);
    std::unique_ptr<CCA_Dib> dib = DecodePixels();
    if (!dib) return nullptr;
    if (format != 0 && format != dib->GetFormat()) {
        dib = dib->CloneConvert(static_cast<CA_DibFormat>(format));
        if (!dib) {
            Fail("cannot convert to bitmap format " + std::to_string(format));
            return nullptr;
        }
    }
    // Ownership passes to the caller through the raw pointer.
    return dib.release();
}

int CA_DpiFromPerMetre(double per_metre) {
    // Written as a negated comparison so that NaN is rejected too, along with zero and negative
    // counts.
    if (!(per_metre > 0) || !std::isfinite(per_metre)) return 0;
    // An inch is 0.0254 metres: 2835 per metre gives 72.009, rounded to 72, and 11811 gives
    // 299.9994, rounded to 300.
    const double dpi = per_metre * 0.0254;
    if (dpi > 100000) return 0;
    return static_cast<int>(std::lround(dpi));
}

// ---------------------------------------------------------------- factory

CCA_CodecFactory* CCA_CodecFactory::Get() {
    // The language guarantees that a local static is initialised once, even when threads make the
    // first call together.
    static CCA_CodecFactory factory;
    return &factory;
}

std::unique_ptr<ICA_ImageDecoder> CCA_CodecFactory::CreateImageDecoder(int32_t format) const {
    switch (format) {
        case CA_IMAGE_BMP:
            return CA_CreateBmpDecoder();
        case CA_IMAGE_GIF:
            return CA_CreateGifDecoder();
        case CA_IMAGE_JPG:
            return CA_CreateJpegDecoder();
        case CA_IMAGE_PNG:
            return CA_CreatePngDecoder();
        case CA_IMAGE_TIF:
            return CA_CreateTiffDecoder();
        case CA_IMAGE_WEBP:
            return CA_CreateWebpDecoder();
        case CA_IMAGE_JP2:
            return CA_CreateJp2Decoder();
        case CA_IMAGE_JB2:
            return CA_CreateJbig2Decoder();
        default:
            // CA_IMAGE_ESL ends here as well: it has a name but no decoder.
            CA_LogWarning("no decoder for image format %s (%d)", CA_ImageFormatName(format),
                          format);
            return nullptr;
    }
}

std::unique_ptr<ICA_ImageEncoder> CCA_CodecFactory::CreateImageEncoder(int32_t format) const {
    switch (format) {
        case CA_IMAGE_JPG:
            return CA_CreateJpegEncoder();
        case CA_IMAGE_PNG:
            return CA_CreatePngEncoder();
        default:
            CA_LogWarning("no encoder for image format %s (%d)", CA_ImageFormatName(format),
                          format);
            return nullptr;
    }
}

std::unique_ptr<CCA_Dib> CA_DecodeImage(const uint8_t* data, size_t size, int32_t targetWidth,
                                        int32_t targetHeight, bool* reduced, CA_DibFormat format) {
    // Set before the early returns, so the caller's flag is defined even on failure.
    if (reduced) *reduced = false;
    std::unique_ptr<ICA_ImageDecoder> decoder =
        CCA_CodecFactory::Get()->CreateImageDecoder(CA_GetImageFormat(data, size));
    if (!decoder) return nullptr;
    // The cast is unchecked, so every decoder the factory creates must derive from
    // CA_ImageDecoderBase.
    auto* base = static_cast<CA_ImageDecoderBase*>(decoder.get());
    if (!base->LoadBytes(data, size)) return nullptr;
    decoder->SetTargetSize(targetWidth, targetHeight);
    std::unique_ptr<CCA_Dib> dib(decoder->Decode(0, format, 0));
    // The decoder keeps reporting the size from the file's header, so a smaller bitmap means the
    // target size took effect.
    if (dib && reduced)
        *reduced = dib->GetWidth() < decoder->GetWidth() || dib->GetHeight() < decoder->GetHeight();
    return dib;
}

bool CA_EncodeImage(const CCA_Dib* bitmap, CA_ImageFormat format, std::vector<uint8_t>& out,
                    int quality) {
    // Emptied first, so a failed call leaves no old data in out.
    out.clear();
    std::unique_ptr<ICA_ImageEncoder> encoder = CCA_CodecFactory::Get()->CreateImageEncoder(format);
    if (!encoder) return false;
    CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
    if (!encoder->Encode(bitmap, writer.get(), quality)) return false;
    out.assign(writer->GetBuffer(), writer->GetBuffer() + writer->GetLength());
    return true;
}
