// Selection boxes by rectangle, between points and for ranges of the selection's text, on
// one column and on two.
#include <gtest/gtest.h>

#include "src/textpage/selection.h"
#include "src/textpage/tp_geometry.h"
#include "src/textpage/tp_table_info.h"
#include "tests/src/textpage/synthetic_page.h"

namespace {

using namespace quire;
using tp_test::SyntheticPage;

// Ten characters a line, 3 wide with 0.5 between: a line runs from its left to left + 34.5.
// Lines at y 20, 26 and 32, each 4 tall.
void Column(SyntheticPage& p, float left) {
    // The lines share one area, each with a paragraph of its own, so the first Column call on a
    // page fills area 0, the next area 1.
    p.Area({{u"abcdefghij", left, 20}, {u"klmnopqrst", left, 26}, {u"uvwxyzabcd", left, 32}});
}

// Starts each query from an empty vector, so a test can compare the whole result.
std::vector<CCA_GRect> Between(CPB_TextPage& page, CCA_GPoint from, CCA_GPoint to) {
    std::vector<CCA_GRect> out;
    page.GetSelectRectsBetweenPoints(from, to, out);
    return out;
}

TEST(Selection, BetweenPointsInOneColumn) {
    SyntheticPage p;
    Column(p, 20);
    // The boxes are {20, 20, 54.5, 24} and {20, 32, 54.5, 36}; the line between them, at y 26,
    // holds the start point.
    const CCA_GRect l0 = p.Line(0, 0)->rect, l2 = p.Line(0, 2)->rect;
    // The fourth character of a line starts at 30.5; the point at x 31 lies on it.
    const std::vector<CCA_GRect> down = Between(p.page, {31, 28}, {31, 34});
    // Both end characters count whole: the fourth one spans 30.5 to 33.5, so the first box starts
    // at its left edge and the second ends at its right edge, though the points are at x 31.
    const std::vector<CCA_GRect> expected{{30.5f, 26, 54.5f, 30}, {20, 32, 33.5f, 36}};
    EXPECT_EQ(down, expected) << "the rest of the first line and the start of the second";
    EXPECT_EQ(Between(p.page, {31, 34}, {31, 28}), expected) << "dragged upwards";

    std::vector<CCA_GRect> from, to;
    // An open-ended query runs to the end or from the start of the text. The character under the
    // point belongs to both results: one starts at its left edge 30.5, the other ends at its right
    // edge 33.5.
    p.page.GetSelectRectsFromPoint({31, 28}, from);
    EXPECT_EQ(from, (std::vector<CCA_GRect>{{30.5f, 26, 54.5f, 30}, l2}));
    p.page.GetSelectRectsToPoint({31, 28}, to);
    EXPECT_EQ(to, (std::vector<CCA_GRect>{l0, {20, 26, 33.5f, 30}}));
    EXPECT_TRUE(Between(p.page, {-1, -1}, {-1, -1}).empty());
}

TEST(Selection, BetweenPointsAcrossTwoColumns) {
    SyntheticPage p;
    Column(p, 20);
    // This column is area 1. Its third character spans 127 to 130, so the end point at x 130 lies
    // on that character's right edge. Only the two lines at y 26 give boxes: neither the left
    // column's line at 32 nor the right column's at 20 is expected.
    Column(p, 120);
    // From the fourth character of the left column's second line to the third character of
    // the right column's second line.
    EXPECT_EQ(Between(p.page, {31, 28}, {130, 28}),
              (std::vector<CCA_GRect>{{30.5f, 26, 54.5f, 30}, {120, 26, 130, 30}}));
}

TEST(Selection, ByRectangle) {
    SyntheticPage p;
    Column(p, 20);
    std::vector<CCA_GRect> out;
    // The rectangle spans x 25 to 32. It cuts into the second character (23.5 to 26.5) and the
    // fourth (30.5 to 33.5), and both count whole; the box also takes the full line height, 20 to
    // 24, not 21 to 23.
    p.page.GetSelectRectsInRect({25, 21, 32, 23}, out);
    EXPECT_EQ(out, (std::vector<CCA_GRect>{{23.5f, 20, 33.5f, 24}})) << "the glyphs it touches";
    out.clear();
    // The bottom edge at 31 falls between the second line, which ends at 30, and the third, which
    // starts at 32.
    p.page.GetSelectRectsInRect({0, 0, 100, 31}, out);
    EXPECT_EQ(out, (std::vector<CCA_GRect>{p.Line(0, 0)->rect, p.Line(0, 1)->rect}));
}

TEST(Selection, RangesOfTheSelectedText) {
    // "abc", a word gap, "def": the plain text is "abc def" with a synthetic space at 3.
    SyntheticPage p;
    p.Area({{u"abcdef", 20, 20}});
    CPB_TextLine* line = p.Line(0, 0);
    // Moves d from 30.5 to 40.5 while c still ends at 30, which leaves a gap wide enough to read
    // as a space. The line's box does not follow its characters, so its right edge is moved by
    // hand below.
    for (size_t i = 3; i < 6; ++i)
        line->chars[i]->rect.Offset(10, 0);
    line->rect.right += 10;
    TextRangeQuery q;
    // The two points take in all the text; start and end then index the plain text of that
    // selection, both inclusive, so 3 to 3 is the space alone.
    q.startPoint = {0, 0};
    q.endPoint = {200, 200};
    q.start = q.end = 3;
    std::vector<CCA_GRect> out;
    p.page.GetTextRangeRects(q, 1, out);
    ASSERT_EQ(out.size(), 1u);
    // Read after the move, so the expected box follows the spacing the line now reports. The bare
    // gap runs from 30, where c ends, to 40.5, where d starts.
    const float spacing = line->GetCharSpacing();
    EXPECT_FLOAT_EQ(out[0].left, 30 + spacing) << "the gap, narrowed by the spacing";
    EXPECT_FLOAT_EQ(out[0].right, 40.5f - spacing);

    q.start = 4;
    q.end = 5;
    out.clear();
    p.page.GetTextRangeRects(q, 1, out);
    EXPECT_EQ(out, (std::vector<CCA_GRect>{{40.5f, 20, 47, 24}})) << "d and e";

    // Two paragraphs, "abc\ndef": a range that starts just after the first line's text
    // starts in the second line.
    SyntheticPage two;
    // The line break takes index 3, as the space did above, so 4 and 5 are again d and e: 20 to 23
    // and 23.5 to 26.5.
    two.Area({{u"abc", 20, 20}});
    two.Area({{u"def", 20, 40}});
    q.start = 4;
    q.end = 5;
    out.clear();
    two.page.GetTextRangeRects(q, 1, out);
    EXPECT_EQ(out, (std::vector<CCA_GRect>{{20, 40, 26.5f, 44}}));
}

TEST(Selection, LinePartAndRangeBoxes) {
    SyntheticPage p;
    p.Area({{u"abcd", 20, 20}});
    const CPB_TextLine& line = *p.Line(0, 0);
    std::vector<CCA_GRect> out;
    // A point of (-1, -1) leaves that end open, so the part runs to the line's end or from its
    // start. Here x 24 lies on b and x 28 on c, and the three calls append to the same vector.
    LinePartBetweenPoints(line, {24, 22}, {-1, -1}, out);
    LinePartBetweenPoints(line, {-1, -1}, {24, 22}, out);
    LinePartBetweenPoints(line, {28, 22}, {24, 22}, out);  // against the reading direction
    EXPECT_EQ(out, (std::vector<CCA_GRect>{
                       {23.5f, 20, 33.5f, 24}, {20, 20, 26.5f, 24}, {23.5f, 20, 30, 24}}));
    // Filled with a recognisable box, because a refused range must leave the output as it was.
    // Index 4 is one past the last character.
    CCA_GRect r(1, 2, 3, 4);
    EXPECT_FALSE(LineRangeRect(line, 0, 4, r));
    EXPECT_EQ(r, CCA_GRect(1, 2, 3, 4));
    // Indexes in falling order are accepted and cover the same characters, b and c.
    EXPECT_TRUE(LineRangeRect(line, 2, 1, r));
    EXPECT_EQ(r, CCA_GRect(23.5f, 20, 30, 24));

    EXPECT_TRUE(PageSelectionRects(nullptr, {}, {}, {}, 1).rects.empty());
}

TEST(ParagraphData, CopiesOfTheLayout) {
    SyntheticPage p;
    p.Area({{u"ab", 20, 20}, {u"cd", 20, 26}});
    // A line of the area in no paragraph is not exported.
    p.page.GetArea(0)->AddLine(p.store_.Line(u"xy", 20, 32));
    std::vector<TPAreaData> out;
    // Called twice on one area, so a second copy of its record must follow the first.
    p.page.GetParagraphData(out);
    p.page.GetParagraphData(out);
    ASSERT_EQ(out.size(), 2u) << "appended, never cleared";
    ASSERT_EQ(out[0].paragraphs.size(), 2u);
    const TPLineData& second = out[0].paragraphs[1].lines.at(0);
    EXPECT_EQ(second.text.str(), u"cd");
    EXPECT_EQ(second.rect, p.Line(0, 1)->rect);
    ASSERT_EQ(second.chars.size(), 2u);
    p.Line(0, 1)->chars[0]->code = u'z';
    EXPECT_EQ(second.chars[0].code, u'c') << "records are copies";
}

TEST(ParagraphData, RulingDisplayBoxes) {
    CPB_TextPage page;
    // Starts with a stale box to show that this query, unlike GetParagraphData, empties its output
    // first.
    std::vector<CCA_GRect> none{{1, 1, 2, 2}};
    page.GetRulingDisplayRects(none);
    EXPECT_TRUE(none.empty()) << "an unanalysed page without paths";

    page.rulingBlock = std::make_unique<RulingTableBlock>();
    RulingSegment used{10, 20, 50, 20};
    used.used = 1;
    RulingSegment unused{10, 20, 50, 20};
    RulingSegment vertical{30, 10, 30, 60};
    vertical.used = 1;
    page.rulingBlock->segments = {used, unused, vertical};
    page.rulingBlock->remainingSegments = {RulingSegment{5, 5, 5, 9}};
    TPPathData square;
    for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}})
        square.points.push_back({x, y, 0});
    page.paths = {square, TPPathData()};
    std::vector<CCA_GRect> out;
    page.GetRulingDisplayRects(out);
    // Each box runs from a segment's start to its end plus a margin: 0.1 for used segments, 0.2
    // for unused, 0.3 for remaining ones and 0.5 for path edges. Corners are not sorted, so the
    // edge from (10, 10) to (0, 10) has left 10 and right 0.5.
    const std::vector<CCA_GRect> expected{
        {10, 20, 50.1f, 20.1f}, {10, 20, 50.2f, 20.2f}, {30, 10, 30.1f, 60.1f},
        {5, 5, 5.3f, 9.3f},     {0, 0, 10.5f, 0.5f},    {10, 0, 10.5f, 10.5f},
        {10, 10, 0.5f, 10.5f},  {0, 10, 0.5f, 0.5f},    {0, 0, 0.5f, 0.5f}};
    EXPECT_EQ(out, expected);

    // With 1500 segments and nothing else to draw, the result stops at 1000 boxes.
    page.rulingBlock->segments.assign(1500, unused);
    page.rulingBlock->remainingSegments.clear();
    page.paths.clear();
    page.GetRulingDisplayRects(out);
    EXPECT_EQ(out.size(), 1000u);
}

TEST(ParagraphData, AreasAboveOrLeftOfATableMoveOut) {
    CPB_TableInfo table;
    table.rect = CCA_GRect(100, 100, 200, 200);
    TPAreaList areas, out;
    for (const CCA_GRect& r :
         {CCA_GRect(10, 10, 90, 300), CCA_GRect(120, 150, 180, 180), CCA_GRect(150, 10, 190, 90)}) {
        areas.push_back(std::make_unique<CPB_TextArea>());
        areas.back()->rect = r;
    }
    // Areas that move out change owner and keep their order; the one inside the table stays in the
    // input list.
    SplitLinesByBox(table, areas, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->rect, CCA_GRect(10, 10, 90, 300)) << "left of the table";
    EXPECT_EQ(out[1]->rect, CCA_GRect(150, 10, 190, 90)) << "above it";
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0]->rect, CCA_GRect(120, 150, 180, 180));

    // Shared edges count as contained; one unit beyond the left edge does not.
    EXPECT_TRUE(RectContainsRect(table.rect, CCA_GRect(100, 100, 200, 200)));
    EXPECT_FALSE(RectContainsRect(table.rect, CCA_GRect(99, 100, 150, 150)));
}

}  // namespace
