// The fast PNG writer: what it writes decodes to the same pixels, and it refuses bad input.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_png_fast.h"

namespace {

TEST(PngFastTest, RowsDecodeToTheSamePixels) {
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        const int w = 37, h = 23;
        const int64_t stride = w * channels + 5;  // rows with padding
        std::vector<uint8_t> pixels(static_cast<size_t>(stride * h), 0xEE);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c)
                    pixels[static_cast<size_t>(y * stride + x * channels + c)] =
                        static_cast<uint8_t>((x * 7 + y * 13 + c * 50) & 0xFF);
        for (int level : {0, 1, 6, 12, 99}) {
            std::vector<uint8_t> png;
            ASSERT_TRUE(CA_EncodePngRows(pixels.data(), w, h, stride, channels, level, png));
            std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(png.data(), png.size());
            ASSERT_NE(dib, nullptr) << "level " << level;
            ASSERT_EQ(dib->GetWidth(), w);
            ASSERT_EQ(dib->GetHeight(), h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* p = &pixels[static_cast<size_t>(y * stride + x * channels)];
                    const uint32_t argb = (channels == 4 ? uint32_t{p[3]} << 24 : 0xFF000000u) |
                                          uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
                    ASSERT_EQ(dib->GetPixel(x, y), argb) << x << "," << y;
                }
        }
    }
}

TEST(PngFastTest, FewColoursGoThroughAPalette) {
    // 256 greys fit a palette; one more colour does not.
    for (int colours : {2, 256, 257}) {
        SCOPED_TRACE(colours);
        const int w = 300, h = 4;
        std::vector<uint8_t> pixels(static_cast<size_t>(w * 3 * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &pixels[static_cast<size_t>((y * w + x) * 3)];
                const int v = (x + y) % colours;
                p[0] = p[1] = p[2] = static_cast<uint8_t>(v % 256);
                if (v == 256) p[0] = 1;  // the 257th colour
            }
        std::vector<uint8_t> png;
        ASSERT_TRUE(CA_EncodePngRows(pixels.data(), w, h, w * 3, 3, 1, png));
        EXPECT_EQ(png[25], colours <= 256 ? 3 : 2);  // the colour type in the header
        std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(png.data(), png.size());
        ASSERT_NE(dib, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &pixels[static_cast<size_t>((y * w + x) * 3)];
                ASSERT_EQ(dib->GetPixel(x, y),
                          0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
            }
    }
}

TEST(PngFastTest, RefusesBadInput) {
    std::vector<uint8_t> png{1, 2, 3};
    const uint8_t pixel[4] = {0, 0, 0, 0};
    EXPECT_FALSE(CA_EncodePngRows(nullptr, 1, 1, 3, 3, 1, png));
    EXPECT_TRUE(png.empty());
    EXPECT_FALSE(CA_EncodePngRows(pixel, 1, 1, 4, 2, 1, png));
    EXPECT_FALSE(CA_EncodePngRows(pixel, 0, 1, 4, 3, 1, png));
    EXPECT_FALSE(CA_EncodePngRows(pixel, 2, 1, 3, 3, 1, png));  // stride shorter than a row
}

}  // namespace
