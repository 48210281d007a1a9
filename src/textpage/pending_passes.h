// The layout steps of vertical text and of ruled tables that the analysis calls in their
// places but that are not built yet. Each leaves what it is given as it is (or as close to
// it as its caller needs), so that the rest of the analysis runs unchanged:
// - no cell boxes are collected, so text is not assigned to ruled-table cells;
// - vertical characters stay in one candidate, which becomes one line of one area;
// - a vertical area becomes one paragraph of all its lines.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/line_candidate.h"
#include "src/textpage/tp_area.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Empties the list.
void CollectCellRects(const CPB_TextPage& page, std::vector<CCA_GRect>& out);
void AssignCharsToTableCells(CPB_TextPage& page, TPCandidateList& candidates,
                             const std::vector<CCA_GRect>& cellRects);
// The vertical line passes.
void SplitVerticalLines(CPB_TextPage& page, TPCandidateList& candidates);
// The vertical area passes.
void SplitVerticalAreas(CPB_TextPage& page, TPAreaList& areas);
// One paragraph of all the area's lines, in order. Returns 0.
int32_t BuildVerticalParagraphs(CPB_TextArea& area);

}  // namespace quire
