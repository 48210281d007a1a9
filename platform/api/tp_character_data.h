// The character record a character provider hands to a text page, and that text runs carry
// across the editing and layout interfaces. Its layout is fixed: providers fill it field by
// field and pages and runs copy it by value.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"

struct TPCharacterData {
    uint32_t code = 0;  // Unicode code point
    CCA_GRect rect;     // glyph box on the page
    int32_t objectId = -1;
    uint32_t fillColor = 0;    // ARGB
    uint32_t strokeColor = 0;  // ARGB
    CCA_WString fontName;
    CCA_WString familyName;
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
static_assert(sizeof(TPCharacterData) == 176);

#pragma GCC visibility pop
