// Image objects on a page built here: an image shown through its mask image, and borders with
// rounded corners and dashes, read from a package with real PNG resources.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_dib.h"
#include "tests/src/render/render_fixture.h"

namespace {

using namespace quire_test;

constexpr uint32_t kBlue = 0xFF0000FF;

// A picture of w x h pixels, the left `split` columns one colour and the rest another.
std::string Png(int w, int h, int split, uint32_t left, uint32_t right) {
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::Create(w, h, CA_DIB_BGRA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib->SetPixel(x, y, x < split ? left : right);
    std::vector<uint8_t> png;
    EXPECT_TRUE(CA_EncodeImage(dib.get(), CA_IMAGE_PNG, png));
    return std::string(png.begin(), png.end());
}

const char* kRes = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
  <ofd:MultiMedias>
    <ofd:MultiMedia ID="60" Type="Image"><ofd:MediaFile>red.png</ofd:MediaFile></ofd:MultiMedia>
    <ofd:MultiMedia ID="61" Type="Image"><ofd:MediaFile>mask.png</ofd:MediaFile></ofd:MultiMedia>
    <ofd:MultiMedia ID="62" Type="Image"><ofd:MediaFile>broken.png</ofd:MediaFile></ofd:MultiMedia>
  </ofd:MultiMedias>
</ofd:Res>)";

// Millimetre boxes: a masked image at 10,10; a bordered one at 50,10; a masked one whose
// mask cannot be decoded at 10,50; a dashed border at 50,50.
const char* kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Content><ofd:Layer ID="2">
    <ofd:ImageObject ID="10" Boundary="10 10 20 20" CTM="20 0 0 20 0 0" ResourceID="60" ImageMask="61"/>
    <ofd:ImageObject ID="11" Boundary="50 10 30 30" CTM="30 0 0 30 0 0" ResourceID="60">
      <ofd:Border LineWidth="2" HorizonalCornerRadius="8" VerticalCornerRadius="8">
        <ofd:BorderColor Value="0 0 255"/></ofd:Border></ofd:ImageObject>
    <ofd:ImageObject ID="12" Boundary="10 50 20 20" CTM="20 0 0 20 0 0" ResourceID="60" ImageMask="62"/>
    <ofd:ImageObject ID="13" Boundary="50 50 40 20" CTM="40 0 0 20 0 0" ResourceID="60">
      <ofd:Border LineWidth="2" DashPattern="5 5"><ofd:BorderColor Value="0 0 255"/></ofd:Border>
    </ofd:ImageObject>
  </ofd:Layer></ofd:Content>
</ofd:Page>)";

class RenderImageTest : public RenderTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        OpenWithResources(kRes, kPage,
                          {{"Doc_0/Res/red.png", Png(8, 8, 8, kRed, kRed)},
                           // Shows the left half, hides the right; five times the size of the image
                           // it masks.
                           {"Doc_0/Res/mask.png", Png(40, 40, 20, kWhite, 0xFF000000)},
                           {"Doc_0/Res/broken.png", "\x89PNG\r\n\x1a\n truncated"}});
        if (page_) dib_ = Render(kDpi);
        ASSERT_NE(dib_, nullptr);
    }
    void TearDown() override {
        dib_.reset();
        RenderTest::TearDown();
    }
    uint32_t At(float xMm, float yMm) const { return RenderTest::At(*dib_, kDpi, xMm, yMm); }

    static constexpr int kDpi = 96;
    std::unique_ptr<CCA_Dib> dib_;
};

TEST_F(RenderImageTest, AMaskShowsTheImageWhereItIsWhiteOnly) {
    EXPECT_EQ(At(12, 12), kRed);
    EXPECT_EQ(At(18, 28), kRed);
    EXPECT_EQ(At(22, 12), kWhite);
    EXPECT_EQ(At(28, 28), kWhite);
}

TEST_F(RenderImageTest, AnUndecodableMaskLeavesTheImageWhole) {
    EXPECT_EQ(At(12, 52), kRed);
    EXPECT_EQ(At(28, 68), kRed);
}

TEST_F(RenderImageTest, ARoundedBorderCutsTheCornersAndStrokesTheEdge) {
    EXPECT_EQ(At(65, 25), kRed);      // the middle
    EXPECT_EQ(At(65, 10.3f), kBlue);  // on the top edge
    EXPECT_EQ(At(50.3f, 25), kBlue);  // on the left edge
    // The corner beyond the 8 mm radius shows neither image nor border.
    EXPECT_EQ(At(50.5f, 10.5f), kWhite);
    EXPECT_EQ(At(79.5f, 39.5f), kWhite);
}

TEST_F(RenderImageTest, ADashedBorderLeavesGapsAlongTheEdge) {
    // Dashes of 5 mm from the top left corner along the top edge.
    EXPECT_EQ(At(52.5f, 50.3f), kBlue);
    EXPECT_EQ(At(57.5f, 50.3f), kRed);
    EXPECT_EQ(At(62.5f, 50.3f), kBlue);
    EXPECT_EQ(At(70, 60), kRed);
    EXPECT_EQ(At(50.5f, 50.5f), kBlue);  // square corners
}

}  // namespace
