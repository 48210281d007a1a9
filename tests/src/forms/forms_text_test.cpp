// A field's text laid out into its appearance: the text stands inside the field's box, the
// placed characters come back where the page shows them, a second edit (in this session or
// after a reopen) replaces the first, and a layout that fails keeps the text there was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_page_object.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_dib.h"
#include "platform/utility/qv_json.h"
#include "quire/render.h"
#include "src/model/page.h"
#include "tests/src/forms/forms_fixture.h"

namespace {

using quire_test::FormsParts;

// One run of characters, as a host hands text to lay out.
CC_TextParagraphData Paragraph(std::u16string_view text) {
    CC_TextParagraphData paragraph;
    TextRunRecord run;
    for (char16_t c : text) {
        TPCharacterData record;
        record.code = c;
        record.fontName = u"宋体";
        record.fontSize = 4;
        record.fillColor = 0xFF000000;
        record.isFill = 1;
        run.chars.push_back(record);
    }
    run.text = CCA_WString(text);
    paragraph.runs.push_back(run);
    return paragraph;
}

class FormsTextTest : public quire_test::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        OpenParts(FormsParts());
    }
    IG_FormObject* Field(uint32_t id) { return FirstForm()->FormObjectByID(id); }
    bool Edit(IG_FormObject* field, std::u16string_view text,
              const char* options = R"({"RunTime": false})") {
        paragraph_ = Paragraph(text);
        return field->EditFormObjectText(
            field->Boundary(), paragraph_,
            options ? QVJsonFactory::ParseJsonString(options) : nullptr);
    }
    // The text of the field's text objects, in order.
    static std::u16string Text(IG_FormObject* field) {
        std::u16string text;
        IG_Appearance* appearance = field->Appearance();
        for (int i = 0; appearance && i < appearance->PageObjectCount(); ++i)
            if (auto* object = dynamic_cast<IG_TextObject*>(appearance->PageObject(i))) {
                const CCA_ObjArrayTemplate<G_TextCode> codes = object->TextInfo();
                for (int c = 0; c < codes.GetSize(); ++c)
                    text += codes[c].text.view();
            }
        return text;
    }
    static int Count(IG_Appearance* appearance, G_PageObjType type) {
        int n = 0;
        for (int i = 0; i < appearance->PageObjectCount(); ++i)
            n += appearance->PageObject(i)->PageObjectType() == type;
        return n;
    }

    CC_TextParagraphData paragraph_;
};

TEST_F(FormsTextTest, TextIsLaidOutInsideTheBoxAndComesBackInPageSpace) {
    IG_FormObject* name = Field(21);
    const CCA_GRect box = name->Boundary();
    ASSERT_TRUE(Edit(name, u"李四"));
    IG_Appearance* appearance = name->Appearance();
    EXPECT_EQ(Count(appearance, G_PageObjType_Path), 1) << "the field's own drawing stays";
    ASSERT_GE(Count(appearance, G_PageObjType_Text), 1);
    EXPECT_EQ(Text(name), u"李四");
    // The appearance's objects stand in the field's own space, inside its 60 by 8 box.
    for (int i = 0; i < appearance->PageObjectCount(); ++i) {
        const CCA_GRect b = appearance->PageObject(i)->Boundary();
        EXPECT_TRUE(CCA_GRect(0, 0, 60, 8).Contains(b))
            << b.left << "," << b.top << "," << b.right << "," << b.bottom;
    }
    // The placed characters come back where the page shows them.
    std::u16string placed;
    for (const TextRunRecord& run : paragraph_.runs)
        for (const TPCharacterData& c : run.chars) {
            placed += static_cast<char16_t>(c.code);
            EXPECT_TRUE(box.Contains(c.origin)) << c.origin.x << "," << c.origin.y;
        }
    EXPECT_EQ(placed, u"李四");
    EXPECT_TRUE(Model()->GetForm(0)->IsModified());
    EXPECT_TRUE(package_->IsModified());
}

TEST_F(FormsTextTest, TheTextIsDrawnInTheFieldOnItsPage) {
    IG_FormObject* box = Field(23);  // 6 mm square at (20, 45), no appearance of its own
    ASSERT_TRUE(Edit(box, u"是"));
    auto* page = dynamic_cast<quire::OFDPage*>(document_->LoadPage(0));
    ASSERT_NE(page, nullptr);
    std::unique_ptr<CCA_Dib> dib(quire::RenderPage(
        &context_, page, 254, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
        IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    ASSERT_NE(dib, nullptr);
    // Ink in a band round the field (10 pixels a millimetre), which no other field meets.
    int inside = 0, outside = 0;
    for (int y = 400; y < 560; ++y)
        for (int x = 150; x < 310; ++x) {
            const uint8_t* p = dib->GetScanline(y) + 4 * x;
            if (p[0] > 128 && p[1] > 128 && p[2] > 128) continue;  // paper
            const bool in = x >= 200 && x < 260 && y >= 450 && y < 510;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0) << "the text stays in its box";
}

TEST_F(FormsTextTest, ASecondEditReplacesTheFirstBeforeAndAfterASave) {
    IG_FormObject* name = Field(21);
    ASSERT_TRUE(Edit(name, u"第一次"));
    ASSERT_TRUE(Edit(name, u"第二次"));
    EXPECT_EQ(Text(name), u"第二次");
    Reopen(true);
    name = Field(21);
    EXPECT_EQ(Text(name), u"第二次") << "saved text is read from the file";
    // A fresh wrapper knows nothing of the last layout: the saved text is replaced all the
    // same.
    ASSERT_TRUE(Edit(name, u"第三次"));
    EXPECT_EQ(Text(name), u"第三次");
    EXPECT_EQ(Count(name->Appearance(), G_PageObjType_Path), 1);
}

TEST_F(FormsTextTest, RunTimeTextIsShownButNotSaved) {
    ASSERT_TRUE(Edit(Field(21), u"临时", nullptr));
    EXPECT_EQ(Text(Field(21)), u"临时");
    Reopen(true);
    EXPECT_EQ(Text(Field(21)), u"");
}

TEST_F(FormsTextTest, ALayoutThatFailsKeepsTheTextThereWas) {
    IG_FormObject* name = Field(21);
    ASSERT_TRUE(Edit(name, u"保留"));
    const int objects = name->Appearance()->PageObjectCount();
    EXPECT_FALSE(Edit(name, u"丢失", R"({"RunTime": "yes"})"));
    CC_TextParagraphData paragraph = Paragraph(u"丢失");
    EXPECT_FALSE(name->EditFormObjectText(CCA_GRect(20, 30, 20, 30), paragraph, nullptr))
        << "an empty box";
    EXPECT_EQ(Text(name), u"保留");
    EXPECT_EQ(name->Appearance()->PageObjectCount(), objects);
    // A field its form removed writes nothing.
    IG_FormObject* box = Field(23);
    ASSERT_TRUE(FirstForm()->RemoveFormObjectByID(23));
    EXPECT_FALSE(Edit(box, u"否"));
}

}  // namespace

TEST_F(FormsTextTest, TheTextReadsBackWhereTheLayoutPlacedItAfterASave) {
    IG_FormObject* name = Field(21);
    ASSERT_TRUE(Edit(name, u"李四"));
    std::vector<CCA_GPoint> placed;
    for (const TextRunRecord& run : paragraph_.runs)
        for (const TPCharacterData& c : run.chars)
            placed.push_back(c.origin);
    Reopen(true);
    name = Field(21);
    CC_TextParagraphData read;
    read.runs.resize(3);  // what a caller's data held before goes
    CCA_GRect rect;
    name->GetFormObjectText(read, rect);
    const CCA_GRect box = name->Boundary();
    EXPECT_EQ(rect, box);
    EXPECT_EQ(read.rect, box);
    std::u16string text;
    std::vector<CCA_GPoint> origins;
    for (const TextRunRecord& run : read.runs) {
        text += run.text.view();
        for (const TPCharacterData& c : run.chars) {
            origins.push_back(c.origin);
            EXPECT_TRUE(box.Contains(c.rect)) << c.rect.left << "," << c.rect.top;
            EXPECT_TRUE(run.rect.Contains(c.rect));
            EXPECT_EQ(c.fontName, u"宋体");
        }
    }
    EXPECT_EQ(text, u"李四");
    ASSERT_EQ(origins.size(), placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_NEAR(origins[i].x, placed[i].x, 0.01) << i;
        EXPECT_NEAR(origins[i].y, placed[i].y, 0.01) << i;
    }
    // What was read is what an edit of the text it read replaces.
    ASSERT_TRUE(name->EditFormObjectText(box, read, QVJsonFactory::ParseJsonString("{}")));
    EXPECT_EQ(Text(name), u"李四");

    // A field without an appearance leaves the caller's data alone.
    CC_TextParagraphData untouched;
    untouched.runs.resize(1);
    CCA_GRect unset(1, 2, 3, 4);
    Field(23)->GetFormObjectText(untouched, unset);
    EXPECT_EQ(untouched.runs.size(), 1u);
    EXPECT_EQ(unset, CCA_GRect(1, 2, 3, 4));
}
