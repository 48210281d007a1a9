// TIFF through libtiff, reading from memory with TIFFClientOpenExt; only the first page.
#include "platform/base/ca_tiff_library.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/base/ca_codec_base.h"
#include "platform/base/ca_limits.h"

namespace {

// Serves as the client handle for the file callbacks and as the user data for OnError. pos may lie
// beyond size after a seek.
struct Memory {
    const uint8_t* data;
    uint64_t size;
    uint64_t pos;
    std::string error;  // the first error libtiff reported
};

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<Memory*>(h);
    // Testing pos first keeps the subtraction below from wrapping when a seek went past the end.
    // With size 100 and pos 90, a request for 20 returns 10, and the next one returns 0.
    if (n <= 0 || m->pos >= m->size) return 0;
    const uint64_t take = std::min<uint64_t>(static_cast<uint64_t>(n), m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, take);
    m->pos += take;
    return static_cast<tmsize_t>(take);
}

// The source is read-only, so every write is reported as failed.
tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t SeekProc(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<Memory*>(h);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = m->pos;
    else if (whence == SEEK_END)
        base = m->size;
    else if (whence != SEEK_SET)
        return static_cast<toff_t>(-1);
    // Compares against the room left, so base + off cannot wrap round to a small position.
    if (off > UINT64_MAX - base) return static_cast<toff_t>(-1);
    m->pos = base + off;  // past the end is allowed; reads there return nothing
    return m->pos;
}

// Nothing to release: the bytes belong to whoever created the Reader.
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t h) {
    return static_cast<Memory*>(h)->size;
}
// Zero means the file cannot be mapped, so libtiff fetches its data through ReadProc.
int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* fmt, va_list args) {
    auto* m = static_cast<Memory*>(user);
    // Later errors are often consequences of the first, so only that one is kept, with its text
    // cut to 255 characters.
    if (m->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof(text), fmt, args);
        m->error = std::string(module ? module : "libtiff") + ": " + text;
    }
    return 1;  // handled: nothing goes to stderr
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// An open TIFF over memory, closed on scope exit.
class Reader {
public:
    // libtiff keeps the address of memory_, and memory_ points into bytes. The Reader must
    // therefore stay where it was built, and bytes must outlive it.
    Reader(const std::vector<uint8_t>& bytes)
        : memory_{bytes.data(), bytes.size(), 0, {}}, lib_(CA_LoadTiffLibrary()) {
        if (!lib_) return;
        TIFFOpenOptions* options = lib_->openOptionsAlloc();
        lib_->openOptionsSetErrorHandler(options, OnError, &memory_);
        lib_->openOptionsSetWarningHandler(options, OnWarning, &memory_);
        // No single allocation beyond what the biggest allowed bitmap needs, with room for
        // tables: a forged strip size cannot ask for gigabytes.
        const uint64_t cap = CA_GetLimit(CA_Limit::ImagePixels) * 8 + (64 << 20);
        lib_->openOptionsSetMaxSingleMemAlloc(
            options, static_cast<tmsize_t>(std::min<uint64_t>(cap, INT64_MAX)));
        // In the mode, r opens for reading and m turns memory mapping off. On failure tif_ is null
        // and Error() gives the reason.
        tif_ = lib_->clientOpenExt("memory", "rm", &memory_, ReadProc, WriteProc, SeekProc,
                                   CloseProc, SizeProc, MapProc, UnmapProc, options);
        // libtiff copies what it needs from the options while opening, so they can go whether or
        // not the open succeeded.
        lib_->openOptionsFree(options);
    }
    ~Reader() {
        if (tif_) lib_->close(tif_);
    }
    TIFF* get() const { return tif_; }
    // Set whenever get() is.
    const CA_TiffLibrary& lib() const { return *lib_; }
    // Also valid when the library did not load, unlike lib().
    std::string Error() const {
        if (!lib_) return "libtiff cannot be loaded";
        return memory_.error.empty() ? "unreadable file" : memory_.error;
    }

private:
    Memory memory_;
    const CA_TiffLibrary* lib_;
    TIFF* tif_ = nullptr;
};

class TiffDecoder final : public CA_ImageDecoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_TIF; }

protected:
    bool ReadHeader() override;
    std::unique_ptr<CCA_Dib> DecodePixels() override;
};

int Dpi(float value, uint16_t unit) {
    // Written as a negation so that NaN is rejected too; the upper bound keeps the casts to int in
    // range. Zero stands for an unknown resolution.
    if (!(value > 0) || value > 100000) return 0;
    if (unit == RESUNIT_INCH) return static_cast<int>(value + 0.5f);
    // 118.11 dots per centimetre times 2.54 is about 300, and adding 0.5 rounds to the nearest
    // whole number.
    if (unit == RESUNIT_CENTIMETER) return static_cast<int>(value * 2.54f + 0.5f);
    return 0;
}

bool TiffDecoder::ReadHeader() {
    Reader reader(bytes_);
    TIFF* tif = reader.get();
    if (!tif) return Fail("bad header: " + reader.Error());
    const CA_TiffLibrary& lib = reader.lib();
    uint32_t w = 0, h = 0;
    if (!lib.getField(tif, TIFFTAG_IMAGEWIDTH, &w) || !lib.getField(tif, TIFFTAG_IMAGELENGTH, &h))
        return Fail("no image size");
    if (w > 0x7fffffff || h > 0x7fffffff) return Fail("size out of range");
    width_ = static_cast<int32_t>(w);
    height_ = static_cast<int32_t>(h);
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    // Fills in the TIFF default, inches, when the file has no unit tag.
    lib.getFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Without the tag the dpi member keeps the value it had.
    if (lib.getField(tif, TIFFTAG_XRESOLUTION, &xres)) x_dpi_ = Dpi(xres, unit);
    if (lib.getField(tif, TIFFTAG_YRESOLUTION, &yres)) y_dpi_ = Dpi(yres, unit);
    return true;
}

std::unique_ptr<CCA_Dib> TiffDecoder::DecodePixels() {
    // Opens the file afresh, as the Reader used by ReadHeader closed its own on return.
    Reader reader(bytes_);
    TIFF* tif = reader.get();
    if (!tif) {
        Fail("bad header: " + reader.Error());
        return nullptr;
    }
    const CA_TiffLibrary& lib = reader.lib();
    char why[1024] = {0};
    // Asks libtiff whether its RGBA conversion can handle this layout, and has it write the reason
    // into why if not.
    if (!lib.rgbaImageOK(tif, why)) {
        Fail(std::string("unsupported layout: ") + why);
        return nullptr;
    }
    uint16_t extra = 0;
    uint16_t* kinds = nullptr;
    // getField delivers the count and the array together, so kinds is needed though only extra is
    // used. The array stays libtiff's and must not be freed here.
    const bool alpha = lib.getField(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds) && extra > 0;
    std::unique_ptr<CCA_Dib> dib = NewBitmap(alpha ? CA_DIB_BGRA32 : CA_DIB_BGRX32);
    if (!dib) return nullptr;
    // 32-bit rows of exactly width pixels are what libtiff's raster expects.
    auto* raster = reinterpret_cast<uint32_t*>(dib->GetBuffer());
    // Top-left orientation puts the top row first in the buffer; libtiff's raster otherwise starts
    // at the bottom. The final 1 makes it stop at the first read error instead of returning a
    // partly decoded image.
    if (!lib.readRGBAImageOriented(tif, static_cast<uint32_t>(width_),
                                   static_cast<uint32_t>(height_), raster, ORIENTATION_TOPLEFT,
                                   1)) {
        Fail("damaged data: " + reader.Error());
        return nullptr;
    }
    // The raster holds R, G, B, A bytes with colour premultiplied by alpha; bitmaps want
    // B, G, R and straight alpha.
    uint8_t* p = dib->GetBuffer();
    // Counted in 64 bits: 50000 by 50000 pixels is 2.5 billion, too many for an int32_t.
    const uint64_t count = static_cast<uint64_t>(width_) * static_cast<uint64_t>(height_);
    for (uint64_t i = 0; i < count; ++i, p += 4) {
        std::swap(p[0], p[2]);
        const uint32_t a = p[3];
        // Alpha 255 needs no change and alpha 0 would divide by zero. For the rest, a / 2 rounds
        // to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap covers a
        // colour above its alpha, such as 200 at alpha 100, which would give 510.
        if (alpha && a != 255 && a != 0) {
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::min<uint32_t>(255, (p[c] * 255 + a / 2) / a));
        }
    }
    return dib;
}

}  // namespace

std::unique_ptr<ICA_ImageDecoder> CA_CreateTiffDecoder() {
    return std::make_unique<TiffDecoder>();
}
