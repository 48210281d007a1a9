/*
 * Compares the distance between two characters with a character width, scaled by a factor for the
 * character class, to decide on spaces. NeedSpaceBetween measures the line's spacing where the
 * class needs it and hands over to NeedSpaceBetweenMeasured, which makes the decision.
 */
#include "src/textpage/spacing.h"

#include <cmath>
#include <limits>

#include "src/textpage/tp_char_class.h"

namespace quire {

int32_t NeedSpaceBetween(const CPB_TextLine* line, float gap, float width, int32_t charClass) {
    if (!(gap > 0) || !(width > 0)) return 0;
    // Only Latin letters look at the line's spacing, and a line-less call never does.
    const float spacing = line && charClass == TP_CHAR_LATIN
                              ? line->GetCharSpacing()
                              : std::numeric_limits<float>::infinity();
    return NeedSpaceBetweenMeasured(spacing, gap, width, charClass);
}

int32_t NeedSpaceBetweenMeasured(float lineCharSpacing, float gap, float width, int32_t charClass) {
    if (!(gap > 0) || !(width > 0)) return 0;
    const float g = std::fabs(gap);
    switch (charClass) {
        case TP_CHAR_LATIN: {
            const float f = g < 1.0f ? 1.4f : 1.6f;
            if (g * f > width) return 1;
            // The infinity passed for a missing line makes this test false, leaving only the width
            // test above.
            return g > 2.0f * lineCharSpacing ? 1 : 0;
        }
        case TP_CHAR_ARABIC: {
            const float f = g < 1.0f ? 1.6f : 2.0f;
            return width < g * f ? 1 : 0;
        }
        case TP_CHAR_MONGOLIAN:
            return width < g * 2.5f ? 1 : 0;
        case TP_CHAR_DIGIT:
            return static_cast<double>(width) < static_cast<double>(g) * 1.2 ? 1 : 0;
        default: {
            // For gap 5 and width 3 this is 5 / 2.4, cut to 2 spaces; a gap under 0.8 of the width
            // gives none.
            const double spaces = std::trunc(static_cast<double>(g) / (width * 0.8));
            // A vanishing width must not turn into an unbounded run of spaces.
            constexpr double kMaxSpaces = 1000;
            return static_cast<int32_t>(std::fmin(spaces, kMaxSpaces));
        }
    }
}

}  // namespace quire
