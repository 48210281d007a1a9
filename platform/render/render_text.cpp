// Text objects: glyph outlines from the faces the document's font data chooses (embedded,
// else installed, else the process's default face), at the positions of the text object's
// own placement, shaped by its size, horizontal scale and character direction.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_font_data.h"
#include "platform/render/render_drawer.h"

// Fills out with a face, glyph and position for each record that finds a face. It returns false
// when there is nothing to draw: a size that is zero, negative, NaN or infinite, or no record with
// a face. After the size check fails, only out.glyphs has been touched.
bool CA_PageDrawer::LayOutText(const COFD_TextObject& text, CA_TextLayout& out) {
    out.glyphs.clear();
    const float size = text.GetSize();
    if (!(size > 0) || !std::isfinite(size)) return false;
    const COFD_TextFaces* faces = OFD_TextFacesOf(text);
    // The heavier of the two weights wins, so text at 400 whose faces say 700 is laid out at 700.
    // Italic likewise needs only one side to ask for it.
    out.weight = std::max(text.GetWeight(), faces ? faces->Weight() : kCA_FontWeightNormal);
    out.italic = text.IsItalic() || (faces && faces->Italic());
    out.glyphShape = OFD_GlyphShape(text);
    for (const COFD_GlyphRecord& g : text.GetGlyphRecords(nullptr, nullptr)) {
        const COFD_FaceGlyph face = OFD_ChooseFace(faces, g);
        // A record without a face leaves a gap. Its neighbours stay put, as each glyph carries its
        // own position.
        if (face.font) out.glyphs.push_back({face.font, face.glyph, g.x, g.y});
    }
    return !out.glyphs.empty();
}

// Cairo turns path points into device space as they are added, so changing the matrix for the next
// glyph does not move the outlines already in the path.
bool CA_PageDrawer::AppendTextOutline(const COFD_TextObject& text, const CCA_Matrix& m) {
    CA_TextLayout layout;
    if (!resources_ || !LayOutText(text, layout)) return false;
    bool any = false;
    for (const CA_PlacedGlyph& g : layout.glyphs) {
        const CCA_Path* outline =
            resources_->GlyphPath(g.font, g.glyph, layout.weight, layout.italic);
        // Applied left to right: the glyph is shaped about its own origin, moved to its place in
        // the text, then taken to the device.
        if (!outline || !SetMatrix(layout.glyphShape * CCA_Matrix::Translation(g.x, g.y) * m))
            continue;
        // AppendPath stands first so that it runs for each glyph; with any in front, the path
        // would end at the first success.
        any = AppendPath(*outline) || any;
    }
    SetMatrix(m);
    return any;
}

// A mask holds the smoothed coverage of a fill, so stroked or unsmoothed text goes by outlines.
// Drawing and collecting both ask here and so agree on which text uses masks.
bool CA_PageDrawer::TakesMasks(const COFD_TextObject& text) const {
    return text.IsFill() && !text.IsStroke() && !(switches_ & CA_RENDER_NO_TEXT_SMOOTHING);
}

// Hands place a mask request and a whole device pixel for each reachable glyph. False means that
// place refused one; text with nothing to lay out gives true, so DrawText does not try outlines
// for it.
template <typename Place>
bool CA_PageDrawer::PlaceMasks(const COFD_TextObject& text, const CCA_Matrix& m, Place place) {
    CA_TextLayout layout;
    if (!resources_ || !LayOutText(text, layout)) return true;
    const CCA_Matrix shape = layout.glyphShape * m;  // em units to device pixels, unmoved
    // One request is reused for the whole text, with font, glyph and phases set per glyph, so a
    // place that keeps it must copy it.
    CA_GlyphMaskRequest request{
        nullptr, 0, layout.weight, layout.italic, {shape.a, shape.b, shape.c, shape.d}, 0, 0};
    // Glyphs drawn from masks must look the same wherever they stand: positions are rounded
    // to a quarter pixel and a mask is made per quarter.
    for (const CA_PlacedGlyph& g : layout.glyphs) {
        const double x = static_cast<double>(m.a) * g.x + static_cast<double>(m.c) * g.y + m.e;
        const double y = static_cast<double>(m.b) * g.x + static_cast<double>(m.d) * g.y + m.f;
        if (!CA_DeviceReachable(x, y)) continue;
        // Floor keeps the fraction positive left of zero as well: x = 12.6 gives pixel 12 and
        // phase 2, x = -0.3 gives pixel -1 and phase 2. The cap at 3 is for a tiny negative x,
        // whose fraction can round up to 1.0 and give 4.
        const double fx = std::floor(x), fy = std::floor(y);
        request.font = g.font;
        request.glyph = g.glyph;
        request.phaseX = std::min(3, static_cast<int>((x - fx) * 4));
        request.phaseY = std::min(3, static_cast<int>((y - fy) * 4));
        if (!place(request, CCA_GPoint(static_cast<float>(fx), static_cast<float>(fy))))
            return false;
    }
    return true;
}

// Gathers all masks before painting any, so that a refusal leaves the page untouched and outlines
// can follow without painting glyphs twice. The caller sets the source beforehand and restores the
// matrix afterwards.
bool CA_PageDrawer::FillTextByMasks(const COFD_TextObject& text, const CCA_Matrix& m) {
    std::vector<std::pair<std::shared_ptr<const CA_GlyphMask>, CCA_GPoint>> placed;
    const bool all = PlaceMasks(text, m, [&](const CA_GlyphMaskRequest& r, CCA_GPoint at) {
        std::shared_ptr<const CA_GlyphMask> mask = resources_->GlyphMask(
            r.font, r.glyph, r.weight, r.italic, r.linear, r.phaseX, r.phaseY);
        if (!mask) return false;  // too large for a mask: the caller fills outlines
        if (mask->surface) placed.push_back({std::move(mask), at});
        return true;
    });
    if (!all) return false;
    // Mask positions are device pixels already. The source keeps the space it was set in, so this
    // does not shift a pattern.
    cairo_identity_matrix(cr_);
    for (const auto& [mask, at] : placed)
        cairo_mask_surface(cr_, mask->surface, at.x + mask->left, at.y + mask->top);
    return true;
}

void CA_PageDrawer::CollectTextMasks(const COFD_TextObject& text, const CCA_Matrix& m,
                                     std::vector<CA_GlyphMaskRequest>& out) {
    if (!TakesMasks(text)) return;
    PlaceMasks(text, m, [&](const CA_GlyphMaskRequest& r, CCA_GPoint) {
        out.push_back(r);
        return true;
    });
}

void CA_PageDrawer::DrawText(const COFD_TextObject& text, const CCA_Matrix& m) {
    if (!text.IsFill() && !text.IsStroke()) return;
    if (!SetMatrix(m)) return;
    // Filled text, the common case, is drawn from cached glyph masks: filling each outline
    // again costs far more than compositing its coverage.
    if (TakesMasks(text)) {
        const CA_DrawParam* param = DrawParamOf(&text);
        const COFD_Color* own = text.GetFillColor();
        // The object's own fill colour comes first, then the draw parameter's, then black.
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
    // Cairo's path is not part of what cairo_save keeps, so it is emptied by hand here and on both
    // ways out, or leftovers would join the next object's path.
    cairo_new_path(cr_);
    if (!AppendTextOutline(text, m)) {
        cairo_new_path(cr_);
        return;
    }
    cairo_set_antialias(cr_, switches_ & CA_RENDER_NO_TEXT_SMOOTHING ? CAIRO_ANTIALIAS_NONE
                                                                     : CAIRO_ANTIALIAS_DEFAULT);
    // All glyphs share one path; under the even-odd rule, overlapping strokes or neighbours could
    // cancel out into holes.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    PaintCurrentPath(text, text.IsFill(), text.IsStroke(), m);
    cairo_new_path(cr_);
}
