// Cutting a text object into pieces by character: the one splitter of text objects, for the
// page's text replacement and for anything else that takes characters out of an object
// (cutting content by region). A piece is the object restricted to a range of its
// characters, over every text code; each character stays exactly where it was drawn, under
// any matrix, and the piece's boundary closes round its own glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/ofd/content/ofd_text_object.h"

namespace quire {

// One character as the splitter handles it.
struct OFD_CharInfo {
    uint32_t code = 0;   // the code point
    int32_t glyph = -1;  // its glyph in the object's font, -1: found from the code
    float x = 0;         // pen position in the object's content space, before its matrix
    float y = 0;
};

// A character of a text object with where it comes from and the box it covers.
struct TextObjectChar {
    OFD_CharInfo info;
    size_t code = 0;   // index of its text code in the object
    size_t index = 0;  // its place among that code's characters
    CCA_GRect box;     // its glyph box on the page
    // The glyph transform of its code that draws it, -1 for none; oneToOne when that
    // transform gives each of its characters a glyph of its own (info.glyph).
    int transform = -1;
    bool oneToOne = false;
    // The characters [clusterFirst, clusterEnd) of the object are drawn by one glyph list
    // that does not give one glyph per character; a cut never falls inside them.
    size_t clusterFirst = 0;
    size_t clusterEnd = 0;
};

// Every character of every text code, in text order, at the placement the renderer and the
// text page use. False when the document has no glyph data for the object's font: the boxes
// are then empty, and no character can be said to lie anywhere.
bool TextObjectChars(const COFD_TextObject& text, std::vector<TextObjectChar>& out);

// The first run [first, end) of consecutive characters that inside accepts, widened so that
// it cuts no cluster; false when it accepts none. A character it refuses ends the run even
// when later ones are accepted again (a text code that runs over several lines, a raised
// character): what comes after it is cut by the next call. A cutter with a rule of its own
// for which characters are inside picks its run here and makes the pieces with makeTextObj.
bool FirstRunOf(const std::vector<TextObjectChar>& chars,
                const std::function<bool(const TextObjectChar&)>& inside, size_t& first,
                size_t& end);

// The first run of characters whose glyph boxes lie inside rect (a box may stand out of it
// by less than 0.0001), as FirstRunOf takes it; a character without a box is never inside.
bool CoveredRange(const std::vector<TextObjectChar>& chars, const CCA_GRect& rect, size_t& first,
                  size_t& end);

// One text code of the records, in order: their code points, one X and Y each, and one glyph
// list over all of them when every record names its glyph.
COFD_TextCode charInfoArray2TextCodeArray(const std::vector<OFD_CharInfo>& chars);

// Makes target the piece of source that holds the characters [first, end) of chars (which
// TextObjectChars gave for source): source's every attribute, target's own ID, the text codes
// of those characters, and a boundary round their glyphs. Target may be source itself. A
// clipped object's piece keeps its boundary, which its clip is drawn in.
void makeTextObj(const COFD_TextObject& source, const std::vector<TextObjectChar>& chars,
                 COFD_TextObject& target, size_t first, size_t end);

}  // namespace quire
