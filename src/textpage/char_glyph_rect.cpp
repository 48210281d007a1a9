#include "src/textpage/char_glyph_rect.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/base/ca_font_mapper.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_font_data.h"

namespace quire {

namespace {

// Punctuation whose glyph box is widened to the font's own vertical extent, so that a mark
// as small as a comma still gets a box a hit test can find.
constexpr std::u16string_view kGlyphBoxPunctuation =
    u"\uFF0C\u3002\u2026\u2014\uFF1B\u2022\u3001\u2018\u201C\uFF1A\u00B7-,.:;'\"^`~*+='"
    u" \uFF0E";

// The turn of a character direction in degrees; identity for anything but a quarter turn.
CCA_Matrix DirectionMatrix(int degrees) {
    switch (degrees % 360) {
        case 90:
            return {0, 1, -1, 0, 0, 0};
        case 180:
            return {-1, 0, 0, -1, 0, 0};
        case 270:
            return {0, -1, 1, 0, 0, 0};
        default:
            return {};
    }
}

bool IsSpace(uint32_t code) {
    return code == 0x20 || code == 0x3000;
}

bool IsAllZero(const CCA_Rect& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// The glyph box in font units; empty when the glyph has none and no stand-in gives one.
CCA_Rect GlyphBox(const CCA_Font* font, uint32_t glyph, uint32_t code, float size,
                  const COFD_GlyphRecord& at) {
    CCA_Rect box;
    if (glyph != 0) {
        box = font->GetGlyphBBox(glyph);
        if (IsAllZero(box)) {
            CCA_Path outline;
            if (font->GetGlyphPath(glyph, kCA_FontWeightNormal, false, outline) &&
                !outline.IsEmpty()) {
                const CCA_GRect b = outline.GetBoundingBox();
                box = {static_cast<int32_t>(b.left * 1000), static_cast<int32_t>(b.top * 1000),
                       static_cast<int32_t>(b.right * 1000), static_cast<int32_t>(b.bottom * 1000)};
            }
            if (IsAllZero(box))
                box = {0, 0, font->GetGlyphWidth(glyph), font->GetGlyphHeight(glyph)};
        }
    }
    if (box.IsEmpty()) {
        if (const CCA_Font* fallback = CCA_FontMapper::Get().GetDefaultFont()) {
            const uint32_t g = fallback->GlyphIndexFromCharCode(code);
            if (g != 0) box = fallback->GetGlyphBBox(g);
        }
        if (box.IsEmpty() && IsSpace(code))
            box = {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y - size),
                   static_cast<int32_t>(at.x + size), static_cast<int32_t>(at.y)};
    }
    if (box.IsEmpty()) {
        const int32_t side = static_cast<int32_t>(size * 1000);
        box = {0, 0, side, side};
    }
    return box;
}

}  // namespace

CCA_Matrix GlyphToContentMatrix(const COFD_TextObject* text, const COFD_GlyphRecord& code) {
    const float size = text->GetSize();
    CCA_Matrix m(text->GetHScale(), 0, 0, 1, 0, 0);
    m.Concat(CCA_Matrix(size, 0, 0, -size, 0, 0));
    m.Concat(DirectionMatrix(text->GetCharDirection()));
    m.Translate(code.x, code.y);
    return m;
}

CCA_GRect GetCharGlyphRect(const COFD_TextObject* text, const COFD_GlyphRecord& code) {
    if (!text || !text->GetDocument() || text->GetFontID() == 0) return {};
    const CCA_Font* font = text->GetDocument()->GetFontData()->GetFont(text->GetFontID());
    if (!font) return {};

    const float size = text->GetSize();
    uint32_t glyph = code.glyphIndex;
    if (glyph & OFD_kGlyphFromTransform)
        glyph &= ~OFD_kGlyphFromTransform;
    else if (glyph == 0)
        glyph = font->GlyphIndexFromCharCode(code.charCode);
    CCA_Rect box = GlyphBox(font, glyph, code.charCode, size, code);

    if (code.charCode <= 0xFFFF && kGlyphBoxPunctuation.find(static_cast<char16_t>(
                                       code.charCode)) != std::u16string_view::npos) {
        const CCA_Rect fontBox = font->GetFontBBox();
        box = {box.left, std::max(fontBox.top, -120), box.right, std::min(fontBox.bottom, 480)};
    }

    CCA_Matrix m(0.001f, 0, 0, 0.001f, 0, 0);
    m.Concat(GlyphToContentMatrix(text, code));
    m.Concat(text->GetCTM());
    m.Translate(text->GetBoundary().left, text->GetBoundary().top);
    CCA_GRect rect =
        m.TransformRect(CCA_GRect(static_cast<float>(box.left), static_cast<float>(box.top),
                                  static_cast<float>(box.right), static_cast<float>(box.bottom)));
    rect.Normalize();
    if (IsSpace(code.charCode)) {
        if (rect.Width() > rect.Height())
            rect.right = rect.left + rect.Height();
        else
            rect.top = rect.bottom - rect.Width();
    }
    return rect;
}

}  // namespace quire
