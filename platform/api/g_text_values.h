// Values that carry styled text across the text box, the page text editing and the layout
// interfaces: character formats, paragraph and adaptive layout settings, and runs of
// characters grouped into a paragraph. They only carry fields; filling and reading them is
// the text layout and editing subsystem's work.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <vector>

#include "platform/api/tp_character_data.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"

// The format of characters in a text box; it maps to and from the matching fields of a
// character record (bold to its bold flag). A new format is opaque black filled text of
// 12 pt (4.2333 mm) in SimSun.
struct G_TextFormat {
    bool stroke = false;
    bool fill = true;
    bool bold = false;
    bool italic = false;
    float fontSize = 4.2333f;  // millimetres
    CCA_WString fontName = u"SimSun";
    uint32_t strokeColor = 0xFF000000;  // ARGB
    uint32_t fillColor = 0xFF000000;    // ARGB
};

// The paragraph settings of a text box and the format its new characters take.
struct G_ParagraphFormat {
    int32_t indent = 0;       // in characters
    float lineSpace = 0.0f;   // millimetres between lines
    float charSpace = 0.0f;   // millimetres between characters
    G_TextFormat textFormat;  // for characters made from nothing
};

// How a text box shrinks its text to fit (layout rule 2); the layout engine's own defaults.
struct G_TEAdaptiveRule {
    bool reduceSize = false;
    float minFontSize = 1.764f;  // millimetres (5 pt)
    float deltaSize = 0.353f;    // millimetres (1 pt) a step
    int32_t maxRow = 0;          // 0: no limit
    float lineSpace = 0.0f;
};

// One character of a text box: its code point, its index among the box's characters and its
// box in page millimetres. A default one (index -1) stands for none.
struct G_TextCharacter {
    uint32_t code = 0;
    int32_t index = -1;
    CCA_GRect rect;
};

// One run of characters, the unit in which a text page hands back its lines.
struct TextRunRecord {
    uint32_t direction = 0;  // of the line it came from: 0 horizontal, 90 vertical
    CCA_GRect rect;
    std::vector<TPCharacterData> chars;  // copies, in order
    CCA_WString text;
};

// Styled text as the editing and layout operations read and fill it: its runs and the box
// that holds them all (page millimetres).
struct CC_TextParagraphData {
    std::vector<TextRunRecord> runs;
    CCA_GRect rect;
};

#pragma GCC visibility pop
