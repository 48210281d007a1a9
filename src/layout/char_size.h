// The glyph measurer the layout engine measures every character through, so that the
// engine itself knows nothing of fonts. The engine writes the input fields, calls
// MeasureChar and reads the result fields; a measurer therefore belongs to one layout at a
// time and is not shared between threads.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "src/layout/layout_char.h"

namespace quire {

class QV_CharSize {
public:
    virtual ~QV_CharSize() = default;

    // Input: what to measure.
    uint32_t code = 0;
    CCA_WString fontName;
    float fontSize = 0;  // millimetres
    int32_t weight = 400;
    bool italic = false;

    // Result of the last measurement, in millimetres unless noted.
    float advance = 0;
    float emSize = 0;  // fontSize echoed back
    float ascent = 0;
    float descent = 0;  // positive below the baseline
    uint32_t glyphIndex = 0;
    std::array<float, 4> fontBox{};   // font units, left, top, right, bottom
    std::array<float, 4> glyphBox{};  // font units, left, top, right, bottom

    // Measures code with the input fields and fills the result fields; 0 on success.
    virtual int32_t MeasureChar() = 0;
    // The box a placed character covers, in the coordinates of the layout rectangle's owner
    // (origin is the rectangle's top-left corner there).
    virtual CCA_GRect GetGlyphBox(const LayoutChar& ch, const CCA_GPoint& origin) = 0;
};

// The covered box of a placed character from its own measured boxes: the glyph's horizontal
// extent and the font's vertical extent, scaled from font units to the character's size
// with y flipped, moved to the character's pen position and then by origin; normalised.
CCA_GRect LayoutGlyphBox(const LayoutChar& ch, const CCA_GPoint& origin);

}  // namespace quire
