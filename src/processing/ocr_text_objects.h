// What every writer of recognised text shares: the "OCR" layer, the colour and font of a
// text object, and the font its glyph metrics come from.
#pragma once

#include <cstdint>
#include <string>

#include "platform/api/g_values.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_font.h"
#include "platform/utility/qv_shared_ptr.h"

namespace quire {

// A new layer named "OCR" after the page's others, its appearance bounded by boundary; null
// (logged) when the page refuses a layer.
IG_Layer* InsertOCRLayer(IG_Page* page, const CCA_GRect& boundary);
// 0x00RRGGBB of a recognised colour, which carries red in its lowest byte.
constexpr uint32_t PageColorOf(uint32_t color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
// A new text object at position (-1: the end) of the layer: filled, not stroked, in the
// recognised colour, with the font. Null when the layer refuses it.
IG_TextObject* InsertOCRTextObject(IG_Layer* layer, int position, uint32_t color,
                                   const G_Font& font);
// Makes the code the object's only text code.
void SetOnlyTextCode(IG_TextObject* text, G_TextCode code);
// The installed face glyph metrics are measured with (weight 700 when bold, else 400).
CCA_Font GlyphFont(const CCA_WString& name, bool bold, bool italic);
// How far a glyph drawn at size has its box's centre from its origin, along one side of the
// box (low and high edge, in font units of 1000 an em).
float GlyphCentreOffset(int32_t low, int32_t high, float size);
// How many ems wide a glyph's advance is: 1 for a glyph without width.
float AdvanceEms(int32_t width);
// The option "Visible" (false when absent or not a bool).
bool VisibleOption(const QVSharedPtr<const QVJson>& options);
// The code points of wide text (none for text that is not valid UTF-16), and back.
std::u32string CodePoints(const CCA_WString& text);
CCA_WString WideText(const std::u32string& codes);
// |angle - target| within single-precision epsilon.
bool AngleIs(float angle, float target);

}  // namespace quire
