#include "table_finder.h"

#include <algorithm>
#include <cmath>

namespace qvengine {
namespace {

const ModelSetting kSettings[] = {
    {"max_pixels", 268435456, 1, 4294967296.0},
    {"line_min_length", 60, 8, 100000},  // px of a rule
    {"cell_min_size", 8, 1, 100000},     // px, both sides of a cell
    {"table_min_cells", 2, 1, 100000},
    {"join_tolerance", 6, 0, 1000},  // px between cell edges that count as one rule
    {nullptr, 0, 0, 0},
};

// Edge positions grouped into rules: each position's index among the distinct rules.
std::vector<int> Rules(std::vector<int> edges, int tolerance) {
    std::sort(edges.begin(), edges.end());
    std::vector<int> rules;
    for (int e : edges)
        if (rules.empty() || e - rules.back() > tolerance) rules.push_back(e);
    return rules;
}

int RuleIndex(const std::vector<int>& rules, int edge, int tolerance) {
    for (size_t i = 0; i < rules.size(); ++i)
        if (std::abs(rules[i] - edge) <= tolerance) return static_cast<int>(i);
    return 0;
}

// The cells inside one frame: the holes the rules enclose, those reaching the frame's
// bounding box left out (they lie outside the frame).
Table CellsOf(PIX* grid, const PixBox& frame, const EngineModel& model) {
    Table table;
    table.left = frame.x;
    table.top = frame.y;
    table.right = frame.x + frame.w;
    table.bottom = frame.y + frame.h;
    PixPtr part = Cut(grid, frame);
    if (!part) return table;
    PixPtr holes(pixInvert(nullptr, part.get()));
    const int least = model.GetInt("cell_min_size");
    for (const PixBox& b : BoxesOf(holes.get(), 4)) {
        if (b.x == 0 || b.y == 0 || b.x + b.w >= frame.w || b.y + b.h >= frame.h) continue;
        if (b.w < least || b.h < least) continue;
        Cell c;
        // The rules were grown by a pixel on each side to close their joints.
        c.left = frame.x + b.x - 1;
        c.top = frame.y + b.y - 1;
        c.right = frame.x + b.x + b.w + 1;
        c.bottom = frame.y + b.y + b.h + 1;
        table.cells.push_back(c);
    }
    const int tolerance = model.GetInt("join_tolerance");
    std::vector<int> lefts, rights, tops, bottoms;
    for (const Cell& c : table.cells) {
        lefts.push_back(c.left);
        rights.push_back(c.right);
        tops.push_back(c.top);
        bottoms.push_back(c.bottom);
    }
    std::vector<int> columnEdges = lefts;
    columnEdges.insert(columnEdges.end(), rights.begin(), rights.end());
    std::vector<int> rowEdges = tops;
    rowEdges.insert(rowEdges.end(), bottoms.begin(), bottoms.end());
    const std::vector<int> columns = Rules(columnEdges, tolerance);
    const std::vector<int> rows = Rules(rowEdges, tolerance);
    table.columns = std::max(0, static_cast<int>(columns.size()) - 1);
    table.rows = std::max(0, static_cast<int>(rows.size()) - 1);
    for (Cell& c : table.cells) {
        c.column = RuleIndex(columns, c.left, tolerance);
        c.row = RuleIndex(rows, c.top, tolerance);
        c.columnSpan = std::max(1, RuleIndex(columns, c.right, tolerance) - c.column);
        c.rowSpan = std::max(1, RuleIndex(rows, c.bottom, tolerance) - c.row);
    }
    std::sort(table.cells.begin(), table.cells.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return table;
}

}  // namespace

const ModelSetting* TableSettings() {
    return kSettings;
}

std::vector<Table> FindTables(PIX* image, const EngineModel& model) {
    std::vector<Table> tables;
    PixPtr grey = GreyOf(image);
    PixPtr binary = BinaryOf(grey.get());
    if (!binary) return tables;
    const int length = model.GetInt("line_min_length");
    PixPtr grid = RuleMask(binary.get(), length, 3);
    if (!grid) return tables;
    const size_t leastCells = static_cast<size_t>(model.GetInt("table_min_cells"));
    for (const PixBox& frame : BoxesOf(grid.get(), 8)) {
        if (frame.w < length || frame.h < length) continue;
        Table table = CellsOf(grid.get(), frame, model);
        if (table.cells.size() >= leastCells) tables.push_back(std::move(table));
    }
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return tables;
}

}  // namespace qvengine
