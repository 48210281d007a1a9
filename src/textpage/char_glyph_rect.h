// The box a character of a text object covers on the page, from its font's glyph metrics.
#pragma once

#include "platform/base/ca_geometry.h"
#include "platform/ofd/content/ofd_text_object.h"

namespace quire {

struct OFDTextFont;

// The matrix of a quarter turn: 0, 90, 180 or 270 degrees (the remainder of angle by 360,
// taking the sign of angle); the identity for any other angle.
CCA_Matrix QuarterTurnMatrix(int angle);

// The glyph box of one positioned code of the text object, in page millimetres. The box
// comes from the glyph's bounding box, else its outline, else its advance; a code the font
// lacks is measured in the default font, and one no font can measure gets an em square on
// its origin. Spaces are made square. The font is the document's, loaded once per document;
// a null text gives the empty box.
CCA_GRect GetCharGlyphRect(const COFD_TextObject* text, const COFD_GlyphRecord& code);
// The same with the text object's font already at hand.
CCA_GRect GetCharGlyphRect(const COFD_TextObject& text, const COFD_GlyphRecord& code,
                           const OFDTextFont& font);

// Places a glyph given in em units (1.0 = one em, y up) at the character in the object's
// content space: horizontal scale, size, character direction, then the character's position.
CCA_Matrix GlyphToContentMatrix(const COFD_TextObject* text, const COFD_GlyphRecord& code);

}  // namespace quire
