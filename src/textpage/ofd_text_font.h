// The fonts text objects draw with, as the glyph boxes of the text page measure them: the
// package's embedded font file when there is one and it loads, else an installed family
// found by the font's name (a stand-in when the family is not installed).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/base/ca_font.h"
#include "platform/base/ca_string.h"
#include "src/textpage/tp_records.h"

class COFD_Document;
class COFD_TextObject;

namespace quire {

struct OFDTextFont {
    std::unique_ptr<CCA_Font> font;  // null when no glyph data could be loaded
    bool embedded = false;           // glyph indexes of the text's glyph lists apply
    bool found = false;              // the document has the font resource
    TPFontName fontName;             // shared with the records of its characters
    TPFontName familyName;
    bool bold = false;
};

// Loads each font of a document once and keeps it for the holder's life.
class OFDTextFonts {
public:
    // The font of the text object; never null. A font the document does not have gives an
    // entry with found false and the installed default face.
    const OFDTextFont& FontOf(const COFD_TextObject& text);

private:
    std::map<std::pair<const COFD_Document*, uint32_t>, std::unique_ptr<OFDTextFont>> fonts_;
};

}  // namespace quire
