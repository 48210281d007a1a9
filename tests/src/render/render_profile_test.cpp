// CMYK colours through an ICC profile made here with Little CMS and stored in the package:
// the colour on the page is the profile's, not the plain formula's; a profile that cannot be
// read, or that is for another kind of space, leaves the plain formula.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>

#include "tests/src/render/render_fixture.h"

namespace {

using namespace quire_test;

constexpr int kDpi = 96;

// CMYK (in percent) to Lab: paper of a yellowish tint that darkens with black and cyan.
cmsInt32Number ToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    cmsCIELab lab{90 - 60 * k - 30 * c, 40 * m - 20 * c, 30 + 40 * y};
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

std::string CmykProfile() {
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 2.1);
    cmsSetDeviceClass(p, cmsSigInputClass);
    cmsSetColorSpace(p, cmsSigCmykData);
    cmsSetPCS(p, cmsSigLabData);
    cmsPipeline* pipe = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
    cmsStageSampleCLut16bit(clut, ToLab, nullptr, 0);
    cmsPipelineInsertStage(pipe, cmsAT_BEGIN, clut);
    cmsWriteTag(p, cmsSigAToB0Tag, pipe);
    cmsPipelineFree(pipe);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    return bytes;
}

// What the profile makes of a CMYK value in percent, as 0xRRGGBB.
uint32_t ThroughProfile(const std::string& icc, double c, double m, double y, double k) {
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t =
        cmsCreateTransform(in, TYPE_CMYK_DBL, srgb, TYPE_RGB_DBL, INTENT_PERCEPTUAL, 0);
    const double cmyk[4] = {c, m, y, k};
    double rgb[3] = {0, 0, 0};
    if (t) cmsDoTransform(t, cmyk, rgb, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    cmsCloseProfile(in);
    uint32_t out = 0;
    for (double v : rgb)
        out = out << 8 | static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    return out;
}

::testing::AssertionResult Near(uint32_t argb, uint32_t rgb) {
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((argb >> shift) & 0xFF) -
                     static_cast<int>((rgb >> shift) & 0xFF)) > 3)
            return ::testing::AssertionFailure() << std::hex << argb << " is not near " << rgb;
    return ::testing::AssertionSuccess();
}

// Space 3 has the profile, space 4 a file that is none, space 5 is RGB with the CMYK profile.
const char* kRes = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
  <ofd:ColorSpaces>
    <ofd:ColorSpace ID="3" Type="CMYK" Profile="cmyk.icc"/>
    <ofd:ColorSpace ID="4" Type="CMYK" Profile="noise.icc"/>
    <ofd:ColorSpace ID="5" Type="RGB" Profile="cmyk.icc"/>
  </ofd:ColorSpaces>
</ofd:Res>)";

#define SQUARE(ID, X, Y, SPACE, VALUE)                  \
    "<ofd:PathObject ID=\"" ID "\" Boundary=\"" X " " Y \
    " 20 20\" Fill=\"true\"><ofd:FillColor "            \
    "ColorSpace=\"" SPACE "\" Value=\"" VALUE           \
    "\"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 "    \
    "L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>"

const char* kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="2">)" SQUARE(
    "10", "10", "10", "3", "0 0 0 0") SQUARE("11", "40", "10", "3", "0 255 0 0")
    SQUARE("12", "10", "40", "4", "0 0 0 0")
        SQUARE("13", "40", "40", "5", "255 0 0") R"(</ofd:Layer></ofd:Content></ofd:Page>)";

class RenderProfileTest : public RenderTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        icc_ = CmykProfile();
        ASSERT_GT(icc_.size(), 128u);
        OpenWithResources(kRes, kPage,
                          {{"Doc_0/Res/cmyk.icc", icc_}, {"Doc_0/Res/noise.icc", "not a profile"}});
    }
    std::string icc_;
};

TEST_F(RenderProfileTest, CmykValuesGoThroughTheSpacesProfile) {
    auto dib = Render(kDpi);
    ASSERT_NE(dib, nullptr);
    const uint32_t paper = ThroughProfile(icc_, 0, 0, 0, 0);
    // The plain formula would make no ink white; the profile's paper is tinted.
    EXPECT_NE(paper, 0xFFFFFFu);
    EXPECT_TRUE(Near(At(*dib, kDpi, 20, 20), paper));
    EXPECT_TRUE(Near(At(*dib, kDpi, 50, 20), ThroughProfile(icc_, 0, 100, 0, 0)));
}

TEST_F(RenderProfileTest, UnusableProfilesLeaveThePlainFormula) {
    auto dib = Render(kDpi);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(At(*dib, kDpi, 20, 50), kWhite);
    EXPECT_EQ(At(*dib, kDpi, 50, 50), kRed);
}

}  // namespace
