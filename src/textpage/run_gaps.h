// The room a file leaves between neighbouring characters of one run (baseline_runs.h), from
// the pen positions it gives and the advances of the face that draws them, not from the
// glyphs' ink: a face standing in for the one the file was set in has other ink and other
// widths, and must not turn letters into words.
#pragma once

#include <vector>

#include "src/textpage/tp_line.h"

namespace quire {

// For each character i > 0 of a horizontal line: NaN when it and the character before it are
// not neighbours in one run with a known advance (the ink decides then); 0 when the step
// between them is the run's pitch, the step most of its pairs share (evenly spaced and
// monospaced text has no word gaps inside); else the room the step leaves beyond the first
// character's advance, less the run's usual room (its tracking, and what a stand-in face
// makes of the file's widths), in millimetres. Entry 0 is NaN.
std::vector<float> RunGaps(const CPB_TextLine& line);

}  // namespace quire
