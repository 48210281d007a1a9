/*
 * Turns one text object into one record per glyph record, added after whatever the caller's vector
 * already holds. Style, colours, size and matrix are the same for the whole object, so they are
 * filled into a base record once; each glyph takes a copy and adds its own code, box, origin and,
 * in upright text, advance. The colour conversion also reports whether a colour shows, which feeds
 * the render kind.
 */
#include "src/textpage/text_object_records.h"

#include <cstdlib>

#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_font_data.h"
#include "src/textpage/char_glyph_rect.h"
#include "src/textpage/ofd_text_font.h"

namespace quire {
namespace {

// The comparison with 0 is exact, so a slightly skewed turn does not count. The signs of b and c
// are not looked at: a turn either way is recorded as rotation 90.
bool IsQuarterTurn(const CCA_Matrix& m) {
    return m.a == 0 && m.d == 0 && m.b != 0 && m.c != 0;
}

}  // namespace

RecordColor RecordColorOf(const COFD_Color* color) {
    if (!color) return {0xFF000000u, true};
    const uint32_t alpha = color->GetAlpha();
    const uint32_t packed = color->GetColor();
    uint32_t rgb = packed & 0xFFFFFFu;
    if (color->GetValue().size() == 1) {
        rgb = (packed & 0xFFu) * 0x010101u;  // a grey level
    } else if (color->GetValue().size() == 4) {
        // The bytes are C, M, Y, K from the top down, and black scales what each ink leaves. For
        // 0xFF000000, k is 255 and the channels come to 0, 255, 255, which is cyan.
        const uint32_t k = 255 - (packed & 0xFFu);
        auto channel = [k](uint32_t ink) { return (255 - ink) * k / 255; };
        rgb = channel(packed >> 24) << 16 | channel((packed >> 16) & 0xFFu) << 8 |
              channel((packed >> 8) & 0xFFu);
    }
    return {(alpha << 24) | rgb, alpha != 0};
}

void AppendTextObjectRecords(const COFD_TextObject& text, const OFDTextFont& font,
                             std::vector<TPCharacterData>& out) {
    TPCharacterData base;
    base.objectId = static_cast<int32_t>(text.GetID());
    base.isFill = text.IsFill();
    base.isStroke = text.IsStroke();
    base.isItalic = text.IsItalic();
    base.weight = text.GetWeight();
    base.lineWidth = text.GetLineWidth();
    base.hScale = text.GetHScale();
    base.matrix = text.GetCTM();
    base.fontSize = text.GetCTM().TransformDistance(text.GetSize());
    bool shows = false;
    if (base.isFill) {
        const RecordColor fill = RecordColorOf(text.GetFillColor());
        base.fillColor = fill.argb;
        shows = shows || fill.shows;
    }
    if (base.isStroke) {
        const RecordColor stroke = RecordColorOf(text.GetStrokeColor());
        base.strokeColor = stroke.argb;
        shows = shows || stroke.shows;
    }
    // 1 is an invisible object, 0 one whose fill or stroke has some alpha, and 2 a visible one
    // that paints nothing, such as text neither filled nor stroked.
    base.renderKind = !text.IsVisible() ? 1 : shows ? 0 : 2;
    base.isBold = font.bold;
    base.fontName = font.fontName;
    base.familyName = font.familyName;
    base.readDirection = std::abs(text.GetReadDirection());
    base.rotation = IsQuarterTurn(text.GetCTM()) ? 90 : 0;
    base.source = const_cast<COFD_TextObject*>(&text);
    // The pen position: the content space through the CTM, from the boundary's corner.
    CCA_Matrix toPage = text.GetCTM();
    toPage.Translate(text.GetBoundary().left, text.GetBoundary().top);
    // Advances along the line are known for upright text only.
    const CCA_Matrix& ctm = text.GetCTM();
    const bool upright = ctm.b == 0 && ctm.c == 0 && ctm.a > 0 && ctm.d > 0 &&
                         text.GetReadDirection() == 0 && text.GetCharDirection() == 0;
    // Glyph widths count in thousandths. With a shape a of 10 and ctm.a of 2 the scale is 0.02, so
    // a width of 500 advances 10. A scale of 0 leaves the advance unset below.
    const float advanceScale = upright ? OFD_GlyphShape(text).a * ctm.a / 1000.0f : 0.0f;

    const auto& glyphs = text.GetCharRecords();
    out.reserve(out.size() + glyphs.size());
    for (const COFD_GlyphRecord& glyph : glyphs) {
        TPCharacterData c = base;
        c.code = glyph.charCode;
        c.rect = GetCharGlyphRect(text, glyph, font.faces);
        c.origin = toPage.Transform(CCA_GPoint(glyph.x, glyph.y));
        if (advanceScale > 0) {
            const COFD_FaceGlyph drawn = OFD_ChooseFace(font.faces, glyph);
            if (drawn.font && drawn.glyph != 0)
                c.advance =
                    static_cast<float>(drawn.font->GetGlyphWidth(drawn.glyph)) * advanceScale;
        }
        out.push_back(std::move(c));
    }
}

}  // namespace quire
