// Masking and replacing the text inside rectangles: which characters change, into what,
// with which font, and that nothing else moves.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/base/ca_font.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "tests/src/textedit/textedit_fixture.h"

namespace {

using textedit_test::Without;

// A text object of the characters on one baseline at y, 6 mm apart from x.
std::string Line(int id, float x, float y, const std::string& text, int font = 1,
                 const std::string& children = "") {
    return "<ofd:TextObject ID=\"" + std::to_string(id) + "\" Boundary=\"0 0 120 80\" Font=\"" +
           std::to_string(font) + "\" Size=\"5\">" + children + "<ofd:TextCode X=\"" +
           std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\" DeltaX=\"g 9 6\">" + text +
           "</ofd:TextCode></ofd:TextObject>";
}

class ReplaceTest : public textedit_test::TextEditTest {
protected:
    void Replace(const std::vector<CCA_GRect>& rects, bool withText, std::u16string_view text) {
        CCA_ObjArrayTemplate<CCA_GRect> areas;
        for (const CCA_GRect& r : rects)
            areas.Add(r);
        page_->ReplaceAreaText(areas, withText, CCA_WString(text));
    }
    std::vector<std::u16string> Texts() {
        std::vector<std::u16string> out;
        for (int i = 0; i < layer_->PageObjectCount(); ++i)
            out.push_back(std::u16string(TextAt(i)->Text().view()));
        return out;
    }
};

TEST_F(ReplaceTest, MaskingKeepsFontAndPlacesAndDropsTheGlyphLists) {
    OpenPage(Line(10, 10, 20, "ABC", 1,
                  R"(<ofd:CGTransform CodePosition="0" CodeCount="3" GlyphCount="3">
                     <ofd:Glyphs>36 37 38</ofd:Glyphs></ofd:CGTransform>)"));
    const auto before = TextAt(0)->TextInfo();
    const uint32_t font = ModelAt(0)->GetFontID();
    Replace({CCA_GRect(0, 0, 120, 80)}, false, u"");
    ASSERT_EQ(layer_->PageObjectCount(), 1);
    const auto after = TextAt(0)->TextInfo();
    EXPECT_EQ(after[0].text.view(), u"***");
    EXPECT_EQ(after[0].xs.Items(), before[0].xs.Items());
    EXPECT_EQ(after[0].ys.Items(), before[0].ys.Items());
    EXPECT_TRUE(after[0].transforms.IsEmpty());
    EXPECT_EQ(ModelAt(0)->GetFontID(), font);
    EXPECT_TRUE(page_->IsModified());
}

TEST_F(ReplaceTest, MaskingChangesOnlyWhatTheRectangleCovers) {
    OpenPage(Line(10, 10, 20, "ABCDEFG") + Line(11, 10, 40, "HIJKLMN"));
    const int dpi = 100;
    std::unique_ptr<CCA_Dib> before = Render(dpi);
    // Round C, D and E of the first line and nothing of the second.
    const CCA_GRect rect(21.5f, 14, 39.5f, 22);
    Replace({rect}, false, u"");
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"AB", u"***", u"FG", u"HIJKLMN"}));
    EXPECT_EQ(Without(PageText(), u" \r\n"), u"AB***FGHIJKLMN");
    std::unique_ptr<CCA_Dib> after = Render(dpi);
    EXPECT_EQ(
        textedit_test::DifferentPixels(*before, *after, dpi, textedit_test::kAntiAliasing, {rect}),
        0);
    EXPECT_GT(textedit_test::DifferentPixels(*before, *after, dpi, textedit_test::kAntiAliasing),
              0);
}

struct ShareCase {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> expected;  // the covered objects, in order
};

void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << c.name;
}

class ShareTable : public ReplaceTest, public testing::WithParamInterface<ShareCase> {};

// Two objects of two characters and one of two codes, of two and three: the text is spread
// over them in order, each keeping its number of characters and their places.
TEST_P(ShareTable, TheTextIsSpreadOverTheObjectsInOrder) {
    const ShareCase& c = GetParam();
    OpenPage(Line(10, 10, 20, "AB") + Line(11, 10, 40, "CD") +
             R"(<ofd:TextObject ID="12" Boundary="0 0 120 80" Font="1" Size="5">
                <ofd:TextCode X="10" Y="60" DeltaX="6">EF</ofd:TextCode>
                <ofd:TextCode X="40" Y="60" DeltaX="6 6">GHI</ofd:TextCode></ofd:TextObject>)");
    const auto before = TextAt(2)->TextInfo();
    Replace({CCA_GRect(0, 0, 120, 80)}, true, c.text);
    EXPECT_EQ(Texts(), c.expected);
    const auto after = TextAt(2)->TextInfo();
    for (int k = 0; k < 2; ++k) {
        const size_t n = after[k].xs.Items().size();
        ASSERT_LE(n, before[k].xs.Items().size());
        for (size_t i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ(after[k].xs[static_cast<int>(i)], before[k].xs[static_cast<int>(i)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShareTable,
    testing::Values(
        ShareCase{"EveryObjectGetsItsShare", u"123456789", {u"12", u"34", u"56789"}},
        ShareCase{"TextBeyondTheObjectsIsDropped", u"1234567890XYZ", {u"12", u"34", u"56789"}},
        ShareCase{"AShortTextLeavesTheLastOnesEmpty", u"123", {u"12", u"3", u""}},
        ShareCase{"OneCharacter", u"1", {u"1", u"", u""}},
        ShareCase{"ACodeGetsFewerWhenTheShareRunsOut", u"123456", {u"12", u"34", u"56"}},
        ShareCase{"ACharacterBeyondTheBasicPlaneIsOnePlace",
                  u"\U0002000Bx",
                  {u"\U0002000Bx", u"", u""}}));

TEST_F(ReplaceTest, AFontThatCannotDrawTheNewTextGivesWayToAnInstalledOne) {
    // No installed face has a glyph for a character of plane 16's private use area.
    OpenPage(Line(10, 10, 20, "AB"));
    Replace({CCA_GRect(0, 0, 120, 80)}, true, u"\U0010FFFDx");
    const G_Font font = TextAt(0)->Font();
    EXPECT_EQ(font.fontName, "SimSun");
    EXPECT_EQ(font.familyName, "SimSun");
    EXPECT_EQ(font.charset, "OFD_CHARSET_UNICODE");
    EXPECT_TRUE(font.fontFile.IsEmpty());
}

// An embedded font is kept while its own file can draw the new text: its file is still what
// draws it. One that cannot gives way to a font of the same name without the file.
TEST_F(ReplaceTest, AnEmbeddedFontStaysWhileItsFileCanDrawTheNewText) {
    CCA_Font mono;
    ASSERT_TRUE(mono.LoadFont(u"DejaVu Sans Mono", CCA_WString(), kCA_FontModeDefault, 400, false));
    const std::string file = mono.GetFilePath();
    if (mono.IsSubstitute() || file.empty()) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    const std::string fonts =
        R"(<ofd:Font ID="2" FontName="Embedded Mono" FamilyName="Embedded Mono">
           <ofd:FontFile>mono.ttf</ofd:FontFile></ofd:Font>)";
    const std::string objects = Line(10, 10, 20, "ABCD", 2) + Line(11, 10, 40, "EFGH", 2);
    OpenPage(objects, fonts, {{"Doc_0/Res/mono.ttf", quire_test::ReadFileBytes(file)}});
    const CCA_GRect first(0, 10, 120, 25), second(0, 30, 120, 45);
    Replace({first}, false, u"");
    EXPECT_EQ(TextAt(0)->Font().fontFile, "/Doc_0/Res/mono.ttf");
    EXPECT_EQ(TextAt(0)->Text().view(), u"****");
    // The mono face has no ideographs.
    Replace({second}, true, u"中文");
    const G_Font replaced = TextAt(1)->Font();
    EXPECT_EQ(replaced.fontName, "Embedded Mono");
    EXPECT_TRUE(replaced.fontFile.IsEmpty());
    EXPECT_EQ(TextAt(1)->Text().view(), u"中文");
    // The file stays in the package for the objects that still use it.
    SaveAndReopen();
    EXPECT_EQ(TextAt(0)->Font().fontFile, "/Doc_0/Res/mono.ttf");
}

TEST_F(ReplaceTest, OverlappingRectanglesRewriteAPieceOnce) {
    OpenPage(Line(10, 10, 20, "ABCDEF"));
    Replace({CCA_GRect(0, 0, 120, 80), CCA_GRect(0, 0, 60, 80)}, true, u"123456");
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"123456"}));
}

TEST_F(ReplaceTest, NothingInsideTheRectanglesChangesNothingAndSaysSo) {
    OpenPage(Line(10, 10, 20, "ABC"));
    Replace({CCA_GRect(0, 60, 120, 80)}, false, u"");
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"ABC"}));
    EXPECT_FALSE(page_->IsModified());
    EXPECT_TRUE(context_.Logged("no text inside the areas"));
}

}  // namespace
