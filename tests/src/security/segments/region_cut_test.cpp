// Cutting page content by region: what goes, what is clipped, what is refused, and the
// pixels of a cut image.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_page_object.h"
#include "platform/base/ca_base64.h"
#include "platform/base/ca_codec.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_resource_container.h"
#include "quire/render.h"
#include "quire/text.h"
#include "src/security/region_cut.h"
#include "src/textedit/text_object_split.h"
#include "tests/src/security/segments/segment_fixture.h"

namespace {

using segment_test::FixtureParts;
using segment_test::kRegionA;
using segment_test::Parts;
using segment_test::SquarePixel;
using segment_test::WritePackage;

// Rendering and measuring share this resolution: Px is only right for bitmaps that Render made at
// the same value.
constexpr int kDpi = 96;

// Turns page millimetres into the nearest pixel, 25.4 mm to the inch: 10 mm gives 37.8 and so
// pixel 38, 20 mm gives 75.6 and so 76.
int Px(float mm) {
    return static_cast<int>(std::lround(mm * kDpi / 25.4f));
}

// Looks at a page from several sides, so that a cut can be checked in the drawn pixels, the
// exported text, the object list and the stored picture. The helpers ask for the page or document
// anew on each call, so after another OpenPackage they answer for the package opened last.
class RegionCutTest : public segment_test::SegmentTest {
protected:
    // The caller owns the bitmap. Two renderings can be compared pixel by pixel because
    // resolution, scale, rotation and flags are fixed here.
    std::unique_ptr<CCA_Dib> Render(int index) {
        return std::unique_ptr<CCA_Dib>(quire::RenderPage(
            &context_, Page(index), kDpi, 1.0f, 0, IQVApiRender::kContentAll,
            IQVApiRender::kFlagNone, IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    }
    std::string Text(int index) {
        CCA_WString text;
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void; after a failure the test goes on with whatever text there is.
        EXPECT_EQ(quire::ExportDocumentText(&context_, document_, index, index, false, text),
                  QVError::kSuccess);
        return CA_WideToUTF8(text).str();
    }
    // Lists the direct entries of the first layer, in their order. An object nested deeper, such
    // as 15 in the fixture, does not appear, nor does anything in a further layer.
    std::vector<uint32_t> IDs(int index) {
        std::vector<uint32_t> ids;
        COFD_Layer* layer = ModelPage(index)->GetLayer(0);
        for (int i = 0; i < layer->GetPageObjectCount(); ++i)
            ids.push_back(layer->GetPageObject(i)->GetID());
        return ids;
    }
    // Null when the ID is unknown or belongs to an object of another kind, since the cast is a
    // dynamic one.
    COFD_ImageObject* Image(uint32_t id, int page = 0) {
        return dynamic_cast<COFD_ImageObject*>(ModelPage(page)->GetPageObjectByID(id));
    }
    // The picture an image object draws, decoded.
    std::unique_ptr<CCA_Dib> PictureOf(const COFD_ImageObject& image) {
        // The path goes from the object's resource ID to the resource, then to its MediaFile part,
        // then to the decoder. It reads what the package holds now, so a picture replaced by a cut
        // is seen without saving first. A missing resource or unreadable part gives null.
        COFD_Resource* r =
            ModelDocument()->GetResourceContainer()->FindResource(image.GetResourceID());
        std::string bytes;
        if (!r || !package_->GetOFDPackage()->ReadPart(r->GetFilePath("MediaFile"), bytes, false))
            return nullptr;
        return CA_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
};

// Pixels of a rendering inside (or outside) a rectangle of the page, shrunk (grown) by two
// pixels for the edge's antialiasing.
bool AllWhiteInside(const CCA_Dib& dib, const CCA_GRect& r) {
    // For a region from 10 to 20 mm the loop visits pixels 40 to 73, that is 38 + 2 up to but not
    // including 76 - 2. The mask drops alpha, so only colour counts. A region under about four
    // pixels wide or high leaves nothing to visit and passes as white.
    for (int y = Px(r.top) + 2; y < Px(r.bottom) - 2; ++y)
        for (int x = Px(r.left) + 2; x < Px(r.right) - 2; ++x)
            if ((dib.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
    return true;
}

// Pixels outside the rectangles (grown by two pixels) that differ by more than tolerance in
// a channel. A clipped path's edges are drawn through the clip's mask, which moves their
// antialiased levels by a few steps.
int DifferencesOutside(const CCA_Dib& a, const CCA_Dib& b, const std::vector<CCA_GRect>& cut,
                       int tolerance = 0) {
    // Compares the four bytes of a pixel one by one, alpha included. The casts to int come before
    // the subtraction, because an unsigned difference would wrap round. With a tolerance of 16, a
    // step of 16 still passes and 17 counts.
    const auto differ = [tolerance](uint32_t p, uint32_t q) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                         static_cast<int>((q >> shift) & 0xFF)) > tolerance)
                return true;
        return false;
    };
    // The size is taken from the first bitmap alone, so both must be renderings of pages of the
    // same size.
    int n = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            bool near = false;
            // One rectangle is enough to excuse a pixel. With an empty list nothing is excused,
            // and the whole page is compared.
            for (const CCA_GRect& r : cut)
                near = near || (x >= Px(r.left) - 2 && x <= Px(r.right) + 2 && y >= Px(r.top) - 2 &&
                                y <= Px(r.bottom) + 2);
            if (!near && differ(a.GetPixel(x, y), b.GetPixel(x, y))) ++n;
        }
    return n;
}

// Covers both outcomes of one cut: object 11 leaves the layer, while object 12 reaches beyond the
// region and stays with a clip.
TEST_F(RegionCutTest, ObjectsInsideGoAndARuleAcrossIsClippedThere) {
    OpenPackage(WritePackage(FixtureParts()));
    const std::unique_ptr<CCA_Dib> before = Render(0);
    ASSERT_NE(before, nullptr);
    // Without this check the white test after the cut would also pass on a page that never drew
    // anything in the region.
    ASSERT_FALSE(AllWhiteInside(*before, kRegionA)) << "the fixture draws nothing there";
    std::vector<uint32_t> ids;
    ASSERT_EQ(protector_->CropProtectedContent(ids, ModelPage(0), kRegionA), 0);
    // The reported IDs name everything the cut touched, removed or clipped; the layer's own list
    // then shows that only 11 is gone.
    EXPECT_EQ(ids, (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(IDs(0), (std::vector<uint32_t>{12, 13, 14, 16}));
    ASSERT_NE(ModelPage(0)->GetPageObjectByID(12)->GetClips(), nullptr);

    const std::unique_ptr<CCA_Dib> after = Render(0);
    EXPECT_TRUE(AllWhiteInside(*after, kRegionA));
    // The tolerance is for object 12, whose edges are now drawn through a clip. The comparison
    // after reopening needs none, as both renderings there have the clip.
    EXPECT_EQ(DifferencesOutside(*before, *after, {kRegionA}, 16), 0);

    // Saved and read again, the page shows the same: the clip is in the part.
    const std::string saved = SaveAs();
    // The words must be gone from the saved package itself, not merely left undrawn.
    EXPECT_TRUE(segment_test::Holders(saved, "SECRET-NAME").empty());
    OpenPackage(saved);
    const std::unique_ptr<CCA_Dib> reread = Render(0);
    EXPECT_EQ(DifferencesOutside(*after, *reread, {}), 0);
    EXPECT_EQ(Text(0).find("NAME"), std::string::npos);
}

// The walk over what a region meets: every case starts from the fixture, perhaps changed.
TEST_F(RegionCutTest, WhatARegionMeetsIsCutOrRefusedWhole) {
    // A null change leaves the fixture as it is. A null logged means that no refusal is expected,
    // and then neither the log nor the modified flag is checked.
    struct Case {
        const char* name;
        std::function<void(Parts&)> change;
        CCA_GRect region;
        int result;
        std::vector<uint32_t> ids;
        const char* logged;  // the refusal names this
    };
    // The returned function keeps its own copy of the XML, because it runs long after add has
    // returned. It inserts before the first closing layer tag, so the new object becomes the last
    // one in that layer.
    const auto add = [](const std::string& object) {
        return [object](Parts& parts) {
            std::string& page = parts["Doc_0/Pages/Page_0/Content.xml"];
            page.insert(page.find("</ofd:Layer>"), object);
        };
    };
    // Result 0 with no IDs means there was nothing to cut, and 11 means the whole cut was refused.
    // An object that cannot be cut in part leads to a refusal, but an image whose resource 99 does
    // not exist is simply removed: object 34, covering 30 to 40 mm across and 20 to 30 mm down, is
    // listed with 11 and 12.
    const Case cases[] = {
        {"a region without area", nullptr, CCA_GRect(50, 10, 50, 290), 0, {}, nullptr},
        {"a region that meets nothing", nullptr, CCA_GRect(150, 200, 200, 290), 0, {}, nullptr},
        {"text inside a block", nullptr, CCA_GRect(15, 195, 70, 212), 0, {15}, nullptr},
        {"a box that only touches the region", nullptr, CCA_GRect(80, 10, 95, 20), 0, {}, nullptr},
        {"a composite object",
         add(R"(<ofd:CompositeObject ID="30" Boundary="30 20 10 10" ResourceID="31"/>)"),
         kRegionA,
         11,
         {},
         "composite object 30 meets the region"},
        {"text without glyph data",
         add(R"(<ofd:TextObject ID="35" Boundary="20 31 100 4" Font="99" Size="3">)"
             R"(<ofd:TextCode X="0" Y="3">Hidden under no font</ofd:TextCode></ofd:TextObject>)"),
         kRegionA,
         11,
         {},
         "text object 35 meets the region, and the document has no glyph data"},
        {"an image with a substitute",
         add(R"(<ofd:ImageObject ID="32" Boundary="30 20 10 10" ResourceID="4" Substitution="33"/>)"),
         kRegionA,
         11,
         {},
         "image object 32 has a substitute picture"},
        {"an image whose picture is missing",
         add(R"(<ofd:ImageObject ID="34" Boundary="30 20 10 10" ResourceID="99"/>)"),
         kRegionA,
         0,
         {11, 12, 34},
         nullptr},
        {"an annotation inside the region",
         [](Parts& parts) {
             // An annotation is reached through three parts, and all of them are needed: the
             // document names the annotation list, the list ties page ID 1 to a file, and that
             // file holds annotation 40.
             std::string& doc = parts["Doc_0/Document.xml"];
             doc.insert(doc.find("</ofd:Document>"),
                        "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>");
             parts["Doc_0/Annots/Annotations.xml"] =
                 R"(<ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Page PageID="1">)"
                 R"(<ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>)";
             // The appearance covers 20 to 60 mm across and 18 to 28 mm down. The text in it is
             // placed relative to that corner, so its own boundary starts at 0 0.
             parts["Doc_0/Annots/Page_0/Annotation.xml"] =
                 R"(<ofd:PageAnnot xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Annot ID="40" )"
                 R"(Type="Stamp" Creator="x" LastModDate="2024-01-01"><ofd:Appearance )"
                 R"(Boundary="20 18 40 10"><ofd:TextObject ID="41" Boundary="0 0 40 10" Font="3" )"
                 R"(Size="5"><ofd:TextCode X="0" Y="6">Approved</ofd:TextCode></ofd:TextObject>)"
                 R"(</ofd:Appearance></ofd:Annot></ofd:PageAnnot>)";
         },
         kRegionA,
         11,
         {},
         "annotation 40 lies inside the region"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a fresh copy, so no object added for one case turns up in the next.
        Parts parts = FixtureParts();
        if (c.change) c.change(parts);
        OpenPackage(WritePackage(parts));
        // Taken after opening and before the cut, so that any difference found later is the cut's
        // doing.
        const std::string before = PageXml(0);
        // Drops what earlier cases and the opening reported, so a message found below comes from
        // this cut.
        context_.Clear();
        std::vector<uint32_t> ids;
        EXPECT_EQ(protector_->CropProtectedContent(ids, ModelPage(0), c.region), c.result);
        EXPECT_EQ(ids, c.ids);
        // This covers refusals as well as regions with nothing to cut. The refused regions also
        // meet 11 and 12, which can be cut, so unchanged XML shows that a refusal leaves no
        // half-done cut behind.
        if (c.ids.empty()) {
            EXPECT_EQ(PageXml(0), before) << "the page changed";
        }
        if (c.logged) {
            EXPECT_TRUE(context_.Logged(c.logged));
            EXPECT_EQ(ModelPage(0)->IsModified(), 0);
        }
    }
}

// Adds two layers that differ only in how they are marked, each with a text object where the
// region cuts, and expects the result of the plain fixture: 11 and 12 touched, 50 and 51 still
// there.
TEST_F(RegionCutTest, LayersOfTheSessionAndOfRestoredContentAreNeverCut) {
    OpenPackage(WritePackage(FixtureParts()));
    COFD_Page* page = ModelPage(0);
    for (bool runtime : {true, false}) {
        // The first round marks the layer through the argument of Create, the second through
        // SetFlags. Either mark alone must keep a layer out of the cut.
        std::unique_ptr<COFD_Layer> layer = COFD_Layer::Create(ModelDocument(), runtime ? 1 : 0);
        if (!runtime) layer->SetFlags(1);
        auto text = COFD_TextObject::Create(ModelDocument(), false);
        // ID and boundary have to be set before the object is moved into the layer, as the local
        // pointer is empty afterwards. The fixed IDs let the object be found again below.
        text->SetID(runtime ? 50 : 51);
        text->SetBoundary(CCA_GRect(20, 20, 40, 28));
        layer->Add(std::move(text));
        page->AddLayer(std::move(layer));
    }
    std::vector<uint32_t> ids;
    ASSERT_EQ(protector_->CropProtectedContent(ids, page, kRegionA), 0);
    EXPECT_EQ(ids, (std::vector<uint32_t>{11, 12}));
    EXPECT_NE(page->GetPageObjectByID(50), nullptr);
    EXPECT_NE(page->GetPageObjectByID(51), nullptr);
}

// The pixels whose centres lie in the region, and only those, are painted white and kept in
// the payload at their place; the image's matrix maps the region, turned or not.
TEST_F(RegionCutTest, AnImageLosesExactlyThePixelsInsideTheRegion) {
    struct Case {
        const char* name;
        const char* ctm;
        CCA_GRect region;
        std::vector<std::pair<int, int>> pixels;  // (x, y) of the picture
    };
    // The picture has 4 by 4 pixels on 40 mm, so each covers 10 mm and the first centre lies at
    // 105. In the upright case the columns at 105 and 115 fall within 105 to 116 and the rows at
    // 105, 115 and 125 within 104 to 126: six pixels, with a centre on the edge counted as inside.
    // Turned a quarter, pixel 0,0 has its centre at 135, 105; flipped, at 105, 135.
    const Case cases[] = {
        {"upright, pixel centres on the region's edges",
         "40 0 0 40 0 0",
         CCA_GRect(105, 104, 116, 126),
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
        {"turned a quarter", "0 40 -40 0 40 0", CCA_GRect(130, 100, 140, 110), {{0, 0}}},
        {"flipped", "40 0 0 -40 0 40", CCA_GRect(100, 130, 110, 140), {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parts parts = FixtureParts();
        std::string& content = parts["Doc_0/Pages/Page_0/Content.xml"];
        // The 19 characters are the whole attribute with its name and quotes. The search text must
        // match the fixture's spelling exactly.
        content.replace(content.find("CTM=\"40 0 0 40 0 0\""), 19,
                        std::string("CTM=\"") + c.ctm + "\"");
        OpenPackage(WritePackage(parts));
        // Works on the cut directly rather than through the protector, to look at the payload. The
        // order is fixed: CropPageContent gathers touched IDs and payload, and Apply must run
        // before the page shows the result. The cut object has to stay alive, as references into
        // its payload are used until the end of the case.
        RegionCut cut(*ModelPage(0), true);
        ASSERT_TRUE(cut.CropPageContent(c.region));
        EXPECT_EQ(cut.TouchedIDs(), std::vector<uint32_t>{13});
        ASSERT_EQ(cut.Payload().size(), 1u);
        const COFD_Annotation& kept = *cut.Payload()[0];
        std::vector<uint8_t> png;
        ASSERT_TRUE(CA_Base64Decode(kept.GetParameter("ImageBase64").view(), png));
        std::unique_ptr<CCA_Dib> cutout = CA_DecodeImage(png.data(), png.size());
        ASSERT_NE(cutout, nullptr);
        ASSERT_EQ(kept.GetAppearance()->GetPageObjectCount(), 1);
        const COFD_PageObject& shown = *kept.GetAppearance()->GetPageObject(0);
        // Multiplying a colour with white gives the colour itself, so the cutout laid over the
        // whitened pixels shows the old picture again.
        EXPECT_EQ(shown.GetBlendMode(), CA_BLEND_MULTIPLY);
        cut.Apply();

        COFD_ImageObject* image = Image(13);
        ASSERT_NE(image->GetResourceID(), 4u) << "the painted picture is a resource of its own";
        std::unique_ptr<CCA_Dib> painted = PictureOf(*image);
        ASSERT_NE(painted, nullptr);
        int paintedCount = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool in = std::find(c.pixels.begin(), c.pixels.end(), std::make_pair(x, y)) !=
                                c.pixels.end();
                paintedCount += in ? 1 : 0;
                // Pixels outside the region must keep their exact value, so the painted picture
                // has to be stored without loss.
                EXPECT_EQ(painted->GetPixel(x, y), in ? 0xFFFFFFFFu : SquarePixel(x, y))
                    << x << "," << y;
            }
        // Equal counts also prove the table: a listed pixel outside the 4 by 4 grid, or listed
        // twice, would make them differ.
        EXPECT_EQ(paintedCount, static_cast<int>(c.pixels.size()));
        // The cut pixels draw where they were: each one's centre maps through the payload
        // object's matrix to the page point the image drew it at.
        const CCA_Matrix cutToPage =
            shown.GetCTM() *
            CCA_Matrix::Translation(shown.GetBoundary().left, shown.GetBoundary().top);
        const CCA_Matrix imageToPage =
            image->GetCTM() *
            CCA_Matrix::Translation(image->GetBoundary().left, image->GetBoundary().top);
        int kept_pixels = 0;
        for (int y = 0; y < cutout->GetHeight(); ++y)
            for (int x = 0; x < cutout->GetWidth(); ++x) {
                const uint32_t p = cutout->GetPixel(x, y);
                // A fully transparent pixel only fills up the cutout's rectangle and is not one of
                // those cut.
                if ((p >> 24) == 0) continue;
                ++kept_pixels;
                const CCA_GPoint at = cutToPage.Transform(
                    {(x + 0.5f) / cutout->GetWidth(), (y + 0.5f) / cutout->GetHeight()});
                // Invert works in place, so it is given a copy and the matrix itself stays usable
                // for the next pixel.
                CCA_Matrix back = imageToPage;
                ASSERT_TRUE(back.Invert());
                const CCA_GPoint unit = back.Transform(at);
                // Truncating finds the source pixel. In the upright case the page point 115, 125
                // gives 0.375, 0.625 in the unit square, times four 1.5, 2.5, and so pixel 1, 2.
                // Centres land on halves, far from the next pixel, so small rounding errors do no
                // harm.
                const int sx = static_cast<int>(unit.x * 4), sy = static_cast<int>(unit.y * 4);
                EXPECT_EQ(p, SquarePixel(sx, sy)) << x << "," << y;
            }
        EXPECT_EQ(kept_pixels, static_cast<int>(c.pixels.size()));
        // Nothing else draws the old picture: it leaves the package with its resource.
        EXPECT_EQ(ModelDocument()->GetResourceContainer()->FindResource(4), nullptr);
        EXPECT_FALSE(package_->GetOFDPackage()->HasStream(nullptr, "/Doc_0/Res/square.png"));
    }
}

// Image 22 on the second page draws the same resource as image 13. Cutting 13 must therefore
// neither paint that resource nor remove it, unlike in the test above, where nothing else used it.
TEST_F(RegionCutTest, AnImageWhoseResourceOthersShareGetsItsOwnCopy) {
    Parts parts = FixtureParts();
    std::string& other = parts["Doc_0/Pages/Page_1/Content.xml"];
    other.insert(other.find("</ofd:Layer>"),
                 R"(<ofd:ImageObject ID="22" CTM="40 0 0 40 0 0" Boundary="100 100 40 40" )"
                 R"(ResourceID="4"/>)");
    OpenPackage(WritePackage(parts));
    // Taken before the cut, to compare the second page with its state after saving and reopening.
    const std::unique_ptr<CCA_Dib> otherBefore = Render(1);
    std::vector<uint32_t> ids;
    ASSERT_EQ(protector_->CropProtectedContent(ids, ModelPage(0), CCA_GRect(100, 100, 120, 120)),
              0);
    EXPECT_NE(Image(13)->GetResourceID(), 4u);
    EXPECT_EQ(Image(22, 1)->GetResourceID(), 4u);
    const std::string saved = SaveAs();
    OpenPackage(saved);
    // Checked after reopening, because a resource still in use must also survive the saving.
    EXPECT_NE(ModelDocument()->GetResourceContainer()->FindResource(4), nullptr);
    std::unique_ptr<CCA_Dib> square = PictureOf(*Image(22, 1));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->GetPixel(0, 0), SquarePixel(0, 0)) << "the other page's picture is whole";
    EXPECT_EQ(DifferencesOutside(*otherBefore, *Render(1), {}), 0);
    // The centre of pixel 0,0 lies at 105, 105, well inside the region of 100 to 120.
    EXPECT_EQ(PictureOf(*Image(13))->GetPixel(0, 0), 0xFFFFFFFFu);
}

// The texts of a block's text objects, in order, each followed by '|'.
std::string Texts(const COFD_PageBlock& block) {
    // Only text objects directly in the block count; images, paths and nested blocks are passed
    // over without leaving a mark.
    std::string out;
    for (int i = 0; i < block.GetPageObjectCount(); ++i)
        if (auto* t = dynamic_cast<const COFD_TextObject*>(block.GetPageObject(i)))
            out += CA_WideToUTF8(t->GetText()).str() + "|";
    return out;
}

// Characters go when the points a third and two thirds along their glyph boxes lie in the
// region, every run of them, each a piece of the payload; the rest stay where they were
// drawn. The region's edges are put between characters by their measured boxes.
TEST_F(RegionCutTest, TextObjectsLoseEveryRunOfCharactersInTheRegion) {
    // Object 30 holds two lines, "ABCD" over "EFGH".
    const std::string twoLines =
        R"(<ofd:TextObject ID="30" Boundary="20 60 60 20" Font="3" Size="5">)"
        R"(<ofd:TextCode X="0" Y="6" DeltaX="g 3 3.5">ABCD</ofd:TextCode>)"
        R"(<ofd:TextCode X="0" Y="16" DeltaX="g 3 3.5">EFGH</ofd:TextCode></ofd:TextObject>)";
    // The characters run from first up to but not including end, counted over the whole object: in
    // SECRET-NAME, 3 and 9 take RET-NA.
    struct Case {
        const char* name;
        uint32_t id;
        size_t first, end;  // the characters whose left and right the region's edges take
        bool halfOfEnd;     // the right edge halfway along character end instead
        const char* kept;   // the layer's texts after the cut
        const char* cut;    // the payload's
    };
    // In the last case the region spans both lines, whose letters have the same spacing, so B and
    // C go together with F and G below them. D and E stay one piece, as they follow each other in
    // the text with no cut between them.
    const Case cases[] = {
        {"the start", 11, 0, 6, false, "-NAME|Public text|ABCDEFGH|", "SECRET|"},
        {"the middle", 11, 3, 9, false, "SEC|ME|Public text|ABCDEFGH|", "RET-NA|"},
        {"the end", 11, 7, 11, false, "SECRET-|Public text|ABCDEFGH|", "NAME|"},
        {"a glyph only half inside stays", 11, 0, 6, true, "-NAME|Public text|ABCDEFGH|",
         "SECRET|"},
        {"a run on each line", 30, 1, 3, false, "SECRET-NAME|Public text|A|DE|H|", "BC|FG|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parts parts = FixtureParts();
        std::string& page = parts["Doc_0/Pages/Page_0/Content.xml"];
        // Object 30 is added in every case, which is why ABCDEFGH ends the expected texts even
        // where object 11 is cut.
        page.insert(page.find("</ofd:Layer>"), twoLines);
        OpenPackage(WritePackage(parts));
        auto* text = dynamic_cast<COFD_TextObject*>(ModelPage(0)->GetPageObjectByID(c.id));
        ASSERT_NE(text, nullptr);
        std::vector<quire::TextObjectChar> chars;
        // Measured before the cut, as the region is built from these boxes.
        ASSERT_TRUE(quire::TextObjectChars(*text, chars));
        // Between the two-thirds point of one character and the third of the next.
        const auto third = [&](size_t k, float part) {
            // A part of 0 gives the left side of the box and 1 the right side.
            const CCA_GRect& b = chars[k].box;
            return b.left + part * (b.right - b.left);
        };
        // With boxes from 0 to 3 and 3 to 6, the edge before the second character is halfway
        // between 2 and 4, at 3. Both test points of each character then lie clearly on one side.
        // Before the first character there is no neighbour, so the edge goes one millimetre to its
        // left.
        const auto edge = [&](size_t k) {
            return k == 0 ? third(0, 0) - 1 : (third(k - 1, 2.f / 3) + third(k, 1.f / 3)) / 2;
        };
        // Halfway along character end, its first test point is inside and its second outside, so
        // it must stay. When end is past the last character there is no box to measure, and the
        // edge goes one millimetre beyond the last one.
        const float right = c.halfOfEnd             ? third(c.end, 0.5f)
                            : c.end == chars.size() ? third(c.end - 1, 1) + 1
                                                    : edge(c.end);
        // Reaches from above the first character to below the last, so it takes in every line of
        // the object.
        const float top = chars[0].box.top - 1, bottom = chars.back().box.bottom + 1;
        const CCA_GRect region(edge(c.first), top, right, bottom);
        const std::unique_ptr<CCA_Dib> before = Render(0);

        RegionCut cut(*ModelPage(0), true);
        ASSERT_TRUE(cut.CropPageContent(region));
        // The other texts on the page must not be touched, so the region may only meet the object
        // under test.
        EXPECT_EQ(cut.TouchedIDs(), std::vector<uint32_t>{c.id});
        ASSERT_EQ(cut.Payload().size(), 1u);
        EXPECT_EQ(Texts(*cut.Payload()[0]->GetAppearance()), c.cut);
        cut.Apply();
        EXPECT_EQ(Texts(*ModelPage(0)->GetLayer(0)), c.kept);
        EXPECT_NE(ModelPage(0)->GetPageObjectByID(c.id), nullptr) << "the object keeps its ID";
        // What stays is drawn as before: only the region's pixels change.
        EXPECT_EQ(DifferencesOutside(*before, *Render(0), {region}), 0);
        // The pieces are the page's for good: saved and read again, they hold the same.
        OpenPackage(SaveAs());
        EXPECT_EQ(Texts(*ModelPage(0)->GetLayer(0)), c.kept);
    }
}

// Goes through the page's own method, which answers with a bool where the protector gives a result
// code and IDs. Text and layer are asked before the cut as well as after it, so an answer left
// over from before would fail the test.
TEST_F(RegionCutTest, ThePageSlotCutsAndItsLayersAndTextFollow) {
    OpenPackage(WritePackage(FixtureParts()));
    quire::OFDPage* page = Page(0);
    // The text page spaces the fixture's evenly set letters; words are enough here.
    ASSERT_NE(Text(0).find("NAME"), std::string::npos);
    ASSERT_EQ(page->Layer(0)->PageObjectCount(), 5);
    EXPECT_TRUE(page->CropProtectedContent(kRegionA, nullptr));
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(page->Layer(0)->PageObjectCount(), 4);
    // With 11 gone, the objects behind it move up and 12 takes the first place.
    EXPECT_EQ(page->Layer(0)->PageObject(0)->PageObjectID(), 12u);
    EXPECT_EQ(Text(0).find("NAME"), std::string::npos);
    // Shows that the missing name is not due to an export that came back empty.
    EXPECT_NE(Text(0).find("BLOCK"), std::string::npos);
    // Nothing left to cut there: false, nothing changes.
    EXPECT_FALSE(page->CropProtectedContent(CCA_GRect(15, 15, 85, 28), nullptr));
    // The same region gives the protector's result 0 in the cases above; here the answer is false,
    // as the bool tells whether anything was cut.
    EXPECT_FALSE(page->CropProtectedContent(CCA_GRect(150, 200, 200, 290), nullptr));
}

}  // namespace
