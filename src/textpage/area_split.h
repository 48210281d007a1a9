// Area segmentation of horizontal text: cutting the coarse areas the lines were put into
// (one per ruled-table cell and one remainder) into blocks. Each rebuilding pass makes new
// areas (kind 3) from the lines of each old area in turn and destroys the old ones, so no
// pointer to an area of the list survives a pass; lines keep their kinds.
#pragma once

#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_area.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Cuts areas at horizontal ruling segments that span their full width, except segments
// inside a ruled-table cell that is not as high as the page.
void SplitAreasByRules(const CPB_TextPage& page, TPAreaList& areas,
                       const std::vector<CCA_GRect>& cellRects);
// The passes below, repeated until none cuts any more; factor is the first gap factor tried.
void SplitAreasLoop(const CPB_TextPage& page, TPAreaList& areas, float factor);
// Rows at vertical gaps above twice the mean line height.
void SplitAreasByLineGaps(const CPB_TextPage& page, TPAreaList& areas);
// Columns at gutters above twice the character size.
void SplitAreasByColumnGaps(const CPB_TextPage& page, TPAreaList& areas);
// Rows at a gap that stands out from the mean gap by the factor (at least 1.2).
void SplitAreasByGapFactor(const CPB_TextPage& page, TPAreaList& areas, float factor);
// Above, below, left and right of a run of at least three side-by-side line pairs.
void SplitTwoColumnBlock(const CPB_TextPage& page, TPAreaList& areas);
// Left and right of an aligned column of lines.
void SplitAreasAtAlignedColumn(const CPB_TextPage& page, TPAreaList& areas);
// One area per line for an area of separate lines of at most three characters.
void SplitShortLineAreas(const CPB_TextPage& page, TPAreaList& areas);

// out = the box spanning a and b. Returns 1.
int UnionRect(CCA_GRect& out, const CCA_GRect& a, const CCA_GRect& b);

}  // namespace quire
