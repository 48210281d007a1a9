// Bitmaps in memory: the pixel formats the library hands around, and conversions between them.
//
//   std::unique_ptr<CCA_Dib> page = CCA_Dib::Create(width, height, CA_DIB_BGRA32);
//   if (!page) return Fail();                    // bad size, over the BitmapPixels limit, no
//   memory uint8_t* row = page->GetScanline(y);         // row y starts at buffer + y * stride
//   std::unique_ptr<CCA_Dib> rgb = page->CloneConvert(CA_DIB_BGR24, nullptr);
//   std::unique_ptr<CCA_Dib> part = page->Clone(&rect);   // a copy cut to rect
//
// Rows are 4-byte aligned and top-down. Colour formats keep bytes in memory order blue,
// green, red (and filler or alpha); alpha is straight, not premultiplied. Palette formats
// index a palette of 0xAARRGGBB entries; a new palette bitmap starts with a grey ramp (black
// and white for one bit). Converting away from alpha composes over white, as a page shows it;
// converting to a palette format gives grey levels (one bit: a threshold at half grey).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/ca_geometry.h"

enum CA_DibFormat : int32_t {
    CA_DIB_INVALID = 0,
    CA_DIB_1BPP_PALETTE = 2,  // 1 bit per pixel, most significant bit first, 2 palette entries
    CA_DIB_8BPP_PALETTE = 4,  // 8 bits per pixel, up to 256 palette entries
    CA_DIB_BGR24 = 5,         // blue, green, red
    CA_DIB_BGRX32 = 6,        // blue, green, red, filler
    CA_DIB_BGRA32 = 7,        // blue, green, red, alpha
};

// Bits per pixel of a format; 0 for an invalid one.
int CA_DibBitsPerPixel(CA_DibFormat format);
bool CA_IsValidDibFormat(int32_t format);

class CCA_Dib {
public:
    ~CCA_Dib();
    CCA_Dib(const CCA_Dib&) = delete;
    CCA_Dib& operator=(const CCA_Dib&) = delete;

    // A zero-filled bitmap; null for an invalid format, a width or height of 0 or less, more
    // pixels than the BitmapPixels limit (checked before anything is allocated) or no memory.
    static std::unique_ptr<CCA_Dib> Create(int32_t width, int32_t height, CA_DibFormat format);
    // The same with every byte set to fill (0xFF: opaque white in the colour formats).
    static std::unique_ptr<CCA_Dib> CreateFilled(int32_t width, int32_t height, CA_DibFormat format,
                                                 uint8_t fill);
    // The same with the pixels left unwritten, for a caller that writes every one of them: a
    // page-sized bitmap is megabytes the zeroing would go over for nothing. The bytes padding
    // each row are zeroed, so that the buffer as a whole stays determined.
    static std::unique_ptr<CCA_Dib> CreateForOverwrite(int32_t width, int32_t height,
                                                       CA_DibFormat format);

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int64_t GetStride() const { return stride_; }
    CA_DibFormat GetFormat() const { return format_; }
    int GetBPP() const { return CA_DibBitsPerPixel(format_); }
    bool HasAlpha() const { return format_ == CA_DIB_BGRA32; }
    bool IsPalette() const {
        return format_ == CA_DIB_1BPP_PALETTE || format_ == CA_DIB_8BPP_PALETTE;
    }

    uint8_t* GetBuffer() { return pixels_; }
    const uint8_t* GetBuffer() const { return pixels_; }
    uint8_t* GetScanline(int32_t y) { return pixels_ + y * stride_; }
    const uint8_t* GetScanline(int32_t y) const { return pixels_ + y * stride_; }
    int64_t GetBufferSize() const { return stride_ * height_; }

    // Palette entries (0xAARRGGBB) of a palette format; empty for colour formats.
    int GetPaletteSize() const { return static_cast<int>(palette_.size()); }
    const uint32_t* GetPalette() const { return palette_.data(); }
    uint32_t GetPaletteEntry(int index) const;
    // Ignored outside the palette or for a colour format.
    void SetPaletteEntry(int index, uint32_t argb);
    // Replaces the palette; at most 2 or 256 entries are kept. Pixels pointing past the end
    // read as black.
    void SetPalette(const uint32_t* entries, int count);

    // The pixel at (x, y) as 0xAARRGGBB (opaque for formats without alpha); 0 outside.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // Sets the pixel at (x, y) from 0xAARRGGBB; for a palette format argb's low byte is the
    // palette index (its low bit for one bit per pixel).
    void SetPixel(int32_t x, int32_t y, uint32_t argb);

    // Takes the colour format `format`, of no more bits per pixel than the bitmap's, for
    // pixels the caller has already rewritten in place in that format's rows (from the
    // buffer's start, at its stride); the memory past them is given back. False, nothing
    // changed, for a wider or a palette format.
    bool TakeNarrowerLayout(CA_DibFormat format);

    // A copy, cut to clip when one is given (clip is intersected with the bitmap; an empty
    // intersection gives null).
    std::unique_ptr<CCA_Dib> Clone(const CCA_Rect* clip = nullptr) const;
    // A copy in another format, cut to clip when one is given.
    std::unique_ptr<CCA_Dib> CloneConvert(CA_DibFormat format,
                                          const CCA_Rect* clip = nullptr) const;

private:
    CCA_Dib() = default;
    // Every byte set to fill; left unwritten without one.
    static std::unique_ptr<CCA_Dib> Allocate(int32_t width, int32_t height, CA_DibFormat format,
                                             std::optional<uint8_t> fill);

    int32_t width_ = 0;
    int32_t height_ = 0;
    int64_t stride_ = 0;
    CA_DibFormat format_ = CA_DIB_INVALID;
    uint8_t* pixels_ = nullptr;
    std::vector<uint32_t> palette_;
};

#pragma GCC visibility pop
