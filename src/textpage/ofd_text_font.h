// The fonts of text objects as the character records name them: the font resource's names
// and Bold attribute, and the faces the document's font data draws it with.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/base/ca_string.h"

class COFD_Document;
class COFD_TextFaces;
class COFD_TextObject;

namespace quire {

struct OFDTextFont {
    const COFD_TextFaces* faces = nullptr;  // null: the default face measures the text
    bool found = false;                     // the document has the font resource
    CCA_WString fontName;
    CCA_WString familyName;
    bool bold = false;
};

// Reads each font of a document once and keeps it for the holder's life.
class OFDTextFonts {
public:
    // The font of the text object; never null. A font the document does not have gives an
    // entry with found false, measured with the default face.
    const OFDTextFont& FontOf(const COFD_TextObject& text);

private:
    std::map<std::pair<const COFD_Document*, uint32_t>, std::unique_ptr<OFDTextFont>> fonts_;
};

}  // namespace quire
