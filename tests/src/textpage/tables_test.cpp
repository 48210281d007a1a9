// Ruled tables in the text page: table infos from the detector's cells, characters and
// areas held by the cell they lie in, and a page that reads above the table, the table cell
// by cell, then below it; tables found from aligned text lines without rules.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "src/textpage/layout_driver.h"
#include "src/textpage/table_cells.h"
#include "src/textpage/table_infos.h"
#include "src/textpage/table_rebuild.h"
#include "src/textpage/text_tables.h"
#include "tests/src/textpage/tp_fixtures.h"

namespace {

using namespace quire;
using tp_test::Char;
using tp_test::CharStore;

TPPathData Stroke(float x1, float y1, float x2, float y2) {
    TPPathData p;
    p.isStroke = 1;
    p.strokeColor = 0xFF000000u;
    p.lineWidth = 0.2f;
    p.points = {{x1, y1, 0x100}, {x2, y2, 0x200}};
    return p;
}

// Ideographs 4 mm square, 0.5 mm apart, from (left, top).
void Write(CPB_TextPage& page, std::u16string_view text, float left, float top) {
    for (char16_t c : text) {
        page.chars.push_back(Char(c, left, top, left + 4, top + 4));
        left += 4.5f;
    }
}

std::u16string AreaText(const CPB_TextArea& area) {
    std::u16string out;
    for (const auto& line : area.lines)
        out += line->text.str();
    return out;
}

std::u16string CellText(const CPB_TableColumnInfo& cell) {
    std::u16string out;
    for (const CPB_TextArea* area : cell.areas)
        out += AreaText(*area);
    return out;
}

// Row by row, each row's cell texts in order.
std::vector<std::vector<std::u16string>> CellTexts(const CPB_TableInfo& table) {
    std::vector<std::vector<std::u16string>> rows;
    for (int r = 0; r < table.GetChildCount(); ++r) {
        rows.emplace_back();
        const CPB_TableLineInfo* row = table.GetChild(r);
        for (int c = 0; c < row->GetChildCount(); ++c)
            rows.back().push_back(CellText(*row->GetChild(c)));
    }
    return rows;
}

// A ruled table of three rows and three columns whose top row has its two right cells
// merged, text in every cell, a line of text above it and one below. slant moves the bottom
// end of the second column rule that far right.
void FillRuledPage(CPB_TextPage& page, float slant) {
    const float xs[] = {20, 70, 120, 170};
    const float ys[] = {100, 115, 130, 145};
    for (float y : ys)
        page.paths.push_back(Stroke(20, y, 170, y));
    page.paths.push_back(Stroke(20, 100, 20, 145));
    page.paths.push_back(Stroke(70, 100, 70 + slant, 145));
    page.paths.push_back(Stroke(120, 115, 120, 145));  // none between the merged cells
    page.paths.push_back(Stroke(170, 100, 170, 145));
    Write(page, u"表格上方的说明文字", 30, 60);
    const std::u16string cells[3][3] = {
        {u"甲一", u"合并格", u""}, {u"乙一", u"乙二", u"乙三"}, {u"丙一", u"丙二", u"丙三"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!cells[r][c].empty()) Write(page, cells[r][c], xs[c] + 3, ys[r] + 5);
    Write(page, u"表格下方的落款文字", 30, 180);
}

TEST(RuledTable, CellsHoldTheirTextAndThePageReadsAroundTheTable) {
    // A column rule 0.03 mm off the vertical is still a column rule.
    for (float slant : {0.0f, 0.03f}) {
        SCOPED_TRACE(slant);
        CPB_TextPage page;
        FillRuledPage(page, slant);
        ASSERT_TRUE(page.Parse(nullptr));
        ASSERT_EQ(page.tableInfos.size(), 1u);
        const CPB_TableInfo& table = *page.tableInfos[0];
        EXPECT_EQ(table.GetRect(), CCA_GRect(20, 100, 170, 145));
        EXPECT_EQ(table.containsOtherTable, 0);
        using Rows = std::vector<std::vector<std::u16string>>;
        EXPECT_EQ(
            CellTexts(table),
            (Rows{{u"甲一", u"合并格"}, {u"乙一", u"乙二", u"乙三"}, {u"丙一", u"丙二", u"丙三"}}));
        EXPECT_EQ(table.GetChild(0)->GetChild(1)->GetRect(), CCA_GRect(70, 100, 170, 115));

        std::vector<std::u16string> order;
        std::set<const TPCharacterData*> seen;
        for (const auto& area : page.areas) {
            if (area->lines.empty()) continue;
            order.push_back(AreaText(*area));
            for (const auto& line : area->lines)
                for (const TPCharacterData* c : line->chars)
                    EXPECT_TRUE(seen.insert(c).second) << "a character twice";
        }
        EXPECT_EQ(seen.size(), page.chars.size());
        EXPECT_EQ(order, (std::vector<std::u16string>{u"表格上方的说明文字", u"甲一", u"合并格",
                                                      u"乙一", u"乙二", u"乙三", u"丙一", u"丙二",
                                                      u"丙三", u"表格下方的落款文字"}));
        for (const auto& area : page.areas) {
            if (area->lines.size() == 1 && area->lines[0]->text.GetLength() <= 3) {
                EXPECT_EQ(area->kind, TP_AREA_TABLE_CELL);
            }
        }
    }
}

TEST(RuledTable, TextTwoCellsHoldGoesToTheInnermostOnce) {
    // A frame cell around a grid of two cells: each character and each line is in one cell,
    // the inner one.
    const std::vector<CCA_GRect> cells = {{0, 0, 100, 100}, {10, 10, 50, 30}, {50, 10, 90, 30}};
    CPB_TextPage page;
    Write(page, u"左格", 15, 15);
    Write(page, u"右格", 55, 15);
    Write(page, u"外框", 15, 60);
    // Half and half across the shared border of the two inner cells: the frame takes it.
    page.chars.push_back(Char(u'跨', 48, 15, 52, 19));
    TPCandidateList candidates(1);
    for (TPCharacterData& c : page.chars)
        candidates[0].chars.push_back(&c);
    AssignCharsToTableCells(page, candidates, cells);
    ASSERT_EQ(candidates.size(), 4u);
    auto codes = [](const TPLineCandidate& c) {
        std::u16string s;
        for (const TPCharacterData* ch : c.chars)
            s += static_cast<char16_t>(ch->code);
        return s;
    };
    EXPECT_EQ(codes(candidates[0]), u"外框跨");
    EXPECT_EQ(codes(candidates[1]), u"左格");
    EXPECT_EQ(codes(candidates[2]), u"右格");
    EXPECT_EQ(codes(candidates[3]), u"");
    EXPECT_EQ(candidates[3].rect, CCA_GRect());

    // A line inside both the frame and an inner cell becomes one line, in the inner cell.
    TPCandidateList lines(1);
    lines[0].rect = CCA_GRect(15, 15, 23.5f, 19);
    lines[0].chars = candidates[1].chars;
    TPAreaList areas;
    BuildHorizontalLines(page, areas, lines, cells, 0);
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_TRUE(areas[0]->lines.empty());
    EXPECT_EQ(areas[1]->lines.size(), 1u);
    EXPECT_TRUE(areas[3]->lines.empty());
}

TEST(RuledTable, SingleDigitsOfNeighbouringCellsStayInTheirCells) {
    // Two one-digit areas 3 mm apart would merge into one area; in two cells they do not.
    CPB_TextPage page;
    for (float y : {50.0f, 60.0f})
        page.paths.push_back(Stroke(20, y, 60, y));
    for (float x : {20.0f, 40.0f, 60.0f})
        page.paths.push_back(Stroke(x, 50, x, 60));
    page.chars.push_back(Char(u'1', 36, 53, 38, 57));
    page.chars.push_back(Char(u'2', 41, 53, 43, 57));
    ASSERT_TRUE(page.Parse(nullptr));
    ASSERT_EQ(page.tableInfos.size(), 1u);
    using Rows = std::vector<std::vector<std::u16string>>;
    EXPECT_EQ(CellTexts(*page.tableInfos[0]), (Rows{{u"1", u"2"}}));
    for (const auto& area : page.areas)
        EXPECT_LE(area->lines.size(), 1u);
}

// A block of one table per list of cells.
std::unique_ptr<RulingTableBlock> Block(const std::vector<std::vector<CCA_GRect>>& tables) {
    auto block = std::make_unique<RulingTableBlock>();
    for (const auto& cells : tables) {
        RulingTable t;
        t.cellRects = cells;
        block->tables.push_back(t);
    }
    block->tableCount = static_cast<int32_t>(tables.size());
    return block;
}

TEST(RuledTable, AFrameAroundATableTakesNoAreasAndCaptionsSitBetweenTables) {
    CharStore store;
    CPB_TextPage page;
    // Table 1: a frame whose one cell encloses table 2; table 3 further down.
    page.rulingBlock = Block({{{10, 10, 200, 100}},
                              {{20, 20, 100, 40}, {100, 20, 190, 40}},
                              {{20, 150, 100, 170}, {100, 150, 190, 170}}});
    auto add = [&](std::u16string_view text, CCA_GRect box) {
        page.areas.push_back(store.Area(text, box));
    };
    add(u"下", {30, 250, 60, 255});
    add(u"右格", {110, 25, 130, 30});
    add(u"框内", {30, 60, 60, 65});  // in the frame, in no cell of the inner table
    add(u"左格", {30, 25, 50, 30});
    add(u"题注", {30, 120, 60, 125});  // between the tables
    add(u"三左", {30, 155, 50, 160});
    add(u"三右", {110, 155, 130, 160});
    add(u"上", {30, 2, 60, 7});
    std::vector<CCA_GRect> unused;
    RebuildLayoutAroundTables(page, unused);
    ASSERT_EQ(page.tableInfos.size(), 3u);
    EXPECT_EQ(page.tableInfos[0]->containsOtherTable, 1);
    EXPECT_EQ(page.tableInfos[1]->containsOtherTable, 0);
    EXPECT_TRUE(page.tableInfos[0]->GetChild(0)->GetChild(0)->areas.empty());
    std::vector<std::u16string> order;
    for (const auto& area : page.areas)
        if (!area->lines.empty()) order.push_back(AreaText(*area));
    EXPECT_EQ(order, (std::vector<std::u16string>{u"上", u"左格", u"右格", u"框内", u"题注",
                                                  u"三左", u"三右", u"下"}));
}

TEST(TableInfos, RowsColumnsAndSplitCells) {
    CPB_TextPage page;
    // Row 1: three cells, the middle one split into an upper and a lower half; tops within
    // 0.5 mm share a row. Row 2: two cells. A sliver under 0.5 mm is left out.
    page.rulingBlock = Block({{{0, 0, 10, 20},
                               {10, 0.3f, 30, 10},
                               {10, 10, 30, 20},
                               {30, 0, 50, 20},
                               {0, 20, 25, 30},
                               {25, 20, 50, 30},
                               {0, 30, 50, 30.4f}}});
    BuildTableInfos(page);
    ASSERT_EQ(page.tableInfos.size(), 1u);
    const CPB_TableInfo& t = *page.tableInfos[0];
    EXPECT_EQ(t.GetRect(), CCA_GRect(0, 0, 50, 30));
    ASSERT_EQ(t.GetChildCount(), 2);
    const CPB_TableLineInfo& row = *t.GetChild(0);
    ASSERT_EQ(row.GetChildCount(), 3);
    EXPECT_EQ(row.GetChild(0)->GetNestedTable(), nullptr);
    const CPB_TableInfo* nested = row.GetChild(1)->GetNestedTable();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(row.GetChild(1)->GetRect(), CCA_GRect(10, 0.3f, 30, 20));
    ASSERT_EQ(nested->GetChildCount(), 2);
    EXPECT_EQ(nested->GetChild(1)->GetChild(0)->GetRect(), CCA_GRect(10, 10, 30, 20));
    EXPECT_EQ(t.GetChild(1)->GetChildCount(), 2);
    EXPECT_EQ(t.GetChild(5), nullptr);

    // Only slivers: no rows, an empty box.
    CPB_TextPage thin;
    thin.rulingBlock = Block({{{0, 0, 0.4f, 10}, {0, 0, 10, 0.3f}}});
    BuildTableInfos(thin);
    ASSERT_EQ(thin.tableInfos.size(), 1u);
    EXPECT_EQ(thin.tableInfos[0]->GetChildCount(), 0);
    EXPECT_EQ(thin.tableInfos[0]->GetRect(), CCA_GRect());

    // A row is boxes whose tops lie more than 0.5 above its growing bottom.
    std::vector<CCA_GRect> boxes = {
        {0, 20, 5, 30}, {0, 0, 5, 10}, {5, 9.6f, 9, 15}, {5, 0.2f, 9, 9.6f}};
    std::vector<CCA_GRect> rowBoxes;
    TakeTableRow(boxes, rowBoxes);
    EXPECT_EQ(rowBoxes.size(), 2u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].top, 9.6f);
}

// The nesting depth of a table tree and the number of its plain cells.
void Walk(const CPB_TableInfo& table, int depth, int& deepest, int& cells) {
    deepest = std::max(deepest, depth);
    for (int r = 0; r < table.GetChildCount(); ++r)
        for (int c = 0; c < table.GetChild(r)->GetChildCount(); ++c) {
            const CPB_TableColumnInfo* cell = table.GetChild(r)->GetChild(c);
            if (cell->GetNestedTable())
                Walk(*cell->GetNestedTable(), depth + 1, deepest, cells);
            else
                ++cells;
        }
}

TEST(TableInfos, AnyBoxesMakeABoundedTreeThatCoversThem) {
    // Boxes of every size and overlap, and a staircase of cells each split below the last:
    // the tree ends, stays shallow and spans exactly the boxes.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, 100), size(0.6f, 30);
    for (int round = 0; round < 20; ++round) {
        std::vector<CCA_GRect> boxes;
        const int n = round < 19 ? 300 : 0;
        for (int i = 0; i < n; ++i) {
            const float x = pos(rng), y = pos(rng);
            boxes.push_back({x, y, x + size(rng), y + size(rng)});
        }
        // Each step a tall cell beside a row of one cell above the next step: every step
        // nests one table deeper.
        if (round == 19)
            for (int k = 0; k < 400; ++k) {
                const float f = static_cast<float>(k);
                boxes.push_back({f, f, f + 1, 1000});
                boxes.push_back({f + 1, f, 1000, f + 1});
            }
        CCA_GRect all = boxes.front();
        for (const CCA_GRect& b : boxes)
            all.Union(b);
        CPB_TableInfo table;
        BuildTableRows(boxes, table);
        EXPECT_EQ(table.GetRect(), all);
        int deepest = 0, cells = 0;
        Walk(table, 0, deepest, cells);
        EXPECT_EQ(deepest, round == 19 ? 16 : 0);
        EXPECT_GE(cells, 1);
        CPB_TableInfo copy(table);  // deep copies go as deep
        EXPECT_EQ(copy.GetRect(), all);
    }
}

TEST(TableInfos, AnAreaSpillingOverACellByLessThanHalfItsSizeStaysInIt) {
    CharStore store;
    CPB_TextPage page;
    page.rulingBlock = Block({{{0, 0, 50, 20}, {50, 0, 100, 20}}});
    BuildTableInfos(page);
    auto spills = store.Area(u"一二三四", {30, 5, 60, 10});  // 10 of its 30 mm outside
    auto across = store.Area(u"一二三四", {40, 5, 70, 10});  // 20 of 30 outside the first
    auto above = store.Area(u"上", {60, -50, 80, -40});
    EXPECT_EQ(LocateAreaAmongTables(page, *spills), TP_IN_TABLE_CELL);
    EXPECT_EQ(LocateAreaAmongTables(page, *across), TP_IN_TABLE_CELL);
    EXPECT_EQ(LocateAreaAmongTables(page, *above), TP_ABOVE_TABLES);
    const CPB_TableLineInfo& row = *page.tableInfos[0]->GetChild(0);
    EXPECT_EQ(row.GetChild(0)->areas, (std::vector<CPB_TextArea*>{spills.get()}));
    EXPECT_EQ(row.GetChild(1)->areas, (std::vector<CPB_TextArea*>{across.get()}));
    EXPECT_EQ(spills->kind, TP_AREA_TABLE_CELL);
}

// Areas of one line each, lines given by their boxes.
void AddLines(CharStore& store, CPB_TextPage& page,
              const std::vector<std::pair<std::u16string, CCA_GRect>>& lines) {
    auto area = std::make_unique<CPB_TextArea>();
    for (const auto& [text, box] : lines)
        area->AddLine(store.LineIn(text, box));
    page.areas.push_back(std::move(area));
}

std::vector<std::vector<std::u16string>> TextCells(const CPB_TableInfo& table) {
    std::vector<std::vector<std::u16string>> rows;
    for (int r = 0; r < table.GetChildCount(); ++r) {
        rows.emplace_back();
        const CPB_TableLineInfo* row = table.GetChild(r);
        for (int c = 0; c < row->GetChildCount(); ++c) {
            std::u16string s;
            for (int k = 0; k < row->GetChild(c)->GetChildCount(); ++k) {
                if (k) s += u"|";
                s += row->GetChild(c)->GetChild(k)->GetText();
            }
            rows.back().push_back(s);
        }
    }
    return rows;
}

struct OwnedTables {
    std::vector<CPB_TableInfo*> tables;
    ~OwnedTables() {
        for (CPB_TableInfo* t : tables)
            delete t;
    }
};

TEST(TextTables, AlignedColumnsWithoutRulesMakeATable) {
    CharStore store;
    CPB_TextPage page;
    AddLines(store, page, {{u"标题", {20, 10, 80, 14}}});  // above, too far to be a row
    AddLines(store, page,
             {{u"名称", {20, 40, 40, 44}},
              {u"数量", {80, 40, 100, 44}},
              {u"金额", {140, 40, 160, 44}},
              {u"甲", {20, 50, 30, 54}},
              {u"一", {80, 50, 90, 54}},
              {u"十", {140, 50, 150, 54}},
              {u"备注", {20, 56.2f, 30, 60.2f}},  // 0.55 line heights lower
              {u"乙", {20, 63, 30, 67}},
              {u"二", {80, 63, 90, 67}},
              {u"贰", {80, 65, 90, 69}},  // half a height below the row top: the same row
              {u"横跨两列的说明", {20, 80, 100, 84}},
              {u"丙", {20, 90, 30, 94}}});
    OwnedTables found;
    page.GetTextTables(found.tables);
    ASSERT_EQ(found.tables.size(), 1u);
    using Rows = std::vector<std::vector<std::u16string>>;
    EXPECT_EQ(
        TextCells(*found.tables[0]),
        (Rows{{u"名称", u"数量", u"金额"}, {u"甲", u"一", u"十"}, {u"备注"}, {u"乙", u"二|贰"}}));
    EXPECT_EQ(found.tables[0]->GetRect(), CCA_GRect(20, 40, 160, 69));

    // Three lines never make a table; one filled column of three is too few.
    CPB_TextPage three;
    AddLines(store, three, {{u"a", {0, 0, 10, 4}}, {u"b", {40, 0, 50, 4}}, {u"c", {80, 0, 90, 4}}});
    OwnedTables none;
    three.GetTextTables(none.tables);
    AddLines(store, three, {{u"d", {0, 10, 10, 14}}, {u"e", {0, 20, 10, 24}}});
    three.GetTextTables(none.tables);
    EXPECT_TRUE(none.tables.empty());
}

TEST(TextTables, ALineAcrossAColumnEdgeLandsInOneCell) {
    CharStore store;
    CPB_TextPage page;
    AddLines(store, page,
             {{u"一", {0, 0, 20, 4}},
              {u"二", {40, 0, 60, 4}},
              {u"三", {80, 0, 100, 4}},
              {u"甲", {0, 10, 10, 14}},
              {u"乙", {40, 10, 50, 14}},
              {u"宽", {15, 20, 35, 24}},  // crosses the first column's right edge
              {u"丙", {80, 20, 90, 24}}});
    OwnedTables found;
    page.GetTextTables(found.tables);
    ASSERT_EQ(found.tables.size(), 1u);
    const CPB_TableInfo& t = *found.tables[0];
    ASSERT_EQ(t.GetChildCount(), 3);
    using Rows = std::vector<std::vector<std::u16string>>;
    EXPECT_EQ(TextCells(t), (Rows{{u"一", u"二", u"三"}, {u"甲", u"乙"}, {u"宽", u"丙"}}));
}

TEST(TextTables, AParsedPageOfAlignedColumns) {
    CPB_TextPage page;
    const std::u16string rows[4][3] = {{u"项目名称", u"规格型号", u"合计金额"},
                                       {u"办公用纸", u"A4", u"一百元"},
                                       {u"签字笔", u"黑色", u"二十元"},
                                       {u"文件夹", u"蓝色", u"十五元"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            Write(page, rows[r][c], 20 + 60.0f * c, 50 + 8.0f * r);
    ASSERT_TRUE(page.Parse(nullptr));
    OwnedTables found;
    page.GetTextTables(found.tables);
    ASSERT_EQ(found.tables.size(), 1u);
    EXPECT_EQ(found.tables[0]->GetChildCount(), 4);
    EXPECT_EQ(TextCells(*found.tables[0])[2],
              (std::vector<std::u16string>{u"签字笔", u"黑色", u"二十元"}));
}

}  // namespace

namespace {

void CollectHeld(const CPB_TableInfo& table, std::vector<const CPB_TextArea*>& out) {
    for (int r = 0; r < table.GetChildCount(); ++r)
        for (int c = 0; c < table.GetChild(r)->GetChildCount(); ++c) {
            const CPB_TableColumnInfo* cell = table.GetChild(r)->GetChild(c);
            if (cell->GetNestedTable()) CollectHeld(*cell->GetNestedTable(), out);
            out.insert(out.end(), cell->areas.begin(), cell->areas.end());
        }
}

TEST(RuledTable, RandomGridsAndTextKeepEveryCharacterOnceAndEveryCellAreaOnThePage) {
    // Grids with separators left out, frames drawn around them, overlapping tables, text in
    // both directions scattered over them.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        CPB_TextPage page;
        const int tables = 1 + round % 3;
        for (int t = 0; t < tables; ++t) {
            const float left = 10 + 60 * unit(rng), top = 20 + 150 * unit(rng);
            const int rows = 1 + static_cast<int>(6 * unit(rng));
            const int cols = 1 + static_cast<int>(6 * unit(rng));
            const float w = 8 + 10 * unit(rng), h = 6 + 6 * unit(rng);
            for (int r = 0; r <= rows; ++r)
                if (r == 0 || r == rows || unit(rng) < 0.8f)
                    page.paths.push_back(Stroke(left, top + h * r, left + w * cols, top + h * r));
            for (int c = 0; c <= cols; ++c)
                if (c == 0 || c == cols || unit(rng) < 0.8f)
                    page.paths.push_back(Stroke(left + w * c, top, left + w * c, top + h * rows));
            if (unit(rng) < 0.3f) {  // a frame around it
                page.paths.push_back(Stroke(left - 3, top - 3, left + w * cols + 3, top - 3));
                page.paths.push_back(
                    Stroke(left - 3, top + h * rows + 3, left + w * cols + 3, top + h * rows + 3));
                page.paths.push_back(Stroke(left - 3, top - 3, left - 3, top + h * rows + 3));
                page.paths.push_back(
                    Stroke(left + w * cols + 3, top - 3, left + w * cols + 3, top + h * rows + 3));
            }
        }
        for (int i = 0; i < 300; ++i) {
            const float x = 200 * unit(rng), y = 280 * unit(rng), s = 1 + 4 * unit(rng);
            TPCharacterData c = Char(0x4E00 + static_cast<uint32_t>(i), x, y, x + s, y + s);
            if (unit(rng) < 0.2f) c.readDirection = 90;
            page.chars.push_back(c);
        }
        TextpageParseParam param;
        param.IsMerge = round % 2;
        param.IsRightToLeft = round % 4 == 1;
        ASSERT_TRUE(page.Parse(&param));
        std::set<const TPCharacterData*> seen;
        std::set<const CPB_TextArea*> onPage;
        for (const auto& area : page.areas) {
            onPage.insert(area.get());
            for (const auto& line : area->lines)
                for (const TPCharacterData* c : line->chars)
                    EXPECT_TRUE(seen.insert(c).second) << "a character twice";
        }
        EXPECT_EQ(seen.size(), page.chars.size());
        std::vector<const CPB_TextArea*> held;
        for (const auto& table : page.tableInfos)
            CollectHeld(*table, held);
        std::set<const CPB_TextArea*> once;
        for (const CPB_TextArea* area : held) {
            EXPECT_TRUE(once.insert(area).second) << "an area in two cells";
            EXPECT_TRUE(onPage.count(area)) << "a cell area the page does not hold";
        }
    }
}

}  // namespace
