// WebP pictures made here with libwebp's encoder: decoded to the pixels they were made from,
// and refused when cut short, forged or over the pixel limit.
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_limits.h"

namespace {

constexpr int kW = 5, kH = 3;

// Straight BGRA, every pixel different, some translucent.
std::vector<uint8_t> Pixels() {
    std::vector<uint8_t> p(kW * kH * 4);
    for (int i = 0; i < kW * kH; ++i) {
        p[i * 4 + 0] = static_cast<uint8_t>(i * 17);
        p[i * 4 + 1] = static_cast<uint8_t>(255 - i * 9);
        p[i * 4 + 2] = static_cast<uint8_t>(i * 5 + 40);
        p[i * 4 + 3] = i % 2 ? 255 : 128;
    }
    return p;
}

std::vector<uint8_t> Lossless() {
    const std::vector<uint8_t> pixels = Pixels();
    uint8_t* out = nullptr;
    const size_t n = WebPEncodeLosslessBGRA(pixels.data(), kW, kH, kW * 4, &out);
    std::vector<uint8_t> bytes(out, out + n);
    WebPFree(out);
    return bytes;
}

TEST(WebpCodecTest, LosslessPictureDecodesToItsOwnPixels) {
    const std::vector<uint8_t> webp = Lossless();
    ASSERT_FALSE(webp.empty());
    EXPECT_EQ(CA_GetImageFormat(webp.data(), webp.size()), CA_IMAGE_WEBP);
    std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(webp.data(), webp.size());
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(dib->GetFormat(), CA_DIB_BGRA32);
    ASSERT_EQ(dib->GetWidth(), kW);
    ASSERT_EQ(dib->GetHeight(), kH);
    const std::vector<uint8_t> want = Pixels();
    for (int y = 0; y < kH; ++y)
        EXPECT_EQ(std::memcmp(dib->GetScanline(y), want.data() + y * kW * 4, kW * 4), 0) << y;
}

TEST(WebpCodecTest, RefusesCutForgedAndOversizedPictures) {
    const std::vector<uint8_t> webp = Lossless();
    ASSERT_GT(webp.size(), 30u);
    // Cut inside the pixel data, and cut inside the header.
    for (size_t keep : {webp.size() * 7 / 10, size_t{24}, size_t{14}}) {
        SCOPED_TRACE(keep);
        const std::vector<uint8_t> cut(webp.begin(), webp.begin() + keep);
        EXPECT_EQ(CA_DecodeImage(cut.data(), cut.size()), nullptr);
    }
    // A container whose chunk is noise.
    std::vector<uint8_t> noise = webp;
    for (size_t i = 20; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 131);
    EXPECT_EQ(CA_DecodeImage(noise.data(), noise.size()), nullptr);
    // A whole picture over the pixel limit is refused at load, before decoding.
    CA_ScopedLimit small(CA_Limit::ImagePixels, kW * kH - 1);
    EXPECT_EQ(CA_DecodeImage(webp.data(), webp.size()), nullptr);
}

}  // namespace
