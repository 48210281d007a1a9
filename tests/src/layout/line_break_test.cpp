// Line breaking with a measurer of fixed advances: at size 10, ASCII is 5 mm wide and CJK
// characters and full-width punctuation 10 mm.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "src/layout/char_classes.h"
#include "tests/src/layout/fixed_measurer.h"

using layout_test::FixedMeasurer;
using quire::LayoutLines;
using quire::TextLayoutBox;

namespace {

// One row of the table: the text, the line width in millimetres at size 10, and the lines
// expected. Whitespace that stays at a line end is part of the expected text, while line feeds do
// not appear in it.
struct WrapCase {
    const char* name;
    std::string text;
    float width;
    bool cutEnglishWord;
    std::vector<std::string> lines;
};

// Cases print as their names, so test names stay the same from build to build.
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class Wrap : public testing::TestWithParam<WrapCase> {};

// ExpandRuns and WrapLines are called directly instead of DoLayout, so a failure points at the
// breaking itself and not at alignment or placing.
TEST_P(Wrap, BreaksWhereTheRulesSay) {
    const WrapCase& c = GetParam();
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, c.text, 10);
    layout_test::SetRect(box, c.width, 100);
    box.settings.cutEnglishWord = c.cutEnglishWord;
    LayoutLines lines;
    box.WrapLines(box.ExpandRuns(), lines);
    EXPECT_EQ(layout_test::Texts(lines), c.lines);
    // The line count and the paragraph flags are kept beside the lines, one flag for each line.
    // They have to stay in step even when the text is empty and there are no lines.
    EXPECT_EQ(box.LineCount(), static_cast<int32_t>(c.lines.size()));
    EXPECT_EQ(box.ParagraphEndFlags().size(), c.lines.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wrap,
    testing::Values(
        WrapCase{"WithinToleranceIsNotBroken", "abcd", 19.9995f, false, {"abcd"}},
        WrapCase{"BeyondToleranceIsBroken", "abcd", 19.998f, false, {"abc", "d"}},
        WrapCase{"WordMovesWholeAfterTheSpace", "abc def", 27.5f, false, {"abc ", "def"}},
        WrapCase{"WordIsCutWhenAllowed", "abc def", 27.5f, true, {"abc d", "ef"}},
        WrapCase{"WordWithoutBreakIsCut", "abcdefgh", 20, false, {"abcd", "efgh"}},
        WrapCase{"CommaPullsThePrecedingIdeograph", "中文字，", 30, false, {"中文", "字，"}},
        WrapCase{"CommaPullsItsNeighbourWhenCutting", "中文字，", 30, true, {"中文", "字，"}},
        WrapCase{"OpeningBracketMovesWithItsFollower", "中文（字", 30, false, {"中文", "（字"}},
        WrapCase{"FullStopTakesTheLatinWordAlong", "中ab，", 25, false, {"中", "ab，"}},
        WrapCase{"AsciiCommaTakesItsWordAlong", "ab cd,", 25, false, {"ab ", "cd,"}},
        WrapCase{"WhitespaceStaysAtTheLineEnd", "abcd\tef", 20, false, {"abcd\t", "ef"}},
        WrapCase{"IdeographsBreakAnywhere", "中文字中文", 30, false, {"中文字", "中文"}},
        WrapCase{"CarriageReturnLineFeedLeavesAnEmptyLine", "A\r\nB", 30, false, {"A", "", "B"}},
        WrapCase{"EmptyTextHasNoLine", "", 30, false, {}},
        // No break the rules allow lies inside the line: break before the overflow rather
        // than leave an empty line and an over-full one.
        WrapCase{
            "WalkPastTheLineStartBreaksBeforeTheOverflow", "abcdef，", 30, false, {"abcdef", "，"}},
        WrapCase{"BreakChanceOfAnEarlierParagraphIsNotUsed",
                 "a b\ncdefgh",
                 20,
                 false,
                 {"a b", "cdef", "gh"}},
        WrapCase{"GlyphWiderThanTheLineStandsAlone", "中中", 5, false, {"中", "中"}},
        WrapCase{"LoneGlyphWiderThanTheLine", "中", 5, false, {"中"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(Wrap, FlagsMarkParagraphEnds) {
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "中文字中\n中", 10);
    layout_test::SetRect(box, 30, 100);
    LayoutLines lines;
    box.WrapLines(box.ExpandRuns(), lines);
    EXPECT_EQ(layout_test::Texts(lines), (std::vector<std::string>{"中文字", "中", "中"}));
    // The first line ends because the width is used up and has the flag 0. The second ends at the
    // line feed and the third at the end of the text, and both have 1.
    EXPECT_EQ(box.ParagraphEndFlags(), (std::vector<uint8_t>{0, 1, 1}));
}

TEST(Wrap, CharacterSpacingCountsBetweenCharacters) {
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "abc", 10);
    // Without spacing the three letters take 15 mm and would fit in 16, so only the two gaps force
    // the break.
    layout_test::SetRect(box, 16, 100);
    box.settings.charSpace = 1;  // a, b = 11 mm; c would make 17
    LayoutLines lines;
    box.WrapLines(box.ExpandRuns(), lines);
    EXPECT_EQ(layout_test::Texts(lines), (std::vector<std::string>{"ab", "c"}));
}

TEST(Wrap, JustifyKeepingParagraphEndsDropsTrailingSpacesAfterTheFirstLine) {
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "ab  cd  ef", 10);
    layout_test::SetRect(box, 20, 100);
    box.settings.horizontalAlign = quire::kAlignJustifyKeepParagraphEnds;
    LayoutLines lines;
    box.WrapLines(box.ExpandRuns(), lines);
    // Four characters of 5 mm fill the 20 mm. The first line keeps its two trailing spaces, while
    // the second is cut from "cd  " to "cd".
    EXPECT_EQ(layout_test::Texts(lines), (std::vector<std::string>{"ab  ", "cd", "ef"}));
}

TEST(Wrap, VerticalColumnsBreakByGlyphHeight) {
    FixedMeasurer measurer;
    measurer.widths[u'中'] = 300;  // narrow, but still 10 mm high
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "中中中中中", 10);
    // Here the height limits the column: two glyphs take 20 of 25 mm and a third would need 30.
    // Measured by their width of 3 mm, all five would take only 15 mm and stay in one column.
    layout_test::SetRect(box, 5, 25);
    box.settings.readDirection = quire::kReadVertical;
    LayoutLines lines;
    box.WrapLines(box.ExpandRuns(), lines);
    EXPECT_EQ(layout_test::Texts(lines), (std::vector<std::string>{"中中", "中中", "中"}));
}

// Punctuation that cannot begin a line, repeated without end, once made every break leave
// an empty line and carry the whole line on, which grew without bound.
TEST(Wrap, RunsOfForbiddenPunctuationStayLinear) {
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    // Two commas of 5 mm fill the line, so each break falls in front of a character that may not
    // begin a line, and no earlier place to break is allowed either.
    layout_test::SetText(box, std::string(20000, ','), 10);
    layout_test::SetRect(box, 10, 100);
    LayoutLines lines;
    box.WrapLines(box.ExpandRuns(), lines);
    size_t total = 0;
    for (const auto& line : lines) {
        EXPECT_FALSE(line.empty());
        // Two commas fit the width, and the limit leaves room for one more; a line that grew from
        // break to break would exceed it.
        EXPECT_LE(line.size(), 3u);
        total += line.size();
    }
    // The sum shows that no character is lost or repeated when characters are carried over to the
    // next line.
    EXPECT_EQ(total, 20000u);
}

TEST(Wrap, LoneWideGlyphIsLogged) {
    auto& log = layout_test::FreshLog();
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "中中中", 10);
    layout_test::SetRect(box, 5, 100);
    // The full layout is run here, since OutputRows reads the placed characters and groups them by
    // baseline; the lines alone would not show that each glyph got its own row.
    box.DoLayout();
    EXPECT_EQ(layout_test::OutputRows(box), (std::vector<std::string>{"中", "中", "中"}));
    EXPECT_TRUE(log.Logged("longer than the line"));
}

// One row of the table for the layout without wrapping: a line feed in the text still starts a new
// line, and an overlong line is cut.
struct SingleLineCase {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

// Cases print as their names, so test names stay the same from build to build.
void PrintTo(const SingleLineCase& c, std::ostream* os) {
    *os << c.name;
}

class SingleLine : public testing::TestWithParam<SingleLineCase> {};

TEST_P(SingleLine, CutsTheOverlongLineWithTheMark) {
    const SingleLineCase& c = GetParam();
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, c.text, 10);
    layout_test::SetRect(box, c.width, 100);
    box.settings.layoutRule = quire::kLayoutSingleLine;
    box.settings.truncationMark = u"...";
    LayoutLines lines;
    // As in the wrapping tests, the step is called directly, which keeps shrinking, alignment and
    // placing out of the result.
    box.LayOutSingleLine(box.ExpandRuns(), lines);
    EXPECT_EQ(layout_test::Texts(lines), c.lines);
}

// In 22 mm the fifth letter of "abcde" starts at 20 mm, inside the line, and as the last one it
// may stick out. In 12 mm the third letter already passes the edge, but the mark of 15 mm has no
// room, so the line ends after "ab" without it. With "a..." the line takes 20 mm; a second letter
// would make it 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleLine,
    testing::Values(
        // The mark takes 15 mm: a, then three full stops, in 22 mm.
        SingleLineCase{"LeadingCharactersAndTheMark", "abcdefgh", 22, {"a..."}},
        SingleLineCase{"LaterParagraphsAreDroppedToo", "abcdefgh\nij", 22, {"a..."}},
        SingleLineCase{"LastCharacterMayOverhangWithoutMark", "abcde", 22, {"abcde"}},
        SingleLineCase{"NoRoomForTheMarkDropsOneCharacter", "abcde", 12, {"ab"}},
        SingleLineCase{"ParagraphsThatFitKeepTheirLines", "ab\ncd", 22, {"ab", "cd"}},
        SingleLineCase{"CarriageReturnLineFeed", "ab\r\ncd", 22, {"ab", "", "cd"}}),
    [](const testing::TestParamInfo<SingleLineCase>& info) {
        return std::string(info.param.name);
    });

TEST(SingleLine, MarkTakesTheFontOfTheCutCharacter) {
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    // The letters of the first run are 5 mm wide and those of the second 2 mm. The overflow
    // happens in the second run. A mark in the first font would take 15 mm and leave room only for
    // "a", so the expected text also tells which font was used.
    quire::LayoutRun big, small;
    big.fontName = u"Big";
    big.fontSize = 10;
    big.codes = {'a', 'b'};
    small.fontName = u"Small";
    small.fontSize = 4;
    small.codes = {'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k'};
    box.runs = {big, small};
    layout_test::SetRect(box, 20, 100);
    box.settings.truncationMark = u"...";
    LayoutLines lines;
    box.LayOutSingleLine(box.ExpandRuns(), lines);
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    // Has to hold before the loop: with a shorter line the unsigned subtraction of 3 would wrap
    // round to a huge index.
    ASSERT_GE(line.size(), 3u);
    for (size_t i = line.size() - 3; i < line.size(); ++i) {
        EXPECT_EQ(line[i].code, u'.');
        EXPECT_EQ(line[i].fontName, CCA_WString(u"Small"));
        EXPECT_FLOAT_EQ(line[i].advance, 2);
        // The measurer sets the glyph index to the code, so this value shows that the full stops
        // of the mark went through the measurer like ordinary text.
        EXPECT_EQ(line[i].glyphIndex, u'.');
    }
    // a and b take 10 mm, c and d 4 mm: room for the 6 mm of the small mark in 20 mm.
    EXPECT_EQ(layout_test::Text(line), "abcd...");
}

TEST(SingleLine, ParagraphFlagsFollowTheLineEnds) {
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "ab\ncdefghijk", 10);
    layout_test::SetRect(box, 22, 100);
    box.settings.truncationMark = u"...";
    LayoutLines lines;
    box.LayOutSingleLine(box.ExpandRuns(), lines);
    EXPECT_EQ(layout_test::Texts(lines), (std::vector<std::string>{"ab", "c..."}));
    // "ab" ends at its line feed and has 1. The second line is cut, so its paragraph does not end
    // there and the flag is 0, although it is the last line.
    EXPECT_EQ(box.ParagraphEndFlags(), (std::vector<uint8_t>{1, 0}));
}

TEST(CharClasses, Boundaries) {
    // Most codes come in pairs on both sides of a range edge, such as 0x2E7F and 0x2E80, so a
    // limit moved by one shows up. The ASCII comma counts as a word character, which keeps "cd,"
    // in one piece when wrapping; the hyphen does not.
    struct {
        uint32_t code;
        bool word;
    } cases[] = {{'a', true},     {'0', true},     {',', true},    {' ', false},
                 {'-', false},    {9, false},      {0x2E7F, true}, {0x2E80, false},
                 {0x4E2D, false}, {0xFAFF, false}, {0xFB00, true}, {0xFE00, false},
                 {0xFE2F, true},  {0xFE30, false}, {0xFE70, true}, {0xFF0C, false},
                 {0x1F600, false}};
    for (const auto& c : cases)
        EXPECT_EQ(quire::IsWordChar(c.code), c.word) << std::hex << c.code;
    EXPECT_TRUE(quire::IsLineStartForbidden(u'，'));
    EXPECT_TRUE(quire::IsLineStartForbidden(u'》'));
    EXPECT_FALSE(quire::IsLineStartForbidden(u'《'));
    EXPECT_TRUE(quire::IsLineEndForbidden(u'（'));
    EXPECT_FALSE(quire::IsLineEndForbidden(u')'));
    // Supplementary code points never match a BMP punctuation mark by their low 16 bits.
    EXPECT_FALSE(quire::IsLineStartForbidden(0x1FF0C));
    // The low 16 bits of this code are 0x002C, the ASCII comma, and those of the next are 0x0028,
    // the opening parenthesis. A comparison after narrowing to 16 bits would take both for
    // punctuation.
    EXPECT_FALSE(quire::IsLineStartForbidden(0x2002C));
    EXPECT_FALSE(quire::IsLineEndForbidden(0x20028));
    // The tab belongs to the whitespace that may stay at a line end beyond the width. The space is
    // not in this class.
    EXPECT_TRUE(quire::IsBreakWhitespace('\t'));
    EXPECT_FALSE(quire::IsBreakWhitespace(' '));
    // 0x9FA5 is the last code that counts as an ideograph here; the next one is already outside.
    EXPECT_TRUE(quire::IsCjkIdeograph(0x9FA5));
    EXPECT_FALSE(quire::IsCjkIdeograph(0x9FA6));
}

}  // namespace
