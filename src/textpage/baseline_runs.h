// Runs: characters that one text object sets on one baseline, each a step forward of at most
// 2.5 em from the one before it. The file says they belong together, whatever their ink.
#pragma once

#include "src/textpage/line_candidate.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Whether cur follows prev in one run: the same object and size, the same baseline, and a
// pen step forward of more than 0 and at most 2.5 em. Upright horizontal text only.
bool ContinuesRun(const TPCharacterData& prev, const TPCharacterData& cur);

// Merges the candidates that hold characters of one run, so that a run is never cut apart
// by its glyphs' shapes (a row of digits and low or high signs, a quote whose ink sits at the
// far side of its cell). Runs are read from the page's characters in the provider's order;
// the merged candidate stands where the first of its parts stood.
void JoinRuns(CPB_TextPage& page, TPCandidateList& candidates);

}  // namespace quire
