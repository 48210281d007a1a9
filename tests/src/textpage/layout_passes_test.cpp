// The line, area and paragraph passes on small sets of records, and the parse driver's
// decisions: when it analyses again, how it reports to a monitor and what a cancel leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "src/textpage/area_split.h"
#include "src/textpage/layout_driver.h"
#include "src/textpage/line_split.h"
#include "src/textpage/paragraphs.h"
#include "src/textpage/tp_geometry.h"
#include "src/textpage/tp_task_monitor.h"
#include "tests/src/textpage/tp_fixtures.h"

namespace {

using namespace quire;
using tp_test::Char;
using tp_test::CharStore;
using tp_test::OneCandidate;

// Joins the character codes in list order, so a comparison checks both which characters a
// candidate got and their order. The cast keeps 16 bits, enough for the characters used here.
std::u16string Codes(const TPLineCandidate& candidate) {
    std::u16string out;
    for (const TPCharacterData* c : candidate.chars)
        out += static_cast<char16_t>(c->code);
    return out;
}

// Ideographs of width 4 and height 4 along a row, each left edge given.
std::vector<TPCharacterData> Row(std::u16string_view codes, std::vector<float> lefts,
                                 float top = 0) {
    std::vector<TPCharacterData> out;
    for (size_t i = 0; i < codes.size(); ++i)
        out.push_back(Char(codes[i], lefts[i], top, lefts[i] + 4, top + 4));
    return out;
}

// The passes' sort orders exactly as the stable sort by the same edge did: equal edges (both
// zeros among them) keep their order, negative edges come first; a page's worth of
// characters (sorted another way) as a short line's.
TEST(LineSplit, EdgeSortOrdersAsAStableSortByThatEdge) {
    const std::vector<float> few = {3,      -0.0f,  1, 0,     -2,   1, 3,
                                    1e-30f, -1e30f, 0, -0.0f, 2.5f, 1, -2};
    // The 2000 edges take at most 613 values from -40 to 113, besides those mixed in from few, so
    // many are equal and a sort that is not stable would show.
    std::vector<float> page;
    for (int i = 0; i < 2000; ++i)
        page.push_back(i % 7 == 0 ? few[static_cast<size_t>(i) % few.size()]
                                  : static_cast<float>((i * 7919) % 613) * 0.25f - 40.0f);
    for (const std::vector<float>& edges : {few, page}) {
        SCOPED_TRACE(edges.size());
        std::vector<TPCharacterData> records(edges.size());
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].code = static_cast<uint32_t>('a' + i);
            // The top edges are the left edges in reverse, so sorting by the wrong edge gives
            // another order.
            records[i].rect = CCA_GRect(edges[i], edges[records.size() - 1 - i], 10, 10);
        }
        for (const TPEdge edge : {TPEdge::Left, TPEdge::Top}) {
            std::vector<TPCharacterData*> sorted;
            for (TPCharacterData& r : records)
                sorted.push_back(&r);
            std::vector<TPCharacterData*> expected = sorted;
            std::stable_sort(expected.begin(), expected.end(),
                             edge == TPEdge::Left ? CharLeftAscending : CharTopAscending);
            SortCharsByEdge(sorted, edge);
            EXPECT_EQ(sorted, expected);
            SortCharsByEdge(sorted, edge);  // already in order
            EXPECT_EQ(sorted, expected);
        }
    }
}

// A and B overlap in height (0 to 3 and 0.5 to 3.2) and form one row; C starts at 8, below both,
// and opens the next. The dash is only 0.05 tall and starts no row of its own, even at 20.
TEST(LineSplit, RowsCutBelowTheRowAndKeepHairlines) {
    CharStore store;
    CPB_TextPage page;
    auto list = OneCandidate(store, {Char(u'A', 0, 0, 3, 3), Char(u'B', 4, 0.5f, 7, 3.2f),
                                     Char(u'C', 0, 8, 3, 11), Char(u'-', 9, 20, 10, 20.05f)});
    SplitLinesByRows(page, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Codes(list[0]), u"AB");
    // Only top and bottom are filled in: 0 from A and 3.2 from B. Left and right are 0 although
    // the row reaches 7.
    EXPECT_EQ(list[0].rect, CCA_GRect(0, 0, 0, 3.2f));
    EXPECT_EQ(Codes(list[1]), u"C-");  // the hairline joins wherever it lies
}

TEST(LineSplit, LoopDropsEmptyCandidatesAndKeepsOneRow) {
    CharStore store;
    CPB_TextPage page;
    // Three candidates without characters come before the real one; the loop has to remove them
    // and still return true.
    TPCandidateList list(3);
    list.push_back(OneCandidate(store, Row(u"一二三四五", {0, 4, 8, 12, 16}))[0]);
    EXPECT_TRUE(SplitLinesLoop(page, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Codes(list[0]), u"一二三四五");
}

// W is 12 tall beside letters 4 tall on the same bottom edge. The gap after it, 8.2 - 8 = 0.2,
// equals the gaps between the letters, so spacing alone cannot tell where to cut.
TEST(LineSplit, DropCapitalStandsAlone) {
    CharStore store;
    CPB_TextPage page;
    std::vector<TPCharacterData> chars{Char(u'W', 0, 0, 8, 12)};
    for (int i = 0; i < 5; ++i)
        chars.push_back(Char(u'a' + i, 8.2f + 3.2f * i, 8, 11.2f + 3.2f * i, 12));
    auto list = OneCandidate(store, chars);
    SplitLinesByWordGaps(page, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Codes(list[0]), u"W");
    EXPECT_EQ(Codes(list[1]), u"abcde");
}

// A single row has nothing to cut and comes back as one candidate; two rows, 10 to 14 and 15 to
// 19, are parted at the gap of 1.
TEST(LineSplit, StackedRowsAreCutOnce) {
    CharStore store;
    CPB_TextPage page;
    auto one = OneCandidate(store, Row(u"一二三", {0, 4, 8}, 10));
    SplitStackedLines(page, one);
    ASSERT_EQ(one.size(), 1u);
    auto rows = Row(u"一二三", {0, 4, 8}, 10);
    for (const auto& c : Row(u"四五六", {0, 4, 8}, 15))
        rows.push_back(c);
    auto two = OneCandidate(store, rows);
    SplitStackedLines(page, two);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(Codes(two[0]), u"一二三");
    EXPECT_EQ(Codes(two[1]), u"四五六");
}

TEST(LineSplit, GapClassesCutALoneIdeographPairAtTheWideGap) {
    struct Case {
        std::u16string codes;
        std::vector<std::u16string> expected;
    } cases[] = {
        {u"甲乙丙丁", {u"甲乙", u"丙丁"}},
        {u"甲，丙丁", {u"甲，丙丁"}},  // punctuation beside the gap keeps the run
    };
    for (const Case& c : cases) {
        CharStore store;
        CPB_TextPage page;
        // With characters 4 wide these left edges leave gaps of 0.2, 3 and 0.2, so the wide one
        // lies in the middle, between two pairs.
        auto list = OneCandidate(store, Row(c.codes, {0, 4.2f, 11.2f, 15.4f}));
        SplitLinesByGapClasses(page, list);
        std::vector<std::u16string> got;
        for (const auto& candidate : list)
            got.push_back(Codes(candidate));
        EXPECT_EQ(got, c.expected);
    }
    CharStore store;
    CPB_TextPage page;
    // Two characters alone are not cut, even at a gap of 30 - 24 = 6. They are given right to
    // left, yet the box runs from the smallest left, 20, to the largest right, 34; this pass
    // leaves top and bottom at 0.
    auto pair = OneCandidate(store, Row(u"甲乙", {30, 20}));
    SplitLinesByGapClasses(page, pair);
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_EQ(pair[0].rect, CCA_GRect(20, 0, 34, 0));
}

// An area of lines three units wide each, one per box.
std::unique_ptr<CPB_TextArea> AreaOf(CharStore& store, const std::vector<CCA_GRect>& boxes,
                                     std::u16string_view text = u"文字行") {
    auto area = std::make_unique<CPB_TextArea>();
    for (const CCA_GRect& box : boxes)
        area->AddLine(store.LineIn(text, box));
    return area;
}

std::vector<size_t> LineCounts(const TPAreaList& areas) {
    std::vector<size_t> out;
    for (const auto& area : areas)
        out.push_back(area->lines.size());
    return out;
}

// The gaps are 2, 2, 2 and 7. The first pass and the factors from 3.0 down to 2.2 leave the area
// whole; 2.0 is the first to cut, and it parts the last line from the four above.
TEST(AreaSplit, GapThatStandsOutCutsOnlyAtASmallEnoughFactor) {
    CharStore store;
    CPB_TextPage page;
    const std::vector<CCA_GRect> boxes{
        {0, 0, 40, 4}, {0, 6, 40, 10}, {0, 12, 40, 16}, {0, 18, 40, 22}, {0, 29, 40, 33}};
    TPAreaList areas;
    areas.push_back(AreaOf(store, boxes));
    SplitAreasByLineGaps(page, areas);
    EXPECT_EQ(LineCounts(areas), std::vector<size_t>{5});
    for (float f : {3.0f, 2.6f, 2.2f}) {
        SplitAreasByGapFactor(page, areas, f);
        EXPECT_EQ(LineCounts(areas), std::vector<size_t>{5}) << f;
    }
    SplitAreasByGapFactor(page, areas, 2.0f);
    EXPECT_EQ(LineCounts(areas), (std::vector<size_t>{4, 1}));
}

// Twice the character size is 2 * 3 = 6: a gutter of 10 exceeds it and gives two areas, one of 5
// leaves a single area.
TEST(AreaSplit, GutterWiderThanTwoCharacterSizesMakesColumns) {
    for (float gutter : {10.0f, 5.0f}) {
        CharStore store;
        CPB_TextPage page;
        TPAreaList areas;
        // Lines of ten characters three wide: character size 3.
        const float right = 30 + gutter;
        areas.push_back(AreaOf(store, {{0, 0, 30, 4}, {right, 0, right + 30, 4}, {0, 6, 30, 10}},
                               u"一二三四五六七八九十"));
        SplitAreasByColumnGaps(page, areas);
        EXPECT_EQ(areas.size(), gutter > 6 ? 2u : 1u) << gutter;
    }
}

TEST(AreaSplit, SideBySideRunBecomesTwoColumnsBetweenTitleAndClosing) {
    // Three pairs of lines make columns; a single pair side by side is not enough, and its four
    // lines stay in one area.
    for (int pairs : {3, 1}) {
        CharStore store;
        CPB_TextPage page;
        std::vector<CCA_GRect> boxes{{0, 0, 100, 4}};
        for (int i = 0; i < pairs; ++i) {
            const float top = 6 + 6.0f * i;
            boxes.push_back({0, top, 40, top + 4});
            boxes.push_back({60, top, 100, top + 4});
        }
        const float last = 6 + 6.0f * pairs;
        boxes.push_back({0, last, 100, last + 4});
        TPAreaList areas;
        areas.push_back(AreaOf(store, boxes));
        SplitTwoColumnBlock(page, areas);
        if (pairs == 1) {
            EXPECT_EQ(LineCounts(areas), std::vector<size_t>{4});
            continue;
        }
        // The result does not run from top to bottom: the closing line, at 24, comes before both
        // columns, which start at 6.
        ASSERT_EQ(LineCounts(areas), (std::vector<size_t>{1, 1, 3, 3}));
        EXPECT_EQ(areas[0]->rect.top, 0);     // title
        EXPECT_EQ(areas[1]->rect.top, last);  // closing line
        EXPECT_EQ(areas[2]->rect.left, 0);    // left column
        EXPECT_EQ(areas[3]->rect.left, 60);   // right column
    }
}

TEST(AreaSplit, AreasOfShortSeparateLinesSplitIntoOneAreaPerLine) {
    struct Case {
        std::vector<std::u16string> texts;
        // Number of areas afterwards. Lines of 1, 2 and 3 characters are each split off, while one
        // line of 4 keeps the whole area together.
        size_t areas;
    } cases[] = {{{u"一", u"一二", u"一二三"}, 3}, {{u"一", u"一二三四", u"一二三"}, 1}};
    for (const Case& c : cases) {
        CharStore store;
        CPB_TextPage page;
        auto area = std::make_unique<CPB_TextArea>();
        for (size_t i = 0; i < c.texts.size(); ++i)
            area->AddLine(store.Line(c.texts[i], 0, 10.0f * i));
        TPAreaList areas;
        areas.push_back(std::move(area));
        SplitShortLineAreas(page, areas);
        EXPECT_EQ(areas.size(), c.areas);
    }
}

TEST(AreaSplit, RulesCutAreasTheySpanOutsideTables) {
    struct Case {
        float x1, x2;
        std::vector<CCA_GRect> cells;
        size_t areas;
    } cases[] = {
        {0, 40, {}, 2},
        {0, 39, {}, 1},                  // shorter than the area
        {0, 40, {{-1, 0, 41, 30}}, 1},   // inside a table cell
        {0, 40, {{-1, 0, 41, 297}}, 2},  // a page-high cell is no table
    };
    for (const Case& c : cases) {
        CharStore store;
        CPB_TextPage page;
        // The rule lies at 7, in the space between the line ending at 4 and the one starting at
        // 10, so the cut goes through no line.
        page.rulingSegments.push_back({c.x1, 7, c.x2, 7});
        TPAreaList areas;
        areas.push_back(AreaOf(store, {{0, 0, 40, 4}, {0, 10, 40, 14}}));
        SplitAreasByRules(page, areas, c.cells);
        EXPECT_EQ(areas.size(), c.areas) << c.x2;
    }
}

TEST(AreaSplit, LoopDropsEmptyCellAreasAndUnionRectSpansBoth) {
    CharStore store;
    CPB_TextPage page;
    TPAreaList areas;
    // An area without lines must disappear instead of being passed on as an empty result.
    areas.push_back(std::make_unique<CPB_TextArea>());
    areas.push_back(AreaOf(store, {{0, 0, 40, 4}, {0, 6, 40, 10}}, u"一二三四"));
    SplitAreasLoop(page, areas, 3.0f);
    EXPECT_EQ(LineCounts(areas), std::vector<size_t>{2});
    CCA_GRect out;
    EXPECT_EQ(UnionRect(out, {0, 0, 2, 2}, {1, -1, 3, 1}), 1);
    EXPECT_EQ(out, CCA_GRect(0, -1, 3, 2));
}

TEST(Paragraphs, IndentAndShortLinesEndParagraphs) {
    struct Case {
        std::vector<CCA_GRect> lines;
        std::vector<int> paragraphLines;
    } cases[] = {
        // Character size 3 (lines of ten characters 30 wide): indent 6 > 4.2 starts one.
        {{{10, 0, 40, 4}, {10, 6, 40, 10}, {10, 12, 40, 16}, {16, 18, 46, 22}}, {3, 1}},
        {{{10, 0, 40, 4}, {10, 6, 40, 10}, {10, 12, 40, 16}, {14.1f, 18, 44.1f, 22}}, {4}},
        // A line 7 before the right edge (> 6) ends its paragraph.
        {{{10, 0, 40, 4}, {10, 6, 33, 10}, {10, 12, 40, 16}}, {2, 1}},
        // A line not below the previous one stays, whatever its indent.
        {{{10, 0, 40, 4}, {30, 3, 40, 7}}, {2}},
        // An indented first line only opens the first paragraph.
        {{{16, 0, 40, 4}, {10, 6, 40, 10}}, {2}},
        // More than a line's height of empty space between two lines ends the paragraph;
        // exactly one line's height does not.
        {{{10, 0, 40, 4}, {10, 6, 40, 10}, {10, 14.5f, 40, 18.5f}}, {2, 1}},
        {{{10, 0, 40, 4}, {10, 6, 40, 10}, {10, 14, 40, 18}}, {3}},
    };
    for (const Case& c : cases) {
        CharStore store;
        CPB_TextArea area;
        for (const CCA_GRect& box : c.lines)
            area.AddLine(store.LineIn(u"一二三四五六七八九十", box));
        // Building twice must give the same paragraphs, so a second run has to replace the first
        // result and not add to it.
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(BuildParagraphs(area), 0);
            std::vector<int> got;
            for (int i = 0; i < area.GetParagraphCount(); ++i)
                got.push_back(area.GetParagraph(i)->GetLineCount());
            EXPECT_EQ(got, c.paragraphLines);
        }
        EXPECT_EQ(area.lines.size(), c.lines.size());
    }
    // An area without lines still gets one paragraph, with no lines in it, so paragraph 0 can be
    // read after a build.
    CPB_TextArea empty;
    EXPECT_EQ(BuildParagraphs(empty), 0);
    ASSERT_EQ(empty.GetParagraphCount(), 1);
    EXPECT_EQ(empty.GetParagraph(0)->GetLineCount(), 0);
}

// Records what the analysis reports and cancels after a number of steps when asked.
class RecordingMonitor : public IG_TPTaskMonitor {
public:
    void Start(const char*, const char*, int, int maximum) override {
        ++starts;
        max = maximum;
    }
    void Step(int position, const char*, int) override { steps.push_back(position); }
    bool End() override {
        ++ends;
        return true;
    }
    // Cancels once more than cancelAfter steps have come in: 0 cancels after the first step, and a
    // negative value never cancels.
    bool IsCanceled() override {
        return cancelAfter >= 0 && static_cast<int>(steps.size()) > cancelAfter;
    }

    int starts = 0, ends = 0, max = 0, cancelAfter = -1;
    std::vector<int> steps;
};

// A page of three rows of text in two columns.
void FillPage(CPB_TextPage& page) {
    // 3 rows of 2 columns with 8 characters each make 48, the number later tests count.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            for (int i = 0; i < 8; ++i) {
                // The left column spans 20 to 59.5 and the right one starts at 120; rows are 8
                // apart with characters 4.5 tall.
                const float left = 20 + 100.0f * col + 5.0f * i, top = 40 + 8.0f * row;
                page.chars.push_back(Char(u'字', left, top, left + 4.5f, top + 4.5f));
            }
}

TEST(ParseDriver, AnalysesAgainOnlyWhenTheParameterChanges) {
    CPB_TextPage page;
    FillPage(page);
    RecordingMonitor monitor;
    page.SetTaskMonitor(&monitor);
    ASSERT_TRUE(page.Parse(nullptr));
    EXPECT_TRUE(page.IsParsed());
    EXPECT_EQ(page.param.reserved, 1);
    EXPECT_EQ(monitor.max, 100);
    const size_t firstSteps = monitor.steps.size();
    EXPECT_GT(firstSteps, 1u);
    EXPECT_EQ(monitor.steps.front(), 1);
    EXPECT_EQ(monitor.steps.back(), 100);
    // Kept to show that the next call leaves the very same area object in place.
    const CPB_TextArea* area = page.GetArea(0);

    TextpageParseParam same;
    same.reserved = 7;  // the fourth byte decides nothing
    EXPECT_TRUE(page.Parse(&same));
    EXPECT_EQ(monitor.steps.size(), firstSteps + 1);  // only the closing step
    EXPECT_EQ(page.GetArea(0), area);

    TextpageParseParam merge;
    merge.IsMerge = 1;
    EXPECT_TRUE(page.Parse(&merge));
    EXPECT_GT(monitor.steps.size(), firstSteps + 2);
    EXPECT_EQ(page.param.IsMerge, 1);
    // Each Parse call reports one start and one end, the one that analysed nothing included.
    EXPECT_EQ(monitor.starts, 3);
    EXPECT_EQ(monitor.ends, 3);
}

TEST(ParseDriver, ACancelledAnalysisIsReportedAndLeavesNothing) {
    CPB_TextPage page;
    FillPage(page);
    RecordingMonitor monitor;
    monitor.cancelAfter = 0;
    page.SetTaskMonitor(&monitor);
    EXPECT_FALSE(page.Parse(nullptr));
    EXPECT_FALSE(page.IsParsed());
    EXPECT_EQ(page.GetAreaCount(), 0);
    EXPECT_EQ(monitor.ends, 1);
    // The page's characters survive the cancel, so the same page can be analysed again in full.
    monitor.cancelAfter = -1;
    EXPECT_TRUE(page.Parse(nullptr));
    EXPECT_TRUE(page.IsParsed());
    EXPECT_GT(page.GetAreaCount(), 0);
}

TEST(ParseDriver, CharactersWithoutAFiniteBoxStayOutOfTheLines) {
    CPB_TextPage page;
    FillPage(page);
    // Both boxes lie at the first row's height, 40 to 44, so only the value that is not finite
    // keeps them out.
    page.chars.push_back(Char(u'N', NAN, 40, 30, 44));
    page.chars.push_back(Char(u'I', 30, 40, INFINITY, 44));
    ASSERT_TRUE(page.Parse(nullptr));
    size_t inLines = 0;
    for (const auto& area : page.areas)
        for (const auto& line : area->lines)
            for (const TPCharacterData* c : line->chars) {
                EXPECT_TRUE(std::isfinite(c->rect.left) && std::isfinite(c->rect.right));
                ++inLines;
            }
    // All 48 regular characters are still there, so the two bad boxes have not taken neighbours
    // with them.
    EXPECT_EQ(inLines, 48u);
}

TEST(ParseDriver, ForcedVerticalDirectionMakesOneVerticalArea) {
    CPB_TextPage page;
    FillPage(page);
    TextpageParseParam vertical;
    // The value 2 forces the vertical direction, which each line then reports as 90. The page is
    // filled as in the other tests, so the parameter alone turns it.
    vertical.ForceCharDirection = 2;
    ASSERT_TRUE(page.Parse(&vertical));
    int chars = 0;
    for (const auto& area : page.areas)
        for (const auto& line : area->lines) {
            EXPECT_EQ(line->GetDirection(), 90u);
            chars += line->GetCharCount();
        }
    EXPECT_EQ(chars, 48);
}

TEST(ParseDriver, CloneAnalysesWithoutDuplicateRemovalAndTooManyPathsDisableTables) {
    CPB_TextPage page;
    FillPage(page);
    TextpageParseParam dedupe;
    dedupe.IsRemoveDuplicate = 1;
    dedupe.IsMerge = 1;
    page.Parse(&dedupe);
    // The test takes ownership of the returned page. With no parameter passed the source's own
    // settings apply, apart from duplicate removal: both flags are set on the source, and only
    // merge is still set on the clone.
    std::unique_ptr<IG_TextPage> clone(page.CloneAndParse(nullptr));
    auto* copy = static_cast<CPB_TextPage*>(clone.get());
    EXPECT_TRUE(copy->IsParsed());
    EXPECT_EQ(copy->param.IsRemoveDuplicate, 0);
    EXPECT_EQ(copy->param.IsMerge, 1);
    EXPECT_EQ(copy->chars.size(), page.chars.size());

    CPB_TextPage ruled;
    FillPage(ruled);
    TPPathData rule;
    rule.isStroke = 1;
    rule.points = {{0, 10, 0x100}, {100, 10, 0x200}};
    // 1001 paths are too many: Parse empties the list and derives no ruling segments, though each
    // path is a plain stroked line.
    ruled.paths.assign(1001, rule);
    ruled.Parse(nullptr);
    EXPECT_TRUE(ruled.paths.empty());
    EXPECT_TRUE(ruled.rulingSegments.empty());
}

}  // namespace
