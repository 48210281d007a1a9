// The annotation and form-field passes over sources handed in: which kinds each content bit
// draws, the visibility and print tests, the first-entry-wins filter and the blend rule.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_data.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "src/render/page_renderer.h"
#include "tests/src/render/render_fixture.h"

namespace {

using quire::RenderAnnot;

// An appearance: a 10 x 10 mm red square at the boundary's corner.
std::unique_ptr<COFD_PageBlock> Square() {
    // The caller owns the block, which in turn owns the path object once it is added. RenderAnnot
    // and the form-field entries hold bare pointers to such blocks, so a block has to outlive the
    // render that uses it.
    auto block = COFD_PageBlock::Create(nullptr, false);
    auto p = COFD_PathObject::Create(nullptr, false);
    p->SetBoundary(CCA_GRect(0, 0, 10, 10));
    CCA_Path path;
    OFD_ParseAbbreviatedData("M 0 0 L 10 0 L 10 10 L 0 10 C", path);
    p->SetPath(path);
    p->SetFill(true);
    // With the stroke off, the ink ends at the path itself. A plain fill also leaves the centre
    // pixel at exactly 0xFFFF0000, the value the tests compare with.
    p->SetStroke(false);
    auto red = std::make_unique<COFD_Color>();
    red->SetValue({255, 0, 0});
    p->SetFillColor(std::move(red));
    block->Add(std::move(p));
    return block;
}

// Draw places the annotations and reads the ink back; Annot makes them and keeps their appearances
// alive in blocks_.
class RenderPassesTest : public quire_test::RenderTest {
protected:
    // Annotation i stands at (20 i, 200) mm; returns which of them left ink.
    std::vector<bool> Draw(const std::vector<RenderAnnot>& annots, uint32_t contents,
                           uint32_t mode = IQVApiRender::kModeScreen, const char* options = "{}") {
        const CCA_Matrix matrix;  // one pixel per millimetre
        quire::PageRenderer renderer(page_, &matrix, contents, 0, mode);
        // The renderer gets its own copy of the list, so placing the boundaries below leaves the
        // caller's annotations unchanged and one list can be drawn several times.
        renderer.Sources().pageAnnots = annots;
        for (size_t i = 0; i < annots.size(); ++i)
            renderer.Sources().pageAnnots[i].boundary = CCA_GRect::FromXYWH(20.0f * i, 200, 10, 10);
        std::unique_ptr<ICA_Device> device(
            context_.CreateImageDevice(210, 297, CA_DIB_BGRA32, 0xFFFFFFFF));
        renderer.RenderWithParams(device.get(), QVJsonFactory::ParseJsonString(options));
        std::unique_ptr<CCA_Dib> dib(device->TakeBitmap());
        std::vector<bool> inked;
        // Samples the centre of each square: annotation 2 covers x 40..50 and is read at (45,
        // 205). The 10 pixel gaps keep neighbours apart, and the 210 pixel width has room for
        // eleven annotations.
        for (size_t i = 0; i < annots.size(); ++i)
            inked.push_back(dib->GetPixel(static_cast<int>(20 * i + 5), 205) == 0xFFFF0000u);
        return inked;
    }
    RenderAnnot Annot(uint32_t id, int32_t type, const char* subtype = "") {
        // The block is stored before its address is taken. When the vector grows it moves the
        // unique_ptrs and not the blocks, so appearances handed out earlier stay valid.
        blocks_.push_back(Square());
        RenderAnnot a;
        a.id = id;
        a.type = type;
        a.subtype = subtype;
        a.appearance = blocks_.back().get();
        return a;
    }
    std::vector<std::unique_ptr<COFD_PageBlock>> blocks_;
};

TEST_F(RenderPassesTest, ContentBitsChooseTheKindsOfAnnotation) {
    // The two type 2 entries differ only in the case of the subtype: "RectMask" is drawn by bit
    // 0x10, while "rectmask" goes with the ordinary annotations under 0x2.
    const std::vector<RenderAnnot> annots = {Annot(1, 1), Annot(2, 2, "RectMask"),
                                             Annot(3, 2, "rectmask"), Annot(4, 5)};
    struct Case {
        uint32_t contents;
        std::vector<bool> drawn;
    };
    // 0x52 is 0x40 + 0x10 + 0x2, so it draws the union of the other rows. Bit 0x20 draws none of
    // these four.
    for (const Case& c :
         {Case{0x2, {true, false, true, false}}, Case{0x10, {false, true, false, false}},
          Case{0x40, {false, false, false, true}}, Case{0x20, {false, false, false, false}},
          Case{0x52, {true, true, true, true}}}) {
        EXPECT_EQ(Draw(annots, c.contents), c.drawn) << "contents " << c.contents;
    }
}

// Each mode has its own tests. The screen looks at visible and runtimeVisible, and print looks at
// qv_printable and noPrint, so the first four results flip between the modes. An annotation
// without an appearance draws in neither.
TEST_F(RenderPassesTest, VisibilityAndPrintingDecide) {
    RenderAnnot hidden = Annot(1, 1);
    hidden.visible = false;
    RenderAnnot notPrintable = Annot(2, 1);
    notPrintable.parameters["qv_printable"] = "FALSE";
    RenderAnnot offNow = Annot(3, 1);
    offNow.runtimeVisible = false;
    RenderAnnot noPrint = Annot(4, 1);
    noPrint.noPrint = true;
    RenderAnnot empty = Annot(5, 1);
    empty.appearance = nullptr;
    const std::vector<RenderAnnot> annots = {hidden, notPrintable, offNow, noPrint, empty};
    EXPECT_EQ(Draw(annots, 0x2), (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(Draw(annots, 0x2, IQVApiRender::kModePrint),
              (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(RenderPassesTest, OnlyTheFirstFilterOfAKindCounts) {
    // The first filter drops 3 and keeps the rest. If the second one counted too, it would limit
    // the pass to 7 and annotation 8 would be missing.
    const std::vector<RenderAnnot> annots = {Annot(3, 1), Annot(7, 1), Annot(8, 1)};
    EXPECT_EQ(Draw(annots, 0x2, IQVApiRender::kModeScreen,
                   R"({"RenderParams":[{"IsRender":false,"RenderType":0,"ID":[3]},
                                       {"IsRender":true,"RenderType":0,"ID":[7]}]})"),
              (std::vector<bool>{false, true, true}));
}

TEST_F(RenderPassesTest, FormFieldsDrawWithAnyAnnotationBit) {
    auto field = Square();
    // 0x1 is the counter-example: the same field handed in the same way must leave no ink.
    for (uint32_t contents : {0x2u, 0x20u, 0x40u, 0x1u}) {
        const CCA_Matrix matrix;
        quire::PageRenderer renderer(page_, &matrix, contents, 0, 0);
        renderer.Sources().formFields.push_back(
            {CCA_GRect::FromXYWH(100, 250, 10, 10), field.get()});
        std::unique_ptr<ICA_Device> device(
            context_.CreateImageDevice(210, 297, CA_DIB_BGRA32, 0xFFFFFFFF));
        // Null parameters mean no filter at all. The field covers 100..110 by 250..260, so the
        // pixel read below is its centre.
        renderer.RenderWithParams(device.get(), nullptr);
        std::unique_ptr<CCA_Dib> dib(device->TakeBitmap());
        EXPECT_EQ(dib->GetPixel(105, 255) == 0xFFFF0000u, contents != 0x1u) << contents;
    }
}

// The rule is a static function of type, subtype and version, so it needs no page and no fixture.
// For type 4 both the subtype and the version matter: "seal" multiplies at 1.3 but not at 1.4, and
// "Note" does not even at 1.0.
TEST(RenderBlendRuleTest, MultiplyForHighlightsWatermarksAndOldSealStamps) {
    struct Case {
        int32_t type;
        const char* subtype;
        double version;
        bool multiply;
    };
    for (const Case& c : {Case{3, "", 1.0, true}, Case{5, "", 1.4, true}, Case{9, "", 1.4, true},
                          Case{4, "seal", 1.3, true}, Case{4, "seal", 1.4, false},
                          Case{4, "Note", 1.0, false}, Case{7, "recthighlight", 1.0, true},
                          Case{7, "", 1.0, false}, Case{2, "RectMask", 1.0, false}}) {
        EXPECT_EQ(quire::PageRenderer::TakesMultiplyBlend(c.type, c.subtype, c.version), c.multiply)
            << c.type << " " << c.subtype << " " << c.version;
    }
}

}  // namespace
