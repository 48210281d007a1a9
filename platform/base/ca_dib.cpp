/*
 * Allocates bitmaps, reads and writes their pixels, and copies them with optional clipping and
 * format conversion. The creating functions all go through Allocate, which checks the size before
 * it asks for memory and sets up the palette. GetPixel and SetPixel are the general path, with
 * bounds checks and palette lookup; CloneConvert works on whole rows where the formats allow it
 * and falls back to them otherwise. Stride, format and buffer must agree at all times, since every
 * row address is computed from them.
 */
#include "platform/base/ca_dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_pixel_memory.h"

// The 0 for an unknown format doubles as the validity test in CA_IsValidDibFormat and Allocate, so
// a new format is refused everywhere until it has a case here.
int CA_DibBitsPerPixel(CA_DibFormat format) {
    switch (format) {
        case CA_DIB_1BPP_PALETTE:
            return 1;
        case CA_DIB_8BPP_PALETTE:
            return 8;
        case CA_DIB_BGR24:
            return 24;
        case CA_DIB_BGRX32:
        case CA_DIB_BGRA32:
            return 32;
        default:
            return 0;
    }
}

bool CA_IsValidDibFormat(int32_t format) {
    return CA_DibBitsPerPixel(static_cast<CA_DibFormat>(format)) != 0;
}

namespace {

// Grey level of an opaque colour, by the usual luma weights in integers.
inline uint8_t Grey(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // The weights add up to 1000 and the 500 rounds to nearest: white stays 255, and pure red
    // gives (255 * 299 + 500) / 1000 = 76.
    return static_cast<uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
}

// Straight alpha over white.
inline uint32_t OverWhite(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    // The 127 rounds the division by 255. Black at alpha 128 gives (0 + 255 * 127 + 127) / 255 =
    // 127; at alpha 0 any colour becomes 255.
    auto mix = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    const uint32_t r = mix((argb >> 16) & 0xFF), g = mix((argb >> 8) & 0xFF), b = mix(argb & 0xFF);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

CCA_Dib::~CCA_Dib() {
    // The buffer goes to free here and to realloc in TakeNarrowerLayout, so it has to come from an
    // allocator that matches them.
    std::free(pixels_);
}

bool CCA_Dib::TakeNarrowerLayout(CA_DibFormat format) {
    const int bpp = CA_DibBitsPerPixel(format);
    // Colour formats start at 24 bits, so the first test turns away palette formats and invalid
    // ones, which count as 0 bits. An equal width passes: going from BGRA32 to BGRX32 only changes
    // the label.
    if (bpp < 24 || bpp > GetBPP() || IsPalette()) return false;
    // At 100 pixels wide, going from 32 to 24 bits takes the stride from 400 to 300 bytes.
    const int64_t stride = ((static_cast<int64_t>(width_) * bpp + 31) / 32) * 4;
    // realloc keeps the leading bytes, which is where the caller has put the narrower rows. The
    // block may move, so pointers taken from GetBuffer or GetScanline earlier must be fetched
    // again.
    if (stride < stride_) {
        // A refusal to shrink keeps the larger block.
        if (void* smaller = std::realloc(pixels_, static_cast<size_t>(stride * height_)))
            pixels_ = static_cast<uint8_t*>(smaller);
    }
    format_ = format;
    stride_ = stride;
    return true;
}

std::unique_ptr<CCA_Dib> CCA_Dib::Create(int32_t width, int32_t height, CA_DibFormat format) {
    return CreateFilled(width, height, format, 0);
}

std::unique_ptr<CCA_Dib> CCA_Dib::CreateFilled(int32_t width, int32_t height, CA_DibFormat format,
                                               uint8_t fill) {
    return Allocate(width, height, format, fill);
}

std::unique_ptr<CCA_Dib> CCA_Dib::CreateForOverwrite(int32_t width, int32_t height,
                                                     CA_DibFormat format) {
    std::unique_ptr<CCA_Dib> dib = Allocate(width, height, format, std::nullopt);
    if (!dib) return nullptr;
    // Ten BGR24 pixels use 30 bytes of a 32-byte stride, so two bytes per row are cleared. With
    // one bit per pixel the division rounds down, and a partly used last byte is cleared too.
    const int64_t used = (static_cast<int64_t>(width) * dib->GetBPP()) / 8;
    if (used < dib->stride_)
        for (int32_t y = 0; y < height; ++y)
            std::memset(dib->GetScanline(y) + used, 0, static_cast<size_t>(dib->stride_ - used));
    return dib;
}

std::unique_ptr<CCA_Dib> CCA_Dib::Allocate(int32_t width, int32_t height, CA_DibFormat format,
                                           std::optional<uint8_t> fill) {
    const int bpp = CA_DibBitsPerPixel(format);
    if (bpp == 0 || width <= 0 || height <= 0) {
        CA_LogWarning("bitmap of %d x %d pixels in format %d refused", width, height,
                      static_cast<int>(format));
        return nullptr;
    }
    // Both factors are positive 32-bit values, so the 64-bit product cannot wrap and the
    // comparison with the limit holds.
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const uint64_t limit = CA_GetLimit(CA_Limit::BitmapPixels);
    if (pixels > limit) {
        CA_LogWarning("bitmap of %d x %d pixels refused: more than the limit of %llu pixels", width,
                      height, static_cast<unsigned long long>(limit));
        return nullptr;
    }
    // Rounds the row up to whole 32-bit words: five BGR24 pixels are 120 bits, which makes four
    // words or 16 bytes.
    const int64_t stride = ((static_cast<int64_t>(width) * bpp + 31) / 32) * 4;
    if (stride > std::numeric_limits<int64_t>::max() / height) return nullptr;
    const uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
    // An absent fill leaves the pixels as the allocator gives them, for a writer of every one.
    auto* buffer = static_cast<uint8_t*>(CA_AllocatePixels(static_cast<size_t>(bytes), fill == 0));
    // An absent fill compares unequal to 0, so there are three cases: 0 is left to the allocator,
    // another value is written here, and no value means neither.
    if (buffer && fill && *fill != 0) std::memset(buffer, *fill, static_cast<size_t>(bytes));
    if (!buffer) {
        CA_LogError("out of memory for a bitmap of %d x %d pixels", width, height);
        return nullptr;
    }
    // From here on the bitmap's destructor releases the buffer, so it is attached before anything
    // else that can throw, such as the palette's allocation.
    std::unique_ptr<CCA_Dib> dib(new CCA_Dib);
    dib->width_ = width;
    dib->height_ = height;
    dib->stride_ = stride;
    dib->format_ = format;
    dib->pixels_ = buffer;
    // In the starting palette index i is grey level i, and for one bit 0 is black and 1 white.
    // CloneConvert relies on this when it stores grey levels as indices.
    if (format == CA_DIB_1BPP_PALETTE) {
        dib->palette_ = {0xFF000000u, 0xFFFFFFFFu};
    } else if (format == CA_DIB_8BPP_PALETTE) {
        dib->palette_.resize(256);
        for (uint32_t i = 0; i < 256; ++i)
            dib->palette_[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
    }
    return dib;
}

uint32_t CCA_Dib::GetPaletteEntry(int index) const {
    // The palette can be shorter than the pixel values reach, so an index past its end is expected
    // here and reads as opaque black.
    if (index < 0 || index >= GetPaletteSize()) return 0xFF000000u;
    return palette_[static_cast<size_t>(index)];
}

void CCA_Dib::SetPaletteEntry(int index, uint32_t argb) {
    if (index < 0 || index >= GetPaletteSize()) return;
    palette_[static_cast<size_t>(index)] = argb;
}

void CCA_Dib::SetPalette(const uint32_t* entries, int count) {
    if (!IsPalette() || !entries || count < 0) return;
    const int max = format_ == CA_DIB_1BPP_PALETTE ? 2 : 256;
    // A count below the maximum shortens the palette, and SetPaletteEntry cannot lengthen it
    // again; only another SetPalette can.
    palette_.assign(entries, entries + std::min(count, max));
}

uint32_t CCA_Dib::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* row = GetScanline(y);
    switch (format_) {
        case CA_DIB_1BPP_PALETTE:
            // The leftmost pixel is the top bit: x = 10 lies in byte 1 and is shifted down by 7 -
            // 2 = 5.
            return GetPaletteEntry((row[x >> 3] >> (7 - (x & 7))) & 1);
        case CA_DIB_8BPP_PALETTE:
            return GetPaletteEntry(row[x]);
        case CA_DIB_BGR24: {
            const uint8_t* p = row + x * 3;
            return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
        case CA_DIB_BGRX32: {
            const uint8_t* p = row + x * 4;
            return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
        case CA_DIB_BGRA32: {
            const uint8_t* p = row + x * 4;
            return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
        default:
            return 0;
    }
}

void CCA_Dib::SetPixel(int32_t x, int32_t y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* row = GetScanline(y);
    switch (format_) {
        case CA_DIB_1BPP_PALETTE: {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            if (argb & 1)
                row[x >> 3] |= bit;
            else
                row[x >> 3] &= static_cast<uint8_t>(~bit);
            break;
        }
        case CA_DIB_8BPP_PALETTE:
            row[x] = static_cast<uint8_t>(argb & 0xFF);
            break;
        case CA_DIB_BGR24: {
            uint8_t* p = row + x * 3;
            p[0] = argb & 0xFF;
            p[1] = (argb >> 8) & 0xFF;
            p[2] = (argb >> 16) & 0xFF;
            break;
        }
        case CA_DIB_BGRX32:
        case CA_DIB_BGRA32: {
            uint8_t* p = row + x * 4;
            p[0] = argb & 0xFF;
            p[1] = (argb >> 8) & 0xFF;
            p[2] = (argb >> 16) & 0xFF;
            // The filler byte is written as 0xFF whatever alpha argb carries.
            p[3] = format_ == CA_DIB_BGRA32 ? static_cast<uint8_t>(argb >> 24) : 0xFF;
            break;
        }
        default:
            break;
    }
}

std::unique_ptr<CCA_Dib> CCA_Dib::Clone(const CCA_Rect* clip) const {
    return CloneConvert(format_, clip);
}

std::unique_ptr<CCA_Dib> CCA_Dib::CloneConvert(CA_DibFormat format, const CCA_Rect* clip) const {
    if (!pixels_ || !CA_IsValidDibFormat(format)) return nullptr;
    CCA_Rect area(0, 0, width_, height_);
    // clip is in this bitmap's coordinates; its part inside the bitmap becomes the copy, with
    // area's top left corner at (0, 0).
    if (clip) {
        area.left = std::max(area.left, clip->left);
        area.top = std::max(area.top, clip->top);
        area.right = std::min(area.right, clip->right);
        area.bottom = std::min(area.bottom, clip->bottom);
        if (area.IsEmpty()) return nullptr;
    }
    std::unique_ptr<CCA_Dib> out = Create(area.Width(), area.Height(), format);
    if (!out) return nullptr;
    const int32_t w = area.Width();

    if (format == format_) {
        // Replaces the starting ramp, so that the copied indices keep their colours.
        out->palette_ = palette_;
        const int bpp = GetBPP();
        // Rows can be copied as bytes when the first pixel starts on a byte boundary, which with
        // one bit per pixel is taken for granted only at left 0. Ten such pixels take (10 + 7) / 8
        // = 2 bytes.
        if (bpp >= 8 || area.left == 0) {
            const size_t bytes = (static_cast<size_t>(w) * bpp + 7) / 8;
            const size_t skip = static_cast<size_t>(area.left) * bpp / 8;
            for (int32_t y = 0; y < out->height_; ++y)
                std::memcpy(out->GetScanline(y), GetScanline(area.top + y) + skip, bytes);
        } else {
            for (int32_t y = 0; y < out->height_; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    // Bits have to move within their bytes: with left = 3, source bit 4 becomes
                    // bit 7 of the copy. SetPixel takes the raw index, so no colour lookup is
                    // involved.
                    const int32_t sx = area.left + x;
                    const uint8_t* row = GetScanline(area.top + y);
                    out->SetPixel(x, y, (row[sx >> 3] >> (7 - (sx & 7))) & 1);
                }
        }
        return out;
    }

    if (!IsPalette() && !out->IsPalette()) {
        // Colour to colour, a row at a time.
        const int in_step = GetBPP() / 8, out_step = out->GetBPP() / 8;
        for (int32_t y = 0; y < out->height_; ++y) {
            const uint8_t* src =
                GetScanline(area.top + y) + static_cast<size_t>(area.left) * in_step;
            uint8_t* dst = out->GetScanline(y);
            for (int32_t x = 0; x < w; ++x, src += in_step, dst += out_step) {
                uint8_t b = src[0], g = src[1], r = src[2];
                // Only a loss of alpha needs composing over white; between two BGRA32 bitmaps the
                // same-format branch has already returned, and opaque pixels are spared the
                // arithmetic.
                if (format_ == CA_DIB_BGRA32 && format != CA_DIB_BGRA32 && src[3] != 255) {
                    const uint32_t a = src[3];
                    b = static_cast<uint8_t>((b * a + 255 * (255 - a) + 127) / 255);
                    g = static_cast<uint8_t>((g * a + 255 * (255 - a) + 127) / 255);
                    r = static_cast<uint8_t>((r * a + 255 * (255 - a) + 127) / 255);
                }
                dst[0] = b;
                dst[1] = g;
                dst[2] = r;
                if (out_step == 4)
                    dst[3] = (format_ == CA_DIB_BGRA32 && format == CA_DIB_BGRA32) ? src[3] : 0xFF;
            }
        }
        return out;
    }

    for (int32_t y = 0; y < out->height_; ++y) {
        const int32_t sy = area.top + y;
        for (int32_t x = 0; x < w; ++x) {
            // GetPixel has resolved the palette by now, so an entry's own alpha is kept for BGRA32
            // and composed over white for the other formats.
            uint32_t argb = GetPixel(area.left + x, sy);
            if (format != CA_DIB_BGRA32) argb = OverWhite(argb);
            switch (format) {
                case CA_DIB_1BPP_PALETTE:
                    // Pure red has grey level 76, below 128, and becomes index 0, black.
                    out->SetPixel(x, y, Grey(argb) >= 128 ? 1 : 0);
                    break;
                case CA_DIB_8BPP_PALETTE:
                    out->SetPixel(x, y, Grey(argb));
                    break;
                default:
                    out->SetPixel(x, y, argb);
                    break;
            }
        }
    }
    return out;
}
