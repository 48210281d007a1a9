// Vertical text: the line passes that cut the vertical characters into columns, the area
// passes that cut the columns into blocks, and the paragraphs of a vertical area. Every pass
// rebuilds its list: each old candidate or area, in order, gives what it falls into; an
// empty one gives nothing.
#pragma once

#include <cstdint>

#include "src/textpage/line_candidate.h"
#include "src/textpage/tp_area.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Columns: characters, by left edge, that stop touching the run (Mongolian ones must
// overlap it by a fifth of their width; after a full stop or quote the run reaches twice
// that mark's width further).
void SplitLinesGapPass(CPB_TextPage& page, TPCandidateList& candidates);
// Like the gap pass, but every character must overlap the run by a third of its width.
void SplitLinesWideGapPass(CPB_TextPage& page, TPCandidateList& candidates);
// Pieces of a column: characters, by top edge, below a gap wider than a step taken from the
// candidate's mean width and mean gap.
void SplitLinesVerticalPass(CPB_TextPage& page, TPCandidateList& candidates);
// The three passes again while they make the list longer.
void SplitLinesSecondLoop(CPB_TextPage& page, TPCandidateList& candidates);
// The line passes in the builder's order.
void SplitVerticalLines(CPB_TextPage& page, TPCandidateList& candidates);

// Blocks stacked one above the other: a column that starts below the block's bottom.
void SplitAreasByRows(CPB_TextPage& page, TPAreaList& areas);
// Blocks side by side: a gutter wider than 1.5 mean column widths.
void SplitAreasByColumns(CPB_TextPage& page, TPAreaList& areas);
// The two area passes again while they make the list longer.
void SplitAreasSecondLoop(CPB_TextPage& page, TPAreaList& areas);
// The area passes in the builder's order.
void SplitVerticalAreas(CPB_TextPage& page, TPAreaList& areas);

// Replaces the area's paragraphs, its lines taken in their order: a paragraph ends before a
// column that stands clear of the previous one (on either side, so that columns read left
// to right split as right-to-left ones do) and that starts more than 1.4 character sizes
// below the area's top or follows a column that stopped more than 2 character sizes short
// of the area's bottom. An area without lines keeps one empty paragraph. Returns 0.
int32_t BuildVerticalParagraphs(CPB_TextArea& area);

}  // namespace quire
