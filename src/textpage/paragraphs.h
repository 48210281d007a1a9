// The paragraphs of an area, rebuilt whenever the area reaches its final line order.
#pragma once

#include <cstdint>

#include "src/textpage/tp_area.h"

namespace quire {

// Replaces the area's paragraphs. Horizontal text: a paragraph ends before a line that is
// indented by more than 1.4 character sizes, or after a line that stops more than 2
// character sizes short of the area's right edge; a line not below the previous one always
// stays. An area without lines keeps one empty paragraph. The direction of the first line
// decides for the whole area; 0 for horizontal text.
int32_t BuildParagraphs(CPB_TextArea& area);

}  // namespace quire
