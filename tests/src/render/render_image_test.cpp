// Image objects on a page built here: an image shown through its mask image, and borders with
// rounded corners and dashes, read from a package with real PNG resources.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_dib.h"
#include "platform/ofd/ofd_page.h"
#include "platform/render/render_resources.h"
#include "tests/src/render/render_fixture.h"
#include "tests/support/jbig2_file.h"

namespace {

using namespace quire_test;

constexpr uint32_t kBlue = 0xFF0000FF;

std::string Png(int w, int h, int split, uint32_t left, uint32_t right) {
    return Picture(w, h, split, left, right);
}

const char* kRes = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
  <ofd:MultiMedias>
    <ofd:MultiMedia ID="60" Type="Image"><ofd:MediaFile>red.png</ofd:MediaFile></ofd:MultiMedia>
    <ofd:MultiMedia ID="61" Type="Image"><ofd:MediaFile>mask.png</ofd:MediaFile></ofd:MultiMedia>
    <ofd:MultiMedia ID="62" Type="Image"><ofd:MediaFile>broken.png</ofd:MediaFile></ofd:MultiMedia>
    <ofd:MultiMedia ID="70" Type="Image"><ofd:MediaFile>scan.jpg</ofd:MediaFile></ofd:MultiMedia>
    <ofd:MultiMedia ID="71" Type="Image"><ofd:MediaFile>scan.jb2</ofd:MediaFile></ofd:MultiMedia>
  </ofd:MultiMedias>
</ofd:Res>)";

// Millimetre boxes: a masked image at 10,10; a bordered one at 50,10; a masked one whose
// mask cannot be decoded at 10,50; a dashed border at 50,50; a JPEG far larger than it is
// drawn at 10,75; an undecodable image with a red substitution at 50,75, and one whose
// substitution is itself at 70,75; a JBIG2 scan far larger than it is drawn at 10,30.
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
    <ofd:ImageObject ID="14" Boundary="10 75 20 20" CTM="20 0 0 20 0 0" ResourceID="70"/>
    <ofd:ImageObject ID="15" Boundary="50 75 10 10" CTM="10 0 0 10 0 0" ResourceID="62" Substitution="60"/>
    <ofd:ImageObject ID="16" Boundary="70 75 10 10" CTM="10 0 0 10 0 0" ResourceID="62" Substitution="62"/>
    <ofd:ImageObject ID="17" Boundary="10 30 20 20" CTM="20 0 0 20 0 0" ResourceID="71"/>
  </ofd:Layer></ofd:Content>
</ofd:Page>)";

class RenderImageTest : public RenderTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        OpenWithResources(
            kRes, kPage,
            {{"Doc_0/Res/red.png", Png(8, 8, 8, kRed, kRed)},
             // Shows the left half, hides the right; five times the size of the image
             // it masks.
             {"Doc_0/Res/mask.png", Png(40, 40, 20, kWhite, 0xFF000000)},
             {"Doc_0/Res/broken.png", "\x89PNG\r\n\x1a\n truncated"},
             {"Doc_0/Res/scan.jpg", Picture(400, 400, 200, kRed, kBlue, CA_IMAGE_JPG)},
             {"Doc_0/Res/scan.jb2", BlackLeftHalf()}});
        if (page_) dib_ = Render(kDpi);
        ASSERT_NE(dib_, nullptr);
    }
    void TearDown() override {
        dib_.reset();
        RenderTest::TearDown();
    }
    uint32_t At(float xMm, float yMm) const { return RenderTest::At(*dib_, kDpi, xMm, yMm); }
    // A 400 x 400 scan, black on its left half, as JBIG2 (one generic region of G4 data).
    static std::string BlackLeftHalf() {
        constexpr uint32_t kSide = 400, kStride = kSide / 8;
        std::vector<uint8_t> bits(kStride * kSide, 0);
        for (uint32_t y = 0; y < kSide; ++y)
            std::fill_n(bits.begin() + y * kStride, kStride / 2, uint8_t(0xFF));
        const std::vector<uint8_t> jb2 =
            Jbig2File(kSide, kSide, kSide, kSide, G4Encode(bits.data(), kSide, kSide, kStride));
        return std::string(jb2.begin(), jb2.end());
    }
    // The width and Cairo format of the decoded image the document keeps; 0 when none is kept.
    std::pair<int, cairo_format_t> Kept(uint32_t id) {
        CA_RenderResources* resources = CA_RenderResources::For(page_->GetOFDPage()->GetDocument());
        cairo_surface_t* kept = resources->Image(id, 1, 1);  // any kept decoding covers 1 x 1
        const int w = kept ? cairo_image_surface_get_width(kept) : 0;
        const cairo_format_t format =
            kept ? cairo_image_surface_get_format(kept) : CAIRO_FORMAT_INVALID;
        if (kept) cairo_surface_destroy(kept);
        return {w, format};
    }
    int KeptWidth() { return Kept(70).first; }
    // The JPEG's colours, near enough: red at its left, blue at its right.
    static void ExpectHalves(const CCA_Dib& dib, int dpi) {
        for (auto [x, want] : {std::pair{13.0f, kRed}, std::pair{27.0f, kBlue}}) {
            const uint32_t got = RenderTest::At(dib, dpi, x, 85);
            for (int s = 0; s < 24; s += 8)
                EXPECT_NEAR(int((got >> s) & 0xFF), int((want >> s) & 0xFF), 12) << x << " mm";
        }
        EXPECT_EQ(RenderTest::At(dib, dpi, 5, 85), kWhite);
    }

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

TEST_F(RenderImageTest, ASubstitutionStandsInForAnImageThatCannotBeDecoded) {
    EXPECT_EQ(At(55, 80), kRed);
    EXPECT_EQ(At(75, 80), kWhite);
}

TEST_F(RenderImageTest, AJpegDrawnSmallDecodesAtTheLeastScaleThatCoversIt) {
    // 20 mm at 96 DPI is 76 pixels: two eighths of 400 cover it.
    EXPECT_EQ(KeptWidth(), 100);
    ExpectHalves(*dib_, kDpi);
    // At 600 DPI it needs 473 pixels: the whole image is decoded again and kept.
    std::unique_ptr<CCA_Dib> large = Render(600);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(KeptWidth(), 400);
    ExpectHalves(*large, 600);
    // The whole image serves the small size too, without decoding again.
    std::unique_ptr<CCA_Dib> small = Render(kDpi);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(KeptWidth(), 400);
    ExpectHalves(*small, kDpi);
}

TEST_F(RenderImageTest, ScansKeepTheirDecodedPixelsAsOpaqueSurfaces) {
    // JPEG and JBIG2 have no alpha: the surfaces kept hold their decoders' own pixels.
    EXPECT_EQ(Kept(70).second, CAIRO_FORMAT_RGB24);
    EXPECT_EQ(Kept(71).second, CAIRO_FORMAT_RGB24);
    EXPECT_EQ(Kept(60).second, CAIRO_FORMAT_ARGB32);
    // The JBIG2 scan at 96 DPI needs 76 pixels: it is shrunk five times, to grey blocks that
    // still show its halves; at 600 DPI it is decoded whole.
    EXPECT_EQ(Kept(71).first, 80);
    for (const int dpi : {kDpi, 600}) {
        SCOPED_TRACE(dpi);
        std::unique_ptr<CCA_Dib> dib = dpi == kDpi ? nullptr : Render(dpi);
        const CCA_Dib& shown = dib ? *dib : *dib_;
        EXPECT_EQ(RenderTest::At(shown, dpi, 13, 40), 0xFF000000u);
        EXPECT_EQ(RenderTest::At(shown, dpi, 27, 40), kWhite);
        EXPECT_EQ(RenderTest::At(shown, dpi, 5, 40), kWhite);
    }
    EXPECT_EQ(Kept(71).first, 400);
}

}  // namespace
