// Text objects: glyph outlines from the document's font (embedded, else installed, else the
// process's default face), placed by the text codes' positions and deltas, with glyph
// transforms, horizontal scale, reading and character direction.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_font_mapper.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/render/render_drawer.h"

namespace {

struct GlyphChoice {
    const CCA_Font* font = nullptr;
    uint32_t glyph = 0;
};

const CCA_Font* PrimaryFont(const CA_RenderFont* f) {
    if (f && f->embedded) return f->embedded.get();
    if (f && f->installed) return f->installed.get();
    return CCA_FontMapper::Get().GetDefaultFont();
}

GlyphChoice ForChar(const CA_RenderFont* f, char32_t ch) {
    GlyphChoice c;
    if (f && f->embedded && f->embedded->HasCharMap()) {
        c = {f->embedded.get(), f->embedded->GlyphIndexFromCharCode(ch)};
        if (c.glyph) return c;
    }
    if (f && f->installed) {
        c = {f->installed.get(), f->installed->GlyphIndexFromCharCode(ch)};
        if (c.glyph) return c;
    }
    const CCA_Font* fallback = CCA_FontMapper::Get().GetFallbackFont();
    if (fallback) c = {fallback, fallback->GlyphIndexFromCharCode(ch)};
    return c;
}

double RadiansOf(int32_t degrees) {
    return static_cast<double>(degrees % 360) * std::numbers::pi / 180.0;
}

}  // namespace

bool CA_PageDrawer::LayOutText(const COFD_TextObject& text, CA_TextLayout& out) {
    out.glyphs.clear();
    const float size = text.GetSize();
    if (!(size > 0) || !std::isfinite(size)) return false;
    const CA_RenderFont* font = resources_ ? resources_->Font(text.GetFontID()) : nullptr;
    const CCA_Font* primary = PrimaryFont(font);
    out.weight = std::max(text.GetWeight(), font ? font->weight : kCA_FontWeightNormal);
    out.italic = text.IsItalic() || (font && font->italic);
    const float hscale = text.GetHScale() > 0 ? text.GetHScale() : 1.0f;
    const int32_t read = ((text.GetReadDirection() % 360) + 360) % 360;
    out.glyphShape = CCA_Matrix::Scaling(size * hscale, -size) *
                     CCA_Matrix::Rotation(static_cast<float>(RadiansOf(text.GetCharDirection())));
    auto emit = [&](const GlyphChoice& g, float x, float y) {
        if (g.font) out.glyphs.push_back({g.font, g.glyph, x, y});
    };
    // The advance of a character whose delta the text code leaves out, along the reading
    // direction.
    auto advance = [&](const GlyphChoice& g, float& dx, float& dy) {
        dx = dy = 0;
        if (!g.font) return;
        if (read == 90 || read == 270) {
            const float h = g.font->GetGlyphHeight(g.glyph) / 1000.0f * size;
            dy = read == 90 ? h : -h;
        } else {
            const float w = g.font->GetGlyphWidth(g.glyph) / 1000.0f * size * hscale;
            dx = read == 180 ? -w : w;
        }
    };

    float lastX = 0, lastY = 0;
    std::u32string chars;
    std::vector<float> xs, ys;
    std::vector<const COFD_CGTransform*> starts;
    std::vector<GlyphChoice> mapped;
    for (const COFD_TextCode& code : text.GetTextCodeArray()) {
        chars.clear();
        CA_UTF16ToUTF32(code.text.view(), chars);
        const size_t n = chars.size();
        if (n == 0) continue;
        starts.assign(n, nullptr);
        for (const COFD_CGTransform& t : code.transforms)
            if (t.codePosition >= 0 && static_cast<size_t>(t.codePosition) < n &&
                !t.glyphs.empty() && !starts[static_cast<size_t>(t.codePosition)])
                starts[static_cast<size_t>(t.codePosition)] = &t;
        mapped.assign(n, GlyphChoice());
        for (size_t i = 0; i < n; ++i)
            mapped[i] = ForChar(font, chars[i]);
        xs.assign(n, 0);
        ys.assign(n, 0);
        xs[0] = code.x.value_or(lastX);
        ys[0] = code.y.value_or(lastY);
        for (size_t i = 1; i < n; ++i) {
            float dx = 0, dy = 0;
            const bool hasX = i - 1 < code.deltaX.size(), hasY = i - 1 < code.deltaY.size();
            if (!hasX || !hasY) advance(mapped[i - 1], dx, dy);
            xs[i] = xs[i - 1] + (hasX ? code.deltaX[i - 1] : dx);
            ys[i] = ys[i - 1] + (hasY ? code.deltaY[i - 1] : dy);
        }
        for (size_t i = 0; i < n;) {
            const COFD_CGTransform* t = starts[i];
            if (!t) {
                emit(mapped[i], xs[i], ys[i]);
                ++i;
                continue;
            }
            const size_t covered =
                std::clamp<size_t>(static_cast<size_t>(std::max(t->codeCount, 1)), 1, n - i);
            const size_t last = i + covered - 1;
            const size_t glyphs =
                std::min(t->glyphs.size(), static_cast<size_t>(std::max(t->glyphCount, 0)));
            for (size_t k = 0; k < glyphs; ++k) {
                const size_t at = std::min(i + k, last);
                emit({primary, t->glyphs[k]}, xs[at], ys[at]);
            }
            i = last + 1;
        }
        lastX = xs[n - 1];
        lastY = ys[n - 1];
    }
    return !out.glyphs.empty();
}

bool CA_PageDrawer::AppendTextOutline(const COFD_TextObject& text, const CCA_Matrix& m) {
    CA_TextLayout layout;
    if (!resources_ || !LayOutText(text, layout)) return false;
    bool any = false;
    for (const CA_PlacedGlyph& g : layout.glyphs) {
        const CCA_Path* outline =
            resources_->GlyphPath(g.font, g.glyph, layout.weight, layout.italic);
        if (!outline || !SetMatrix(layout.glyphShape * CCA_Matrix::Translation(g.x, g.y) * m))
            continue;
        any = AppendPath(*outline) || any;
    }
    SetMatrix(m);
    return any;
}

bool CA_PageDrawer::FillTextByMasks(const COFD_TextObject& text, const CCA_Matrix& m) {
    CA_TextLayout layout;
    if (!resources_ || !LayOutText(text, layout)) return true;
    const CCA_Matrix shape = layout.glyphShape * m;  // em units to device pixels, unmoved
    const double linear[4] = {shape.a, shape.b, shape.c, shape.d};
    // Glyphs drawn from masks must look the same wherever they stand: positions are rounded
    // to a quarter pixel and a mask is made per quarter.
    std::vector<std::pair<std::shared_ptr<const CA_GlyphMask>, CCA_GPoint>> placed;
    placed.reserve(layout.glyphs.size());
    for (const CA_PlacedGlyph& g : layout.glyphs) {
        const double x = static_cast<double>(m.a) * g.x + static_cast<double>(m.c) * g.y + m.e;
        const double y = static_cast<double>(m.b) * g.x + static_cast<double>(m.d) * g.y + m.f;
        if (!CA_DeviceReachable(x, y)) continue;
        const double fx = std::floor(x), fy = std::floor(y);
        const int phaseX = std::min(3, static_cast<int>((x - fx) * 4));
        const int phaseY = std::min(3, static_cast<int>((y - fy) * 4));
        std::shared_ptr<const CA_GlyphMask> mask = resources_->GlyphMask(
            g.font, g.glyph, layout.weight, layout.italic, linear, phaseX, phaseY);
        if (!mask) return false;  // too large for a mask: the caller fills outlines
        if (mask->surface)
            placed.push_back(
                {std::move(mask), CCA_GPoint(static_cast<float>(fx), static_cast<float>(fy))});
    }
    cairo_identity_matrix(cr_);
    for (const auto& [mask, at] : placed)
        cairo_mask_surface(cr_, mask->surface, at.x + mask->left, at.y + mask->top);
    return true;
}

void CA_PageDrawer::DrawText(const COFD_TextObject& text, const CCA_Matrix& m) {
    if (!text.IsFill() && !text.IsStroke()) return;
    if (!SetMatrix(m)) return;
    // Filled text, the common case, is drawn from cached glyph masks: filling each outline
    // again costs far more than compositing its coverage.
    if (text.IsFill() && !text.IsStroke() && !(switches_ & CA_RENDER_NO_TEXT_SMOOTHING)) {
        const CA_DrawParam* param = DrawParamOf(&text);
        const COFD_Color* own = text.GetFillColor();
        const COFD_Color* color = own ? own : param ? param->fill.get() : nullptr;
        const double alpha = text.GetAlpha() / 255.0;
        cairo_save(cr_);
        if (!color)
            cairo_set_source_rgba(cr_, 0, 0, 0, alpha);
        else if (!SetSource(color, alpha)) {
            cairo_restore(cr_);
            return;
        }
        const bool drawn = FillTextByMasks(text, m);
        cairo_restore(cr_);
        if (drawn) return;
        SetMatrix(m);
    }
    cairo_new_path(cr_);
    if (!AppendTextOutline(text, m)) {
        cairo_new_path(cr_);
        return;
    }
    cairo_set_antialias(cr_, switches_ & CA_RENDER_NO_TEXT_SMOOTHING ? CAIRO_ANTIALIAS_NONE
                                                                     : CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    PaintCurrentPath(text, text.IsFill(), text.IsStroke(), m);
    cairo_new_path(cr_);
}
