// A package written here for the page rendering tests: a page of coloured rectangles in
// several colour spaces, a line by an inherited draw parameter, a block, a template page,
// and the library set up on a recording context.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/base/ca_codec.h"
#include "platform/base/ca_dib.h"
#include "quire/render.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace quire_test {

// Colours are written as 0xAARRGGBB, the form the tests compare with GetPixel, and are fully
// opaque.
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kRed = 0xFFFF0000;

// A document of one page of 100 by 100 mm whose resources are in "DocumentRes.xml".
inline const char* kResourceDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID>
    <ofd:PageArea><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:PageArea>
    <ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>
  </ofd:CommonData>
  <ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages>
</ofd:Document>)";

// An A4 page, 210 by 297 mm. The template's ID 50 is what the page's Template element refers to,
// and the BaseLoc paths are relative to Doc_0, where SetUp puts the parts.
inline const char* kRenderDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID>
    <ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
    <ofd:PublicRes>PublicRes.xml</ofd:PublicRes>
    <ofd:TemplatePage ID="50" BaseLoc="Tpls/Tpl_0/Content.xml" ZOrder="Background"/>
  </ofd:CommonData>
  <ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages>
</ofd:Document>)";

// The IDs here are used by kRenderPage and have to change together with it. Draw parameter 6 sets
// nothing itself and takes the 4 mm width and the blue stroke from 5 through Relative. Index 1 in
// the palette of colour space 7 picks the second entry, 0 128 0.
inline const char* kRenderRes = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
  <ofd:ColorSpaces>
    <ofd:ColorSpace ID="3" Type="CMYK"/>
    <ofd:ColorSpace ID="4" Type="GRAY" BitsPerComponent="8"/>
    <ofd:ColorSpace ID="7" Type="RGB"><ofd:Palette><ofd:CV>0 0 0</ofd:CV><ofd:CV>0 128 0</ofd:CV></ofd:Palette></ofd:ColorSpace>
  </ofd:ColorSpaces>
  <ofd:DrawParams>
    <ofd:DrawParam ID="5" LineWidth="4"><ofd:StrokeColor Value="0 0 255"/></ofd:DrawParam>
    <ofd:DrawParam ID="6" Relative="5"/>
  </ofd:DrawParams>
</ofd:Res>)";

// Millimetre boxes of what the page draws, for the tests to look at.
inline const char* kRenderPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Template TemplateID="50" ZOrder="Background"/>
  <ofd:Content><ofd:Layer ID="2">
    <ofd:PathObject ID="10" Boundary="10 10 20 20" Fill="true" Stroke="false">
      <ofd:FillColor Value="255 0 0"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>
    <ofd:PathObject ID="11" Boundary="50 20 40 10" DrawParam="6">
      <ofd:AbbreviatedData>M 0 5 L 40 5</ofd:AbbreviatedData></ofd:PathObject>
    <ofd:PathObject ID="12" Boundary="100 10 20 20" Fill="true" Stroke="false">
      <ofd:FillColor ColorSpace="3" Value="0 255 255 0"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>
    <ofd:PathObject ID="13" Boundary="130 10 20 20" Fill="true" Stroke="false">
      <ofd:FillColor ColorSpace="4" Value="128"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>
    <ofd:PathObject ID="16" Boundary="160 10 20 20" Fill="true" Stroke="false">
      <ofd:FillColor ColorSpace="7" Index="1"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>
    <ofd:PageBlock ID="14">
      <ofd:PathObject ID="15" Boundary="10 50 20 20" Fill="true" Stroke="false">
        <ofd:FillColor Value="0 255 0"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>
    </ofd:PageBlock>
    <ofd:PathObject ID="17" Boundary="10 150 20 20" Fill="true" Stroke="false">
      <ofd:FillColor Value="255 0 0"/><ofd:AbbreviatedData>M 0 0 L 20 0 Q nonsense</ofd:AbbreviatedData></ofd:PathObject>
  </ofd:Layer>
  <ofd:Layer ID="18" Type="Foreground" DrawParam="5">
    <ofd:PathObject ID="19" Boundary="50 40 40 10"><ofd:AbbreviatedData>M 0 5 L 40 5</ofd:AbbreviatedData></ofd:PathObject>
  </ofd:Layer></ofd:Content>
</ofd:Page>)";

// A black square at 10,100 to 30,120 mm, clear of everything kRenderPage draws, so black there can
// only come from the template.
inline const char* kRenderTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Content><ofd:Layer ID="52">
    <ofd:PathObject ID="51" Boundary="10 100 20 20" Fill="true" Stroke="false">
      <ofd:FillColor Value="0 0 0"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>
  </ofd:Layer></ofd:Content>
</ofd:Page>)";

// A picture of w x h pixels, the left `split` columns one colour and the rest another.
inline std::string Picture(int w, int h, int split, uint32_t left, uint32_t right,
                           CA_ImageFormat format = CA_IMAGE_PNG) {
    // Each pixel takes its side by x < split: a split equal to w gives a picture all in the left
    // colour, and a split of 0 one all in the right colour.
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::Create(w, h, CA_DIB_BGRA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib->SetPixel(x, y, x < split ? left : right);
    std::vector<uint8_t> bytes;
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a function that returns a string. After a failure the caller still gets whatever bytes were
    // written.
    EXPECT_TRUE(CA_EncodeImage(dib.get(), format, bytes, 95));
    return std::string(bytes.begin(), bytes.end());
}

// Opens a package in SetUp and keeps it for the whole test. A fixture that wants another page
// overrides SetUp, calls LibraryTest::SetUp itself to get the context ready and then opens its own
// parts, so the default package is never built.
class RenderTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The keys are the paths inside the archive and must agree with the locations named in the
        // XML above.
        Open({{"OFD.xml", kEntryPart},
              {"Doc_0/Document.xml", kRenderDocument},
              {"Doc_0/PublicRes.xml", kRenderRes},
              {"Doc_0/Pages/Page_0/Content.xml", kRenderPage},
              {"Doc_0/Tpls/Tpl_0/Content.xml", kRenderTemplate}});
    }
    // A package of kResourceDocument with those resources, that page and further parts.
    void OpenWithResources(const char* res, const char* page,
                           std::map<std::string, std::string> parts = {}) {
        // The map is taken by value and these four names are then overwritten, so a caller's part
        // under one of them is lost. Further resources go under "Doc_0/Res/", because the resource
        // files give "Res" as their BaseLoc.
        parts["OFD.xml"] = kEntryPart;
        parts["Doc_0/Document.xml"] = kResourceDocument;
        parts["Doc_0/DocumentRes.xml"] = res;
        parts["Doc_0/Pages/Page_0/Content.xml"] = page;
        Open(parts);
    }
    // Writes the parts as a package and opens its first page.
    void Open(const std::map<std::string, std::string>& parts) {
        // The file name is fixed, so a second call within the same temporary directory writes to
        // the same path.
        const std::string path = TempDir() + "/render.ofd";
        // A failed ASSERT leaves only this function, not the caller. On a first call page_ then
        // stays null, and a SetUp that goes on to render must test it first.
        ASSERT_TRUE(WriteZip(path, parts));
        // An earlier package is released here, so a page_ taken from it must not be used until it
        // is set again below.
        package_.reset(quire::OpenFromFile(&context_, CA_UTF8ToWide(path), nullptr));
        ASSERT_NE(package_, nullptr);
        IG_Document* document = package_->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        // The cast gives null both for a page that did not load and for one of another type;
        // either ends in the check below.
        page_ = dynamic_cast<quire::OFDPage*>(document->LoadPage(0));
        ASSERT_NE(page_, nullptr);
    }
    void TearDown() override {
        // The package was opened on context_, so it is released before the base class tears down.
        // page_ is left as it was and must not be used after this.
        package_.reset();
        LibraryTest::TearDown();
    }

    // With the defaults it draws the whole page, unrotated, with all its contents. Each call
    // renders anew and hands the bitmap to the caller, so a test can hold several sizes side by
    // side. page_ is not checked here.
    std::unique_ptr<CCA_Dib> Render(int dpi, const char* format = "BGRA", int rotate = 0,
                                    const CCA_Rect* clip = nullptr, bool useClip = false,
                                    QVSharedPtr<const QVJson> options = nullptr,
                                    uint32_t contents = IQVApiRender::kContentAll) {
        // Scale stays at 1.0, so the resolution alone decides the size and At can convert with the
        // same dpi.
        return std::unique_ptr<CCA_Dib>(quire::RenderPage(
            &context_, page_, dpi, 1.0f, rotate,
            static_cast<IQVApiRender::RenderContents>(contents), IQVApiRender::kFlagNone,
            IQVApiRender::kModeScreen, format, clip, useClip, std::move(options)));
    }
    // Reads the pixel at a point in page millimetres: 15 mm at 96 DPI is 56.7, truncated to 56. It
    // takes the bitmap as unrotated, unclipped and starting at the page's corner, and dpi must be
    // the value the bitmap was rendered with. Points are not checked against its size.
    static uint32_t At(const CCA_Dib& dib, int dpi, float xMm, float yMm) {
        return dib.GetPixel(static_cast<int>(xMm * dpi / 25.4f),
                            static_cast<int>(yMm * dpi / 25.4f));
    }

    // Owns the opened file; the page below is reached through it.
    std::unique_ptr<quire::OFDPackage> package_;
    // Borrowed from the package's document, so it is never deleted here and is valid only while
    // package_ holds that package.
    quire::OFDPage* page_ = nullptr;
};

}  // namespace quire_test
