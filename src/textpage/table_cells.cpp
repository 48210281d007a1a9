/*
 * Moves characters out of their line candidates into one group per table cell. CollectCellRects
 * flattens the tables' boxes into a list, and AssignCharsToTableCells indexes such a list and
 * files each character with the smallest cell that CellTakesGlyph accepts. A box's place in the
 * list is also its place among the new candidates.
 */
#include "src/textpage/table_cells.h"

#include "src/textpage/cell_index.h"

namespace quire {

void CollectCellRects(const CPB_TextPage& page, std::vector<CCA_GRect>& out) {
    out.clear();
    if (!page.rulingBlock) return;
    for (const RulingTable& table : page.rulingBlock->tables)
        out.insert(out.end(), table.cellRects.begin(), table.cellRects.end());
}

bool CellTakesGlyph(const CCA_GRect& cell, const CCA_GRect& g) {
    if (cell.Contains(g)) return true;
    const bool overlapY = !(g.top > cell.bottom) && !(cell.top > g.bottom);
    const bool overlapX = !(g.left > cell.right) && !(cell.left > g.right);
    // With the cell's left edge at 10, a glyph from 8 to 13 has 3 inside and 2 outside and is
    // taken; an even split fails the strict comparison.
    if (overlapY && g.left < cell.left && cell.left < g.right &&
        g.right - cell.left > cell.left - g.left)
        return true;
    if (overlapY && g.left < cell.right && cell.right < g.right &&
        cell.right - g.left > g.right - cell.right)
        return true;
    if (overlapX && g.top < cell.top && cell.top < g.bottom &&
        g.bottom - cell.top > cell.top - g.top)
        return true;
    return overlapX && g.top < cell.bottom && cell.bottom < g.bottom &&
           cell.bottom - g.top > g.bottom - cell.bottom;
}

void AssignCharsToTableCells(CPB_TextPage&, TPCandidateList& candidates,
                             const std::vector<CCA_GRect>& cellRects) {
    TPCandidateList out(cellRects.size() + 1);
    for (size_t i = 0; i < cellRects.size(); ++i)
        out[i].rect = cellRects[i];
    // This reference stays valid because out gets its full size above and does not grow.
    TPLineCandidate& rest = out.back();
    const TPCellIndex index(cellRects);
    std::vector<uint32_t> scratch;
    for (const TPLineCandidate& c : candidates)
        for (TPCharacterData* ch : c.chars) {
            const int cell = SmallestAcceptedCell(
                index, ch->rect, scratch,
                [&](const CCA_GRect& box) { return CellTakesGlyph(box, ch->rect); });
            (cell < 0 ? rest : out[static_cast<size_t>(cell)]).chars.push_back(ch);
        }
    candidates = std::move(out);
}

}  // namespace quire
