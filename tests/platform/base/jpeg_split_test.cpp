// A JPEG decoded by two decompressors, each writing its share of the rows, gives the pixels of
// one decompressor reading it all, whatever the cut, scale, sampling or layout, and fails
// where that one fails.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_jpeg_split.h"
#include "tests/support/scan_images.h"

namespace {

// Gradients under fine noise and a sharp edge, so that a row decoded from the wrong place or
// with the wrong neighbours shows.
std::vector<uint8_t> Samples(int w, int h, int components) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * components);
    std::mt19937 random(5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c) {
                const int edge = (x + 2 * y) % 97 < 9 ? 90 : 0;
                const int v = (x * (c + 1) * 255 / w + y * (3 - c % 3) * 255 / h) / 3 + edge +
                              static_cast<int>(random() % 24);
                out[(static_cast<size_t>(y) * w + x) * components + c] =
                    static_cast<uint8_t>(v > 255 ? 255 : v);
            }
    return out;
}

struct File {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<File> Files(int w, int h) {
    using quire_test::JpegChoices;
    using quire_test::JpegOfSamples;
    const std::vector<uint8_t> rgb = Samples(w, h, 3), grey = Samples(w, h, 1),
                               cmyk = Samples(w, h, 4);
    const size_t stride = static_cast<size_t>(w) * 3;
    auto colour = [&](JpegChoices choices) {
        return JpegOfSamples(rgb.data(), w, h, stride, 3, JCS_RGB, 0, 90, choices);
    };
    return {
        {"4:2:0", colour({})},
        {"4:2:2", colour({2, 1, false})},
        {"4:4:0", colour({1, 2, false})},
        {"4:4:4", colour({1, 1, false})},
        {"4:1:1", colour({4, 1, false})},
        {"progressive", colour({2, 2, true})},
        {"grey", JpegOfSamples(grey.data(), w, h, static_cast<size_t>(w), 1, JCS_GRAYSCALE, 0, 90)},
        {"CMYK", JpegOfSamples(cmyk.data(), w, h, static_cast<size_t>(w) * 4, 4, JCS_CMYK, 0, 90)},
    };
}

bool SamePixels(const CCA_Dib& a, const CCA_Dib& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.GetFormat() != b.GetFormat())
        return false;
    return std::memcmp(a.GetBuffer(), b.GetBuffer(), static_cast<size_t>(a.GetBufferSize())) == 0;
}

TEST(JpegSplitTest, AnyCutGivesThePixelsOfOneDecompressor) {
    // Sides that are no whole number of blocks at any sampling.
    const int w = 203, h = 157;
    for (const File& file : Files(w, h))
        for (const unsigned eighths : {8u, 4u, 3u, 1u})
            for (const CA_DibFormat format : {CA_DIB_BGR24, CA_DIB_BGRX32}) {
                SCOPED_TRACE(std::string(file.name) + ", " + std::to_string(eighths) +
                             " eighths, format " + std::to_string(format));
                std::string error;
                std::unique_ptr<CCA_Dib> whole =
                    CA_DecodeJpegSplit(file.bytes, eighths, format, 0, &error);
                ASSERT_TRUE(whole) << error;
                EXPECT_EQ(whole->GetWidth(), static_cast<int32_t>((w * eighths + 7) / 8));
                const uint32_t rows = static_cast<uint32_t>(whole->GetHeight());
                // The first row, inside and at the ends of block rows, the middle, the last.
                for (const uint32_t cut : {1u, 3u, 7u, 8u, 16u, 17u, 32u, rows / 2, rows - 1}) {
                    if (cut >= rows) continue;
                    std::unique_ptr<CCA_Dib> split =
                        CA_DecodeJpegSplit(file.bytes, eighths, format, cut, &error);
                    ASSERT_TRUE(split) << "cut " << cut << ": " << error;
                    EXPECT_TRUE(SamePixels(*whole, *split)) << "cut " << cut;
                }
            }
}

TEST(JpegSplitTest, DamagedDataFailsOrDecodesAsWithOneDecompressor) {
    const int w = 320, h = 240;
    const std::vector<File> files = Files(w, h);
    const std::vector<uint8_t>& good = files[0].bytes;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Cut short above the cut, below it and just before the end marker.
    for (const size_t keep : {good.size() / 4, good.size() * 3 / 4, good.size() - 3})
        cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + keep)});
    // Entropy data overwritten above and below the cut: libjpeg reads on past it.
    for (const size_t at : {good.size() / 3, good.size() * 2 / 3}) {
        std::vector<uint8_t> bad = good;
        for (size_t i = at; i < at + 40; ++i)
            bad[i] = static_cast<uint8_t>(bad[i] * 7 + 13);
        cases.push_back({"overwritten", bad});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bytes.size()) + " bytes");
        std::unique_ptr<CCA_Dib> whole = CA_DecodeJpegSplit(c.bytes, 8, CA_DIB_BGRX32, 0);
        std::unique_ptr<CCA_Dib> split = CA_DecodeJpegSplit(c.bytes, 8, CA_DIB_BGRX32, h / 2);
        ASSERT_EQ(whole != nullptr, split != nullptr);
        if (whole) {
            EXPECT_TRUE(SamePixels(*whole, *split));
        }
    }
    // A file that ends early is never handed out as a picture.
    EXPECT_FALSE(CA_DecodeJpegSplit(cases[1].bytes, 8, CA_DIB_BGRX32, h / 2));
    EXPECT_FALSE(CA_DecodeJpegSplit(good, 9, CA_DIB_BGRX32, h / 2));
    EXPECT_FALSE(CA_DecodeJpegSplit(good, 8, CA_DIB_8BPP_PALETTE, h / 2));  // 32 bits would spill
}

// Files large enough for the decoder to split by itself, through the codec's own entry.
TEST(JpegSplitTest, TheDecoderSplittingByItselfKeepsThePixels) {
    const int w = 1280, h = 1024;
    for (const File& file : Files(w, h)) {
        for (const int32_t target : {0, w / 2}) {
            SCOPED_TRACE(std::string(file.name) + ", target " + std::to_string(target));
            const unsigned eighths = target ? 4 : 8;
            std::unique_ptr<CCA_Dib> one =
                CA_DecodeJpegSplit(file.bytes, eighths, CA_DIB_BGRX32, 0);
            ASSERT_TRUE(one);
            bool reduced = false;
            std::unique_ptr<CCA_Dib> got =
                CA_DecodeImage(file.bytes.data(), file.bytes.size(), target, target * h / w,
                               &reduced, CA_DIB_BGRX32);
            ASSERT_TRUE(got);
            EXPECT_EQ(reduced, target != 0);
            EXPECT_TRUE(SamePixels(*one, *got));
        }
    }
}

}  // namespace
