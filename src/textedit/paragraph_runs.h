// Paragraph data to and from the layout engine's characters.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/g_text_values.h"
#include "platform/base/ca_geometry.h"
#include "src/layout/layout_char.h"

namespace quire {

// The records of para as placed characters that keep their places: advance and em size from
// the record's box (ascent and descent from where its origin cuts it), positions from its
// origin relative to rect's corner.
std::vector<LayoutChar> RunsToLayoutChars(const CCA_GRect& rect, const CC_TextParagraphData& para);

// Replaces para's runs by the characters, one run per line (a new line starts where a
// baseline lies at least an em below the one before); each record's box is its glyph's cell,
// from its ascent above the baseline to its descent below. Positions and paragraphBox are
// relative to corner, the records and boxes written are in corner's space. objectIDs holds,
// per character, the ID of the text object it was written into (0 for none); direction is
// the runs' (0 rows, 90 columns).
void GroupLayoutCharsIntoRuns(const CCA_GRect& paragraphBox, const std::vector<LayoutChar>& chars,
                              const std::vector<uint32_t>& objectIDs, const CCA_GPoint& corner,
                              uint32_t direction, CC_TextParagraphData& para);

}  // namespace quire
