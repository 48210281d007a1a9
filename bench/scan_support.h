// The scan the scanned-page benchmarks share: an A4 page at 300 DPI (2480 x 3508 pixels) of
// lines of dark marks on paper, as bits and as a colour JPEG.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/base/ca_codec.h"

namespace quire_bench {

inline constexpr uint32_t kScanW = 2480, kScanH = 3508;  // A4 at 300 DPI

// The scan's ink, one bit a pixel (1 is black): lines of marks the size of 11 pt letters,
// each a box with a counter in it, between 2 cm margins.
inline std::vector<uint8_t> ScanBits() {
    const size_t stride = (kScanW + 7) / 8;
    std::vector<uint8_t> bits(stride * kScanH, 0);
    auto ink = [&](uint32_t x, uint32_t y) {
        bits[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    };
    std::mt19937 random(7);
    for (uint32_t line = 240; line + 40 < kScanH - 240; line += 58) {
        uint32_t x = 240;
        while (x < kScanW - 280) {
            const uint32_t w = 14 + random() % 16, h = 24 + random() % 10;
            for (uint32_t y = line + 34 - h; y < line + 34; ++y)
                for (uint32_t i = x; i < x + w; ++i) {
                    const bool counter =
                        i > x + 4 && i + 4 < x + w && y > line + 38 - h && y + 4 < line + 34;
                    if (!counter) ink(i, y);
                }
            x += w + 4 + (random() % 7 == 0 ? 20 : 0);  // letters, now and then a word gap
        }
    }
    return bits;
}

// The same scan as a colour JPEG: ink and paper tones with a little sensor noise.
inline std::vector<uint8_t> ScanJpeg(const std::vector<uint8_t>& bits) {
    const size_t stride = (kScanW + 7) / 8;
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::Create(kScanW, kScanH, CA_DIB_BGR24);
    std::mt19937 random(11);
    for (uint32_t y = 0; y < kScanH; ++y) {
        uint8_t* row = dib->GetScanline(static_cast<int32_t>(y));
        for (uint32_t x = 0; x < kScanW; ++x, row += 3) {
            const bool black = bits[y * stride + x / 8] & (0x80 >> (x % 8));
            const int noise = static_cast<int>(random() % 5) - 2;
            row[0] = static_cast<uint8_t>((black ? 40 : 236) + noise);
            row[1] = static_cast<uint8_t>((black ? 36 : 243) + noise);
            row[2] = static_cast<uint8_t>((black ? 34 : 246) + noise);
        }
    }
    std::vector<uint8_t> jpg;
    CA_EncodeImage(dib.get(), CA_IMAGE_JPG, jpg, 85);
    return jpg;
}

}  // namespace quire_bench
