// The page box of a character of a text object, measured with a real installed font, and the
// text content box that page-object transforms rely on.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/ofd_resource_container.h"
#include "src/model/page_object_geometry.h"
#include "src/textpage/char_glyph_rect.h"
#include "tests/src/model/page_objects_fixture.h"

namespace {

class CharGlyphRectTest : public quire_test::PageObjectsTest {
protected:
    void SetUp() override {
        PageObjectsTest::SetUp();
        model_ = static_cast<quire::OFDDocument*>(document_)->GetOFDDocument();
        COFD_Resource* font = model_->GetOrCreateResDoc(false)->AddResource(OFD_RES_FONT, "Font");
        font->SetAttribute("FontName", u"SimSun");
        font_ = font->GetID();
    }

    // A text object with one text code at (x, y) in the boundary.
    std::unique_ptr<COFD_TextObject> Text(const char16_t* text, const CCA_GRect& boundary, float x,
                                          float y, float size) {
        auto object = COFD_TextObject::Create(model_, false);
        object->SetBoundary(boundary);
        object->SetFontID(font_);
        object->SetSize(size);
        COFD_TextCode code;
        code.text = text;
        code.x = x;
        code.y = y;
        object->SetTextCodeArray({code});
        return object;
    }

    CCA_GRect Box(const COFD_TextObject& text, size_t i = 0) {
        return quire::GetCharGlyphRect(&text, text.GetGlyphRecords(nullptr, nullptr).at(i));
    }

    COFD_Document* model_ = nullptr;
    uint32_t font_ = 0;
};

TEST_F(CharGlyphRectTest, ALetterSitsOnItsBaselineAtItsPosition) {
    auto text = Text(u"H", {20, 30, 60, 50}, 5, 10, 10);
    const CCA_GRect box = Box(*text);
    // A capital of a 10 mm font on the baseline y = 40 from x = 25.
    EXPECT_GE(box.left, 25.0f);
    EXPECT_LT(box.left, 27.0f);
    EXPECT_GT(box.right, box.left + 4);
    EXPECT_LT(box.right, 35.0f);
    EXPECT_GT(box.bottom, 39.0f);  // the face draws its Latin capitals a little above
    EXPECT_LE(box.bottom, 40.01f);
    EXPECT_GT(box.top, 31.0f);
    EXPECT_LT(box.top, 35.0f);

    // The CTM scales the content: twice the size, from the boundary's corner.
    text->SetCTM({2, 0, 0, 2, 0, 0});
    const CCA_GRect scaled = Box(*text);
    EXPECT_NEAR(scaled.left - 20, 2 * (box.left - 20), 0.01f);
    EXPECT_NEAR(scaled.Height(), 2 * box.Height(), 0.01f);
}

TEST_F(CharGlyphRectTest, SpacesAreSquareAndAMissingFontIsMeasuredWithTheDefaultFace) {
    auto text = Text(u"a b", {0, 0, 50, 20}, 0, 10, 8);
    const CCA_GRect space = Box(*text, 1);
    EXPECT_FALSE(space.IsEmpty());
    EXPECT_NEAR(space.Width(), space.Height(), 1e-3);

    // A character keeps a box where it stands, never the empty box at the page's corner.
    const CCA_GRect own = Box(*text);
    for (uint32_t id : {font_ + 100, 0u}) {
        text->SetFontID(id);
        const CCA_GRect fallback = Box(*text);
        EXPECT_FALSE(fallback.IsEmpty()) << id;
        EXPECT_NEAR(fallback.left, own.left, 0.5f) << id;
    }
}

TEST_F(CharGlyphRectTest, TextReachingBeyondItsBoundaryIsClippedBeforeItTurns) {
    // The boundary ends 0.2 mm short of the glyphs' right edge; the other objects' box fits.
    auto probe = Text(u"HH", {20, 30, 80, 50}, 0, 10, 10);
    const CCA_GRect content = quire::ContentBox(probe.get());
    auto tight = Text(u"HH", {20, 30, 20 + content.right - 0.2f, 50}, 0, 10, 10);
    quire::TransformPageObject(tight.get(), CCA_Matrix::Rotation(1.5707963f), {40, 40});
    const COFD_Clips* clips = tight->GetClips();
    ASSERT_NE(clips, nullptr);
    const COFD_PathObject* clip = clips->GetClip(0)->GetArea(0)->GetPath();
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->GetPath().GetBoundingBox().Width(), content.right - 0.2f, 1e-3);

    auto roomy = Text(u"HH", {20, 30, 20 + content.right + 1, 50}, 0, 10, 10);
    quire::TransformPageObject(roomy.get(), CCA_Matrix::Rotation(1.5707963f), {40, 40});
    EXPECT_EQ(roomy->GetClips(), nullptr);
}

}  // namespace
