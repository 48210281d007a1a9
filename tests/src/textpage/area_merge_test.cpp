/*
 * Checks how text lines are gathered into edge groups, aligned columns and merged areas, using
 * hand-placed rectangles given as left, top, right, bottom with y growing downwards. Lines and
 * areas are built through a CharStore, and the page supplies the ruled tables or the area list.
 * The merging calls rewrite the list in place, so an index used before a call can name a different
 * area after it. Most results are compared through AreaTexts, which shows membership and order at
 * once.
 */
#include "src/textpage/area_merge.h"

#include <gtest/gtest.h>

#include "src/textpage/aligned_column.h"
#include "tests/src/textpage/tp_fixtures.h"

namespace {

using namespace quire;
using tp_test::CharStore;

// The bar marks a line boundary: "a|b" is one area of two lines, while {"a", "b"} is two areas. An
// area without lines yields an empty string instead of being skipped, so a kept empty area stays
// visible in the expectation.
std::vector<std::u16string> AreaTexts(const TPAreaList& areas) {
    std::vector<std::u16string> texts;
    for (const auto& area : areas) {
        std::u16string t;
        for (int i = 0; i < area->GetLineCount(); ++i) {
            if (i) t += u'|';
            t += area->GetLine(i)->GetText();
        }
        texts.push_back(t);
    }
    return texts;
}

TEST(LineGroups, RightEdgesGrowAGroupOnlyRightwards) {
    CharStore store;
    // Character size 3: edges 100, 100.5, 101 form one group keyed 101.
    auto a = store.LineIn(u"aaa", {91, 0, 100, 4});
    auto b = store.LineIn(u"bbb", {91.5f, 5, 100.5f, 9});
    auto c = store.LineIn(u"ccc", {92, 10, 101, 14});
    std::vector<LineGroup> groups;
    // Order matters: each line's right edge lies beyond the key left by the one before, so the key
    // moves 100, 100.5, 101. The groups receive raw pointers; a, b and c keep owning the lines.
    for (CPB_TextLine* l : {a.get(), b.get(), c.get()})
        GroupLinesByRightEdge(groups, l);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].key, 101);
    EXPECT_EQ(groups[0].lines.size(), 3u);
    // The same right edge twice: two groups.
    std::vector<LineGroup> same;
    auto d = store.LineIn(u"ddd", {91, 20, 100, 24});
    // An edge equal to the key does not extend the group, so the second line at 100 opens its own.
    GroupLinesByRightEdge(same, a.get());
    GroupLinesByRightEdge(same, d.get());
    EXPECT_EQ(same.size(), 2u);
}

TEST(AlignedColumn, FourStackedLinesAlignedOnBothEdges) {
    CharStore store;
    // step runs from top to top and each line is 3 high, so the gap is step - 3. drift moves both
    // edges of a line together, keeping its width at 12.
    auto column = [&](float step, float drift) {
        auto area = std::make_unique<CPB_TextArea>();
        for (int i = 0; i < 4; ++i) {
            const float d = drift * static_cast<float>(i);
            area->AddLine(store.LineIn(u"1234", {20 + d, 10 + step * i, 32 + d, 13 + step * i}));
        }
        // A wide line of body text beside the column.
        area->AddLine(store.LineIn(u"body text beside", {40, 10, 100, 13}));
        return area;
    };
    float position = -1;
    // Edges drift 0.1 each line (char size 3), lines 3.5 apart (gap 0.5 < 3).
    auto aligned = column(3.5f, 0.1f);
    EXPECT_TRUE(FindAlignedColumn(*aligned, position));
    // The fourth line's right edge is 32 + 3 * 0.1 = 32.3, and the position reported lies 0.3
    // beyond it.
    EXPECT_FLOAT_EQ(position, 32.3f + 0.3f);

    // Aligned, but stacked more than a character size apart.
    position = -1;
    // The gap is 6.5 - 3 = 3.5, just over the character size of 3. A failed search must leave
    // position untouched, hence the reset to -1 beforehand.
    auto spaced = column(6.5f, 0);
    EXPECT_FALSE(FindAlignedColumn(*spaced, position));
    EXPECT_EQ(position, -1);

    // Three lines only.
    auto three = std::make_unique<CPB_TextArea>();
    // The edges are identical and the gap is again 0.5, so neither alignment nor spacing accounts
    // for the refusal.
    for (int i = 0; i < 3; ++i)
        three->AddLine(store.LineIn(u"1234", {20, 10.0f + 3.5f * i, 32, 13.0f + 3.5f * i}));
    EXPECT_FALSE(FindAlignedColumn(*three, position));
}

TEST(AreaMerge, RegroupAroundTheTableBand) {
    CharStore store;
    CPB_TextPage page;
    page.rulingBlock = std::make_unique<RulingTableBlock>();
    RulingTable table;
    // Together the two cells span y 100 to 150, the band that the areas below are sorted against.
    table.cellRects = {CCA_GRect(10, 100, 100, 120), CCA_GRect(10, 120, 100, 150)};
    page.rulingBlock->tables.push_back(table);

    TPAreaList areas;
    areas.push_back(store.Area(u"above one", {10, 20, 100, 25}));
    areas.push_back(store.Area(u"in table", {12, 102, 90, 106}));
    areas.push_back(store.Area(u"above two", {10, 40, 100, 45}));
    areas.push_back(store.Area(u"below", {10, 160, 100, 165}));
    areas.push_back(store.Area(u"straddling", {10, 95, 100, 101}));
    // Marks "above two" before the call; afterwards index 2 is the merged area.
    areas[2]->kind = TP_AREA_TWO_COLUMN;
    RegroupAreasAroundTables(page, areas);
    // Areas touching the band come first, unmerged and in list order; "straddling" counts because
    // its 95 to 101 crosses the top at 100. Those above and those below then follow as one area
    // each.
    EXPECT_EQ(AreaTexts(areas), (std::vector<std::u16string>{u"in table", u"straddling",
                                                             u"above one|above two", u"below"}));
    EXPECT_EQ(areas[2]->kind, TP_AREA_BODY);  // merged areas start afresh
    EXPECT_EQ(areas[2]->rect, CCA_GRect(10, 20, 100, 45));

    // Everything within the band: nothing changes.
    TPAreaList inside;
    inside.push_back(store.Area(u"a", {12, 102, 20, 106}));
    inside.push_back(store.Area(u"b", {12, 130, 20, 134}));
    CPB_TextArea* first = inside[0].get();
    RegroupAreasAroundTables(page, inside);
    ASSERT_EQ(inside.size(), 2u);
    // The same pointer shows that the area was kept, not rebuilt with equal text.
    EXPECT_EQ(inside[0].get(), first);

    // No ruled table: one area; nothing at all: no area.
    CPB_TextPage plain;
    RegroupAreasAroundTables(plain, areas);
    // Lines follow the list order left by the first regrouping, not their height on the page.
    EXPECT_EQ(AreaTexts(areas),
              (std::vector<std::u16string>{u"in table|straddling|above one|above two|below"}));
    TPAreaList empty;
    empty.push_back(std::make_unique<CPB_TextArea>());
    RegroupAreasAroundTables(plain, empty);
    EXPECT_TRUE(empty.empty());
}

TEST(AreaMerge, SingleCharacterAreasJoinTheirNeighbour) {
    CharStore store;
    CPB_TextPage page;
    auto& areas = page.areas;
    areas.push_back(store.Area(u"1", {10, 10, 12, 14}));
    areas.push_back(store.Area(u"2", {15, 10, 17, 14}));  // 3 mm after: merge
    areas.push_back(store.Area(u"3", {30, 10, 32, 14}));
    areas.push_back(store.Area(u"4", {41, 10, 43, 14}));  // 9 mm after: stays apart
    areas.push_back(std::make_unique<CPB_TextArea>());    // empty, not last: removed
    areas.push_back(store.Area(u"two chars", {10, 30, 40, 34}));
    areas.push_back(store.Area(u"5", {10, 50, 12, 54}));
    areas.push_back(std::make_unique<CPB_TextArea>());  // empty and last: kept
    // Set on the area that gets absorbed, to show that its kind does not pass to the result.
    areas[1]->kind = TP_AREA_TABLE_CELL;
    MergeSingleLineAreas(page);
    EXPECT_EQ(AreaTexts(areas),
              (std::vector<std::u16string>{u"1|2", u"3", u"4", u"two chars", u"5", u""}));
    EXPECT_EQ(areas[0]->kind, TP_AREA_BODY);
    EXPECT_EQ(areas[0]->rect, CCA_GRect(10, 10, 17, 14));

    // Vertical pairs merge along y; different directions never do.
    CPB_TextPage vertical;
    auto v1 = store.Area(u"a", {10, 10, 14, 12});
    auto v2 = store.Area(u"b", {10, 15, 14, 17});
    auto h = store.Area(u"c", {10, 18, 14, 20});
    // Directions are set before the moves below, which leave v1 and v2 null. "c" is only 1 mm
    // below "b", nearer than "b" is to "a", so direction alone keeps it apart.
    v1->lines[0]->direction = 90;
    v2->lines[0]->direction = 90;
    vertical.areas.push_back(std::move(v1));
    vertical.areas.push_back(std::move(v2));
    vertical.areas.push_back(std::move(h));
    MergeSingleLineAreas(vertical);
    EXPECT_EQ(AreaTexts(vertical.areas), (std::vector<std::u16string>{u"a|b", u"c"}));
}

TEST(AreaMerge, MergeIntoOneEmptiesTheList) {
    CharStore store;
    TPAreaList areas;
    areas.push_back(store.Area(u"x", {0, 0, 1, 1}));
    areas.push_back(std::make_unique<CPB_TextArea>());
    areas[0]->lines[0]->kind = TP_LINE_HEADER;
    auto one = MergeAreasIntoOne(areas);
    EXPECT_TRUE(areas.empty());
    ASSERT_NE(one, nullptr);
    // The line's own kind survives the merge, unlike the kind of an area.
    EXPECT_EQ(one->GetLine(0)->kind, TP_LINE_HEADER);
    // The list was emptied by the first call, so a second one has nothing to return.
    EXPECT_EQ(MergeAreasIntoOne(areas), nullptr);
}

}  // namespace
