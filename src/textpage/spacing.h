// How many spaces the text writers put between two neighbouring characters of a line.
#pragma once

#include <cstdint>

#include "src/textpage/tp_line.h"

namespace quire {

// gap: the distance between the two characters along the line; width: the character width
// the caller measures; charClass: the ClassifyChar class of the character after the gap.
// 0 for a gap or width that is not above 0 (or not a number). Only punctuation, CJK and
// other characters can ask for more than one space.
int32_t NeedSpaceBetween(const CPB_TextLine* line, float gap, float width, int32_t charClass);
// The same with the line's GetCharSpacing measured once by the caller, for loops over a
// line's characters.
int32_t NeedSpaceBetweenMeasured(float lineCharSpacing, float gap, float width, int32_t charClass);

}  // namespace quire
