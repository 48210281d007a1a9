// JBIG2 files made here: a page with one generic region whose MMR data is CCITT G4 coded by
// hand below or by libtiff, decoded to its pixels; files cut short, forged or over the limits
// refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_limits.h"
#include "tests/support/jbig2_file.h"

namespace {

using quire_test::Jbig2File;

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// Bits given as text, packed most significant first, the last byte padded with zeros.
std::vector<uint8_t> Bits(const std::string& text) {
    std::vector<uint8_t> out((text.size() + 7) / 8, 0);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '1') out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return out;
}

// Four rows of 8 pixels, black from column 2 to 5. The first row against the white line
// above: horizontal mode (001), a white run of 2 (0111), a black run of 4 (011), then the end
// of the row straight below (V0: 1). Each later row repeats the one above: three V0 codes.
// The end of the block follows: two EOL codes.
std::vector<uint8_t> G4Bars() {
    return Bits(
        "001"
        "0111"
        "011"
        "1"
        "111"
        "111"
        "111"
        "000000000001"
        "000000000001");
}

TEST(Jbig2CodecTest, GenericRegionWithMmrDecodesToItsPixels) {
    const std::vector<uint8_t> jb2 = Jbig2File(8, 4, 8, 4, G4Bars());
    EXPECT_EQ(CA_GetImageFormat(jb2.data(), jb2.size()), CA_IMAGE_JB2);
    std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(jb2.data(), jb2.size());
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(dib->GetWidth(), 8);
    ASSERT_EQ(dib->GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(dib->GetPixel(x, y), x >= 2 && x <= 5 ? kBlack : kWhite) << x << "," << y;
}

TEST(Jbig2CodecTest, AWholePageOfG4DataFromLibtiffDecodesToItsPixels) {
    // Rings and bars of odd sizes, so that every coding mode of G4 comes up.
    constexpr uint32_t kW = 203, kH = 77;
    const size_t stride = (kW + 7) / 8;
    std::vector<uint8_t> bits(stride * kH, 0);
    auto black = [](uint32_t x, uint32_t y) {
        const int dx = int(x % 40) - 20, dy = int(y % 40) - 20;
        const int r = dx * dx + dy * dy;
        return (r > 60 && r < 200) || (x % 29 == 3 && y > 10) || x == kW - 1;
    };
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
            if (black(x, y)) bits[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    const std::vector<uint8_t> g4 = quire_test::G4Encode(bits.data(), kW, kH, stride);
    ASSERT_FALSE(g4.empty());
    const std::vector<uint8_t> jb2 = Jbig2File(kW, kH, kW, kH, g4);
    std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(jb2.data(), jb2.size());
    ASSERT_NE(dib, nullptr);
    int wrong = 0;
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
            wrong += dib->GetPixel(int(x), int(y)) != (black(x, y) ? kBlack : kWhite);
    EXPECT_EQ(wrong, 0);

    // Drawn smaller: each pixel is the grey of its block, the blocks at the right and bottom
    // edges cut short. Factors that split a byte and factors that do not, in the decoder's
    // own layout and in the opaque one asked for drawing, which holds the same pixels.
    struct Case {
        int32_t targetW, targetH;
        uint32_t factor;
        int format;
    };
    const Case cases[] = {
        {203, 77, 1, 0},
        {102, 39, 2, 0},
        {68, 26, 3, 0},
        {51, 20, 4, 0},
        {41, 16, 5, 0},
        {26, 10, 8, 0},
        {51, 20, 4, CA_DIB_BGRX32},
        {102, 39, 2, CA_DIB_BGRX32},
        {68, 26, 3, CA_DIB_BGRX32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("factor " + std::to_string(c.factor) + ", format " + std::to_string(c.format));
        auto decoder = CCA_CodecFactory::Get()->CreateImageDecoder(CA_IMAGE_JB2);
        CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReaderCopy(jb2.data(), jb2.size()));
        ASSERT_EQ(decoder->LoadImage(reader.get(), 1), 1);
        decoder->SetTargetSize(c.targetW, c.targetH);
        std::unique_ptr<CCA_Dib> small(decoder->Decode(0, c.format, 0));
        ASSERT_NE(small, nullptr);
        EXPECT_EQ(small->GetFormat(), c.format ? c.format : CA_DIB_BGRA32);
        const uint32_t w = (kW + c.factor - 1) / c.factor, h = (kH + c.factor - 1) / c.factor;
        ASSERT_EQ(small->GetWidth(), int(w));
        ASSERT_EQ(small->GetHeight(), int(h));
        wrong = 0;
        for (uint32_t oy = 0; oy < h; ++oy)
            for (uint32_t ox = 0; ox < w; ++ox) {
                uint32_t n = 0, ink = 0;
                for (uint32_t y = oy * c.factor; y < std::min(kH, (oy + 1) * c.factor); ++y)
                    for (uint32_t x = ox * c.factor; x < std::min(kW, (ox + 1) * c.factor); ++x)
                        ++n, ink += black(x, y);
                const uint32_t grey = 255 - (ink * 255 + n / 2) / n;
                const uint8_t* p = small->GetScanline(int(oy)) + ox * 4;
                wrong += p[0] != grey || p[1] != grey || p[2] != grey || p[3] != 0xFF;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Jbig2CodecTest, RefusesCutForgedAndOversizedFiles) {
    const std::vector<uint8_t> whole = Jbig2File(8, 4, 8, 4, G4Bars());
    // Cut inside the header, the page information, the region and before the page's end.
    for (size_t keep : {size_t{10}, size_t{30}, whole.size() - 25, whole.size() - 13}) {
        SCOPED_TRACE(keep);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + keep);
        EXPECT_EQ(CA_DecodeImage(cut.data(), cut.size()), nullptr);
    }
    // A page over the pixel limit, and a region of more pixels than its page, are refused
    // before decoding.
    const std::vector<uint8_t> hugePage = Jbig2File(200000, 200000, 8, 4, G4Bars());
    EXPECT_EQ(CA_DecodeImage(hugePage.data(), hugePage.size()), nullptr);
    for (const auto& [w, h] :
         {std::pair<uint32_t, uint32_t>{0x7FFFFFF0, 0x7FFFFFF0}, {0x00FCFF40, 4}, {9, 4}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const std::vector<uint8_t> large = Jbig2File(8, 4, w, h, G4Bars());
        EXPECT_EQ(CA_DecodeImage(large.data(), large.size()), nullptr);
    }
    {
        CA_ScopedLimit small(CA_Limit::ImagePixels, 31);
        EXPECT_EQ(CA_DecodeImage(whole.data(), whole.size()), nullptr);
    }
    // Noise in place of the G4 data.
    const std::vector<uint8_t> noise = Jbig2File(8, 4, 8, 4, std::vector<uint8_t>(6, 0x00));
    std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(noise.data(), noise.size());
    if (dib) {  // a decoder may read zeros as runs; then it must still be the page's size
        EXPECT_EQ(dib->GetWidth(), 8);
        EXPECT_EQ(dib->GetHeight(), 4);
    }
}

}  // namespace
