// The cells of the page's ruled tables as the builder uses them: their boxes, and the
// horizontal characters grouped by the cell that holds each, so that no line crosses a
// cell border.
#pragma once

#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/line_candidate.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Empties the list, then appends the box of every cell of every table of the page's
// ruling-table block, table by table in cell order.
void CollectCellRects(const CPB_TextPage& page, std::vector<CCA_GRect>& out);

// Whether the cell takes a character with glyph box g: g lies inside it, edges included, or
// a cell edge cuts g and the larger part of g lies on the cell's side.
bool CellTakesGlyph(const CCA_GRect& cell, const CCA_GRect& g);

// Replaces the candidates by one per cell box (with that box), then one rest candidate with
// box (0, 0, 0, 0) holding the characters no cell takes; the characters keep their order.
// A character that several cells take (tables that overlap) goes to the smallest of them
// only, so no character is in two cells.
void AssignCharsToTableCells(CPB_TextPage& page, TPCandidateList& candidates,
                             const std::vector<CCA_GRect>& cellRects);

}  // namespace quire
