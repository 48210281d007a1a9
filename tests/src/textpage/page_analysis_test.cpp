// Whole pages made in memory, read by the OFD character provider and analysed: reading
// order, paragraphs, running heads and page numbers, mixed scripts, rotated text, and what
// the provider keeps and leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/base/ca_limits.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"
#include "src/textpage/char_glyph_rect.h"
#include "src/textpage/ofd_character_provider.h"
#include "tests/src/textpage/ofd_page_builder.h"

namespace {

using quire::CPB_TextPage;
using tp_test::LineTexts;
using tp_test::OfdPageBuilder;

// Index of the line holding text, -1 when none does.
int LineIndex(const std::vector<std::u16string>& lines, std::u16string_view text) {
    // Compares the whole line, so a line that was split, or joined with its neighbour, is not
    // found.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text) return static_cast<int>(i);
    return -1;
}

TEST(PageAnalysis, TwoColumnsAreReadColumnByColumn) {
    OfdPageBuilder b;
    const std::u16string left[] = {u"左栏第一行文字内容示例文本", u"左栏第二行文字内容示例文本",
                                   u"左栏第三行文字内容示例文本", u"左栏第四行文字内容示例文本"};
    const std::u16string right[] = {u"右栏第一行文字内容示例文本", u"右栏第二行文字内容示例文本",
                                    u"右栏第三行文字内容示例文本", u"右栏第四行文字内容示例文本"};
    // The rows are written left, right, left, right, so the order of the objects alone would mix
    // the columns. Each line is 13 x 5 = 65 mm wide: the left column spans 20 to 85 and the right
    // one starts at 120.
    for (int i = 0; i < 4; ++i) {
        b.Text(20, 60 + 8.0f * i, 5, left[i]);
        b.Text(120, 60 + 8.0f * i, 5, right[i]);
    }
    auto page = b.Parse();
    const auto lines = LineTexts(*page);
    // Must stop the test on failure, since the loop below reads indices 0 to 7. Rows joined across
    // the gap would give 4 lines.
    ASSERT_EQ(lines.size(), 8u) << CCA_WString(lines.empty() ? u"" : lines[0]).ToUTF8().c_str();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i], left[i]);
        EXPECT_EQ(lines[4 + i], right[i]);
    }
}

TEST(PageAnalysis, HeadingWrappedParagraphAndIndentedParagraph) {
    OfdPageBuilder b;
    b.Text(80, 40, 8, u"标题文字");
    // A paragraph of three full lines and a short last one, then an indented paragraph.
    const float x = 20, size = 5;
    const std::u16string full =
        u"这是一段很长的正文文字用来测试换行后的段落结构是否正确呀";  // 28 x 5 = 140
    // The indent of two characters is paid for by leaving two out: 30 + 26 x 5 = 160, the same
    // right edge as the full lines at 20 + 140.
    b.Text(x + 2 * size, 60, size, full.substr(0, 26));
    b.Text(x, 68, size, full);
    b.Text(x, 76, size, full);
    b.Text(x, 84, size, u"最后一行较短");
    // This line follows at the same 8 mm step as the others, so spacing gives no hint of a new
    // paragraph. Only the short line before it and its own indent do.
    b.Text(x + 2 * size, 92, size, full.substr(0, 26));
    b.Text(x, 100, size, full);
    auto page = b.Parse();
    const auto lines = LineTexts(*page);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), u"标题文字");

    const quire::CPB_TextArea* body = nullptr;
    // The heading stands alone in its area, so an area of more than one line is taken as the body.
    for (const auto& area : page->areas)
        if (area->GetLineCount() > 1) body = area.get();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetParagraphCount(), 2);
    EXPECT_EQ(body->GetParagraph(0)->GetLineCount(), 4);
    EXPECT_EQ(body->GetParagraph(1)->GetLineCount(), 2);
    EXPECT_EQ(std::u16string(body->GetParagraph(0)->GetLine(3)->GetText()), u"最后一行较短");
}

TEST(PageAnalysis, RunningHeadAndPageNumberAreToldApart) {
    OfdPageBuilder b;
    b.Text(20, 15, 4, u"第一章 总则");
    for (int i = 0; i < 5; ++i)
        b.Text(20, 60 + 8.0f * i, 5, u"正文内容第几行的文字示例用于测试页面");
    b.Text(100, 280, 4, u"-3-");
    auto page = b.Parse();
    bool sawHeader = false, sawPageNumber = false;
    for (const auto& area : page->areas) {
        for (const auto& line : area->lines) {
            const std::u16string text = line->text.str();
            // Both spellings are accepted, so the test does not depend on whether the blank is
            // kept in the line's text.
            if (text == u"第一章总则" || text == u"第一章 总则") {
                EXPECT_EQ(line->kind, quire::TP_LINE_HEADER);
                EXPECT_EQ(area->GetKind(), quire::TP_AREA_HEADER);
                sawHeader = true;
            } else if (text == u"-3-") {
                EXPECT_EQ(line->kind, quire::TP_LINE_PAGE_NUMBER);
                EXPECT_EQ(area->GetKind(), quire::TP_AREA_FOOTER);
                sawPageNumber = true;
            } else {
                EXPECT_EQ(line->kind, quire::TP_LINE_BODY) << CCA_WString(text).ToUTF8().c_str();
            }
        }
    }
    // The checks in the loop run only for lines that turn up; these flags fail the test when the
    // head or the number is missing or joined to other text.
    EXPECT_TRUE(sawHeader);
    EXPECT_TRUE(sawPageNumber);
}

TEST(PageAnalysis, LatinAndIdeographsShareALine) {
    OfdPageBuilder b;
    b.Text(20, 50, 5, u"OFD文档Reader测试");
    b.Text(20, 58, 5, u"版本2016年发布");
    auto page = b.Parse();
    const auto lines = LineTexts(*page);
    EXPECT_NE(LineIndex(lines, u"OFD文档Reader测试"), -1);
    // This also covers a missing second line: its index would be -1, which is not greater than
    // that of the first.
    EXPECT_LT(LineIndex(lines, u"OFD文档Reader测试"), LineIndex(lines, u"版本2016年发布"));
}

TEST(PageAnalysis, QuarterTurnedTextIsVertical) {
    OfdPageBuilder b;
    b.Text(20, 50, 5, u"横排文字");
    // The matrix sends (x, y) to (150 - y, 40 + x), so the run starts at (150, 40) and its second
    // character at (150, 45), down the page.
    b.Text(0, 0, 5, u"竖直", "CTM=\"0 1 -1 0 150 40\"");
    auto page = b.Parse();
    int verticalChars = 0;
    for (const auto& area : page->areas)
        for (const auto& line : area->lines)
            if (line->GetDirection() == 90) verticalChars += line->GetCharCount();
    EXPECT_EQ(verticalChars, 2);
    // Rotation is kept per character, so the horizontal line must stay at 0 beside the turned one.
    for (const auto& c : page->chars)
        EXPECT_EQ(c.rotation, c.code == u'竖' || c.code == u'直' ? 90 : 0);
}

TEST(PageAnalysis, EveryCharacterLandsInExactlyOneLine) {
    OfdPageBuilder b;
    // Three columns by ten rows: i = 4 lands at x = 77, y = 38. A run has 9 full and 7 half
    // advances, 12.5 x 4.5 = 56.25 mm, which leaves less than 6 mm between columns 62 mm apart.
    // How they are grouped is left open; only loss and repeats are tested.
    for (int i = 0; i < 30; ++i)
        b.Text(15 + (i % 3) * 62, 30 + 8.0f * (i / 3), 4.5f, u"混合Text与数字123，标点。");
    auto page = b.Parse();
    std::vector<const quire::TPCharacterData*> seen;
    for (const auto& area : page->areas)
        for (const auto& line : area->lines)
            seen.insert(seen.end(), line->chars.begin(), line->chars.end());
    // Sorting brings equal pointers together, which adjacent_find needs in order to find a repeat.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), page->chars.size());
}

TEST(CharacterProvider, LeavesOutWhatLiesOffThePageOrOutsideTheCropBox) {
    for (bool cropped : {false, true}) {
        OfdPageBuilder b;
        b.Text(20, 50, 5, u"页内");
        b.Text(230, 50, 5, u"页外");
        b.Text(20, 298, 5, u"跨");  // straddles the bottom edge
        if (cropped) b.CropBox("10 10 90 90");
        quire::ofdtextpage::OFDCharacterProvider provider(b.Page());
        EXPECT_EQ(provider.GetMaskRects().size(), 4u);
        // Without a crop box the two characters at x = 20 and the one across the bottom edge
        // remain, while those from x = 230 lie beyond the width of 210. The crop box runs from 10
        // to 100 both ways, so the character at y = 298 goes too.
        ASSERT_EQ(provider.GetCharCount(), cropped ? 2 : 3) << cropped;
        EXPECT_EQ(provider.GetChar(0)->code, u'页');
        // Index 3 is past the end for both counts, and an index out of range gives null.
        EXPECT_EQ(provider.GetChar(3), nullptr);
        EXPECT_EQ(provider.GetChar(-1), nullptr);
    }
}

TEST(CharacterProvider, RectMaskAnnotationHidesTheTextWhollyUnderIt) {
    OfdPageBuilder b;
    b.Text(20, 50, 5, u"遮住的字");
    b.Text(20, 58, 5, u"跨边");
    b.Text(20, 80, 5, u"留下");
    // The mask covers y from 40 to 56, so the first line, standing on 50, lies inside it. The
    // stamp covers 70 to 90, around the third line, but only the RectMask subtype hides text.
    b.Annotation(
        "<ofd:Annot ID=\"90\" Type=\"Path\" Subtype=\"RectMask\"><ofd:Appearance Boundary=\"15 40 "
        "100 16\"/></ofd:Annot>"
        "<ofd:Annot ID=\"91\" Type=\"Stamp\"><ofd:Appearance Boundary=\"15 70 100 "
        "20\"/></ofd:Annot>");
    quire::ofdtextpage::OFDCharacterProvider provider(b.Page());
    std::u16string kept;
    for (int i = 0; i < provider.GetCharCount(); ++i)
        kept += static_cast<char16_t>(provider.GetChar(i)->code);
    EXPECT_EQ(kept, u"跨边留下");  // the second line reaches below the mask's bottom at 56
}

TEST(CharacterProvider, PathRecordsStopAtAThousandPathObjects) {
    for (int count : {999, 1000}) {
        OfdPageBuilder b;
        for (int i = 0; i < count; ++i)
            b.Rule(10, 100, 10 + 0.2f * static_cast<float>(i));
        quire::ofdtextpage::OFDCharacterProvider provider(b.Page());
        // Reaching 1000 does not cut the list short; it leaves no records at all.
        EXPECT_EQ(provider.GetPathCount(), count == 999 ? 999 : 0) << count;
    }
}

TEST(CharacterProvider, TakesCharactersInPageOrderUpToTheTextPageLimit) {
    // Set before the provider is built and kept in scope until the end, so the limit holds while
    // the characters are read.
    CA_ScopedLimit limit(CA_Limit::TextPageChars, 5);
    OfdPageBuilder b;
    b.Text(20, 50, 5, u"甲乙丙");
    b.Text(20, 70, 5, u"丁戊己庚");
    b.Text(20, 90, 5, u"辛");
    quire::ofdtextpage::OFDCharacterProvider provider(b.Page());
    std::u16string kept;
    for (int i = 0; i < provider.GetCharCount(); ++i)
        kept += static_cast<char16_t>(provider.GetChar(i)->code);
    // The limit of 5 cuts inside an object: three characters from the first, two of the four in
    // the second, none from the third.
    EXPECT_EQ(kept, u"甲乙丙丁戊");
}

TEST(CharacterProvider, RecordsCarryColourDirectionAndSquareSpaces) {
    OfdPageBuilder b;
    b.Text(20, 50, 5, u"A B");
    b.Text(20, 70, 5, u"透", "", "<ofd:FillColor Value=\"255 0 0\" Alpha=\"0\"/>");
    b.Text(20, 90, 5, u"隐", "Visible=\"false\" ReadDirection=\"270\"");
    b.Text(20, 110, 5, u"灰", "", "<ofd:FillColor Value=\"128\"/>");
    b.Text(20, 130, 5, u"青", "", "<ofd:FillColor Value=\"255 0 0 0\"/>");
    quire::ofdtextpage::OFDCharacterProvider provider(b.Page());
    // The blank counts as a character, so "A B" takes indices 0 to 2 and the four single
    // characters 3 to 6.
    ASSERT_EQ(provider.GetCharCount(), 7);
    const quire::TPCharacterData* a = provider.GetChar(0);
    EXPECT_EQ(a->renderKind, 0);
    EXPECT_EQ(a->fillColor, 0xFF000000u);
    EXPECT_FLOAT_EQ(a->fontSize, 5);
    EXPECT_EQ(a->fontName.Get().view(), u"宋体");
    // One string per font, whatever the number of characters drawn with it.
    EXPECT_EQ(&a->fontName.Get(), &provider.GetChar(6)->fontName.Get());
    const quire::TPCharacterData* space = provider.GetChar(1);
    // The builder advances a blank by half the size, 2.5 mm, yet its box has equal sides.
    EXPECT_NEAR(space->rect.Width(), space->rect.Height(), 1e-4);
    EXPECT_GT(space->rect.Width(), 0);
    EXPECT_EQ(provider.GetChar(3)->renderKind, 2);
    // Colours are packed as alpha, red, green, blue. Alpha 0 leaves the red in place and clears
    // only the top byte.
    EXPECT_EQ(provider.GetChar(3)->fillColor, 0x00FF0000u);
    EXPECT_EQ(provider.GetChar(4)->renderKind, 1);
    EXPECT_EQ(provider.GetChar(4)->readDirection, 270);
    // The number of components picks the colour model: one value of 128 is a grey, 0x80 in each
    // channel, and the four values of the next object are CMYK, where full cyan gives red 0, green
    // and blue 255.
    EXPECT_EQ(provider.GetChar(5)->fillColor, 0xFF808080u);
    EXPECT_EQ(provider.GetChar(6)->fillColor, 0xFF00FFFFu);
}

TEST(CharGlyphRect, QuarterTurns) {
    struct Case {
        int angle;
        CCA_Matrix m;
    } cases[] = {
        {0, {1, 0, 0, 1, 0, 0}},    {90, {0, 1, -1, 0, 0, 0}},  {180, {-1, 0, 0, -1, 0, 0}},
        {270, {0, -1, 1, 0, 0, 0}}, {450, {0, 1, -1, 0, 0, 0}}, {-90, {1, 0, 0, 1, 0, 0}},
        {45, {1, 0, 0, 1, 0, 0}},
    };
    // Whole turns are taken off, so 450 acts as 90. A negative angle is not wrapped: -90 gives the
    // identity, not the matrix of 270, and so does 45, which is no quarter turn.
    for (const Case& c : cases)
        EXPECT_EQ(quire::QuarterTurnMatrix(c.angle), c.m) << c.angle;
}

// The index counts the builder's objects in the order they were added, as they all go into one
// layer. The cast is unchecked, so the index must name a text object; the page owns the result.
const COFD_TextObject* TextObject(COFD_Page* page, int index) {
    page->ParseContents();
    return static_cast<const COFD_TextObject*>(page->GetLayer(0)->GetPageObject(index));
}

TEST(CharGlyphRect, GlyphBoxesSitOnTheBaselineInPageMillimetres) {
    OfdPageBuilder b;
    b.Text(20, 50, 10, u"H");
    b.Text(20, 50, 10, u"H", "HScale=\"2\" Boundary=\"5 5 210 297\"");
    const COFD_TextObject* text = TextObject(b.Page(), 0);
    const CCA_GRect h = quire::GetCharGlyphRect(text, COFD_GlyphRecord{u'H', 0, 20, 50});
    // The letter must stay inside its em square, x from 20 to 30 and y from 40 to 50, with y
    // growing downwards.
    EXPECT_GE(h.left, 20);
    EXPECT_LT(h.right, 30);
    EXPECT_LT(h.top, 50);
    EXPECT_GT(h.top, 40);
    EXPECT_NEAR(h.bottom, 50, 1.0);  // on the baseline, give or take the face's design
    // A code no installed font draws is an em square standing on its origin.
    const CCA_GRect none = quire::GetCharGlyphRect(text, COFD_GlyphRecord{0x10FFFD, 0, 20, 50});
    EXPECT_NEAR(none.left, 20, 1e-3);
    EXPECT_NEAR(none.right, 30, 1e-3);
    EXPECT_NEAR(none.top, 40, 1e-3);
    EXPECT_NEAR(none.bottom, 50, 1e-3);
    // The same square on a stretched, moved object: every fallback is in font units.
    const CCA_GRect wide =
        quire::GetCharGlyphRect(TextObject(b.Page(), 1), COFD_GlyphRecord{0x10FFFD, 0, 20, 50});
    // The boundary moves the origin to 20 + 5 = 25, and HScale doubles only the width: 25 + 2 x 10
    // = 45. The top is 50 + 5 - 10 = 45, as the height is not scaled.
    EXPECT_NEAR(wide.left, 25, 1e-3);
    EXPECT_NEAR(wide.right, 45, 1e-3);
    EXPECT_NEAR(wide.top, 45, 1e-3);
    EXPECT_EQ(quire::GetCharGlyphRect(nullptr, COFD_GlyphRecord{u'H', 0, 0, 0}), CCA_GRect());
}

}  // namespace
