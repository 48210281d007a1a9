// The box a character of a text object covers on the page, from the glyph metrics of the
// face that draws it.
#pragma once

#include "platform/base/ca_geometry.h"
#include "platform/ofd/content/ofd_text_object.h"

class COFD_TextFaces;

namespace quire {

// The matrix of a quarter turn: 0, 90, 180 or 270 degrees (the remainder of angle by 360,
// taking the sign of angle); the identity for any other angle.
CCA_Matrix QuarterTurnMatrix(int angle);

// The glyph box of one positioned code of the text object, in page millimetres. The face is
// the one that draws the code (the document's font data chooses it); the box comes from the
// glyph's bounding box, else its outline, else its advance; a code no face can measure gets
// an em square on its origin. Spaces are made square. A null text gives the empty box.
CCA_GRect GetCharGlyphRect(const COFD_TextObject* text, const COFD_GlyphRecord& code);
// The same with the text object's faces already at hand (null: the default face).
CCA_GRect GetCharGlyphRect(const COFD_TextObject& text, const COFD_GlyphRecord& code,
                           const COFD_TextFaces* faces);

}  // namespace quire
