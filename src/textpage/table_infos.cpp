#include "src/textpage/table_infos.h"

#include <algorithm>
#include <cmath>

#include "src/textpage/paragraphs.h"
#include "src/textpage/reading_order.h"
#include "src/textpage/tp_geometry.h"

namespace quire {
namespace {

constexpr float kMinCellSize = 0.5f;
constexpr float kRowOverlap = 0.5f;     // a box starting this far above a row's bottom is in it
constexpr float kColumnOverlap = 0.5f;  // likewise for a column group's right edge
// Rules inside rules inside rules: no document draws a table nested this deep, and the
// tree is walked by recursion.
constexpr int kMaxNesting = 16;

using Boxes = std::vector<CCA_GRect>;

bool TopAscending(const CCA_GRect& a, const CCA_GRect& b) {
    return a.top < b.top;
}

// The end of the topmost row of the boxes [begin, end), sorted by top; begin when the first
// box is too low (at most 0.5 high) to hold a row.
size_t RowEnd(const Boxes& sorted, size_t begin, size_t end) {
    if (begin >= end) return begin;
    float B = sorted[begin].bottom;
    size_t k = begin + 1;
    for (; k < end && sorted[k].top < B - kRowOverlap; ++k)
        B = std::max(B, sorted[k].bottom);
    return sorted[begin].top < B - kRowOverlap ? k : begin;
}

CCA_GRect UnionOf(const Boxes& boxes) {
    CCA_GRect u = boxes.front();
    for (const CCA_GRect& b : boxes)
        u.Union(b);
    return u;
}

void AddPlainCell(CPB_TableLineInfo& row, const CCA_GRect& box) {
    auto cell = std::make_unique<CPB_TableColumnInfo>();
    cell->rect = box;
    AddTableChild(row, std::move(cell));
}

void AddNestedCell(CPB_TableLineInfo& row, Boxes boxes, int depth) {
    if (depth >= kMaxNesting) {
        AddPlainCell(row, UnionOf(boxes));
        return;
    }
    auto table = std::make_unique<CPB_TableInfo>();
    BuildTableRows(std::move(boxes), *table, depth + 1);
    auto cell = std::make_unique<CPB_TableColumnInfo>();
    cell->rect = table->rect;
    cell->nestedTable = std::move(table);
    AddTableChild(row, std::move(cell));
}

// Column groups of one row: a box that starts at or right of the group's right edge (within
// 0.5) opens a new group.
void BuildNestedCells(std::vector<Boxes>& groups, CPB_TableLineInfo& row, int depth) {
    // P is kept sorted by top, so that testing whether it still forms one row is a walk.
    Boxes P;
    for (Boxes& group : groups) {
        if (group.size() == 1) {
            if (!P.empty()) AddNestedCell(row, std::move(P), depth);
            P.clear();
            AddPlainCell(row, group.front());
            continue;
        }
        Boxes Q = P;
        std::stable_sort(group.begin(), group.end(), TopAscending);
        const size_t mid = P.size();
        P.insert(P.end(), group.begin(), group.end());
        std::inplace_merge(P.begin(), P.begin() + static_cast<std::ptrdiff_t>(mid), P.end(),
                           TopAscending);
        if (RowEnd(P, 0, P.size()) != P.size()) continue;  // spans more than one row
        if (Q.empty()) {
            AddPlainCell(row, UnionOf(P));
            P.clear();
        } else {
            AddNestedCell(row, std::move(Q), depth);
            P = std::move(group);
        }
    }
    if (!P.empty()) AddNestedCell(row, std::move(P), depth);
}

// The cells of one row: boxes side by side are cells, boxes stacked in one column group
// become a nested table.
void BuildRowColumnsAt(Boxes row, CPB_TableLineInfo& line, int depth) {
    if (row.empty()) return;
    if (row.size() == 1) {
        AddPlainCell(line, row.front());
        return;
    }
    std::stable_sort(row.begin(), row.end(),
                     [](const CCA_GRect& a, const CCA_GRect& b) { return a.left < b.left; });
    std::vector<Boxes> groups;
    float R = 0;
    for (const CCA_GRect& box : row) {
        if (groups.empty() || box.left >= R - kColumnOverlap) {
            groups.push_back({box});
            R = box.right;
            continue;
        }
        groups.back().push_back(box);
        R = std::max(R, box.right);
    }
    BuildNestedCells(groups, line, depth);
}

bool TakesArea(const CCA_GRect& cell, const CCA_GRect& A) {
    if (cell.Contains(A)) return true;
    if (!RectsOverlap(cell, A)) return false;
    const float hw = std::fabs(A.right - A.left) * 0.5f;
    const float hh = std::fabs(A.bottom - A.top) * 0.5f;
    return !((cell.left > A.left && cell.left - A.left > hw) ||
             (cell.top > A.top && cell.top - A.top > hh) ||
             (A.right > cell.right && A.right - cell.right > hw) ||
             (A.bottom > cell.bottom && A.bottom - cell.bottom > hh));
}

void CollectFrom(const CPB_TableInfo& table, std::unordered_set<const CPB_TextArea*>& out) {
    for (const auto& row : table.children)
        for (const auto& cell : row->children) {
            if (const CPB_TableInfo* nested = cell->GetNestedTable()) CollectFrom(*nested, out);
            out.insert(cell->areas.begin(), cell->areas.end());
        }
}

}  // namespace

void TakeTableRow(Boxes& boxes, Boxes& row) {
    std::stable_sort(boxes.begin(), boxes.end(), TopAscending);
    const size_t end = RowEnd(boxes, 0, boxes.size());
    row.insert(row.end(), boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(end));
    boxes.erase(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(end));
}

void BuildTableRows(Boxes boxes, CPB_TableInfo& table, int depth) {
    // Taking a row leaves the rest sorted, so the boxes are sorted once and rows are taken
    // from the front.
    std::stable_sort(boxes.begin(), boxes.end(), TopAscending);
    size_t pos = 0;
    while (pos < boxes.size()) {
        size_t end = RowEnd(boxes, pos, boxes.size());
        if (end == pos) end = boxes.size();  // no row: the rest is one row
        auto row = std::make_unique<CPB_TableLineInfo>();
        BuildRowColumnsAt(Boxes(boxes.begin() + static_cast<std::ptrdiff_t>(pos),
                                boxes.begin() + static_cast<std::ptrdiff_t>(end)),
                          *row, depth);
        AddTableChild(table, std::move(row));
        pos = end;
    }
}

void BuildTableInfos(CPB_TextPage& page) {
    if (!page.rulingBlock) return;
    for (const RulingTable& ruling : page.rulingBlock->tables) {
        Boxes boxes;
        for (const CCA_GRect& r : ruling.cellRects)
            if (r.right - r.left >= kMinCellSize && r.bottom - r.top >= kMinCellSize)
                boxes.push_back(r);
        auto table = std::make_unique<CPB_TableInfo>();
        BuildTableRows(std::move(boxes), *table);
        const CCA_GRect T = table->rect;
        for (auto& earlier : page.tableInfos) {
            const CCA_GRect E = earlier->rect;
            if (E.Contains(T)) earlier->containsOtherTable = 1;
            if (T.Contains(E)) table->containsOtherTable = 1;
        }
        page.tableInfos.push_back(std::move(table));
    }
}

bool AssignAreaToTableCell(const CPB_TextPage& page, CPB_TableInfo& table, CPB_TextArea& area) {
    const CCA_GRect A = area.rect;
    for (const auto& row : table.children) {
        if (!RectsOverlap(row->rect, A)) continue;
        for (const auto& cell : row->children) {
            if (CPB_TableInfo* nested = cell->GetNestedTable()) {
                if (AssignAreaToTableCell(page, *nested, area)) return true;
                continue;
            }
            if (!TakesArea(cell->rect, A)) continue;
            cell->areas.push_back(&area);
            return true;
        }
    }
    return false;
}

int32_t LocateAreaAmongTables(const CPB_TextPage& page, CPB_TextArea& area) {
    CCA_GRect U;
    for (size_t i = 0; i < page.tableInfos.size(); ++i) {
        if (i == 0)
            U = page.tableInfos[i]->rect;
        else
            U.Union(page.tableInfos[i]->rect);
    }
    const CCA_GRect A = area.rect;
    if (U.top > A.bottom) return TP_ABOVE_TABLES;
    if (A.top > U.bottom) return TP_BELOW_TABLES;
    if (U.left > A.right) return TP_LEFT_OF_TABLES;
    if (A.left > U.right) return TP_RIGHT_OF_TABLES;
    for (const auto& table : page.tableInfos) {
        if (table->containsOtherTable || !RectsOverlap(table->rect, A)) continue;
        if (AssignAreaToTableCell(page, *table, area)) {
            area.kind = TP_AREA_TABLE_CELL;
            return TP_IN_TABLE_CELL;
        }
    }
    return TP_AMONG_TABLES;
}

void BuildCellAreas(const CPB_TextPage& page, const CPB_TableInfo& table,
                    std::vector<CPB_TextArea*>& out) {
    for (const auto& row : table.children)
        for (const auto& cell : row->children) {
            if (const CPB_TableInfo* nested = cell->GetNestedTable()) {
                BuildCellAreas(page, *nested, out);
                continue;
            }
            if (cell->areas.empty()) continue;
            std::vector<CPB_TextArea*> ordered = cell->areas;
            OrderAreasForReading(page, ordered);
            for (CPB_TextArea* area : ordered) {
                BuildParagraphs(*area);
                out.push_back(area);
            }
        }
}

void CollectCellAreas(const CPB_TextPage& page, std::unordered_set<const CPB_TextArea*>& out) {
    for (const auto& table : page.tableInfos)
        CollectFrom(*table, out);
}

}  // namespace quire
