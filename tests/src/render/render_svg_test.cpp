// SVG objects on a page built here: drawn into their boundary; broken, foreign and oversized
// files skipped; references to files outside the SVG resolving to nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_dib.h"
#include "platform/base/ca_limits.h"
#include "tests/src/render/render_fixture.h"

namespace {

using namespace quire_test;

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;

const char* kRes = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
  <ofd:MultiMedias>
    <ofd:MultiMedia ID="80" Type="Image"><ofd:MediaFile>halves.svg</ofd:MediaFile></ofd:MultiMedia>
    <ofd:MultiMedia ID="81" Type="Image"><ofd:MediaFile>outside.svg</ofd:MediaFile></ofd:MultiMedia>
    <ofd:MultiMedia ID="82" Type="Image"><ofd:MediaFile>broken.svg</ofd:MediaFile></ofd:MultiMedia>
    <ofd:MultiMedia ID="83" Type="Image"><ofd:MediaFile>green.png</ofd:MediaFile></ofd:MultiMedia>
  </ofd:MultiMedias>
</ofd:Res>)";

// Millimetre boxes: the halves at 10,10, the SVG that points outside at 10,40, the broken one
// at 40,40 and the PNG at 70,40.
const char* kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Content><ofd:Layer ID="2">
    <ofd:SvgObject ID="10" Boundary="10 10 20 20" ResourceID="80"/>
    <ofd:SvgObject ID="11" Boundary="10 40 20 20" ResourceID="81"/>
    <ofd:SvgObject ID="12" Boundary="40 40 20 20" ResourceID="82"/>
    <ofd:SvgObject ID="13" Boundary="70 40 20 20" ResourceID="83"/>
  </ofd:Layer></ofd:Content>
</ofd:Page>)";

// Red on the left half of its view box, blue on the right.
const char* kHalves = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- made by the test -->
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">
  <rect x="0" y="0" width="5" height="10" fill="#ff0000"/>
  <rect x="5" y="0" width="5" height="10" fill="#0000ff"/>
</svg>)";

class RenderSvgTest : public RenderTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A green picture on the disk and one beside the SVG in the package: neither may be
        // drawn by the SVG that names them.
        const std::string outsidePng = TempDir() + "/green.png";
        std::ofstream(outsidePng, std::ios::binary) << Picture(4, 4, 4, kGreen, kGreen);
        const std::string outside =
            R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 10 10">
  <image x="0" y="0" width="10" height="5" xlink:href="file://)" +
            outsidePng + R"("/>
  <image x="0" y="5" width="10" height="5" href="green.png"/>
</svg>)";
        OpenWithResources(
            kRes, kPage,
            {{"Doc_0/Res/halves.svg", kHalves},
             {"Doc_0/Res/outside.svg", outside},
             {"Doc_0/Res/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"},
             {"Doc_0/Res/green.png", Picture(4, 4, 4, kGreen, kGreen)}});
    }
    static constexpr int kDpi = 96;
};

TEST_F(RenderSvgTest, AnSvgFillsItsBoundary) {
    std::unique_ptr<CCA_Dib> dib = Render(kDpi);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(At(*dib, kDpi, 14, 20), kRed);
    EXPECT_EQ(At(*dib, kDpi, 26, 20), kBlue);
    EXPECT_EQ(At(*dib, kDpi, 14, 12), kRed);    // the square view box fills the square boundary
    EXPECT_EQ(At(*dib, kDpi, 31, 20), kWhite);  // nothing beyond it
    EXPECT_EQ(At(*dib, kDpi, 5, 20), kWhite);
}

TEST_F(RenderSvgTest, FilesOutsideTheSvgResolveToNothing) {
    std::unique_ptr<CCA_Dib> dib = Render(kDpi);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(At(*dib, kDpi, 20, 45), kWhite);  // the absolute file URL
    EXPECT_EQ(At(*dib, kDpi, 20, 55), kWhite);  // the name beside it in the package
}

TEST_F(RenderSvgTest, BrokenForeignAndOversizedFilesAreSkipped) {
    std::unique_ptr<CCA_Dib> dib = Render(kDpi);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(At(*dib, kDpi, 50, 50), kWhite);  // broken SVG
    EXPECT_EQ(At(*dib, kDpi, 80, 50), kWhite);  // a PNG is not drawn as SVG
    EXPECT_EQ(At(*dib, kDpi, 14, 20), kRed);    // the rest of the page is drawn
    CA_ScopedLimit small(CA_Limit::SvgBytes, 64);
    dib = Render(kDpi);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(At(*dib, kDpi, 14, 20), kWhite);
}

}  // namespace
