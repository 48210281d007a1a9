/*
 * Follows ruled table detection from drawn paths to finished cells, first stage by stage and then
 * end to end. SegmentsFromPath turns strokes and thin filled bars into nearly horizontal or
 * vertical segments, NormalizeSegments merges collinear pieces and moves their ends onto crossing
 * rules, and DetectRulingTables followed by ExportRulingTables gives a block with tables, cells
 * and remaining segments. Small builders make the paths, and Detect wraps detection and export for
 * the later tests. Some tests compare values worked out by hand; the random ones use fixed seeds
 * and check properties, such as cells tiling their grid, or compare with a slower reference.
 */
#include "src/textpage/ruling_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "host/context/host_context.h"
#include "platform/base/ca_path.h"
#include "quire/entry_points.h"
#include "src/process/process_state.h"
#include "src/process/text_routines.h"
#include "src/textpage/tp_page.h"

namespace {

using namespace quire;

constexpr uint32_t M = CA_PATHPOINT_MOVETO;
constexpr uint32_t L = CA_PATHPOINT_LINETO;
// A flag combined with the type of a figure's last point, as in L | C, not a point of its own.
constexpr uint32_t C = CA_PATHPOINT_CLOSEFIGURE;
constexpr uint32_t B = CA_PATHPOINT_BEZIERTO;

TPPathData Stroke(std::vector<TPPathPoint> points, float width = 0.25f) {
    TPPathData p;
    p.isStroke = 1;
    p.strokeColor = 0xFF000000;
    p.lineWidth = width;
    p.points = std::move(points);
    return p;
}
TPPathData Line(float x1, float y1, float x2, float y2) {
    return Stroke({{x1, y1, M}, {x2, y2, L}});
}
// Sets no line width, so a rule made from it has to take its thickness from the short side of the
// rectangle. isRect matters as well: without it the same points yield no segment.
TPPathData Bar(float left, float top, float right, float bottom) {
    TPPathData p;
    p.isFill = 1;
    p.isRect = 1;
    p.fillColor = 0xFF112233;
    p.points = {{left, top, M}, {right, top, L}, {right, bottom, L}, {left, bottom, L | C}};
    return p;
}
// Only three sides are drawn as lines; the fourth, from bottom left back to top left, exists only
// through the close flag on the last point.
TPPathData Box(float left, float top, float right, float bottom) {
    return Stroke({{left, top, M}, {right, top, L}, {right, bottom, L}, {left, bottom, L | C}});
}

// A ruled grid: vertical rules at xs spanning the ys, horizontal rules at ys spanning the xs.
std::vector<TPPathData> Grid(const std::vector<float>& xs, const std::vector<float>& ys) {
    std::vector<TPPathData> paths;
    for (float y : ys)
        paths.push_back(Line(xs.front(), y, xs.back(), y));
    for (float x : xs)
        paths.push_back(Line(x, ys.front(), x, ys.back()));
    return paths;
}

RulingTableBlock Detect(const std::vector<TPPathData>& paths) {
    RulingTableDetector detector;
    // A non-fatal check, since the fatal gtest assertions cannot be used in a function that
    // returns a value. Detection is expected to return true even when a page has too many segments
    // for tables.
    EXPECT_TRUE(DetectRulingTables(detector, paths));
    RulingTableBlock block;
    ExportRulingTables(detector, block);
    return block;
}

std::vector<RulingSegment> Segments(const TPPathData& path) {
    std::vector<RulingSegment> out;
    SegmentsFromPath(path, out);
    return out;
}

// The ends are stored as given, without swapping, so callers pass the smaller coordinate first.
// Colour and width keep their defaults.
RulingSegment Seg(float x1, float y1, float x2, float y2) {
    RulingSegment s;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    return s;
}

TEST(RulingSegments, FromStrokesAndBars) {
    // The four sides of a closed rectangle, each with the smaller end first.
    auto sides = Segments(Box(10, 20, 110, 70));
    ASSERT_EQ(sides.size(), 4u);
    EXPECT_EQ(sides[0].x1, 10);
    EXPECT_EQ(sides[0].x2, 110);
    EXPECT_EQ(sides[1].y1, 20);
    EXPECT_EQ(sides[1].y2, 70);
    EXPECT_EQ(sides[2].x1, 10);  // drawn right to left, stored left to right
    EXPECT_EQ(sides[3].y1, 20);  // the closing side, drawn upwards
    EXPECT_EQ(sides[3].x1, 10);
    EXPECT_EQ(sides[0].color, 0xFF000000u);
    EXPECT_FLOAT_EQ(sides[0].width, 0.25f);

    auto bar = Segments(Bar(10, 50, 110, 50.5f));
    ASSERT_EQ(bar.size(), 1u);
    // The rule lies on the bar's centre line, (50 + 50.5) / 2 = 50.25, and its width is the bar's
    // height of 0.5.
    EXPECT_FLOAT_EQ(bar[0].y1, 50.25f);
    EXPECT_FLOAT_EQ(bar[0].y2, 50.25f);
    EXPECT_FLOAT_EQ(bar[0].width, 0.5f);
    EXPECT_EQ(bar[0].x1, 10);
    EXPECT_EQ(bar[0].x2, 110);
    EXPECT_EQ(bar[0].color, 0xFF112233u);
    auto vbar = Segments(Bar(30, 0, 30.4f, 80));
    ASSERT_EQ(vbar.size(), 1u);
    EXPECT_TRUE(vbar[0].IsVertical());
    EXPECT_FLOAT_EQ(vbar[0].x1, 30.2f);
    // A filled block of 4 by 3 is no thin bar and gives no rule.
    EXPECT_TRUE(Segments(Bar(0, 0, 4, 3)).empty());
    // The shape is still filled; only isRect is cleared, and that alone stops a 100 by 0.5 bar
    // from becoming a rule.
    TPPathData unfilledNotRect = Bar(0, 0, 100, 0.5f);
    unfilledNotRect.isRect = 0;
    EXPECT_TRUE(Segments(unfilledNotRect).empty());
}

TEST(RulingSegments, StraightnessDecidesForTheWholePath) {
    // A drift of 0.5 over a run of 20 is a slope of 1 in 40, still straight enough.
    auto steep = Segments(Line(10, 10, 10.5f, 30));
    ASSERT_EQ(steep.size(), 1u);
    EXPECT_EQ(steep[0].x1, 10);
    EXPECT_EQ(steep[0].y1, 10);
    EXPECT_EQ(steep[0].x2, 10.5f);  // kept as extracted, not made vertical
    EXPECT_EQ(steep[0].y2, 30);
    EXPECT_TRUE(steep[0].IsVertical());  // classed by its run, not by exact equality

    // One slanted stroke drops the path's straight strokes too.
    EXPECT_TRUE(Segments(Stroke({{0, 0, M}, {50, 0, L}, {52, 20, L}})).empty());
    // A drift of 2 over 20 is 1 in 10, too slanted to count as a rule.
    EXPECT_TRUE(Segments(Line(10, 10, 12, 30)).empty());
    // Too short in both directions.
    EXPECT_TRUE(Segments(Line(10, 10, 11.9f, 11.9f)).empty());
    // A curve anywhere in the path.
    EXPECT_TRUE(
        Segments(Stroke({{0, 0, M}, {50, 0, L}, {60, 5, B}, {60, 10, B}, {50, 20, B}})).empty());
    // Nearly horizontal: slope 1/40.
    EXPECT_EQ(Segments(Line(0, 0, 40, 1)).size(), 1u);
    // Coordinates that are not numbers never become rules.
    EXPECT_TRUE(Segments(Line(0, 0, std::numeric_limits<float>::quiet_NaN(), 0)).empty());
}

TEST(RulingSegments, ClosingReturnsToTheFigureStart) {
    // A rectangle that goes back to its start before closing: the close adds nothing.
    auto back = Segments(Stroke({{0, 0, M}, {100, 0, L}, {100, 50, L}, {0, 50, L}, {0, 0, L | C}}));
    EXPECT_EQ(back.size(), 4u);
    // Two closed rectangles in one path: the second closes onto its own start.
    std::vector<TPPathPoint> two = {{0, 0, M},  {50, 0, L}, {50, 20, L}, {0, 20, L | C},
                                    {60, 0, M}, {90, 0, L}, {90, 20, L}, {60, 20, L | C}};
    // If the second figure closed onto the path's first point, its last side would run from (60,
    // 20) to (0, 0). That is a slanted stroke, which would drop the whole path and leave no
    // segments at all.
    auto both = Segments(Stroke(two));
    ASSERT_EQ(both.size(), 8u);
    EXPECT_EQ(both[7].x1, 60);
    EXPECT_EQ(both[7].y1, 0);
    EXPECT_EQ(both[7].y2, 20);
}

TEST(RulingNormalize, MergesCollinearPiecesAndSnapsEnds) {
    std::vector<RulingSegment> s = {Seg(0, 10, 50, 10), Seg(49.8f, 10.4f, 100, 10.4f)};
    // The pieces lie 0.4 apart and overlap between 49.8 and 50. The merged rule takes the mean
    // position, (10 + 10.4) / 2 = 10.2, and the union of both spans.
    NormalizeSegments(s);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_FLOAT_EQ(s[0].y1, 10.2f);
    EXPECT_EQ(s[0].x1, 0);
    EXPECT_EQ(s[0].x2, 100);

    // Ends within 2.0 of a crossing rule move onto it.
    std::vector<RulingSegment> t = {Seg(1.5f, 0, 98.5f, 0), Seg(0, 1, 0, 49),
                                    Seg(100, -1.9f, 100, 50)};
    // The horizontal rule stops 1.5 short at both ends, the left vertical one starts 1 too low,
    // and the right one overshoots by 1.9. Ends are therefore both extended and cut back, as long
    // as the distance stays within 2.0.
    NormalizeSegments(t);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].x1, 0);
    EXPECT_EQ(t[0].x2, 100);
    EXPECT_EQ(t[1].y1, 0);
    EXPECT_EQ(t[1].y2, 49);  // no horizontal rule near 49
    EXPECT_EQ(t[2].y1, 0);

    // Segments 0.6 apart stay two.
    std::vector<RulingSegment> u = {Seg(0, 10, 50, 10), Seg(0, 10.6f, 50, 10.6f)};
    NormalizeSegments(u);
    EXPECT_EQ(u.size(), 2u);
}

// The merge as first written: after every merge the scan starts over from the beginning.
void MergeRestarting(std::vector<RulingSegment>& s) {
    for (bool merged = true; merged;) {
        // A merged segment is longer and may lie elsewhere, so it can now reach an earlier one
        // that was turned down before; hence the restart. Each merge removes one segment, so the
        // loop ends.
        merged = false;
        for (size_t i = 0; i < s.size() && !merged; ++i) {
            for (size_t j = i + 1; j < s.size(); ++j) {
                if (SegmentsMergeable(s[i], s[j])) {
                    // The result takes the place of the earlier segment and the rest keep their
                    // order. That order decides what merges next, so a faster version has to
                    // reproduce it exactly.
                    s[i] = MergeTwoSegments(s[i], s[j]);
                    s.erase(s.begin() + static_cast<long>(j));
                    merged = true;
                    // The erase has shifted the indexes behind j, so the inner loop is left at
                    // once and the merged flag ends the outer one.
                    break;
                }
            }
        }
    }
}

TEST(RulingNormalize, FastMergeGivesTheRestartingScansResult) {
    // A fixed seed makes a failing round repeatable. The engine's numbers are the same everywhere,
    // but the distributions may give other values with another standard library.
    std::mt19937 rng(20261231);
    int merges = 0;
    for (int round = 0; round < 400; ++round) {
        // Rules on a coarse lattice, so that many pairs merge and merges cascade.
        std::uniform_int_distribution<int> count(2, 80), lane(0, 12), start(0, 40), len(1, 12);
        std::bernoulli_distribution vertical(0.4), sorted(0.5);
        std::vector<RulingSegment> s;
        const int n = count(rng);
        for (int k = 0; k < n; ++k) {
            // Lanes lie 0.3 apart, closer than the 0.4 that merged in the test above, while every
            // second lane is 0.6 away, which did not merge. A merge moves the rule to the mean
            // position and so changes which others it can reach.
            const float c = lane(rng) * 0.3f;
            const float a = start(rng) * 0.7f;
            const float b = a + len(rng) * 0.45f;
            s.push_back(vertical(rng) ? Seg(c, a, c, b) : Seg(a, c, b, c));
            // Gives each segment a colour of its own, so that two with equal coordinates stay
            // distinct.
            s.back().color = static_cast<uint32_t>(k);
        }
        // About half of the rounds are sorted and the others stay shuffled, because both merges
        // must agree for either kind of input.
        if (sorted(rng)) std::sort(s.begin(), s.end(), SegmentOrder);
        std::vector<RulingSegment> fast = s, slow = s;
        MergeSegments(fast);
        MergeRestarting(slow);
        ASSERT_EQ(fast, slow) << "round " << round;
        // A merge turns two segments into one, so the loss in size is the number of merges.
        merges += static_cast<int>(s.size() - slow.size());
    }
    EXPECT_GT(merges, 1000);  // the inputs did exercise cascades of merges
}

TEST(RulingTables, ClosedRectangleIsATableOfOneCell) {
    auto block = Detect({Box(10, 20, 110, 70)});
    EXPECT_EQ(block.segments.size(), 4u);
    ASSERT_EQ(block.tableCount, 1);
    ASSERT_EQ(block.tables[0].cells.size(), 1u);
    EXPECT_EQ(block.tables[0].cells[0].rect, CCA_GRect(10, 20, 110, 70));
    std::vector<CCA_GRect> rects;
    GetRulingTableRects(block, rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], CCA_GRect(10, 20, 110, 70));
    // The frame was complete: nothing was added to the remaining segments.
    EXPECT_EQ(block.remainingSegments.size(), 4u);
}

TEST(RulingTables, GridWithOneMergedCell) {
    // 3 x 3 cells; the rule between the first two cells of the top row is missing.
    std::vector<TPPathData> paths;
    const std::vector<float> xs = {10, 50, 90, 130}, ys = {20, 30, 40, 50};
    for (float y : ys)
        paths.push_back(Line(10, y, 130, y));
    paths.push_back(Line(10, 20, 10, 50));
    paths.push_back(Line(50, 30, 50, 50));
    paths.push_back(Line(90, 20, 90, 50));
    paths.push_back(Line(130, 20, 130, 50));
    auto block = Detect(paths);
    ASSERT_EQ(block.tableCount, 1);
    const RulingTable& t = block.tables[0];
    EXPECT_EQ(t.columnEdges, xs);
    EXPECT_EQ(t.rowEdges, ys);
    // Nine grid cells less one: the rule at x = 50 starts only at y = 30, so the first two cells
    // of the top row become one from 10 to 90. It covers columns 0 to 1, and the cell in column 2
    // follows at index 1.
    ASSERT_EQ(t.cells.size(), 8u);
    EXPECT_EQ(t.cells[0].rect, CCA_GRect(10, 20, 90, 30));
    EXPECT_EQ(t.cells[0].firstColumn, 0);
    EXPECT_EQ(t.cells[0].lastColumn, 1);
    EXPECT_EQ(t.cells[1].rect, CCA_GRect(90, 20, 130, 30));
    EXPECT_EQ(t.cells[7].rect, CCA_GRect(90, 40, 130, 50));
    ASSERT_EQ(t.cellRects.size(), 8u);
    // Each cell must be strictly less than the next, which rules out equal entries as well as a
    // wrong order.
    for (size_t i = 1; i < t.cells.size(); ++i)
        EXPECT_TRUE(CellIndexLess(t.cells[i - 1], t.cells[i]));
    // The cells tile the frame.
    double area = 0;
    for (const CCA_GRect& r : t.cellRects)
        area += double(r.Width()) * r.Height();
    // The coordinates are small whole numbers, so the sum of 3600 carries no rounding and can be
    // compared without a tolerance.
    EXPECT_DOUBLE_EQ(area, 120.0 * 30.0);
}

TEST(RulingTables, CellSpanningRowsWhereAHorizontalRuleIsMissing) {
    std::vector<TPPathData> paths = {Line(0, 0, 80, 0), Line(40, 10, 80, 10), Line(0, 20, 80, 20),
                                     Line(0, 0, 0, 20), Line(40, 0, 40, 20),  Line(80, 0, 80, 20)};
    auto block = Detect(paths);
    ASSERT_EQ(block.tableCount, 1);
    // The rule at y = 10 runs only from 40 to 80, so the left cell spans both rows. Cells are
    // listed by their first row and column, which puts this tall cell ahead of the two on its
    // right.
    const auto& cells = block.tables[0].cells;
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].rect, CCA_GRect(0, 0, 40, 20));
    EXPECT_EQ(cells[1].rect, CCA_GRect(40, 0, 80, 10));
    EXPECT_EQ(cells[2].rect, CCA_GRect(40, 10, 80, 20));
}

TEST(RulingTables, RuleDrawnAsThinFilledRectangle) {
    // A 2 x 2 grid whose middle horizontal rule is a 0.4 mm filled bar.
    std::vector<TPPathData> paths = {Line(0, 0, 100, 0),   Bar(0, 19.8f, 100, 20.2f),
                                     Line(0, 40, 100, 40), Line(0, 0, 0, 40),
                                     Line(50, 0, 50, 40),  Line(100, 0, 100, 40)};
    auto block = Detect(paths);
    ASSERT_EQ(block.tableCount, 1);
    ASSERT_EQ(block.tables[0].cells.size(), 4u);
    // The middle edge is the bar's centre line, halfway between 19.8 and 20.2. The comparison is
    // exact, so the mean has to come out as 20.
    EXPECT_EQ(block.tables[0].rowEdges, (std::vector<float>{0, 20, 40}));
}

TEST(RulingTables, MissingTopBorderIsCompleted) {
    std::vector<TPPathData> paths = {Line(0, 30, 100, 30), Line(0, 60, 100, 60), Line(0, 0, 0, 60),
                                     Line(100, 0, 100, 60)};
    auto block = Detect(paths);
    ASSERT_EQ(block.remainingSegments.size(), 5u);
    // The added border follows the four drawn rules. It lies at y = 0, where both vertical rules
    // begin, and spans 0 to 100, which closes the upper row from 0 to 30 and gives the second
    // cell.
    const RulingSegment& added = block.remainingSegments[4];
    EXPECT_EQ(added, (RulingSegment{0, 0, 100, 0, 0, 1.0f, 0}));
    ASSERT_EQ(block.tableCount, 1);
    EXPECT_EQ(block.tables[0].cells.size(), 2u);
}

TEST(RulingTables, OnlyHorizontalRulesGiveNoTable) {
    auto block = Detect({Line(0, 10, 100, 10), Line(0, 20, 100, 20)});
    EXPECT_EQ(block.tableCount, 0);
    // Two drawn rules and two added ones. The added ones have no length and sit at the origin, so
    // a reader of remainingSegments must be ready for such entries.
    ASSERT_EQ(block.remainingSegments.size(), 4u);
    EXPECT_EQ(block.remainingSegments[2], (RulingSegment{0, 0, 0, 0, 0, 1.0f, 0}));
    EXPECT_EQ(block.remainingSegments[3], (RulingSegment{0, 0, 0, 0, 0, 1.0f, 0}));
}

TEST(RulingTables, TablesSideBySideAndStacked) {
    std::vector<TPPathData> paths = Grid({0, 30, 60}, {0, 20, 40});
    for (TPPathData& p : Grid({100, 150}, {0, 10, 20, 30}))
        paths.push_back(p);
    auto side = Detect(paths);
    ASSERT_EQ(side.tableCount, 2);
    std::vector<CCA_GRect> rects;
    GetRulingTableRects(side, rects);
    ASSERT_EQ(rects.size(), 2u);
    // Sorting first keeps the checks free of the order in which the tables are found.
    std::sort(rects.begin(), rects.end(), [](auto& a, auto& b) { return a.left < b.left; });
    EXPECT_EQ(rects[0], CCA_GRect(0, 0, 60, 40));
    EXPECT_EQ(rects[1], CCA_GRect(100, 0, 150, 30));

    // Two tables one above the other whose left edge is one long rule.
    std::vector<TPPathData> stacked = {
        Line(0, 0, 0, 100),  Line(0, 0, 80, 0),   Line(0, 40, 80, 40),   Line(80, 0, 80, 40),
        Line(40, 0, 40, 40), Line(0, 60, 80, 60), Line(0, 100, 80, 100), Line(80, 60, 80, 100)};
    // Between y = 40 and y = 60 only the left rule runs on, and the right side consists of two
    // pieces 20 apart. One shared edge must not join the two frames into one table.
    auto block = Detect(stacked);
    ASSERT_EQ(block.tableCount, 2);
    rects.clear();
    GetRulingTableRects(block, rects);
    std::sort(rects.begin(), rects.end(), [](auto& a, auto& b) { return a.top < b.top; });
    EXPECT_EQ(rects[0], CCA_GRect(0, 0, 80, 40));
    EXPECT_EQ(rects[1], CCA_GRect(0, 60, 80, 100));
}

// The cells of a table never overlap and together cover its grid.
void ExpectCellsTileTheGrid(const RulingTable& t) {
    ASSERT_GE(t.columnEdges.size(), 2u);
    ASSERT_GE(t.rowEdges.size(), 2u);
    const double gridArea = (double(t.columnEdges.back()) - t.columnEdges.front()) *
                            (double(t.rowEdges.back()) - t.rowEdges.front());
    double area = 0;
    for (size_t i = 0; i < t.cells.size(); ++i) {
        const RulingCell& c = t.cells[i];
        EXPECT_EQ(c.rect.left, t.columnEdges[static_cast<size_t>(c.firstColumn)]);
        // Column and row indexes are inclusive, so the far edge is one past the last index. With
        // edges 10, 50, 90, 130, a cell over columns 0 to 1 ends at edge 2, which is 90.
        EXPECT_EQ(c.rect.right, t.columnEdges[static_cast<size_t>(c.lastColumn) + 1]);
        EXPECT_EQ(c.rect.top, t.rowEdges[static_cast<size_t>(c.firstRow)]);
        EXPECT_EQ(c.rect.bottom, t.rowEdges[static_cast<size_t>(c.lastRow) + 1]);
        area += double(c.rect.Width()) * c.rect.Height();
        for (size_t j = i + 1; j < t.cells.size(); ++j) {
            const RulingCell& d = t.cells[j];
            // Since the ranges are inclusive, two cells are apart only if one ends strictly before
            // the other begins, in rows or in columns.
            const bool apart = c.lastRow < d.firstRow || d.lastRow < c.firstRow ||
                               c.lastColumn < d.firstColumn || d.lastColumn < c.firstColumn;
            EXPECT_TRUE(apart) << "cells " << i << " and " << j << " overlap";
        }
    }
    // Cells that do not overlap and whose areas add up to that of the grid leave no gap; neither
    // check is enough alone. The tolerance grows with the grid because the edges are floats.
    EXPECT_NEAR(area, gridArea, gridArea * 1e-5);
}

TEST(RulingTables, GridsWithMissingSeparatorsAreTiledByTheirCells) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // Each direction gets 2 to 7 edges. Steps are at least 3, more than the 2.0 within which
        // ends are moved onto a crossing rule, so neighbouring edges stay separate.
        std::uniform_int_distribution<int> edges(2, 7), step(3, 30);
        std::bernoulli_distribution drawn(0.7);
        std::vector<float> xs = {10}, ys = {10};
        for (int i = edges(rng); i > 1; --i)
            xs.push_back(xs.back() + float(step(rng)));
        for (int i = edges(rng); i > 1; --i)
            ys.push_back(ys.back() + float(step(rng)));
        // The four outer sides are drawn in full in every round; only separators inside the frame
        // may be missing.
        std::vector<TPPathData> paths = {Line(xs.front(), ys.front(), xs.back(), ys.front()),
                                         Line(xs.front(), ys.back(), xs.back(), ys.back()),
                                         Line(xs.front(), ys.front(), xs.front(), ys.back()),
                                         Line(xs.back(), ys.front(), xs.back(), ys.back())};
        bool all = true;
        // Inner rules are drawn in pieces one cell long, so a complete rule appears only when
        // pieces meeting end to end are joined. The tests written as j + 1 < size also keep the
        // unsigned count from wrapping.
        for (size_t j = 1; j + 1 < xs.size(); ++j)
            for (size_t k = 0; k + 1 < ys.size(); ++k)
                if (drawn(rng))
                    paths.push_back(Line(xs[j], ys[k], xs[j], ys[k + 1]));
                else
                    all = false;
        for (size_t k = 1; k + 1 < ys.size(); ++k)
            for (size_t j = 0; j + 1 < xs.size(); ++j)
                if (drawn(rng))
                    paths.push_back(Line(xs[j], ys[k], xs[j + 1], ys[k]));
                else
                    all = false;
        auto block = Detect(paths);
        const CCA_GRect frame(xs.front(), ys.front(), xs.back(), ys.back());
        ASSERT_GE(block.tableCount, 1) << "round " << round;
        std::vector<CCA_GRect> rects;
        GetRulingTableRects(block, rects);
        for (const RulingTable& t : block.tables)
            ExpectCellsTileTheGrid(t);
        for (const CCA_GRect& r : rects)
            EXPECT_TRUE(frame.Contains(r)) << "round " << round;
        // Either the frame with its cells, or (when the rules inside never cut the frame)
        // the tables those rules close off inside it.
        if (rects[0] == frame) {
            EXPECT_EQ(block.tableCount, 1);
        }
        // With no separator left out the result is fully known: one table, the whole frame and
        // every grid cell. A grid with two edges each way has no separators and counts as complete
        // too.
        if (all) {
            ASSERT_EQ(block.tableCount, 1);
            EXPECT_EQ(rects[0], frame);
            EXPECT_EQ(block.tables[0].cells.size(), (xs.size() - 1) * (ys.size() - 1));
        }
    }
}

TEST(RulingTables, TableInsideAFrameItDoesNotTouch) {
    std::vector<TPPathData> paths = {Box(0, 0, 200, 150)};
    for (const TPPathData& p : Grid({20, 60, 100}, {30, 40, 50, 60}))
        paths.push_back(p);
    auto block = Detect(paths);
    // A closed box alone is a table of one cell, as tested above. Here the rules inside never
    // reach it, and only the inner grid is reported, with two columns by three rows making six
    // cells.
    ASSERT_EQ(block.tableCount, 1);
    std::vector<CCA_GRect> rects;
    GetRulingTableRects(block, rects);
    EXPECT_EQ(rects[0], CCA_GRect(20, 30, 100, 60));
    EXPECT_EQ(block.tables[0].cells.size(), 6u);
}

TEST(RulingTables, ScatteredRulesEndAndGiveTiledTables) {
    std::mt19937 rng(11);
    for (int round = 0; round < 4; ++round) {
        std::uniform_real_distribution<float> pos(0, 200), len(2, 120);
        std::bernoulli_distribution vertical(0.5);
        std::vector<TPPathData> paths;
        // Stays below the 1005 segments for which the next test expects no tables. Nothing is
        // assumed about how many tables arise, only that each one found is tiled by its cells.
        for (int i = 0; i < 900; ++i) {
            const float x = pos(rng), y = pos(rng), l = len(rng);
            paths.push_back(vertical(rng) ? Line(x, y, x, y + l) : Line(x, y, x + l, y));
        }
        auto block = Detect(paths);
        EXPECT_EQ(block.tableCount, static_cast<int>(block.tables.size()));
        for (const RulingTable& t : block.tables)
            ExpectCellsTileTheGrid(t);
    }
}

TEST(RulingTables, TooManySegmentsGiveNoTablesAndSaySo) {
    quire_host::RecordingContext context;
    QVInitQuire(&context);
    // Three vertical and two horizontal rules, which make a proper table by themselves. The 1000
    // rules added next bring the total to 1005.
    std::vector<TPPathData> paths = Grid({0, 50, 100}, {0, 50});
    for (int i = 0; i < 1000; ++i)
        paths.push_back(Line(200, i * 0.3f, 260, i * 0.3f));
    auto block = Detect(paths);
    EXPECT_EQ(block.tableCount, 0);
    EXPECT_TRUE(block.segments.empty());
    // All of them are still there although the added rules lie only 0.3 apart, so the limit takes
    // effect before any merging.
    EXPECT_EQ(block.remainingSegments.size(), 1005u);
    EXPECT_TRUE(context.Logged("TextPage: 1005 ruling segments: the page gets no ruled tables"));
    QVUninitQuire();
    g_Logger = nullptr;  // the context is about to go
    g_ApiContext = nullptr;
}

TEST(RulingTables, PageHandsOutACopyOfItsBlock) {
    CPB_TextPage page;
    // Without a block and without a target the call has to return quietly.
    page.GetRulingTables(nullptr);
    RulingTableBlock out;
    page.GetRulingTables(&out);  // no block yet: untouched
    EXPECT_EQ(out.tableCount, 0);
    page.rulingBlock = std::make_unique<RulingTableBlock>(Detect({Box(0, 0, 50, 50)}));
    page.GetRulingTables(&out);
    EXPECT_EQ(out.tableCount, 1);
    // The page still holds its block after handing it out, so the two can be compared.
    EXPECT_EQ(out.tables[0].cellRects, page.rulingBlock->tables[0].cellRects);
}

}  // namespace
