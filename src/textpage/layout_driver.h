// The layout analysis of a text page: the driver that runs the table detector, the main
// builder and the clean-up passes, and the builder that splits the characters by direction
// and runs the line and area passes in their fixed order.
#pragma once

#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/line_candidate.h"
#include "src/textpage/tp_area.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Analyses the page once with its stored parameter (nothing when it is parsed already).
// False when the task monitor cancelled: the page then holds no areas and is not parsed.
bool RunLayoutAnalysis(CPB_TextPage& page);
// The main builder: fills the page's areas, horizontal text first, then the blocks of
// vertical text. Stops early when the monitor cancels.
void BuildPageLayout(CPB_TextPage& page);
// One area per cell box, then a remainder area, each holding the lines made from the
// candidates that lie inside it (characters ordered by left edge for direction 0, by top
// otherwise). A candidate inside several boxes goes to the smallest only. Candidates
// without characters make no line.
void BuildHorizontalLines(CPB_TextPage& page, TPAreaList& out, const TPCandidateList& candidates,
                          const std::vector<CCA_GRect>& cellRects, uint32_t direction);
void BuildVerticalLines(CPB_TextPage& page, CPB_TextArea& area, const TPCandidateList& candidates,
                        uint32_t direction);

}  // namespace quire
