// The flat records a character provider hands to a text page, and the parameter of its
// layout analysis. Their layouts are fixed: providers fill them field by field and the page
// copies them by value.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/tp_character_data.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"

namespace quire {

struct TextpageParseParam {
    uint8_t IsMerge = 0;            // regroup the areas around the ruled-table band
    uint8_t IsRightToLeft = 0;      // vertical text columns read right to left
    uint8_t IsRemoveDuplicate = 0;  // drop overprinted duplicate characters
    // The fourth byte travels with the parameter (a new page holds 1) but never takes part
    // in deciding whether a page must be analysed again.
    uint8_t reserved = 1;
    int32_t ForceCharDirection = 0;  // 0 from each character's rotation, 1 horizontal, 2 vertical

    // Equal in the four fields that decide the analysis.
    bool SameAnalysis(const TextpageParseParam& other) const {
        return IsMerge == other.IsMerge && IsRightToLeft == other.IsRightToLeft &&
               IsRemoveDuplicate == other.IsRemoveDuplicate &&
               ForceCharDirection == other.ForceCharDirection;
    }
};
static_assert(sizeof(TextpageParseParam) == 8);

// The character record lives with the interface values, which carry it in their text runs.
using ::TPCharacterData;

struct TPPathPoint {
    float x = 0;
    float y = 0;
    uint32_t flags = 0;  // CA_PathPointFlag bits: move, line, curve, close
};
static_assert(sizeof(TPPathPoint) == 12);

struct TPPathData {
    uint8_t isStroke = 0;
    uint8_t isFill = 0;
    uint32_t strokeColor = 0;  // ARGB, 0 when none
    uint32_t fillColor = 0;    // ARGB, 0 when none
    float lineWidth = 0;
    std::vector<TPPathPoint> points;  // in path order, on the page
    uint8_t isRect = 0;               // the outline is a single rectangle
};
static_assert(sizeof(TPPathData) == 48);

// The layout direction of a character: its reading direction plus a quarter turn when the
// object is rotated; vertical when that angle is an odd multiple of 90 degrees.
inline bool IsVerticalChar(const TPCharacterData& c) {
    int64_t angle = static_cast<int64_t>(c.readDirection) + (c.rotation == 90 ? 90 : 0);
    return angle % 90 == 0 && ((angle / 90) % 2) != 0;
}

}  // namespace quire
