// The flat records a character provider hands to a text page, and the parameter of its
// layout analysis. Their layouts are fixed: providers fill them field by field and the page
// copies them by value.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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

// A font's name as the records carry it: one string per font, shared by every character drawn
// with it, so that a record costs the same whatever the length of its font's names.
class TPFontName {
public:
    TPFontName() = default;
    TPFontName(CCA_WString name)
        : name_(name.IsEmpty() ? nullptr : std::make_shared<const CCA_WString>(std::move(name))) {}
    TPFontName(const char16_t* name) : TPFontName(CCA_WString(name)) {}
    const CCA_WString& Get() const { return name_ ? *name_ : Empty(); }
    bool IsEmpty() const { return !name_; }
    friend bool operator==(const TPFontName& a, const TPFontName& b) {
        return a.name_ == b.name_ || a.Get().view() == b.Get().view();
    }

private:
    static const CCA_WString& Empty() {
        static const CCA_WString empty;
        return empty;
    }
    std::shared_ptr<const CCA_WString> name_;  // null for an empty name
};

struct TPCharacterData {
    uint32_t code = 0;  // Unicode code point
    CCA_GRect rect;     // glyph box on the page
    int32_t objectId = -1;
    uint32_t fillColor = 0;    // ARGB
    uint32_t strokeColor = 0;  // ARGB
    TPFontName fontName;
    TPFontName familyName;
    float fontSize = 0;  // after the object's matrix
    uint8_t isItalic = 0;
    uint8_t isFill = 0;
    uint8_t isBold = 0;
    uint8_t isStroke = 0;
    int32_t weight = 400;
    int32_t readDirection = 0;  // degrees, absolute value
    int32_t rotation = 0;       // 90 for a quarter-turn matrix, else 0
    int32_t renderKind = 0;     // 0 visible, 1 hidden object, 2 no visible colour
    float lineWidth = 0.15f;
    float hScale = 1.0f;
    CCA_GPoint origin;
    CCA_Matrix matrix;       // identity unless the provider sets it
    void* source = nullptr;  // the provider's page object, never dereferenced here
};
static_assert(sizeof(TPCharacterData) == 136);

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
