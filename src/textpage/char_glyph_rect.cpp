#include "src/textpage/char_glyph_rect.h"

#include <string_view>

#include "platform/base/ca_font_mapper.h"
#include "platform/base/ca_path.h"
#include "platform/ofd/ofd_font_data.h"

namespace quire {
namespace {

// Punctuation whose box takes the font's vertical extent rather than the glyph's.
constexpr std::u16string_view g_GlyphBoxPunctuation =
    u"\uFF0C\u3002\u2026\u2014\uFF1B\u2022\u3001\u2018\u201C\uFF1A\u00B7\u002D\u002C\u002E\u003A"
    u"\u003B\u0027\u0022\u005E\u0060\u007E\u002A\u002B\u003D\u0027\u0020\uFF0E";

constexpr int32_t kUnitsPerEm = 1000;

bool IsZero(const CCA_Rect& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// The glyph's box in font units (y up, top the lowest y): its bounding box, else its
// outline's, else (0, 0, advance, vertical advance).
CCA_Rect GlyphBox(const ICA_Font& font, uint32_t glyph) {
    CCA_Rect box = font.GetGlyphBBox(glyph);
    if (!IsZero(box)) return box;
    CCA_Path outline;
    if (font.GetGlyphPath(glyph, kCA_FontWeightNormal, false, outline) && !outline.IsEmpty()) {
        const CCA_GRect r = outline.GetBoundingBox();
        box = CCA_Rect(static_cast<int32_t>(r.left * kUnitsPerEm),
                       static_cast<int32_t>(r.top * kUnitsPerEm),
                       static_cast<int32_t>(r.right * kUnitsPerEm),
                       static_cast<int32_t>(r.bottom * kUnitsPerEm));
        if (!IsZero(box)) return box;
    }
    return CCA_Rect(0, 0, font.GetGlyphWidth(glyph), font.GetGlyphHeight(glyph));
}

}  // namespace

CCA_Matrix QuarterTurnMatrix(int angle) {
    return OFD_QuarterTurn(angle);
}

namespace {

CCA_GRect GlyphRect(const COFD_TextObject& text, const COFD_GlyphRecord& code,
                    const COFD_TextFaces* faces) {
    // Every fallback below is a box in font units, so that one transform places them all.
    CCA_Rect box;
    const COFD_FaceGlyph drawn = OFD_ChooseFace(faces, code);
    const ICA_Font* font = drawn.font;
    if (font && drawn.glyph != 0) box = GlyphBox(*font, drawn.glyph);
    if (box.IsEmpty()) {
        font = CCA_FontMapper::Get().GetDefaultFont();
        const uint32_t glyph = font ? font->GlyphIndexFromCharCode(code.charCode) : 0;
        box = glyph != 0 ? GlyphBox(*font, glyph) : CCA_Rect();
    }
    if (box.IsEmpty()) {
        // An em square standing on the baseline.
        box = CCA_Rect(0, 0, kUnitsPerEm, kUnitsPerEm);
    } else if (code.charCode <= 0xFFFF && g_GlyphBoxPunctuation.find(static_cast<char16_t>(
                                              code.charCode)) != std::u16string_view::npos) {
        // The font's whole height (its box's upper edge at least 120 units below the
        // baseline, its lower edge at most 480 above), so that a low comma or a high quote
        // spans the line as the letters beside it do.
        const CCA_Rect fontBox = font->GetFontBBox();
        box.bottom = std::max(fontBox.bottom, -120);
        box.top = std::min(fontBox.top, 480);
    }

    CCA_Matrix m = CCA_Matrix::Scaling(0.001f, 0.001f);
    m.Concat(OFD_GlyphToContent(text, code));
    m.Concat(text.GetCTM());
    m.Translate(text.GetBoundary().left, text.GetBoundary().top);
    CCA_GRect r =
        m.TransformRect(CCA_GRect(static_cast<float>(box.left), static_cast<float>(box.top),
                                  static_cast<float>(box.right), static_cast<float>(box.bottom)));
    r.Normalize();
    if (code.charCode == 0x20 || code.charCode == 0x3000) {
        if (r.Width() > r.Height())
            r.right = r.left + r.Height();
        else
            r.top = r.bottom - r.Width();
    }
    if (!(r.right - r.left > 0)) r.right = r.left + (r.bottom - r.top);
    return r;
}

}  // namespace

CCA_GRect GetCharGlyphRect(const COFD_TextObject* text, const COFD_GlyphRecord& code) {
    if (!text) return CCA_GRect();
    return GlyphRect(*text, code, OFD_TextFacesOf(*text));
}

CCA_GRect GetCharGlyphRect(const COFD_TextObject& text, const COFD_GlyphRecord& code,
                           const COFD_TextFaces* faces) {
    return GlyphRect(text, code, faces);
}

}  // namespace quire
