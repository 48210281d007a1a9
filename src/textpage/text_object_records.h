// The character records of one text object, as the text page reads them and as edited text
// is read back from an appearance: one record a character, at the placement the renderer
// draws, with glyph boxes and pen positions in the space the object's boundary is measured in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/tp_character_data.h"

class COFD_Color;
class COFD_TextObject;

namespace quire {

struct OFDTextFont;

// A colour as the records keep it (ARGB; grey and CMYK values turned into RGB), and whether
// it shows (alpha above 0). A filled or stroked object that names no colour draws in opaque
// black, as the format says.
struct RecordColor {
    uint32_t argb = 0;
    bool shows = false;
};
RecordColor RecordColorOf(const COFD_Color* color);

// Appends a record for each character of every text code of text, drawn with font; each
// record's source is the object.
void AppendTextObjectRecords(const COFD_TextObject& text, const OFDTextFont& font,
                             std::vector<TPCharacterData>& out);

}  // namespace quire
