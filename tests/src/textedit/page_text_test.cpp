// Text editing on a page: adding text to a layer, finding the paragraph under a point and
// writing it anew, with the page's text page following every change.
#include <gtest/gtest.h>

#include <string>

#include "platform/api/g_values.h"
#include "tests/src/textedit/textedit_fixture.h"

namespace {

using textedit_test::Json;
using textedit_test::Without;

class PageTextTest : public textedit_test::TextEditTest {
protected:
    void SetUp() override {
        TextEditTest::SetUp();
        OpenPage("");
        ASSERT_NE(layer_, nullptr);
    }
    static CCA_ObjArrayTemplate<G_TextUnit> Units(std::u16string_view text, float size = 5) {
        G_TextUnit u;
        u.text = CCA_WString(text);
        u.fontName = u"宋体";
        u.fontSize = size;
        CCA_ObjArrayTemplate<G_TextUnit> units;
        units.Add(u);
        return units;
    }
    bool Add(std::u16string_view text, const CCA_GRect& box, const char* options = nullptr) {
        CC_TextParagraphData para;
        return page_->AddText(box, Units(text), para, options ? Json(options) : nullptr);
    }
    std::u16string Text() { return Without(PageText(), u" \r\n"); }
    int TextObjects() {
        int n = 0;
        for (int i = 0; i < layer_->PageObjectCount(); ++i)
            if (TextAt(i)) ++n;
        return n;
    }

    const CCA_GRect kTop{10, 5, 110, 20};
    const CCA_GRect kBottom{10, 50, 110, 65};
};

TEST_F(PageTextTest, AddTextWritesIntoLayerZeroAndTheTextPageReadsIt) {
    ASSERT_TRUE(Add(u"第一段文字", kTop));
    EXPECT_EQ(TextObjects(), 1);
    EXPECT_EQ(Text(), u"第一段文字");
    // The page's own text page was built again: a lookup finds the new text.
    CC_TextParagraphData found;
    page_->ParagraphFromPoint(CCA_GPoint(15, 9), found);
    ASSERT_EQ(found.runs.size(), 1u);
    EXPECT_EQ(found.runs[0].text.view(), u"第一段文字");

    EXPECT_FALSE(Add(u"无处可写", kBottom, R"({"LayerIndex": 3})"));
    EXPECT_TRUE(context_.Logged("no layer 3"));
    EXPECT_FALSE(Add(u"无处可写", kBottom, R"({"LayerIndex": "0"})"));
    EXPECT_EQ(TextObjects(), 1);
}

TEST_F(PageTextTest, AnEditRightAfterALookupRemovesWhatTheLookupFound) {
    ASSERT_TRUE(Add(u"上面的段落", kTop));
    ASSERT_TRUE(Add(u"下面的段落", kBottom));
    CC_TextParagraphData para;
    page_->ParagraphFromPoint(CCA_GPoint(20, 9), para);
    ASSERT_FALSE(para.runs.empty());
    // The rectangle lies over the lower paragraph; the edit does not search there but
    // removes what the lookup found, so the upper text moves down beside the lower one.
    ASSERT_TRUE(page_->EditParagraphText(CCA_GRect(10, 30, 110, 45), para, nullptr));
    EXPECT_EQ(TextObjects(), 2);
    const std::u16string text = Text();
    EXPECT_NE(text.find(u"上面的段落"), std::u16string::npos);
    EXPECT_NE(text.find(u"下面的段落"), std::u16string::npos);
    CC_TextParagraphData top;
    page_->ParagraphFromPoint(CCA_GPoint(20, 9), top);
    EXPECT_TRUE(top.runs.empty()) << "the upper paragraph is gone from its place";
}

TEST_F(PageTextTest, ASecondEditFindsItsParagraphAgainAndReplacesIt) {
    ASSERT_TRUE(Add(u"原来的文字", kTop));
    CC_TextParagraphData para;
    page_->ParagraphFromPoint(CCA_GPoint(20, 9), para);
    ASSERT_TRUE(page_->EditParagraphText(kTop, para, nullptr));
    // para now holds the written text; edited again, without a lookup, it is found from its
    // first run and replaced, not written twice.
    for (auto& c : para.runs[0].chars)
        c.code = u'改';
    ASSERT_TRUE(page_->EditParagraphText(kTop, para, nullptr));
    EXPECT_EQ(TextObjects(), 1);
    EXPECT_EQ(Text(), u"改改改改改");
}

TEST_F(PageTextTest, AnEditWithABadLayerLosesNoText) {
    ASSERT_TRUE(Add(u"保留的文字", kTop));
    CC_TextParagraphData para;
    page_->ParagraphFromPoint(CCA_GPoint(20, 9), para);
    EXPECT_FALSE(page_->EditParagraphText(kTop, para, Json(R"({"LayerIndex": 4})")));
    EXPECT_FALSE(page_->EditParagraphText(kTop, para, Json(R"({"RunTime": "yes"})")));
    EXPECT_EQ(TextObjects(), 1);
    EXPECT_EQ(Text(), u"保留的文字");
    // The lookup still stands: a good edit replaces that paragraph.
    ASSERT_TRUE(page_->EditParagraphText(kBottom, para, nullptr));
    EXPECT_EQ(TextObjects(), 1);
}

TEST_F(PageTextTest, ALookupBesideAllTextFindsNothingAndAnEditThereRemovesNothing) {
    ASSERT_TRUE(Add(u"远处的文字", kTop));
    CC_TextParagraphData para;
    page_->ParagraphFromPoint(CCA_GPoint(60, 75), para);
    EXPECT_TRUE(para.runs.empty());
    para.runs.clear();
    ASSERT_TRUE(page_->EditParagraphText(kBottom, para, nullptr));
    EXPECT_EQ(TextObjects(), 1);
}

TEST_F(PageTextTest, TheTextBoxIsNotBuiltYet) {
    EXPECT_EQ(page_->CreateTextEdit(CCA_GPoint(10, 20)), nullptr);
    EXPECT_EQ(page_->CreateTextEdit(CCA_GRect(10, 20, 30, 40)), nullptr);
    EXPECT_TRUE(context_.Logged("quire::OFDPage::CreateTextEdit is not implemented"));
}

}  // namespace
