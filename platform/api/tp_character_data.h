// The character record a character provider hands to a text page, and that text runs carry
// across the editing and layout interfaces. Its fields are fixed: providers fill it field by
// field and pages and runs copy it by value.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"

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
    // How far the pen moves past this glyph in the face that draws it, along the line, in
    // page millimetres; 0 when unknown (turned or slanted text). With the pen positions
    // (origin) it tells the room a file leaves between characters from what their glyphs
    // need, whatever their ink.
    float advance = 0;
    CCA_GPoint origin;       // the pen position on the page
    CCA_Matrix matrix;       // identity unless the provider sets it
    void* source = nullptr;  // the provider's page object, never dereferenced here
};
static_assert(sizeof(TPCharacterData) == 144);

#pragma GCC visibility pop
