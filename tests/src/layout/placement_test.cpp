// Placement and alignment with a measurer of fixed advances: at size 10 a CJK character is
// 10 mm wide, 8 mm above and 2 mm below its baseline.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/src/layout/fixed_measurer.h"

using layout_test::FixedMeasurer;
using quire::TextLayoutBox;

namespace {

// Lays out short texts through TextLayoutBox::DoLayout and compares the positions of the output
// characters with values worked out by hand. Rows folds horizontal text into one entry per
// baseline, Columns folds vertical text into one per x, and two tables of cases hold the expected
// entries. A test points the box at a measurer, sets text and rectangle, changes the settings it
// is about and only then lays out. The last tests look below that path, at line metrics and at the
// box of one glyph.
struct Row {
    float x;      // left of the first character
    float y;      // baseline
    float right;  // right edge of the last character
};

// Characters must arrive row by row: an entry starts when the baseline differs, compared exactly,
// from the one before, so a line without output gives no entry. The right edge is overwritten by
// every character, which leaves that of the last, without character spacing after it.
std::vector<Row> Rows(const TextLayoutBox& box) {
    std::vector<Row> rows;
    for (const quire::LayoutChar& ch : box.OutputChars()) {
        if (rows.empty() || rows.back().y != ch.y) rows.push_back({ch.x, ch.y, 0});
        rows.back().right = ch.x + ch.advance;
    }
    return rows;
}

// The cases fill this by position, so a moved field shifts every initialiser. Horizontal alignment
// 0 to 4 stands there for left, centre, right, justify and justify keeping paragraph ends;
// vertical alignment 0 to 3 for top, middle, bottom and distribute.
struct RowCase {
    const char* name;
    std::string text;
    float size, width, height;
    int32_t horizontalAlign, verticalAlign;
    float charSpace, lineSpace;
    std::vector<Row> rows;
};

// Cases print as their names, so test names stay the same from build to build.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class Horizontal : public testing::TestWithParam<RowCase> {};

TEST_P(Horizontal, PlacesRows) {
    const RowCase& c = GetParam();
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, c.text, c.size);
    layout_test::SetRect(box, c.width, c.height);
    box.settings.horizontalAlign = c.horizontalAlign;
    box.settings.verticalAlign = c.verticalAlign;
    box.settings.charSpace = c.charSpace;
    box.settings.lineSpace = c.lineSpace;
    box.DoLayout();
    const std::vector<Row> rows = Rows(box);
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].x, c.rows[i].x, 1e-4) << "row " << i;
        EXPECT_NEAR(rows[i].y, c.rows[i].y, 1e-4) << "row " << i;
        EXPECT_NEAR(rows[i].right, c.rows[i].right, 1e-4) << "row " << i;
    }
    // No paragraph flags may be left in the box after a layout, also in the case that has a line
    // break and keeps paragraph ends.
    EXPECT_TRUE(box.ParagraphEndFlags().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Horizontal,
    testing::Values(
        RowCase{"DefaultsWrapLeftAndTop",
                "中文字中",
                10,
                30,
                100,
                0,
                0,
                0,
                0,
                {{0, 8, 30}, {0, 18, 10}}},
        RowCase{"Centre", "中文字中", 10, 35, 100, 1, 0, 0, 0, {{2.5, 8, 32.5}, {12.5, 18, 22.5}}},
        RowCase{"Right", "中文字中", 10, 35, 100, 2, 0, 0, 0, {{5, 8, 35}, {25, 18, 35}}},
        // Every line is stretched; a line of one character has no gap and stays left.
        RowCase{"Justify", "中文字中", 10, 35, 100, 3, 0, 0, 0, {{0, 8, 35}, {0, 18, 10}}},
        RowCase{"JustifyKeepsParagraphEnds",
                "中文字中\n中文字",
                10,
                35,
                100,
                4,
                0,
                0,
                0,
                {{0, 8, 35}, {0, 18, 10}, {0, 28, 30}}},
        RowCase{"JustifyOfOneLineCentres", "中文", 10, 35, 100, 3, 0, 0, 0, {{7.5, 8, 27.5}}},
        RowCase{"JustifyKeepingEndsOfOneLineCentres",
                "中文",
                10,
                35,
                100,
                4,
                0,
                0,
                0,
                {{7.5, 8, 27.5}}},
        RowCase{"RightWithCharacterSpacing", "abc", 6, 20, 100, 2, 0, 1, 0, {{9, 4.8f, 20}}},
        RowCase{"Middle", "中文字中", 10, 30, 100, 0, 1, 0, 0, {{0, 48, 30}, {0, 58, 10}}},
        RowCase{"Bottom", "中文字中", 10, 30, 100, 0, 2, 0, 0, {{0, 88, 30}, {0, 98, 10}}},
        RowCase{"BottomOfTooHighTextStartsAtTheTop",
                "中文字中",
                10,
                30,
                15,
                0,
                2,
                0,
                0,
                {{0, 8, 30}, {0, 18, 10}}},
        RowCase{"DistributeSpansTopToBottom",
                "中文字中",
                10,
                30,
                100,
                0,
                3,
                0,
                0,
                {{0, 8, 30}, {0, 98, 10}}},
        // Six lines of 10 mm in 35 mm: the three that fit are spread over the height.
        RowCase{
            "DistributeOverTheLinesThatFit",
            "中中中中中中",
            10,
            10,
            35,
            0,
            3,
            0,
            0,
            {{0, 8, 10}, {0, 20.5, 10}, {0, 33, 10}, {0, 45.5, 10}, {0, 58, 10}, {0, 70.5, 10}}},
        RowCase{"LineSpacing", "中文字中", 10, 30, 100, 0, 0, 0, 2, {{0, 8, 30}, {0, 20, 10}}}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST(Horizontal, JustifiedLinesSpreadTheGapEvenly) {
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "中文字中", 10);
    layout_test::SetRect(box, 35, 100);
    box.settings.horizontalAlign = quire::kAlignJustify;
    box.settings.charSpace = 0.5;
    box.DoLayout();
    // (35 - 30 - 2 x 0.5) / 2 = 2 between characters, plus the spacing itself.
    ASSERT_GE(box.OutputChars().size(), 3u);
    EXPECT_NEAR(box.OutputChars()[0].x, 0, 1e-4);
    EXPECT_NEAR(box.OutputChars()[1].x, 12.5, 1e-4);
    // The third character ends at 25 + 10 = 35, the right edge: no spacing is counted after the
    // last one.
    EXPECT_NEAR(box.OutputChars()[2].x, 25, 1e-4);
}

TEST(Horizontal, IndentConsumesPlaceholderAdvancesOnTheFirstLineOnly) {
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "abcdef", 7);  // 3.5 mm each
    layout_test::SetRect(box, 20, 100);
    // Two placeholders of 3.5 mm push the first letter to x = 7. Three letters then end at 17.5,
    // and a fourth would reach 21 in a 20 mm line, so d wraps and starts at 0.
    box.settings.indent = 2;
    box.DoLayout();
    EXPECT_EQ(layout_test::OutputRows(box), (std::vector<std::string>{"abc", "def"}));
    const auto& out = box.OutputChars();
    ASSERT_EQ(out.size(), 6u);
    EXPECT_NEAR(out[0].x, 7, 1e-4);
    EXPECT_NEAR(out[1].x, 10.5, 1e-4);
    EXPECT_NEAR(out[3].x, 0, 1e-4);
}

TEST(Horizontal, IndentBeforeALeadingLineBreakAddsNoLines) {
    for (const char* text : {"\nab", "\rab"}) {
        FixedMeasurer measurer;
        TextLayoutBox box;
        box.measurer = &measurer;
        layout_test::SetText(box, text, 7);
        layout_test::SetRect(box, 20, 100);
        box.settings.indent = 2;
        box.DoLayout();
        // The placeholders and the break share the first line, which shows nothing; the letters
        // follow on the second, without an indent.
        EXPECT_EQ(box.LineCount(), 2) << text;
        ASSERT_EQ(box.OutputChars().size(), 2u) << text;
        EXPECT_NEAR(box.OutputChars()[0].x, 0, 1e-4);
        EXPECT_NEAR(box.OutputChars()[0].y, 7 + 5.6f, 1e-4);  // below one empty line
    }
}

TEST(Horizontal, IndentNeverSkipsTextWhenPlaceholdersAreTrimmed) {
    // Space placeholders one to a line; trimming the trailing spaces of the lines after the
    // first empties some of them, and the text after them is still all shown.
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, " bc", 7);  // 3.5 mm each, one to a 5 mm line
    layout_test::SetRect(box, 5, 100);
    box.settings.indent = 2;
    box.settings.horizontalAlign = quire::kAlignJustifyKeepParagraphEnds;
    box.DoLayout();
    EXPECT_EQ(layout_test::OutputRows(box), (std::vector<std::string>{"b", "c"}));
}

struct Column {
    float x;
    std::vector<float> ys;
};

// Works as Rows does with the axes swapped: the characters of a column share one x exactly, and
// each keeps its own baseline, so the spacing inside a column can be checked.
std::vector<Column> Columns(const TextLayoutBox& box) {
    std::vector<Column> columns;
    for (const quire::LayoutChar& ch : box.OutputChars()) {
        if (columns.empty() || columns.back().x != ch.x) columns.push_back({ch.x, {}});
        columns.back().ys.push_back(ch.y);
    }
    return columns;
}

struct ColumnCase {
    const char* name;
    std::string text;
    float width, height;
    int32_t horizontalAlign, verticalAlign;
    float lineSpace;
    std::vector<Column> columns;
};

// Cases print as their names, so test names stay the same from build to build.
void PrintTo(const ColumnCase& c, std::ostream* os) {
    *os << c.name;
}

class Vertical : public testing::TestWithParam<ColumnCase> {};

TEST_P(Vertical, PlacesColumns) {
    const ColumnCase& c = GetParam();
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, c.text, 10);
    layout_test::SetRect(box, c.width, c.height);
    box.settings.readDirection = quire::kReadVertical;
    box.settings.horizontalAlign = c.horizontalAlign;
    box.settings.verticalAlign = c.verticalAlign;
    box.settings.lineSpace = c.lineSpace;
    box.DoLayout();
    const std::vector<Column> columns = Columns(box);
    ASSERT_EQ(columns.size(), c.columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_NEAR(columns[i].x, c.columns[i].x, 1e-4) << "column " << i;
        ASSERT_EQ(columns[i].ys.size(), c.columns[i].ys.size()) << "column " << i;
        for (size_t j = 0; j < columns[i].ys.size(); ++j)
            EXPECT_NEAR(columns[i].ys[j], c.columns[i].ys[j], 1e-4) << "column " << i << " " << j;
    }
}

// Each column is aligned in the height by itself. In Middle the full column starts at (40 - 30) /
// 2 = 5, with its first baseline at 13, and the single character at 15, with its baseline at 23.
// Distribute shares 10 mm between two gaps, hence baselines 15 apart. Across the width, Right
// moves both columns as a block to 100 - 20 = 80, while DistributeColumnsAcross puts the last at
// 100 - 10 = 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, Vertical,
    testing::Values(
        ColumnCase{"TopLeft", "中文字中", 100, 30, 0, 0, 0, {{0, {8, 18, 28}}, {10, {8}}}},
        ColumnCase{"Right", "中文字中", 100, 30, 2, 0, 0, {{80, {8, 18, 28}}, {90, {8}}}},
        ColumnCase{"CentreAcross", "中文字中", 100, 30, 1, 0, 0, {{40, {8, 18, 28}}, {50, {8}}}},
        ColumnCase{"Middle", "中文字\n中", 100, 40, 0, 1, 0, {{0, {13, 23, 33}}, {10, {23}}}},
        ColumnCase{"Bottom", "中文字中", 100, 30, 0, 2, 0, {{0, {8, 18, 28}}, {10, {28}}}},
        // A column of several characters is spread over the height, one alone is centred.
        ColumnCase{"Distribute", "中文字\n中", 100, 40, 0, 3, 0, {{0, {8, 23, 38}}, {10, {23}}}},
        ColumnCase{
            "DistributeColumnsAcross", "中文字中", 100, 30, 3, 0, 0, {{0, {8, 18, 28}}, {90, {8}}}},
        ColumnCase{"LineSpacingBetweenColumns",
                   "中文字中",
                   100,
                   30,
                   0,
                   0,
                   4,
                   {{0, {8, 18, 28}}, {14, {8}}}}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST(LineMetrics, RowsAndColumnsFillTheirOwnFields) {
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "中a", 10);
    layout_test::SetRect(box, 100, 100);
    box.settings.charSpace = 1;
    quire::LayoutLines lines;
    box.WrapLines(box.ExpandRuns(), lines);
    lines.emplace_back();  // an empty line takes the metrics of the glyph measured last
    auto rows = box.MeasureLines(lines);
    ASSERT_EQ(rows.size(), 2u);
    // The width counts one gap of 1 mm, 10 + 5 + 1, and the text width leaves it out. The column
    // fields stay at 0 for a row.
    EXPECT_FLOAT_EQ(rows[0].width, 16);
    EXPECT_FLOAT_EQ(rows[0].textWidth, 15);
    EXPECT_FLOAT_EQ(rows[0].height, 10);
    EXPECT_FLOAT_EQ(rows[0].columnWidth, 0);
    EXPECT_FLOAT_EQ(rows[1].height, 10);
    // The same wrapped lines are measured again. Down a column both characters take 10 mm, so the
    // length is 10 + 10 + 1 = 21, and the width is that of the wider one.
    box.settings.readDirection = quire::kReadVertical;
    auto columns = box.MeasureLines(lines);
    EXPECT_FLOAT_EQ(columns[0].columnWidth, 10);
    EXPECT_FLOAT_EQ(columns[0].columnLength, 21);
    EXPECT_FLOAT_EQ(columns[0].columnTextLength, 20);
    EXPECT_FLOAT_EQ(columns[0].height, 0);
    // The a was measured last, so the empty column is 5 wide and not 10.
    EXPECT_FLOAT_EQ(columns[1].columnWidth, 5);
}

TEST(GlyphBox, FollowsTheCharacterAndTheOrigin) {
    quire::LayoutChar ch;
    ch.fontSize = 10;
    ch.glyphBox = {50, 700, 550, -100};
    ch.fontBox = {-100, 900, 1100, -300};
    // The boxes are in thousandths of the font size with y upwards, the result has y downwards.
    // Left and right come from the glyph box, 50 and 550 giving 0.5 and 5.5; top and bottom come
    // from the font box, 900 and -300 giving -9 and 3, where the glyph box would give -7 and 1.
    const CCA_GRect atOrigin = quire::LayoutGlyphBox(ch, CCA_GPoint(0, 0));
    EXPECT_FLOAT_EQ(atOrigin.left, 0.5f);
    EXPECT_FLOAT_EQ(atOrigin.right, 5.5f);
    EXPECT_FLOAT_EQ(atOrigin.top, -9);
    EXPECT_FLOAT_EQ(atOrigin.bottom, 3);
    ch.x = 2;
    ch.y = 8;
    // The character's position and the origin add up: 2 + 10 = 12 across and 8 + 20 = 28 down.
    const CCA_GRect moved = quire::LayoutGlyphBox(ch, CCA_GPoint(10, 20));
    EXPECT_FLOAT_EQ(moved.left - atOrigin.left, 12);
    EXPECT_FLOAT_EQ(moved.top - atOrigin.top, 28);
    EXPECT_FLOAT_EQ(moved.right - atOrigin.right, 12);
    EXPECT_FLOAT_EQ(moved.bottom - atOrigin.bottom, 28);
}

}  // namespace
