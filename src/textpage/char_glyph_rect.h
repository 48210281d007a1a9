// The page box of one drawn character of a text object, from its font's glyph metrics
// (1000 units per em) placed by the object's size, scale, direction, CTM and boundary.
#pragma once

#include "platform/base/ca_geometry.h"
#include "platform/ofd/content/ofd_text_object.h"

namespace quire {

// In page millimetres, normalised. The all-zero box when the object has no font or its font
// cannot be loaded, or when the glyph cannot be found; a glyph without metrics of its own
// is measured with the default font, and a space is made square.
CCA_GRect GetCharGlyphRect(const COFD_TextObject* text, const COFD_GlyphRecord& code);

// Places a glyph given in em units (1.0 = one em, y up) at the character in the object's
// content space: horizontal scale, size, character direction, then the character's position.
CCA_Matrix GlyphToContentMatrix(const COFD_TextObject* text, const COFD_GlyphRecord& code);

}  // namespace quire
