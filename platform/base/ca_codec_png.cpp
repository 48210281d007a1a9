// PNG through libpng. libpng reports errors by longjmp, so each function that calls it keeps
// only trivially destructible locals between setjmp and the calls.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/base/ca_codec_base.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"

namespace {

// The caller keeps the bytes; this holds only a pointer and a position. pos never exceeds size,
// which the check in ReadFromMemory relies on.
struct ReadState {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    // Subtracting before comparing avoids overflow in pos + length. With size 100 and pos 90, a
    // request for 20 exceeds the 10 left and raises an error. png_error does not return, so the
    // copy below never runs short.
    if (length > state->size - state->pos) png_error(png, "the data ends early");
    std::memcpy(out, state->data + state->pos, length);
    state->pos += length;
}

// A plain array rather than std::string, so a longjmp past it skips no destructor. An empty text
// means libpng reported no message.
struct ErrorText {
    char text[200] = {0};
};

// Stores the message, cut to 199 characters, then jumps to the setjmp of the function that is
// using png. libpng requires its error handler not to return.
void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof(error->text), "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}  // ancillary-chunk noise; errors are what count

// Keeps what a file can make libpng allocate to what the limits allow, whatever lengths the
// file declares: no side beyond the pixel limit (nor libpng's own), no chunk buffered larger
// than the file itself (a longer one can only be a lie), and the text, profile and other
// variable-length ancillary chunks the decoder never uses skipped unread, neither kept nor
// inflated.
void BoundReader(png_structp png, size_t fileSize) {
    const uint64_t pixels = CA_GetLimit(CA_Limit::ImagePixels);
    // The minimum is taken in 64 bits before the cast, so a pixel limit above 32 bits cannot be
    // truncated into a small side limit.
    png_set_user_limits(
        png, static_cast<png_uint_32>(std::min<uint64_t>(pixels, png_get_user_width_max(png))),
        static_cast<png_uint_32>(std::min<uint64_t>(pixels, png_get_user_height_max(png))));
    png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(fileSize) + 1024);
    // Each name takes five bytes, four letters and a NUL, the last NUL coming from the literal
    // itself. Six names make 30 bytes, and 30 / 5 gives the count passed below. Another name must
    // keep this spacing.
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped,
                                static_cast<int>(sizeof(kSkipped) / 5));
}

class PngDecoder final : public CA_ImageDecoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_PNG; }

protected:
    bool ReadHeader() override;
    std::unique_ptr<CCA_Dib> DecodePixels() override;
};

bool PngDecoder::ReadHeader() {
    ErrorText error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (!png) return Fail("out of memory");
    png_infop info = png_create_info_struct(png);
    ReadState state{bytes_.data(), bytes_.size(), 0};
    png_uint_32 w = 0, h = 0, xres = 0, yres = 0;
    int unit = 0;
    bool ok = false;
    // A libpng error lands here again with a non-zero value and skips the block. ok is set as the
    // last step, so after a jump it still holds false, and the values changed inside the block are
    // used only when it is true.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &state, ReadFromMemory);
        BoundReader(png, bytes_.size());
        png_read_info(png, info);
        w = png_get_image_width(png, info);
        h = png_get_image_height(png, info);
        // Only a density per metre can be turned into dpi. An unknown unit gives just the pixel
        // aspect ratio, so both values go back to zero.
        if (png_get_pHYs(png, info, &xres, &yres, &unit) && unit == PNG_RESOLUTION_METER) {
        } else {
            xres = yres = 0;
        }
        ok = true;
    }
    // Reached on success and after a jump alike, so the libpng structures are freed either way.
    // info may be null if its creation failed.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) return Fail(std::string("bad header: ") + error.text);
    // The sides are stored as int32_t, so anything above 2147483647 is refused before the casts.
    if (w > 0x7fffffff || h > 0x7fffffff) return Fail("size out of range");
    width_ = static_cast<int32_t>(w);
    height_ = static_cast<int32_t>(h);
    x_dpi_ = CA_DpiFromPerMetre(xres);
    y_dpi_ = CA_DpiFromPerMetre(yres);
    return true;
}

// Reads the rows into dib (allocated by the caller from the header values); false with the
// reason in error on damaged data.
bool ReadPixels(const std::vector<uint8_t>& bytes, CCA_Dib* volatile* target, bool* alpha_out,
                ErrorText* error, int32_t width, int32_t height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    ReadState state{bytes.data(), bytes.size(), 0};
    // Assigned after setjmp and read again after a possible longjmp. Without volatile its value
    // would then be indeterminate and the free below could get a stale pointer. ok is volatile for
    // the same reason.
    png_bytep* volatile rows = nullptr;
    volatile bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &state, ReadFromMemory);
        BoundReader(png, bytes.size());
        png_read_info(png, info);
        // width and height come from the earlier ReadHeader pass and size the bitmap, so this
        // second parse must agree with them before any row is written.
        if (static_cast<int32_t>(png_get_image_width(png, info)) != width ||
            static_cast<int32_t>(png_get_image_height(png, info)) != height)
            png_error(png, "header changed between reads");
        const int color = png_get_color_type(png, info);
        const bool alpha =
            (color & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
        // The transforms from here on bring each colour type to 8-bit B, G, R, with a fourth alpha
        // byte when the file has an alpha channel or a tRNS chunk. They must be set before
        // png_read_update_info, which works out the resulting row size.
        png_set_expand(png);  // palette and low-bit grey to 8-bit, tRNS to alpha
        png_set_strip_16(png);
        if (!(color & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        png_set_bgr(png);
        if (!alpha) png_set_strip_alpha(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        const size_t row_bytes = png_get_rowbytes(png, info);
        const size_t want = static_cast<size_t>(width) * (alpha ? 4 : 3);
        // Guards the bitmap rows against overrun: libpng writes row_bytes into each. A width of 10
        // must give 30 bytes without alpha or 40 with it.
        if (row_bytes != want) png_error(png, "unexpected row layout");
        // Released to a raw pointer because a longjmp would skip a unique_ptr's destructor.
        // Storing it in target at once lets the caller free the bitmap even if a later call fails.
        CCA_Dib* dib =
            CCA_Dib::Create(width, height, alpha ? CA_DIB_BGRA32 : CA_DIB_BGR24).release();
        *target = dib;
        if (!dib) png_error(png, "no memory for the bitmap");
        rows =
            static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(height)));
        if (!rows) png_error(png, "out of memory");
        // One pointer per row lets libpng fill the bitmap whatever its stride, and return to the
        // same rows for each pass of an interlaced image.
        for (int32_t y = 0; y < height; ++y)
            rows[y] = dib->GetScanline(y);
        png_read_image(png, rows);
        // Reads on to the end chunk, so a file cut off after its last pixel still counts as
        // damaged.
        png_read_end(png, nullptr);
        *alpha_out = alpha;
        ok = true;
    }
    // Frees only the array of row pointers; the rows belong to the bitmap. After an early error
    // rows is still null, which free accepts.
    std::free(rows);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}

std::unique_ptr<CCA_Dib> PngDecoder::DecodePixels() {
    ErrorText error;
    // Lives in this frame, outside the setjmp in ReadPixels, so the pointer stored through it
    // survives a jump there.
    CCA_Dib* volatile dib = nullptr;
    bool alpha = false;
    const bool ok = ReadPixels(bytes_, &dib, &alpha, &error, width_, height_);
    // Takes ownership before ok is checked, so a partly filled bitmap is deleted on the failure
    // path.
    std::unique_ptr<CCA_Dib> result(dib);
    if (!ok) {
        Fail(std::string("damaged data: ") + error.text);
        return nullptr;
    }
    return result;
}

// ---------------------------------------------------------------- encoder

struct WriteState {
    ICA_StreamWriter* out;
    bool failed;
};

void WriteToStream(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    bool written = false;
    // A stream out of memory fails the write: nothing is thrown through libpng.
    try {
        written = state->out->WriteBlock(data, length);
    } catch (...) {
    }
    // The error is raised after the catch block has ended, because jumping out of a handler would
    // leave the caught exception unfinished.
    if (!written) {
        state->failed = true;
        png_error(png, "the output stream refused the data");
    }
}

// Must be supplied though it does nothing: given a null flush function, libpng falls back to one
// that treats the io pointer as a FILE.
void FlushStream(png_structp) {}

class PngEncoder final : public CA_ImageEncoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_PNG; }
    bool Encode(const CCA_Dib* bitmap, ICA_StreamWriter* out, int quality) override;
};

// Writes the bitmap with the same setjmp pattern as ReadPixels: rows and ok are volatile, and the
// cleanup after the block serves both outcomes.
bool WritePng(const CCA_Dib* dib, ICA_StreamWriter* out, ErrorText* error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    WriteState state{out, false};
    png_bytep* volatile rows = nullptr;
    volatile bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &state, WriteToStream, FlushStream);
        const CA_DibFormat format = dib->GetFormat();
        // Formats that are neither BGRA32 nor palette are written as 8-bit RGB. Palette bitmaps
        // keep their indices, at one bit per pixel for the 1bpp format and eight otherwise.
        int color = PNG_COLOR_TYPE_RGB;
        int depth = 8;
        if (format == CA_DIB_BGRA32) color = PNG_COLOR_TYPE_RGB_ALPHA;
        if (dib->IsPalette()) {
            color = PNG_COLOR_TYPE_PALETTE;
            depth = format == CA_DIB_1BPP_PALETTE ? 1 : 8;
        }
        png_set_IHDR(png, info, static_cast<png_uint_32>(dib->GetWidth()),
                     static_cast<png_uint_32>(dib->GetHeight()), depth, color, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (dib->IsPalette()) {
            png_color entries[256];
            png_byte alphas[256];
            const int count = std::max(1, dib->GetPaletteSize());
            bool any_alpha = false;
            for (int i = 0; i < count; ++i) {
                // Entries are packed as ARGB: 0x80FF0000 gives red 255, green 0, blue 0 and alpha
                // 128, which also sets any_alpha. A fully opaque palette gets no tRNS chunk.
                const uint32_t argb = dib->GetPaletteEntry(i);
                entries[i].red = (argb >> 16) & 0xFF;
                entries[i].green = (argb >> 8) & 0xFF;
                entries[i].blue = argb & 0xFF;
                alphas[i] = static_cast<png_byte>(argb >> 24);
                any_alpha |= alphas[i] != 255;
            }
            png_set_PLTE(png, info, entries, count);
            if (any_alpha) png_set_tRNS(png, info, alphas, count, nullptr);
        }
        png_set_compression_level(png, 6);
        png_write_info(png, info);
        // Palette rows hold indices, so there are no colour bytes to swap.
        if (!dib->IsPalette()) png_set_bgr(png);
        // On writing, this drops the fourth byte of each pixel, since the header declares three
        // channels. It has to follow png_write_info, which tells libpng the colour type it checks.
        if (format == CA_DIB_BGRX32) png_set_filler(png, 0, PNG_FILLER_AFTER);
        rows = static_cast<png_bytep*>(
            std::malloc(sizeof(png_bytep) * static_cast<size_t>(dib->GetHeight())));
        if (!rows) png_error(png, "out of memory");
        // libpng's row type is not const, but writing only reads the rows: transforms work on its
        // own copy.
        for (int32_t y = 0; y < dib->GetHeight(); ++y)
            rows[y] = const_cast<png_bytep>(dib->GetScanline(y));
        png_write_image(png, rows);
        png_write_end(png, nullptr);
        ok = true;
    }
    std::free(rows);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

// PNG is lossless, so the quality argument is ignored.
bool PngEncoder::Encode(const CCA_Dib* bitmap, ICA_StreamWriter* out, int) {
    if (!bitmap || !out || !bitmap->GetBuffer()) return Fail("no bitmap or no output");
    ErrorText error;
    // The text is empty when a structure could not be created without libpng reporting a message,
    // hence the fallback.
    if (!WritePng(bitmap, out, &error)) return Fail(error.text[0] ? error.text : "out of memory");
    return true;
}

}  // namespace

std::unique_ptr<ICA_ImageDecoder> CA_CreatePngDecoder() {
    return std::make_unique<PngDecoder>();
}
std::unique_ptr<ICA_ImageEncoder> CA_CreatePngEncoder() {
    return std::make_unique<PngEncoder>();
}
