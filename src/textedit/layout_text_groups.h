// The laid-out characters of one layout turned into text objects: consecutive characters of
// one style make one group, and each group becomes one text object of the appearance.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/g_values.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "src/layout/layout_char.h"

class IG_Appearance;
class IG_PageObject;

namespace quire {

// One run of characters with one font name, colour, font size and weight. Positions and the
// box are relative to the layout rectangle's top-left corner.
struct LayoutTextGroup {
    CCA_WString fontName;
    float fontSize = 0;
    int32_t weight = 400;
    bool italic = false;  // the first character's: slant alone never splits a group
    uint32_t colour = 0;  // 0x00RRGGBB
    G_TextCode code;      // the text, one x and one y per character
    CCA_GRect box;        // from the rectangle's corner to 0.3 em below the lowest baseline
                          // (the characters' ascents above their baselines)
};

// The groups in character order. paragraphBox receives the union of their boxes (empty when
// there are no characters).
std::vector<LayoutTextGroup> GroupLayoutChars(const std::vector<LayoutChar>& chars,
                                              CCA_GRect& paragraphBox);

// Writes the group as a new text object at the end of the appearance: its boundary is the
// group's box moved to corner (the layout rectangle's corner in the appearance's space), its
// positions are relative to the boundary's corner, so that every glyph stands where the
// layout put it. Null, and nothing inserted, for a group without positions; null with a log
// line when the appearance takes no new object.
IG_PageObject* EmitLayoutTextObject(IG_Appearance& appearance, const LayoutTextGroup& group,
                                    const CCA_GPoint& corner, bool runTime);

}  // namespace quire
