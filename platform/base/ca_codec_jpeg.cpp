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

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/ca_codec_base.h"
#include "platform/base/ca_cpus.h"
#include "platform/base/ca_jpeg_split.h"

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

// A decompressor of its own error manager. The one that reads a file's header for its size
// goes on to decode it, so that a decoder parses the header once.
struct Decompressor {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    bool created = false;

    Decompressor() = default;
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// Reads the header of bytes, which must outlive d; false with d->err.text.
bool ReadJpegHeader(const std::vector<uint8_t>& bytes, Decompressor* d) {
    InstallErrors(reinterpret_cast<jpeg_common_struct*>(&d->cinfo), &d->err);
    if (setjmp(d->err.jump)) {
        jpeg_destroy_decompress(&d->cinfo);
        d->created = false;
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    jpeg_mem_src(&d->cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d->cinfo, TRUE);
    return true;
}

class JpegDecoder final : public CA_ImageDecoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_JPG; }

protected:
    bool ReadHeader() override;
    std::unique_ptr<CCA_Dib> DecodePixels() override;

private:
    // The decompressor past the header of bytes_, until the decode takes it. It is used only
    // while the header it read is the loaded one: Decode runs only after a ReadHeader succeeds.
    std::unique_ptr<Decompressor> reader_;
};

bool JpegDecoder::ReadHeader() {
    reader_ = std::make_unique<Decompressor>();
    if (!ReadJpegHeader(bytes_, reader_.get())) {
        const std::string why = reader_->err.text;
        reader_.reset();
        return Fail("bad header: " + why);
    }
    const jpeg_decompress_struct& cinfo = reader_->cinfo;
    const JDIMENSION w = cinfo.image_width, h = cinfo.image_height;
    x_dpi_ = DpiFrom(cinfo, cinfo.X_density);
    y_dpi_ = DpiFrom(cinfo, cinfo.Y_density);
    if (w > 0x7fffffff || h > 0x7fffffff) {
        reader_.reset();
        return Fail("size out of range");
    }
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

// Sets a decompressor past its header to decode at eighths/8 of the image's size, writing
// format (BGR24 or one of the opaque 32-bit layouts), CMYK as libjpeg gives it.
void SetOutput(jpeg_decompress_struct* cinfo, unsigned eighths, CA_DibFormat format) {
    cinfo->mem->max_memory_to_use = static_cast<long>(
        static_cast<uint64_t>(cinfo->image_width) * cinfo->image_height * 8 + (16 << 20));
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // The alpha layout fills its fourth byte with 0xFF, right for either 32-bit format.
    cinfo->out_color_space = cmyk ? JCS_CMYK : format == CA_DIB_BGR24 ? JCS_EXT_BGR : JCS_EXT_BGRA;
    if (eighths < 8) {
        // The scaled inverse DCT does the reduction while decoding, for a fraction of the work.
        cinfo->scale_num = eighths;
        cinfo->scale_denom = 8;
    }
}

struct JpegShape {
    JDIMENSION imageWidth = 0, imageHeight = 0;  // as stored
    JDIMENSION width = 0, height = 0;            // as decoded
    // Rows can be skipped at the cost of their entropy data alone: a progressive file reads
    // all of it before its first row.
    bool sequential = false;
};

// The shape d, past its header, decodes to at eighths/8 into format; false with d->err.text.
bool MeasureJpeg(Decompressor* d, unsigned eighths, CA_DibFormat format, JpegShape* shape) {
    if (setjmp(d->err.jump)) return false;
    SetOutput(&d->cinfo, eighths, format);
    jpeg_calc_output_dimensions(&d->cinfo);
    shape->imageWidth = d->cinfo.image_width;
    shape->imageHeight = d->cinfo.image_height;
    shape->width = d->cinfo.output_width;
    shape->height = d->cinfo.output_height;
    shape->sequential = !d->cinfo.progressive_mode;
    return true;
}

// Decodes rows [first, last) of the image into dib (made at the decoded size) by d, past its
// header, skipping the rows above; false with d->err.text. The share that ends with the image
// checks its end.
bool ReadJpegRows(Decompressor* d, unsigned eighths, CCA_Dib* dib, JDIMENSION first,
                  JDIMENSION last) {
    jpeg_decompress_struct& cinfo = d->cinfo;
    ErrorManager* err = &d->err;
    JSAMPLE* volatile cmyk_row = nullptr;
    if (setjmp(err->jump)) {
        std::free(cmyk_row);
        return false;
    }
    const CA_DibFormat format = dib->GetFormat();
    SetOutput(&cinfo, eighths, format);
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != static_cast<JDIMENSION>(dib->GetWidth()) ||
        cinfo.output_height != static_cast<JDIMENSION>(dib->GetHeight()) ||
        last > cinfo.output_height || first > last) {
        std::snprintf(err->text, sizeof(err->text), "the decoded size changed");
        longjmp(err->jump, 1);
    }
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    const int step = format == CA_DIB_BGR24 ? 3 : 4;
    if (cmyk) {
        cmyk_row = static_cast<JSAMPLE*>(std::malloc(static_cast<size_t>(cinfo.output_width) * 4));
        if (!cmyk_row) {
            std::snprintf(err->text, sizeof(err->text), "out of memory");
            longjmp(err->jump, 1);
        }
    }
    if (first > 0 && jpeg_skip_scanlines(&cinfo, first) != first) {
        std::snprintf(err->text, sizeof(err->text), "rows cannot be skipped");
        longjmp(err->jump, 1);
    }
    // Files with an Adobe marker store CMYK inverted, as Photoshop writes them.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < last) {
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
    if (last == cinfo.output_height)
        jpeg_finish_decompress(&cinfo);
    else
        jpeg_abort_decompress(&cinfo);
    std::free(cmyk_row);
    return true;
}

// Decodes under way in this process: a second decompressor is worth its thread only when no
// other decode keeps the CPUs busy, as the workers of a many-page drawing do.
std::atomic<int> g_decodesUnderway{0};

// Where the second of two decompressors starts, or 0 for one alone. The second entropy-decodes
// the rows above once more (nothing else tells where their data ends), so only large
// sequential files split, and at the row where both finish together: skipping a row costs
// about what the rest of its decoding does at whole size, less as the scale falls, which puts
// the cut at (8 + e) / (8 + 2e) of the rows for e eighths. Cuts fall on 16-row groups: whole
// block rows of the usual samplings at every scale, so that none is decoded only to be dropped.
JDIMENSION SplitRow(const JpegShape& shape, unsigned eighths) {
    constexpr uint64_t kMinPixels = 1u << 20;
    if (!shape.sequential || eighths < 4 ||
        static_cast<uint64_t>(shape.imageWidth) * shape.imageHeight < kMinPixels ||
        g_decodesUnderway.load(std::memory_order_relaxed) > 1 || CA_UsableCpuCount() < 2)
        return 0;
    const uint64_t cut = static_cast<uint64_t>(shape.height) * (8 + eighths) / (8 + 2 * eighths);
    return static_cast<JDIMENSION>(cut / 16 * 16);
}

// Stands for SplitRow's cut.
constexpr int64_t kChooseCut = -1;

// Decodes bytes at eighths/8 of their size into a new bitmap of format by upper, past the
// header of bytes, the rows from cut on (0: none) by a second decompressor on a thread of its
// own, started once the bitmap is made; null with error.
std::unique_ptr<CCA_Dib> DecodeJpeg(const std::vector<uint8_t>& bytes, Decompressor* upper,
                                    unsigned eighths, CA_DibFormat format, int64_t cut,
                                    std::string* error) {
    JpegShape shape;
    if (!MeasureJpeg(upper, eighths, format, &shape)) {
        *error = upper->err.text;
        return nullptr;
    }
    // Every row is written below; a failing decode drops the bitmap.
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::CreateForOverwrite(
        static_cast<int32_t>(shape.width), static_cast<int32_t>(shape.height), format);
    if (!dib) {
        *error = "no memory for the bitmap";
        return nullptr;
    }
    const JDIMENSION split =
        cut == kChooseCut ? SplitRow(shape, eighths)
                          : static_cast<JDIMENSION>(std::clamp<int64_t>(cut, 0, shape.height));
    if (split == 0 || split >= shape.height) {
        if (ReadJpegRows(upper, eighths, dib.get(), 0, shape.height)) return dib;
        *error = upper->err.text;
        return nullptr;
    }
    Decompressor lowerReader;
    bool lower = false;
    auto readLower = [&] {
        lower = ReadJpegHeader(bytes, &lowerReader) &&
                ReadJpegRows(&lowerReader, eighths, dib.get(), split, shape.height);
    };
    std::thread helper;
    try {
        helper = std::thread(readLower);
    } catch (const std::exception&) {  // no thread to be had: the caller's reads both
        readLower();
    }
    const bool upperRead = ReadJpegRows(upper, eighths, dib.get(), 0, split);
    if (helper.joinable()) helper.join();
    if (upperRead && lower) return dib;
    *error = upperRead ? lowerReader.err.text : upper->err.text;
    return nullptr;
}

std::unique_ptr<CCA_Dib> JpegDecoder::DecodePixels() {
    const unsigned eighths =
        ScaleEighths(static_cast<JDIMENSION>(width_), static_cast<JDIMENSION>(height_),
                     targetWidth_, targetHeight_);
    // Asked for 32 bits a pixel, libjpeg writes them itself rather than a copy converting.
    const CA_DibFormat format = askedFormat_ == CA_DIB_BGRX32 || askedFormat_ == CA_DIB_BGRA32
                                    ? askedFormat_
                                    : CA_DIB_BGR24;
    struct Underway {
        Underway() { g_decodesUnderway.fetch_add(1, std::memory_order_relaxed); }
        ~Underway() { g_decodesUnderway.fetch_sub(1, std::memory_order_relaxed); }
    } underway;
    // A second decode of the same bytes starts from their header again.
    std::unique_ptr<Decompressor> reader = std::move(reader_);
    if (!reader) reader = std::make_unique<Decompressor>();
    std::string why;
    std::unique_ptr<CCA_Dib> dib =
        reader->created || ReadJpegHeader(bytes_, reader.get())
            ? DecodeJpeg(bytes_, reader.get(), eighths, format, kChooseCut, &why)
            : nullptr;
    if (!dib && why.empty()) why = reader->err.text;
    if (!dib) Fail("damaged data: " + why);
    return dib;
}

}  // namespace

std::unique_ptr<CCA_Dib> CA_DecodeJpegSplit(const std::vector<uint8_t>& bytes, unsigned eighths,
                                            CA_DibFormat format, uint32_t cut, std::string* error) {
    const bool layout =
        format == CA_DIB_BGR24 || format == CA_DIB_BGRX32 || format == CA_DIB_BGRA32;
    std::string why = "no such scale or layout";
    std::unique_ptr<CCA_Dib> dib;
    Decompressor upper;
    if (layout && eighths >= 1 && eighths <= 8) {
        if (ReadJpegHeader(bytes, &upper))
            dib = DecodeJpeg(bytes, &upper, eighths, format, cut, &why);
        else
            why = upper.err.text;
    }
    if (error) *error = why;
    return dib;
}

namespace {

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
