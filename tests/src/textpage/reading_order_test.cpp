/*
 * Checks how text lines are ordered inside an area and how areas are ordered on a page, using
 * made-up rectangles whose expected sequence can be worked out by hand. The tests build lines or
 * areas through a CharStore, run an ordering function and compare the texts or pointers that come
 * out. Lines go through OrderLinesInArea; areas go either through OrderAreasForReading, which
 * takes the whole page, or through CutAreasIntoBands and CutBandIntoColumns on their own. The page
 * object carries the inputs that change the outcome, namely the ruled cells and the right to left
 * flag.
 */
#include "src/textpage/reading_order.h"

#include <gtest/gtest.h>

#include "tests/src/textpage/tp_fixtures.h"

namespace {

using namespace quire;
using tp_test::CharStore;

std::vector<std::u16string> LineTexts(const CPB_TextArea& area) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < area.GetLineCount(); ++i)
        texts.push_back(area.GetLine(i)->GetText());
    return texts;
}

std::vector<std::u16string> FirstLines(const TPAreaList& areas) {
    std::vector<std::u16string> texts;
    for (const auto& area : areas)
        texts.push_back(area->GetLine(0)->GetText());
    return texts;
}

TEST(LineOrder, RowsTopToBottomEachLeftToRight) {
    CharStore store;
    CPB_TextArea area;
    area.AddLine(store.LineIn(u"c", {60, 20, 70, 25}));
    area.AddLine(store.LineIn(u"b", {40, 10, 50, 15}));
    area.AddLine(store.LineIn(u"d", {10, 22, 20, 27}));  // shares 3 of 5 mm with "c": its row
    // Spans 11 to 16 against 10 to 15 for "b": 4 of 5 mm are shared, so both form one row and the
    // left edge puts "a" first although "b" starts higher.
    area.AddLine(store.LineIn(u"a", {10, 11, 20, 16}));
    // Shares 1 mm with "d": a tightly set line below, a row of its own.
    area.AddLine(store.LineIn(u"e", {30, 26, 40, 31}));
    area.rect = CCA_GRect(-5, -5, 500, 500);  // rebuilt from the lines
    OrderLinesInArea(area, false);
    EXPECT_EQ(LineTexts(area), (std::vector<std::u16string>{u"a", u"b", u"d", u"c", u"e"}));
    // The union of the lines: left 10 from "a" and "d", top 10 from "b", right 70 from "c", bottom
    // 31 from "e".
    EXPECT_EQ(area.rect, CCA_GRect(10, 10, 70, 31));

    // With no lines there is nothing to rebuild from, so the rectangle must survive the call.
    CPB_TextArea empty;
    empty.rect = CCA_GRect(1, 2, 3, 4);
    OrderLinesInArea(empty, false);
    EXPECT_EQ(empty.rect, CCA_GRect(1, 2, 3, 4));
}

TEST(LineOrder, VerticalColumnsFollowTheReadingDirection) {
    CharStore store;
    auto fill = [&](CPB_TextArea& area) {
        // Three columns, two lines each, given out of order.
        const struct {
            const char16_t* text;
            CCA_GRect rect;
        } lines[] = {{u"m2", {50, 60, 55, 90}}, {u"l1", {10, 10, 15, 50}},
                     {u"r1", {90, 10, 95, 50}}, {u"m1", {50.5f, 10, 55, 50}},
                     {u"r2", {90, 60, 94, 80}}, {u"l2", {11, 60, 15, 80}}};
        // Left edges inside a column differ a little: "m1" starts at 50.5 and "m2" at 50. Sorting
        // by left edge alone would put "m2" first, so the lines have to be grouped into columns
        // before they are sorted by height.
        for (const auto& l : lines) {
            auto line = store.LineIn(l.text, l.rect);
            line->direction = 90;
            area.AddLine(std::move(line));
        }
    };
    // Ordering rearranges the lines in place, so each direction gets an area of its own with the
    // same shuffled input.
    CPB_TextArea rtl, ltr;
    fill(rtl);
    fill(ltr);
    OrderLinesInArea(rtl, true);
    // The direction turns round the sequence of the columns only; inside a column the lines still
    // run from top to bottom.
    EXPECT_EQ(LineTexts(rtl),
              (std::vector<std::u16string>{u"r1", u"r2", u"m1", u"m2", u"l1", u"l2"}));
    OrderLinesInArea(ltr, false);
    EXPECT_EQ(LineTexts(ltr),
              (std::vector<std::u16string>{u"l1", u"l2", u"m1", u"m2", u"r1", u"r2"}));
}

// A title across the page, two columns of body text under it, a footnote across the page.
struct TwoColumnPage {
    // Declared ahead of areas, so it is destroyed after them.
    CharStore store;
    TPAreaList areas;
    TwoColumnPage() {
        auto add = [&](const char16_t* text, CCA_GRect first, int lines) {
            auto area = std::make_unique<CPB_TextArea>();
            for (int i = 0; i < lines; ++i) {
                CCA_GRect r = first;
                // Lines follow at a pitch of 6. "left top" with 7 lines runs from 40 to 80 and
                // "right top" with 6 lines from 40 to 74, so the two columns break at different
                // heights.
                r.Offset(0, 6.0f * i);
                area->AddLine(store.LineIn(text, r));
            }
            areas.push_back(std::move(area));
        };
        add(u"right top", {110, 40, 190, 44}, 6);
        add(u"footnote text", {20, 200, 190, 204}, 2);
        add(u"left bottom", {20, 90, 100, 94}, 8);
        add(u"Title of page", {20, 20, 190, 26}, 1);
        add(u"left top", {20, 40, 100, 44}, 7);
        add(u"right bottom", {110, 80, 190, 84}, 10);
        add(u"p.3", {100, 280, 106, 284}, 1);  // too short to count
    }
};

TEST(AreaOrder, TwoColumnRegionReadsColumnByColumn) {
    TwoColumnPage p;
    CPB_TextPage page;
    OrderAreasForReading(page, p.areas);
    EXPECT_EQ(FirstLines(p.areas), (std::vector<std::u16string>{
                                       u"Title of page", u"left top", u"left bottom", u"right top",
                                       u"right bottom", u"footnote text", u"p.3"}));
    // Positions 1 to 4 now hold the four column areas. The title and the footnote span both
    // columns and stay body areas.
    for (size_t i = 1; i <= 4; ++i)
        EXPECT_EQ(p.areas[i]->kind, TP_AREA_TWO_COLUMN) << i;
    EXPECT_EQ(p.areas[0]->kind, TP_AREA_BODY);
    EXPECT_EQ(p.areas[5]->kind, TP_AREA_BODY);
}

TEST(AreaOrder, ColumnsStartingInsideARuledCellAreCutIntoBands) {
    TwoColumnPage p;
    CPB_TextPage page;
    page.cellRects.push_back(CCA_GRect(10, 35, 195, 120));  // holds the columns' tops
    // "left top" ends at 80, exactly where "right bottom" starts, so a cut at 80 parts the two
    // tops from the rest.
    OrderAreasForReading(page, p.areas);
    for (const auto& area : p.areas)
        EXPECT_NE(area->kind, TP_AREA_TWO_COLUMN);
    // Bands instead: the columns' tops side by side, then the rest of both columns.
    EXPECT_EQ(FirstLines(p.areas), (std::vector<std::u16string>{
                                       u"Title of page", u"left top", u"right top", u"left bottom",
                                       u"right bottom", u"footnote text", u"p.3"}));
}

TEST(AreaOrder, ShortSideBySideStretchIsNoRegion) {
    CharStore store;
    TPAreaList areas;
    // Two single lines side by side whose line gap (their own height, 10) is more than half
    // of the stretch they span.
    areas.push_back(store.Area(u"left words", {20, 40, 100, 50}));
    // The pair spans 40 to 51, a stretch of 11; half of it is 5.5, less than the line height of
    // 10.
    areas.push_back(store.Area(u"right words", {110, 41, 190, 51}));
    areas.push_back(store.Area(u"full width text", {20, 60, 190, 66}));
    CPB_TextPage page;
    OrderAreasForReading(page, areas);
    for (const auto& area : areas)
        EXPECT_NE(area->kind, TP_AREA_TWO_COLUMN);
    EXPECT_EQ(FirstLines(areas),
              (std::vector<std::u16string>{u"left words", u"right words", u"full width text"}));
}

TEST(AreaOrder, BandsAndColumnsHonourRightToLeft) {
    CharStore store;
    // Keeps the areas alive in a fixed order while the functions permute a vector of plain
    // pointers, so the comparisons are by identity.
    std::vector<std::unique_ptr<CPB_TextArea>> owned;
    owned.push_back(store.Area(u"a", {10, 10, 30, 20}));
    owned.push_back(store.Area(u"b", {40, 10, 60, 20}));
    owned.push_back(store.Area(u"c", {70, 10, 90, 20}));
    owned.push_back(store.Area(u"d", {10, 30, 90, 40}));  // a band of its own below
    std::vector<CPB_TextArea*> areas = {owned[3].get(), owned[1].get(), owned[2].get(),
                                        owned[0].get()};
    CPB_TextPage page;
    CutAreasIntoBands(page, areas);
    EXPECT_EQ(areas, (std::vector<CPB_TextArea*>{owned[0].get(), owned[1].get(), owned[2].get(),
                                                 owned[3].get()}));
    // The second call starts from the order the first one left, so it shows that the flag alone
    // does not turn that order round.
    page.param.IsRightToLeft = 1;
    CutAreasIntoBands(page, areas);  // areas split off by the pivot keep left to right
    EXPECT_EQ(areas, (std::vector<CPB_TextArea*>{owned[0].get(), owned[1].get(), owned[2].get(),
                                                 owned[3].get()}));

    // Areas that all lie within the tallest one's width are read right to left.
    std::vector<std::unique_ptr<CPB_TextArea>> nested;
    nested.push_back(store.Area(u"tall", {10, 10, 90, 60}));
    nested.push_back(store.Area(u"inner", {50, 20, 80, 30}));
    std::vector<CPB_TextArea*> band = {nested[0].get(), nested[1].get()};
    CutBandIntoColumns(page, band);
    // "inner" starts at 50 and "tall" at 10, so the larger left edge comes first. Going by right
    // edges, "tall" at 90 would have won over 80.
    EXPECT_EQ(band, (std::vector<CPB_TextArea*>{nested[1].get(), nested[0].get()}));
    page.param.IsRightToLeft = 0;
    CutBandIntoColumns(page, band);
    EXPECT_EQ(band, (std::vector<CPB_TextArea*>{nested[0].get(), nested[1].get()}));
}

TEST(AreaOrder, TallPivotSplitsItsBand) {
    CharStore store;
    std::vector<std::unique_ptr<CPB_TextArea>> owned;
    owned.push_back(store.Area(u"side note", {10, 10, 40, 14}));
    owned.push_back(store.Area(u"main", {50, 5, 150, 100}));
    owned.push_back(store.Area(u"right low", {160, 60, 200, 64}));
    owned.push_back(store.Area(u"right high", {160, 20, 200, 24}));
    std::vector<CPB_TextArea*> areas;
    for (auto& a : owned)
        areas.push_back(a.get());
    CPB_TextPage page;
    // "main" is the tallest at 95 and acts as the pivot: "side note" ends at 40, left of its 50,
    // and the other two start at 160, right of its 150. The right side is then ordered again,
    // which puts the area at 20 above the one at 60.
    CutBandIntoColumns(page, areas);
    EXPECT_EQ(areas, (std::vector<CPB_TextArea*>{owned[0].get(), owned[1].get(), owned[3].get(),
                                                 owned[2].get()}));
}

}  // namespace

namespace {

TEST(AreaOrder, StaircaseOfManyAreasIsOrderedWithoutTrouble) {
    // Each area overlaps the next vertically and sits to its right: every cut peels off one
    // area, the deepest the recursion goes.
    quire::CPB_TextPage page;
    tp_test::CharStore store;
    quire::TPAreaList areas;
    // Filled from the last step to the first, the exact reverse of the expected order.
    for (int i = 4999; i >= 0; --i) {
        const float x = 10 + 0.03f * i, y = 10 + 0.05f * i;
        areas.push_back(store.Area(u"step", {x, y, x + 20, y + 4}));
    }
    quire::OrderAreasForReading(page, areas);
    ASSERT_EQ(areas.size(), 5000u);
    // Strictly growing left edges together with the unchanged count prove the full order. The
    // assertion stops at the first wrong pair instead of reporting thousands.
    for (size_t i = 1; i < areas.size(); ++i)
        ASSERT_LT(areas[i - 1]->rect.left, areas[i]->rect.left);
}

}  // namespace
