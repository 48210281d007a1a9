// JPEG through libjpeg-turbo. libjpeg reports fatal errors through error_exit, which must not
// return, so each call site keeps a jump buffer and only trivially destructible locals.
//
// What a file can make libjpeg allocate follows from its pixels: markers and comments are
// skipped unread (no jpeg_save_markers), the header's size is checked against the pixel limit
// before decoding, and libjpeg's own memory is capped at what four whole components of
// coefficients take, which a progressive file needs at the most.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "platform/base/ca_codec_base.h"

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void OnErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->text);
    longjmp(err->jump, 1);
}

// Warnings are ignored, except the end of the data arriving early: libjpeg would fill the
// rest with grey and call it a picture.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) OnErrorExit(cinfo);
}

void InstallErrors(jpeg_common_struct* cinfo, ErrorManager* err) {
    cinfo->err = jpeg_std_error(&err->pub);
    err->pub.error_exit = OnErrorExit;
    err->pub.emit_message = OnMessage;
    err->text[0] = 0;
}

int DpiFrom(const jpeg_decompress_struct& cinfo, UINT16 density) {
    if (cinfo.density_unit == 1) return density;
    if (cinfo.density_unit == 2) return static_cast<int>(density * 2.54 + 0.5);
    return 0;
}

class JpegDecoder final : public CA_ImageDecoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_JPG; }

protected:
    bool ReadHeader() override;
    std::unique_ptr<CCA_Dib> DecodePixels() override;
};

bool JpegDecoder::ReadHeader() {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    InstallErrors(reinterpret_cast<jpeg_common_struct*>(&cinfo), &err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return Fail(std::string("bad header: ") + err.text);
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes_.data(), static_cast<unsigned long>(bytes_.size()));
    jpeg_read_header(&cinfo, TRUE);
    const JDIMENSION w = cinfo.image_width, h = cinfo.image_height;
    x_dpi_ = DpiFrom(cinfo, cinfo.X_density);
    y_dpi_ = DpiFrom(cinfo, cinfo.Y_density);
    jpeg_destroy_decompress(&cinfo);
    if (w > 0x7fffffff || h > 0x7fffffff) return Fail("size out of range");
    width_ = static_cast<int32_t>(w);
    height_ = static_cast<int32_t>(h);
    return true;
}

// The least eighth at which the decoded size, rounded up as libjpeg rounds it, still covers
// the target; 8 for the whole image or no target.
unsigned ScaleEighths(JDIMENSION width, JDIMENSION height, int32_t targetWidth,
                      int32_t targetHeight) {
    if (targetWidth <= 0 || targetHeight <= 0) return 8;
    for (unsigned n = 1; n < 8; ++n) {
        const uint64_t w = (static_cast<uint64_t>(width) * n + 7) / 8;
        const uint64_t h = (static_cast<uint64_t>(height) * n + 7) / 8;
        if (w >= static_cast<uint64_t>(targetWidth) && h >= static_cast<uint64_t>(targetHeight))
            return n;
    }
    return 8;
}

// Decodes into *target (created here once the output size is known, in format: BGR24 or one
// of the opaque 32-bit layouts) at eighths/8 of the image's size; false with err->text.
bool ReadJpeg(const std::vector<uint8_t>& bytes, unsigned eighths, CA_DibFormat format,
              CCA_Dib* volatile* target, ErrorManager* err) {
    jpeg_decompress_struct cinfo;
    InstallErrors(reinterpret_cast<jpeg_common_struct*>(&cinfo), err);
    JSAMPLE* volatile cmyk_row = nullptr;
    if (setjmp(err->jump)) {
        std::free(cmyk_row);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.mem->max_memory_to_use = static_cast<long>(
        static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height * 8 + (16 << 20));
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // The alpha layout fills its fourth byte with 0xFF, right for either 32-bit format.
    const int step = format == CA_DIB_BGR24 ? 3 : 4;
    cinfo.out_color_space = cmyk ? JCS_CMYK : step == 3 ? JCS_EXT_BGR : JCS_EXT_BGRA;
    if (eighths < 8) {
        // The scaled inverse DCT does the reduction while decoding, for a fraction of the work.
        cinfo.scale_num = eighths;
        cinfo.scale_denom = 8;
    }
    jpeg_start_decompress(&cinfo);
    // Every row is written below; a failing decode drops the bitmap.
    CCA_Dib* dib = CCA_Dib::CreateForOverwrite(static_cast<int32_t>(cinfo.output_width),
                                               static_cast<int32_t>(cinfo.output_height), format)
                       .release();
    *target = dib;
    if (!dib) {
        std::snprintf(err->text, sizeof(err->text), "no memory for the bitmap");
        longjmp(err->jump, 1);
    }
    if (cmyk) {
        cmyk_row = static_cast<JSAMPLE*>(std::malloc(static_cast<size_t>(cinfo.output_width) * 4));
        if (!cmyk_row) {
            std::snprintf(err->text, sizeof(err->text), "out of memory");
            longjmp(err->jump, 1);
        }
    }
    // Files with an Adobe marker store CMYK inverted, as Photoshop writes them.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        uint8_t* row = dib->GetScanline(static_cast<int32_t>(cinfo.output_scanline));
        if (!cmyk) {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&cinfo, rows, 1);
            continue;
        }
        JSAMPROW rows[1] = {cmyk_row};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
            unsigned c = cmyk_row[x * 4], m = cmyk_row[x * 4 + 1], y = cmyk_row[x * 4 + 2],
                     k = cmyk_row[x * 4 + 3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            uint8_t* p = row + x * step;
            p[0] = static_cast<uint8_t>(y * k / 255);
            p[1] = static_cast<uint8_t>(m * k / 255);
            p[2] = static_cast<uint8_t>(c * k / 255);
            if (step == 4) p[3] = 0xFF;
        }
    }
    jpeg_finish_decompress(&cinfo);
    std::free(cmyk_row);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::unique_ptr<CCA_Dib> JpegDecoder::DecodePixels() {
    ErrorManager err;
    CCA_Dib* volatile dib = nullptr;
    const unsigned eighths =
        ScaleEighths(static_cast<JDIMENSION>(width_), static_cast<JDIMENSION>(height_),
                     targetWidth_, targetHeight_);
    // Asked for 32 bits a pixel, libjpeg writes them itself rather than a copy converting.
    const CA_DibFormat format = askedFormat_ == CA_DIB_BGRX32 || askedFormat_ == CA_DIB_BGRA32
                                    ? askedFormat_
                                    : CA_DIB_BGR24;
    const bool ok = ReadJpeg(bytes_, eighths, format, &dib, &err);
    std::unique_ptr<CCA_Dib> result(dib);
    if (!ok) {
        Fail(std::string("damaged data: ") + err.text);
        return nullptr;
    }
    return result;
}

// ---------------------------------------------------------------- encoder

class JpegEncoder final : public CA_ImageEncoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_JPG; }
    bool Encode(const CCA_Dib* bitmap, ICA_StreamWriter* out, int quality) override;
};

bool WriteJpeg(const CCA_Dib* dib, int quality, unsigned char** buffer, unsigned long* size,
               ErrorManager* err) {
    jpeg_compress_struct cinfo;
    InstallErrors(reinterpret_cast<jpeg_common_struct*>(&cinfo), err);
    if (setjmp(err->jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(dib->GetWidth());
    cinfo.image_height = static_cast<JDIMENSION>(dib->GetHeight());
    cinfo.input_components = dib->GetFormat() == CA_DIB_BGR24 ? 3 : 4;
    cinfo.in_color_space = dib->GetFormat() == CA_DIB_BGR24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {
            const_cast<JSAMPLE*>(dib->GetScanline(static_cast<int32_t>(cinfo.next_scanline)))};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool JpegEncoder::Encode(const CCA_Dib* bitmap, ICA_StreamWriter* out, int quality) {
    if (!bitmap || !out || !bitmap->GetBuffer()) return Fail("no bitmap or no output");
    if (quality == 0) quality = 90;
    if (quality < 1 || quality > 100)
        return Fail("quality " + std::to_string(quality) + " is not 1 to 100");
    // JPEG has no alpha and no palette: those are composed over white or expanded first.
    std::unique_ptr<CCA_Dib> converted;
    const CCA_Dib* source = bitmap;
    if (bitmap->GetFormat() != CA_DIB_BGR24 && bitmap->GetFormat() != CA_DIB_BGRX32) {
        converted = bitmap->CloneConvert(CA_DIB_BGR24);
        if (!converted) return Fail("cannot convert the bitmap");
        source = converted.get();
    }
    ErrorManager err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = WriteJpeg(source, quality, &buffer, &size, &err);
    const bool written = ok && out->WriteBlock(buffer, size);
    std::free(buffer);
    if (!ok) return Fail(err.text);
    if (!written) return Fail("the output stream refused the data");
    return true;
}

}  // namespace

std::unique_ptr<ICA_ImageDecoder> CA_CreateJpegDecoder() {
    return std::make_unique<JpegDecoder>();
}
std::unique_ptr<ICA_ImageEncoder> CA_CreateJpegEncoder() {
    return std::make_unique<JpegEncoder>();
}
