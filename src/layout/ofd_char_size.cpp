#include "src/layout/ofd_char_size.h"

#include <algorithm>

#include "platform/base/ca_font_mapper.h"
#include "platform/base/ca_log.h"

namespace quire {

namespace {

// Boxes as the engine keeps them: left, top, right, bottom with y up, so top is the upper
// edge, whichever order the font layer stores its rectangle in.
std::array<float, 4> BoxOf(const CCA_Rect& r) {
    return {static_cast<float>(std::min(r.left, r.right)),
            static_cast<float>(std::max(r.top, r.bottom)),
            static_cast<float>(std::max(r.left, r.right)),
            static_cast<float>(std::min(r.top, r.bottom))};
}

}  // namespace

OFDCharSize::OFDCharSize() = default;
OFDCharSize::~OFDCharSize() = default;

OFDCharSize::LoadedFont& OFDCharSize::FontFor(const CCA_WString& name, int32_t weight,
                                              bool italic) {
    if (last_ && last_->weight == weight && last_->italic == italic && last_->name == name)
        return *last_;
    for (auto& loaded : fonts_) {
        if (loaded->weight == weight && loaded->italic == italic && loaded->name == name) {
            last_ = loaded.get();
            return *last_;
        }
    }
    auto loaded = std::make_unique<LoadedFont>();
    loaded->name = name;
    loaded->weight = weight;
    loaded->italic = italic;
    loaded->font = std::make_unique<CCA_Font>();
    // The font layer substitutes an installed family for a name it cannot find.
    if (!loaded->font->LoadFont(name, CCA_WString(), kCA_FontModeDefault, weight, italic))
        loaded->font.reset();
    last_ = loaded.get();
    fonts_.push_back(std::move(loaded));
    return *last_;
}

OFDCharSize::GlyphMetrics OFDCharSize::Lookup(const LoadedFont& loaded, uint32_t code) {
    const CCA_Font* font = loaded.font.get();
    uint32_t glyph = font ? font->GlyphIndexFromCharCode(code) : 0;
    if (glyph == 0) {
        // The named font lacks the glyph: measure it in the fallback font, keeping that
        // font's glyph index (0 again when the fallback lacks it too).
        if (const CCA_Font* fallback = CCA_FontMapper::Get().GetFallbackFont()) {
            font = fallback;
            glyph = fallback->GlyphIndexFromCharCode(code);
        }
    }
    GlyphMetrics m;
    if (!font) {
        if (!reportedNoFont_) {
            CA_LogError("layout: no font is installed, characters are measured as em squares");
            reportedNoFont_ = true;
        }
        m.width = 1000;
        m.ascent = 880;
        m.descent = -120;
        m.fontBox = {0, 880, 1000, -120};
        m.glyphBox = m.fontBox;
        return m;
    }
    m.glyph = glyph;
    m.width = static_cast<float>(font->GetGlyphWidth(glyph));
    // A code no font has is drawn as the missing-glyph symbol, which needs room.
    if (glyph == 0 && m.width <= 0) m.width = 500;
    m.ascent = static_cast<float>(font->GetAscent());
    m.descent = static_cast<float>(font->GetDescent());
    m.fontBox = BoxOf(font->GetFontBBox());
    m.glyphBox = BoxOf(font->GetGlyphBBox(glyph));
    return m;
}

int32_t OFDCharSize::MeasureChar() {
    LoadedFont& loaded = FontFor(fontName, weight, italic);
    auto it = loaded.glyphs.find(code);
    if (it == loaded.glyphs.end()) it = loaded.glyphs.emplace(code, Lookup(loaded, code)).first;
    const GlyphMetrics& m = it->second;
    const float scale = fontSize / 1000.0f;
    emSize = fontSize;
    glyphIndex = m.glyph;
    ascent = m.ascent * scale;
    descent = -m.descent * scale;
    advance = m.width * scale;
    fontBox = m.fontBox;
    glyphBox = m.glyphBox;
    return 0;
}

CCA_GRect OFDCharSize::GetGlyphBox(const LayoutChar& ch, const CCA_GPoint& origin) {
    return LayoutGlyphBox(ch, origin);
}

}  // namespace quire
