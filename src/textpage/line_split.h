// Line segmentation of horizontal text: cutting the candidates of the page until each holds
// the characters of one line. Every pass rebuilds the list: each old candidate, in order,
// gives the candidates its sorted characters fall into; an empty candidate gives none.
#pragma once

#include "src/textpage/line_candidate.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Repeats the six cutting passes while an iteration makes the list longer, reporting each
// iteration to the page's monitor. False when the monitor cancelled (the page's cancelled
// flag is then set and the list is as the last finished pass left it).
bool SplitLinesLoop(CPB_TextPage& page, TPCandidateList& candidates);

// Rows: a character whose top lies below the current row.
void SplitLinesByRows(CPB_TextPage& page, TPCandidateList& candidates);
// Columns: a gap wider than a threshold from the candidate's mean width and gap.
void SplitLinesByColumnGaps(CPB_TextPage& page, TPCandidateList& candidates);
// Words and columns: a gap wider than an allowance that depends on the character classes on
// both sides; a drop capital stands alone.
void SplitLinesByWordGaps(CPB_TextPage& page, TPCandidateList& candidates);
// Rows: a character whose top and bottom do not line up with the current row.
void SplitLinesByAlignment(CPB_TextPage& page, TPCandidateList& candidates);
// Rows: a jump of more than 1.8 times in both width and height between two ideographs.
void SplitLinesBySizeJump(CPB_TextPage& page, TPCandidateList& candidates);
// One cut between the characters above and below a horizontal line through the candidate.
void SplitStackedLines(CPB_TextPage& page, TPCandidateList& candidates);
// A lone ideograph whose gap on one side is much wider than on the other.
void SplitLinesByGapClasses(CPB_TextPage& page, TPCandidateList& candidates);

}  // namespace quire
