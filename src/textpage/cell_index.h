// A bucket grid over a list of boxes (the cells of a page's ruled tables), so that finding
// the cells near a character, line or area costs the few cells around it, not every cell of
// the page: a dense ruled grid has tens of thousands of cells.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/ca_geometry.h"

namespace quire {

class TPCellIndex {
public:
    explicit TPCellIndex(const std::vector<CCA_GRect>& boxes);

    // Appends, in ascending order and without repeats, the index of every box that overlaps
    // query (touching counts); others may come too, so callers still test each one.
    void Near(const CCA_GRect& query, std::vector<uint32_t>& out) const;
    const CCA_GRect& Box(uint32_t index) const { return boxes_[index]; }
    bool Empty() const { return boxes_.empty(); }

private:
    void Range(float lo, float hi, float origin, float step, int count, int& first,
               int& last) const;

    const std::vector<CCA_GRect>& boxes_;
    CCA_GRect bounds_;
    int columns_ = 0;
    int rows_ = 0;
    float stepX_ = 1;
    float stepY_ = 1;
    std::vector<std::vector<uint32_t>> buckets_;
};

// The box among those that pass accept whose area is smallest, the earlier one on a tie; -1
// when none passes. Where tables overlap (a frame drawn around a grid, a table inside a
// cell) the innermost cell is the one that holds the text.
template <typename Accept>
int SmallestAcceptedCell(const TPCellIndex& index, const CCA_GRect& query,
                         std::vector<uint32_t>& scratch, Accept accept) {
    scratch.clear();
    index.Near(query, scratch);
    int best = -1;
    double bestArea = 0;
    for (uint32_t i : scratch) {
        const CCA_GRect& cell = index.Box(i);
        if (!accept(cell)) continue;
        const double area = static_cast<double>(cell.Width()) * static_cast<double>(cell.Height());
        if (best < 0 || area < bestArea) {
            best = static_cast<int>(i);
            bestArea = area;
        }
    }
    return best;
}

}  // namespace quire
