// The fast PNG writer: what it writes decodes to the same pixels, and it refuses bad input.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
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

// Pixels decoded by libpng, which checks every chunk's CRC and the zlib stream's Adler-32; in
// the file's channels (RGB or RGBA), rows packed. Empty when libpng refuses the file.
std::vector<uint8_t> DecodeWithLibpng(const std::vector<uint8_t>& png, int channels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

// The data of every chunk of that type, joined.
std::string ChunkData(const std::vector<uint8_t>& png, const char type[4]) {
    std::string data;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t size = size_t{png[at]} << 24 | size_t{png[at + 1]} << 16 |
                            size_t{png[at + 2]} << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], type, 4) == 0)
            data.append(reinterpret_cast<const char*>(&png[at + 8]), size);
        at += size + 12;
    }
    return data;
}

// The image data inflated by zlib, which checks the whole stream, Adler-32 too (libpng stops
// reading once it has its rows); empty when zlib refuses it.
std::string InflateImageData(const std::vector<uint8_t>& png, size_t expected) {
    const std::string data = ChunkData(png, "IDAT");
    std::string rows(expected + 1, '\0');
    uLongf length = rows.size();
    if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &length,
                   reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK)
        return {};
    rows.resize(length);
    return rows;
}

// The colour type in the header and the palette's bytes, if any.
std::pair<int, std::string> ColourTypeAndPalette(const std::vector<uint8_t>& png) {
    return {png[25], ChunkData(png, "PLTE")};
}

// Images cut into bands deflated side by side: whatever the sizes, the band count and the
// colours (a palette joined from the bands' own, or true colour when the bands' colours together
// pass 256), libpng reads back the same pixels, and the palette is the one a single pass finds.
TEST(PngFastTest, BandsJoinIntoOneStreamOfTheSamePixels) {
    enum Pattern { kFewColours, kEachHalfItsOwnColours, kGradient, kGradientAtTheTop };
    struct Case {
        const char* what;
        int32_t width, height;
        int channels;
        Pattern pattern;
        int threads;
    } cases[] = {
        {"odd size, five colours first seen in other orders by the bands", 1001, 777, 3,
         kFewColours, 7},
        {"each band fits a palette, the image does not", 1001, 777, 3, kEachHalfItsOwnColours, 8},
        {"true colour", 1001, 777, 3, kGradient, 5},
        {"one band past 256 colours, the others few", 1001, 777, 3, kGradientAtTheTop, 6},
        {"rows over two huge pages", 1700, 1000, 3, kGradient, 4},
        {"palette rows over two huge pages", 2400, 1800, 3, kFewColours, 4},
        {"RGBA", 513, 701, 4, kGradient, 3},
        {"more threads than rows: one row a band", 200001, 3, 3, kFewColours, 16},
        {"one row: one band", 300001, 1, 3, kGradient, 8},
        {"too small to cut: one band", 37, 23, 3, kFewColours, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t stride = int64_t{c.width} * c.channels + 3;  // rows with padding
        std::vector<uint8_t> pixels(static_cast<size_t>(stride * c.height), 0xEE);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                uint8_t* p = &pixels[static_cast<size_t>(y * stride + int64_t{x} * c.channels)];
                int v = 0;
                switch (c.pattern) {
                    case kFewColours:
                        v = (x / 7 + y / 50 + x / 90000) % 5 * 40;
                        break;
                    case kEachHalfItsOwnColours:
                        v = x % 200 + (y >= c.height / 2 ? 200 : 0);
                        break;
                    case kGradient:
                        v = x * 7 + y * 13;
                        break;
                    case kGradientAtTheTop:
                        v = y < 20 ? x * 7 + y * 13 : x / 7 % 3 * 40;
                        break;
                }
                for (int k = 0; k < c.channels; ++k)
                    p[k] = static_cast<uint8_t>((v >> (k % 2 * 4)) + k * 50);
            }
        std::vector<uint8_t> whole, banded;
        ASSERT_TRUE(
            CA_EncodePngRows(pixels.data(), c.width, c.height, stride, c.channels, 1, whole));
        ASSERT_TRUE(CA_EncodePngRows(pixels.data(), c.width, c.height, stride, c.channels, 1,
                                     banded, c.threads));
        const auto [colourType, palette] = ColourTypeAndPalette(banded);
        EXPECT_EQ(ColourTypeAndPalette(whole), std::make_pair(colourType, palette));
        const size_t rowBytes = colourType == 3 ? 1 : c.channels;
        EXPECT_EQ(InflateImageData(banded, (size_t(c.width) * rowBytes + 1) * c.height).size(),
                  (size_t(c.width) * rowBytes + 1) * c.height)
            << "zlib refused the stream";
        const std::vector<uint8_t> decoded = DecodeWithLibpng(banded, c.channels);
        ASSERT_EQ(decoded.size(), size_t(c.width) * c.height * c.channels) << "libpng refused it";
        for (int32_t y = 0; y < c.height; ++y)
            ASSERT_EQ(
                std::memcmp(&decoded[size_t(y) * c.width * c.channels],
                            &pixels[static_cast<size_t>(y * stride)], size_t(c.width) * c.channels),
                0)
                << "row " << y;
        EXPECT_EQ(DecodeWithLibpng(whole, c.channels), decoded);
    }
}

// Several images cut into bands at once, their steps taken by threads that each go from image
// to image as a render's threads do: each file holds its own image's pixels, and its bytes are
// those of the same bands worked through by one thread, so no band of one image lands in
// another and which thread took a step never shows. An image with nothing to encode has no
// step and fails to finish without holding up the others.
TEST(PngFastTest, BandsOfManyImagesTakenByAnyThread) {
    struct Image {
        const char* what;
        int32_t width, height;
        int channels;
        int colours;  // distinct values a channel takes; past 256 pixels the image is true colour
        size_t bands;
        std::vector<uint8_t> pixels;
    };
    std::vector<Image> images{
        {"palette, a colour of its own in every band", 900, 700, 3, 6, 9, {}},
        {"palette of 256 colours", 1200, 500, 3, 256, 5, {}},
        {"true colour", 1001, 777, 3, 1000, 12, {}},
        {"RGBA", 513, 301, 4, 1000, 4, {}},
        {"one row, more bands asked than rows", 4000, 1, 3, 7, 3, {}},
        {"one band", 37, 23, 3, 6, 1, {}},
        {"palette rows wider than a piece of rows made at once", 40000, 6, 3, 6, 3, {}},
    };
    for (Image& image : images) {
        image.pixels.resize(size_t(image.width) * image.height * image.channels);
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x) {
                // Grey steps; the first colour seen in a band is its own, so bands join their
                // palettes in another order than they found them.
                const int v = (x / 5 + y) % image.colours;
                uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * image.channels];
                for (int k = 0; k < image.channels; ++k)
                    p[k] = static_cast<uint8_t>(image.colours > 256 ? (v >> (k * 3)) + k : v);
            }
    }
    // One thread through each image's steps, in order.
    std::vector<std::vector<uint8_t>> expected;
    for (const Image& image : images) {
        CA_PngBands bands(image.pixels.data(), image.width, image.height,
                          int64_t{image.width} * image.channels, image.channels, 1, image.bands);
        while (bands.Work()) {
        }
        ASSERT_TRUE(bands.Done()) << image.what;
        expected.emplace_back();
        ASSERT_TRUE(bands.Finish(expected.back())) << image.what;
    }
    // Threads that take a step of whichever image has one ready, each made ready for bands
    // first, as a render's helpers are while a page is drawn.
    std::vector<std::unique_ptr<CA_PngBands>> all;
    for (const Image& image : images)
        all.push_back(std::make_unique<CA_PngBands>(image.pixels.data(), image.width, image.height,
                                                    int64_t{image.width} * image.channels,
                                                    image.channels, 1, image.bands));
    const uint8_t pixel[3] = {1, 2, 3};
    all.push_back(std::make_unique<CA_PngBands>(pixel, 0, 1, 3, 3, 1, 4));  // nothing to encode
    EXPECT_TRUE(all.back()->Taken());
    EXPECT_TRUE(all.back()->Done());
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            CA_PngBands::PrepareThread(1);
            for (bool left = true; left;) {
                left = false;
                for (size_t i = 0; i < all.size(); ++i) {
                    CA_PngBands& bands = *all[(i + t) % all.size()];
                    if (!bands.Taken()) left = true;
                    bands.Work();
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    std::vector<uint8_t> refused{1};
    EXPECT_FALSE(all.back()->Finish(refused));
    EXPECT_TRUE(refused.empty());
    for (size_t i = 0; i < images.size(); ++i) {
        const Image& image = images[i];
        SCOPED_TRACE(image.what);
        ASSERT_TRUE(all[i]->Done());
        std::vector<uint8_t> png;
        ASSERT_TRUE(all[i]->Finish(png));
        EXPECT_EQ(png, expected[i]);
        EXPECT_EQ(png[25], image.channels == 4 ? 6 : image.colours <= 256 ? 3 : 2);
        EXPECT_EQ(DecodeWithLibpng(png, image.channels), image.pixels) << "other pixels";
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
    EXPECT_FALSE(CA_EncodePngRows(pixel, 2, 1, 3, 3, 1, png, 8));
    EXPECT_TRUE(png.empty());
}

}  // namespace
