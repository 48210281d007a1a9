// The records the layout engine works on: styled input runs, the characters they expand
// into, and the per-line metrics that placement derives from them. Lengths are millimetres
// on the page (font sizes too), y grows downwards; glyph and font boxes stay in font units
// of 1000 per em, with y growing upwards as fonts have it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/ca_string.h"

namespace quire {

// One styled input run.
struct LayoutRun {
    std::vector<uint32_t> codes;  // UTF-32 code points
    CCA_WString fontName;
    float fontSize = 0;
    int32_t weight = 400;
    bool italic = false;
    uint32_t colour = 0;  // handed through unchanged to the text object
};

// One character: expanded from a run, then measured, then positioned.
struct LayoutChar {
    CCA_WString fontName;
    float fontSize = 0;
    int32_t weight = 400;
    bool italic = false;
    uint32_t colour = 0;

    // Measured fields, copied from the glyph measurer.
    float advance = 0;
    float emSize = 0;
    float ascent = 0;
    float descent = 0;        // positive below the baseline
    uint32_t glyphIndex = 0;  // 0 = the measuring font lacks the glyph

    // Written by placement, relative to the layout rectangle's top-left corner.
    float x = 0;  // pen position of the left edge
    float y = 0;  // baseline

    uint32_t code = 0;
    std::array<float, 4> fontBox{};   // left, top, right, bottom, font units
    std::array<float, 4> glyphBox{};  // left, top, right, bottom, font units

    // An indent placeholder: measured and broken like the text, its advance taken by
    // placement, never emitted.
    bool indentPlaceholder = false;
};

// A line (or, for vertical text, a column) of characters in reading order.
using LayoutLine = std::vector<LayoutChar>;
using LayoutLines = std::vector<LayoutLine>;

// What placement needs to know about one line. Which fields are filled depends on the read
// direction: height, width and textWidth for rows; columnWidth, columnLength and
// columnTextLength for columns; the ascent and descent maxima for both.
struct LineMetrics {
    float height = 0;            // greatest ascent + greatest descent
    float width = 0;             // sum of advances + (n - 1) x charSpace
    float textWidth = 0;         // sum of advances
    float columnWidth = 0;       // greatest advance
    float columnLength = 0;      // sum of (ascent + descent) + (n - 1) x charSpace
    float columnTextLength = 0;  // sum of (ascent + descent)
    float maxDescent = 0;
    float maxAscent = 0;
};

}  // namespace quire
