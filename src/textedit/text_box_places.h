// The text box's characters after a layout: the layout drops line breaks, may drop spaces at
// line ends and cuts a single line short, but the box keeps every character it was given.
#pragma once

#include <vector>

#include "platform/api/g_text_values.h"
#include "platform/base/ca_geometry.h"

namespace quire {

bool IsLineBreak(uint32_t code);

// Replaces the laid-out lines' records by the box's characters in order: each character the
// layout placed takes that record, and each it did not place (a line break, a dropped
// space, text cut from a single line) stands without width at the end of the character
// before it, in that one's run (at the box's corner when the layout placed nothing).
// Laid-out records that are none of the characters (a truncation mark) go.
void KeepUnplacedCharacters(const std::vector<TPCharacterData>& chars, const CCA_GRect& box,
                            CC_TextParagraphData& laidOut);

}  // namespace quire
