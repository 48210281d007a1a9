// The grid of one ruled table: its edges, which grid lines are drawn, and the cells.
#include <algorithm>
#include <cmath>

#include "src/textpage/ruling_table.h"

namespace quire {
namespace {

// A segment covers a grid interval when it reaches both of its edges within this.
constexpr float kCoverTolerance = 0.5f;

std::vector<float> DistinctSorted(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Marks the intervals [edges[k], edges[k + 1]] that [lo, hi] covers.
void MarkCovered(const std::vector<float>& edges, float lo, float hi, std::vector<uint8_t>& line) {
    auto k = std::lower_bound(edges.begin(), edges.end(), lo - kCoverTolerance) - edges.begin();
    for (; static_cast<size_t>(k) + 1 < edges.size(); ++k) {
        if (edges[static_cast<size_t>(k) + 1] > hi + kCoverTolerance) break;
        line[static_cast<size_t>(k)] = 1;
    }
}

size_t EdgeIndex(const std::vector<float>& edges, float value) {
    return static_cast<size_t>(std::lower_bound(edges.begin(), edges.end(), value) - edges.begin());
}

}  // namespace

bool CellIndexLess(const RulingCell& a, const RulingCell& b) {
    if (a.firstRow != b.firstRow) return a.firstRow < b.firstRow;
    return a.firstColumn < b.firstColumn;
}

bool BuildTableGrid(RulingTable& table) {
    std::vector<float> xs, ys;
    for (const RulingSegment& s : table.segments) {
        if (s.IsVertical())
            xs.push_back(s.x1);
        else
            ys.push_back(s.y1);
    }
    table.columnEdges = DistinctSorted(std::move(xs));
    table.rowEdges = DistinctSorted(std::move(ys));
    table.rowLines.clear();
    table.columnLines.clear();
    table.cells.clear();
    table.cellRects.clear();
    const size_t nc = table.columnEdges.size() < 2 ? 0 : table.columnEdges.size() - 1;
    const size_t nr = table.rowEdges.size() < 2 ? 0 : table.rowEdges.size() - 1;
    if (nc == 0 || nr == 0) return false;

    table.rowLines.assign(table.rowEdges.size(), std::vector<uint8_t>(nc, 0));
    table.columnLines.assign(table.columnEdges.size(), std::vector<uint8_t>(nr, 0));
    for (const RulingSegment& s : table.segments) {
        if (s.IsVertical()) {
            MarkCovered(table.rowEdges, std::fmin(s.y1, s.y2), std::fmax(s.y1, s.y2),
                        table.columnLines[EdgeIndex(table.columnEdges, s.x1)]);
        } else {
            MarkCovered(table.columnEdges, std::fmin(s.x1, s.x2), std::fmax(s.x1, s.x2),
                        table.rowLines[EdgeIndex(table.rowEdges, s.y1)]);
        }
    }

    // Squares row by row; a free square starts a cell that grows right while its right line
    // has a gap and down while its bottom line has one. A cell that grows into squares of
    // earlier cells absorbs them (their boxes would overlap), so cells never overlap.
    struct Block {
        size_t r0, c0, r1, c1;
        bool alive;
    };
    std::vector<Block> blocks;
    std::vector<int> owner(nr * nc, -1);
    auto rightDrawn = [&](const Block& b) {
        for (size_t k = b.r0; k <= b.r1; ++k)
            if (!table.columnLines[b.c1 + 1][k]) return false;
        return true;
    };
    auto bottomDrawn = [&](const Block& b) {
        for (size_t k = b.c0; k <= b.c1; ++k)
            if (!table.rowLines[b.r1 + 1][k]) return false;
        return true;
    };
    for (size_t r = 0; r < nr; ++r) {
        for (size_t c = 0; c < nc; ++c) {
            if (owner[r * nc + c] >= 0) continue;
            Block b{r, c, r, c, true};
            for (;;) {
                if (b.c1 + 1 < nc && !rightDrawn(b))
                    ++b.c1;
                else if (b.r1 + 1 < nr && !bottomDrawn(b))
                    ++b.r1;
                else
                    break;
            }
            const int id = static_cast<int>(blocks.size());
            for (bool grew = true; grew;) {
                grew = false;
                for (size_t y = b.r0; y <= b.r1; ++y) {
                    for (size_t x = b.c0; x <= b.c1; ++x) {
                        const int o = owner[y * nc + x];
                        if (o < 0 || o == id || !blocks[static_cast<size_t>(o)].alive) continue;
                        Block& other = blocks[static_cast<size_t>(o)];
                        other.alive = false;
                        b.r0 = std::min(b.r0, other.r0);
                        b.c0 = std::min(b.c0, other.c0);
                        b.r1 = std::max(b.r1, other.r1);
                        b.c1 = std::max(b.c1, other.c1);
                        grew = true;
                    }
                }
            }
            for (size_t y = b.r0; y <= b.r1; ++y)
                for (size_t x = b.c0; x <= b.c1; ++x)
                    owner[y * nc + x] = id;
            blocks.push_back(b);
        }
    }
    for (const Block& b : blocks) {
        if (!b.alive) continue;
        RulingCell cell;
        cell.firstRow = static_cast<int32_t>(b.r0);
        cell.firstColumn = static_cast<int32_t>(b.c0);
        cell.lastRow = static_cast<int32_t>(b.r1);
        cell.lastColumn = static_cast<int32_t>(b.c1);
        cell.rect = CCA_GRect(table.columnEdges[b.c0], table.rowEdges[b.r0],
                              table.columnEdges[b.c1 + 1], table.rowEdges[b.r1 + 1]);
        table.cells.push_back(cell);
    }
    // The sweep makes cells in this order already unless merges moved a start square.
    if (!std::is_sorted(table.cells.begin(), table.cells.end(), CellIndexLess))
        std::sort(table.cells.begin(), table.cells.end(), CellIndexLess);
    for (const RulingCell& cell : table.cells)
        table.cellRects.push_back(cell.rect);
    return true;
}

}  // namespace quire
