// JBIG2 files made here: a page with one generic region whose MMR data is CCITT G4 coded by
// hand below, decoded to its pixels; files cut short, forged or over the limits refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_limits.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<uint8_t>(v >> shift));
}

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

void Segment(std::vector<uint8_t>& out, uint32_t number, uint8_t type, uint8_t page,
             const std::vector<uint8_t>& data) {
    Put32(out, number);
    out.push_back(type);
    out.push_back(0);  // refers to no segment
    out.push_back(page);
    Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// A sequential file of one page; the region may be larger than the page it lies on.
std::vector<uint8_t> File(uint32_t pageW, uint32_t pageH, uint32_t regionW, uint32_t regionH,
                          const std::vector<uint8_t>& mmr) {
    std::vector<uint8_t> out = {0x97, 'J', 'B', '2', 0x0D, 0x0A, 0x1A, 0x0A, 0x01};
    Put32(out, 1);  // pages
    std::vector<uint8_t> info;
    Put32(info, pageW);
    Put32(info, pageH);
    Put32(info, 0);
    Put32(info, 0);
    info.push_back(0);  // flags
    info.push_back(0);  // no striping
    info.push_back(0);
    Segment(out, 0, 48, 1, info);
    std::vector<uint8_t> region;
    Put32(region, regionW);
    Put32(region, regionH);
    Put32(region, 0);
    Put32(region, 0);
    region.push_back(0);  // combined by OR
    region.push_back(1);  // MMR
    region.insert(region.end(), mmr.begin(), mmr.end());
    Segment(out, 1, 38, 1, region);  // immediate generic region
    Segment(out, 2, 49, 1, {});      // end of page
    Segment(out, 3, 51, 0, {});      // end of file
    return out;
}

TEST(Jbig2CodecTest, GenericRegionWithMmrDecodesToItsPixels) {
    const std::vector<uint8_t> jb2 = File(8, 4, 8, 4, G4Bars());
    EXPECT_EQ(CA_GetImageFormat(jb2.data(), jb2.size()), CA_IMAGE_JB2);
    std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(jb2.data(), jb2.size());
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(dib->GetWidth(), 8);
    ASSERT_EQ(dib->GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(dib->GetPixel(x, y), x >= 2 && x <= 5 ? kBlack : kWhite) << x << "," << y;
}

TEST(Jbig2CodecTest, RefusesCutForgedAndOversizedFiles) {
    const std::vector<uint8_t> whole = File(8, 4, 8, 4, G4Bars());
    // Cut inside the header, the page information, the region and before the page's end.
    for (size_t keep : {size_t{10}, size_t{30}, whole.size() - 25, whole.size() - 13}) {
        SCOPED_TRACE(keep);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + keep);
        EXPECT_EQ(CA_DecodeImage(cut.data(), cut.size()), nullptr);
    }
    // A page over the pixel limit is refused before decoding; a region far larger than its
    // page runs out of the decoder's budget.
    const std::vector<uint8_t> hugePage = File(200000, 200000, 8, 4, G4Bars());
    EXPECT_EQ(CA_DecodeImage(hugePage.data(), hugePage.size()), nullptr);
    const std::vector<uint8_t> hugeRegion = File(8, 4, 0x7FFFFFF0, 0x7FFFFFF0, G4Bars());
    EXPECT_EQ(CA_DecodeImage(hugeRegion.data(), hugeRegion.size()), nullptr);
    {
        CA_ScopedLimit small(CA_Limit::ImagePixels, 31);
        EXPECT_EQ(CA_DecodeImage(whole.data(), whole.size()), nullptr);
    }
    // Noise in place of the G4 data.
    const std::vector<uint8_t> noise = File(8, 4, 8, 4, std::vector<uint8_t>(6, 0x00));
    std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(noise.data(), noise.size());
    if (dib) {  // a decoder may read zeros as runs; then it must still be the page's size
        EXPECT_EQ(dib->GetWidth(), 8);
        EXPECT_EQ(dib->GetHeight(), 4);
    }
}

}  // namespace
