// Fields drawn and hit on their page: one field of every kind, each appearance reaching past
// its box, drawn by the form pass inside the box only and found there by point and rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/api/ig_page.h"
#include "platform/base/ca_dib.h"
#include "quire/render.h"
#include "src/model/page.h"
#include "tests/src/forms/forms_fixture.h"

namespace {

using quire_test::FormsParts;

constexpr int kDpi = 254;  // 10 pixels a millimetre
constexpr int kKinds = 22;
const char* const kKindNames[kKinds] = {
    "Text",   "Password", "Number", "Button", "CheckBox",  "Radio",  "Submit", "Color",
    "Date",   "DateTime", "Time",   "Email",  "Range",     "Search", "Url",    "Reset",
    "Hidden", "File",     "Image",  "Video",  "Handwrite", "3DView"};

// Field i (ID 40 + i) is an 8 mm square at (5 + 15 (i % 6), 5 + 15 (i / 6)) on page 1; its
// appearance is a red square 2 mm larger on every side. Field 70, on page 2, would stand in
// an empty place of page 1.
CCA_GRect FieldBox(int i) {
    return CCA_GRect::FromXYWH(5.0f + 15 * (i % 6), 5.0f + 15 * (i / 6), 8, 8);
}

std::string Field(uint32_t id, const char* type, uint32_t page, const CCA_GRect& box) {
    return "<ofd:FormObject ID=\"" + std::to_string(id) + "\" Type=\"" + type + "\" PageID=\"" +
           std::to_string(page) + "\" Boundary=\"" + std::to_string(box.left) + " " +
           std::to_string(box.top) + " 8 8\"><ofd:Appearance><ofd:PathObject ID=\"" +
           std::to_string(id + 100) +
           "\" Boundary=\"-2 -2 12 12\" Fill=\"true\" Stroke=\"false\">"
           "<ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 0 L 12 0 L 12 12 L 0 12 "
           "C</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:FormObject>";
}

class FormsRenderTest : public quire_test::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        std::string form = R"(<ofd:Form xmlns:ofd="http://www.ofdspec.org/2016">)";
        for (int i = 0; i < kKinds; ++i)
            form += Field(40 + i, kKindNames[i], 1, FieldBox(i));
        form += Field(70, "Text", 2, CCA_GRect::FromXYWH(80, 80, 8, 8));
        auto parts = FormsParts();
        parts["Doc_0/Forms/Form_0.xml"] = form + "</ofd:Form>";
        OpenParts(parts);
        page_ = dynamic_cast<quire::OFDPage*>(document_->LoadPage(0));
        ASSERT_NE(page_, nullptr);
    }
    std::unique_ptr<CCA_Dib> Render(uint32_t contents) {
        return std::unique_ptr<CCA_Dib>(quire::RenderPage(
            &context_, page_, kDpi, 1.0f, 0, static_cast<IQVApiRender::RenderContents>(contents),
            IQVApiRender::kFlagNone, IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    }
    static bool Inked(const CCA_Dib& dib, float x, float y) {
        return dib.GetPixel(static_cast<int>(x * 10), static_cast<int>(y * 10)) != 0xFFFFFFFFu;
    }
    quire::OFDPage* page_ = nullptr;
};

TEST_F(FormsRenderTest, EveryKindIsDrawnInsideItsBoxAndHitThere) {
    std::unique_ptr<CCA_Dib> dib = Render(IQVApiRender::kContentForms);
    ASSERT_NE(dib, nullptr);
    for (int i = 0; i < kKinds; ++i) {
        SCOPED_TRACE(kKindNames[i]);
        const CCA_GRect b = FieldBox(i);
        const float cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        EXPECT_EQ(dib->GetPixel(static_cast<int>(cx * 10), static_cast<int>(cy * 10)), 0xFFFF0000u);
        EXPECT_TRUE(Inked(*dib, b.left + 0.2f, b.top + 0.2f));
        EXPECT_TRUE(Inked(*dib, b.right - 0.2f, b.bottom - 0.2f));
        // The appearance reaches 2 mm further; the box cuts it.
        EXPECT_FALSE(Inked(*dib, b.left - 1, cy));
        EXPECT_FALSE(Inked(*dib, b.right + 1, cy));
        EXPECT_FALSE(Inked(*dib, cx, b.top - 1));
        EXPECT_FALSE(Inked(*dib, cx, b.bottom + 1));

        CCA_ArrayTemplate<IG_FormObject*> hit = page_->FormObjectsByPoint(cx, cy, 0, 1);
        ASSERT_EQ(hit.GetSize(), 1);
        EXPECT_EQ(hit[0]->ID(), 40u + i);
        EXPECT_EQ(hit[0]->FormObjectType(), static_cast<G_FormObjType>(1u << i));
        CCA_ArrayTemplate<IG_FormObject*> inRect =
            page_->FormObjectsByRect(CCA_GRect(cx - 1, cy - 1, cx + 1, cy + 1));
        ASSERT_EQ(inRect.GetSize(), 1);
        EXPECT_EQ(inRect[0]->ID(), 40u + i);
        EXPECT_TRUE(page_->FormObjectsByPoint(b.left - 1, cy, 0, 1).IsEmpty());
    }
    // The field of the other page is not drawn here.
    EXPECT_FALSE(Inked(*dib, 84, 84));
    EXPECT_TRUE(page_->FormObjectsByPoint(84, 84, 0, 1).IsEmpty());
}

TEST_F(FormsRenderTest, TheContentBitsThatStartTheAnnotationPassDrawTheFields) {
    const CCA_GRect b = FieldBox(0);
    for (uint32_t contents : {0x2u, 0x20u, 0x40u, 0x7Fu}) {
        SCOPED_TRACE(contents);
        std::unique_ptr<CCA_Dib> dib = Render(contents);
        ASSERT_NE(dib, nullptr);
        EXPECT_TRUE(Inked(*dib, b.left + 4, b.top + 4));
    }
    for (uint32_t contents : {0x1u, 0x4u, 0x10u}) {
        SCOPED_TRACE(contents);
        std::unique_ptr<CCA_Dib> dib = Render(contents);
        ASSERT_NE(dib, nullptr);
        EXPECT_FALSE(Inked(*dib, b.left + 4, b.top + 4));
    }
}

}  // namespace
