/*
 * Walks a tree of page objects and draws each through Cairo, or gathers the glyph masks its text
 * will need. DrawBlock passes visible objects to DrawObject, which wraps DrawUnblended in a blend
 * group when the mode needs one; that sets the clips and lets DrawKind choose the routine for the
 * type. Clip regions of one area become Cairo clips, while those of several are applied afterwards
 * as masks over a group. All steps share one Cairo context, so saves, groups and the current path
 * must be left balanced on every way out.
 */
#include "platform/render/render_drawer.h"

#include "platform/render/render_cairo_path.h"

#include <cairo.h>

#include <cmath>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"

namespace {

bool Finite(const CCA_Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.e) && std::isfinite(m.f);
}

// Content space -> CTM -> the boundary's space, whose origin is the boundary's corner; false
// when either matrix is not finite.
bool ObjectToDevice(const COFD_PageObject& object, const CCA_Matrix& toDevice,
                    CCA_Matrix& boundaryToDevice, CCA_Matrix& m) {
    // Products apply the left matrix first. With the boundary's corner at (10, 20), an identity
    // CTM and a toDevice that scales by 4, the content's origin lands at (40, 80).
    const CCA_GRect& box = object.GetBoundary();
    boundaryToDevice = CCA_Matrix::Translation(box.left, box.top) * toDevice;
    m = object.GetCTM() * boundaryToDevice;
    return Finite(m) && Finite(boundaryToDevice);
}

}  // namespace

// The context may be null for a drawer that only collects masks, as CA_GlyphMaskWarmup uses it;
// DrawObject then returns at once.
CA_PageDrawer::CA_PageDrawer(cairo_t* cr, COFD_Document* document, CA_RenderNotes* notes,
                             uint32_t switches)
    : cr_(cr),
      document_(document),
      resources_(CA_RenderResources::For(document)),
      notes_(notes),
      switches_(switches) {
    // A quarter pixel: curves flatten into fewer segments, which no eye tells apart.
    if (cr_) cairo_set_tolerance(cr_, 0.25);
}

void CA_PageDrawer::Note(const char* what) {
    if (notes_)
        notes_->Note(what);
    else
        CA_LogWarning("render: not drawn yet: %s", what);
}

// The nearest object with a draw parameter decides, starting with the object itself. Parameters of
// ancestors further out are not merged in.
const CA_DrawParam* CA_PageDrawer::DrawParamOf(const COFD_PageObject* object) {
    if (!resources_) return nullptr;
    for (const COFD_PageObject* o = object; o; o = o->GetParent())
        if (o->GetDrawParam() != 0) return resources_->DrawParam(o->GetDrawParam());
    return nullptr;
}

// Each property is settled by itself: the object's own value, then the draw parameter's, then
// whatever the object's getter gives when unset. Dashes have no such flag, so an empty pattern
// counts as unset.
CA_StrokeStyle CA_PageDrawer::StrokeOf(const COFD_PageObject* o, const CA_DrawParam* p) {
    CA_StrokeStyle s;
    s.width = o->HasLineWidth() || !p || !p->lineWidth ? o->GetLineWidth() : *p->lineWidth;
    s.cap = o->HasLineCap() || !p || !p->cap ? o->GetLineCap() : *p->cap;
    s.join = o->HasLineJoin() || !p || !p->join ? o->GetLineJoin() : *p->join;
    s.miterLimit = o->HasMiterLimit() || !p || !p->miterLimit ? o->GetMiterLimit() : *p->miterLimit;
    s.dashOffset = o->HasDashOffset() || !p || !p->dashOffset ? o->GetDashOffset() : *p->dashOffset;
    s.dashes = !o->GetDashPattern().empty() || !p || !p->dashPattern ? o->GetDashPattern()
                                                                     : *p->dashPattern;
    return s;
}

bool CA_PageDrawer::SetMatrix(const CCA_Matrix& m) {
    // Cairo puts the context into a lasting error state when given a matrix it cannot invert, and
    // later drawing is lost. Such a matrix is refused here and the current one stays: a scale of
    // 1e-7 both ways has a determinant of 1e-14 and fails.
    if (!Finite(m)) return false;
    const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.e, m.f);
    cairo_set_matrix(cr_, &cm);
    return true;
}

bool CA_PageDrawer::AppendPath(const CCA_Path& path) {
    cairo_matrix_t cm;
    cairo_get_matrix(cr_, &cm);
    const std::vector<CA_PathPoint>& pts = path.Points();
    // All points are tested before the first is added, so a refused path leaves nothing behind in
    // the context.
    for (const CA_PathPoint& p : pts) {
        double x = p.x, y = p.y;
        cairo_matrix_transform_point(&cm, &x, &y);
        if (!CA_DeviceReachable(x, y)) return false;
    }
    CA_CairoAppendPath(cr_, path);
    return true;
}

void CA_PageDrawer::ApplyStroke(const CA_StrokeStyle& s, const CCA_Matrix& m) {
    // A width below one device pixel (zero included) is drawn as a hairline of one pixel.
    const double scale =
        std::sqrt(std::fabs(static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c));
    // Widths are in user units, so one pixel is 1 / scale. At a scale of 4, a width of 0.1 would
    // cover 0.4 pixels and becomes 0.25.
    double width = s.width;
    if (scale > 0 && width * scale < 1.0) width = 1.0 / scale;
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, s.cap == CA_LINECAP_ROUND    ? CAIRO_LINE_CAP_ROUND
                            : s.cap == CA_LINECAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, s.join == CA_LINEJOIN_ROUND   ? CAIRO_LINE_JOIN_ROUND
                             : s.join == CA_LINEJOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, s.miterLimit > 0 ? s.miterLimit : 4.234);
    // A pattern of negative, non-finite or all-zero lengths draws a solid line.
    std::vector<double> dashes;
    // Cairo treats negative or all-zero dashes as an error that stops further drawing on the
    // context. A pattern such as {3, 0} passes, since only the total must be above zero.
    bool usable = !s.dashes.empty();
    double total = 0;
    for (float d : s.dashes) {
        if (!std::isfinite(d) || d < 0) usable = false;
        total += d;
        dashes.push_back(d);
    }
    if (usable && total > 0 && std::isfinite(s.dashOffset))
        cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), s.dashOffset);
    else
        cairo_set_dash(cr_, nullptr, 0, 0);
}

void CA_PageDrawer::PaintCurrentPath(const COFD_PageObject& o, bool fill, bool stroke,
                                     const CCA_Matrix& m) {
    const CA_DrawParam* param = DrawParamOf(&o);
    const double alpha = o.GetAlpha() / 255.0;
    // Without a colour of its own or of its draw parameter, fill and stroke are black.
    auto paint = [&](const COFD_Color* own, const COFD_Color* inherited, bool isStroke) {
        const COFD_Color* color = own ? own : inherited;
        // Saving keeps one paint's colour, width and dashes out of the next. The path is not part
        // of the saved state, so the preserving calls are what leave it for the stroke after the
        // fill. A colour that cannot be resolved paints nothing, not black.
        cairo_save(cr_);
        const bool usable = color ? SetSource(color, alpha) : true;
        if (!color) cairo_set_source_rgba(cr_, 0, 0, 0, alpha);
        if (usable && isStroke) {
            ApplyStroke(StrokeOf(&o, param), m);
            cairo_stroke_preserve(cr_);
        } else if (usable) {
            cairo_fill_preserve(cr_);
        }
        cairo_restore(cr_);
    };
    if (fill) paint(o.GetFillColor(), param ? param->fill.get() : nullptr, false);
    if (stroke) paint(o.GetStrokeColor(), param ? param->stroke.get() : nullptr, true);
}

void CA_PageDrawer::DrawBlock(const COFD_PageBlock* block, const CCA_Matrix& toDevice) {
    // Only the outermost matrix is kept; nested blocks and composite units come through here again
    // and must not replace it.
    if (!page_) page_ = toDevice;
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        const COFD_PageObject* o = block->GetPageObject(i);
        if (o && o->IsVisible()) DrawObject(o, toDevice);
    }
}

// Visibility is not tested here but by DrawBlock, so an object passed in directly is drawn
// whatever its own flag says.
void CA_PageDrawer::DrawObject(const COFD_PageObject* object, const CCA_Matrix& toDevice) {
    if (!object || !cr_) return;
    if (!page_) page_ = toDevice;
    const CA_BlendMode blend = object->GetBlendMode();
    const bool blended = BeginBlend(blend);
    DrawUnblended(object, toDevice);
    if (blended) EndBlend(blend);
}

void CA_PageDrawer::DrawUnblended(const COFD_PageObject* object, const CCA_Matrix& toDevice) {
    if (object->GetType() == OFD_PAGEOBJ_BLOCK) {
        // A block's children take toDevice as it is; the block's own boundary and CTM do not shift
        // them.
        DrawBlock(static_cast<const COFD_PageBlock*>(object), toDevice);
        return;
    }
    CCA_Matrix boundaryToDevice, m;
    if (!ObjectToDevice(*object, toDevice, boundaryToDevice, m)) return;
    std::vector<const COFD_ClipRegion*> unions;
    cairo_save(cr_);
    if (ApplyClips(object, boundaryToDevice, unions)) {
        if (unions.empty()) {
            DrawKind(object, m);
        } else {
            // The group opens after the simple clips are set, so they still cut the result when
            // MaskByUnions pops it and paints it back.
            cairo_push_group(cr_);
            DrawKind(object, m);
            MaskByUnions(*object, unions, boundaryToDevice);
        }
    }
    cairo_restore(cr_);
}

// The walk must match DrawBlock in visibility, order and matrices, since a mask made for another
// matrix would not be found by the drawing.
void CA_PageDrawer::CollectMasks(const COFD_PageBlock* block, const CCA_Matrix& toDevice,
                                 std::vector<CA_GlyphMaskRequest>& out) {
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        const COFD_PageObject* o = block->GetPageObject(i);
        if (!o || !o->IsVisible()) continue;
        if (o->GetType() == OFD_PAGEOBJ_BLOCK) {
            CollectMasks(static_cast<const COFD_PageBlock*>(o), toDevice, out);
            continue;
        }
        CCA_Matrix boundaryToDevice, m;
        if (o->GetType() == OFD_PAGEOBJ_TEXT && ObjectToDevice(*o, toDevice, boundaryToDevice, m))
            CollectTextMasks(*static_cast<const COFD_TextObject*>(o), m, out);
    }
}

void CA_PageDrawer::DrawKind(const COFD_PageObject* object, const CCA_Matrix& m) {
    // The casts rely on GetType naming the object's real class. Blocks do not reach this switch
    // from DrawUnblended, which handles them first.
    switch (object->GetType()) {
        case OFD_PAGEOBJ_PATH:
            DrawPath(*static_cast<const COFD_PathObject*>(object), m);
            break;
        case OFD_PAGEOBJ_TEXT:
            DrawText(*static_cast<const COFD_TextObject*>(object), m);
            break;
        case OFD_PAGEOBJ_IMAGE:
            DrawImage(*static_cast<const COFD_ImageObject*>(object), m);
            break;
        case OFD_PAGEOBJ_COMPOSITE:
            DrawComposite(*static_cast<const COFD_CompositeObject*>(object), m);
            break;
        case OFD_PAGEOBJ_SVG:
            DrawSvg(*static_cast<const COFD_SvgObject*>(object), m);
            break;
        case OFD_PAGEOBJ_VIDEO:
            Note("video objects");
            break;
        default:
            break;
    }
}

// Leaves the area's matrix set, and on failure perhaps part of a path, so callers reset both. A
// path is preferred to a text, and evenOdd is written only for a path.
bool CA_PageDrawer::AppendClipArea(const COFD_PageObject& owner, const COFD_ClipArea& area,
                                   const CCA_Matrix& boundaryToDevice, bool& evenOdd) {
    const COFD_Clips& clips = *owner.GetClips();
    if (const COFD_PathObject* path = area.GetPath()) {
        if (!SetMatrix(OFD_ClipAreaMatrix(clips, area, *path, owner.GetCTM()) * boundaryToDevice))
            return false;
        evenOdd = path->GetFillMode() == CA_FILL_EVENODD;
        return AppendPath(path->GetPath());
    }
    if (const COFD_TextObject* text = area.GetText())
        return AppendTextOutline(
            *text, OFD_ClipAreaMatrix(clips, area, *text, owner.GetCTM()) * boundaryToDevice);
    return false;
}

bool CA_PageDrawer::ApplyClips(const COFD_PageObject* object, const CCA_Matrix& boundaryToDevice,
                               std::vector<const COFD_ClipRegion*>& unions) {
    const COFD_Clips* clips = object->GetClips();
    if (!clips) return true;
    for (size_t i = 0; i < clips->GetClipCount(); ++i) {
        const COFD_ClipRegion* region = clips->GetClip(i);
        if (!region || region->GetAreaCount() == 0) continue;
        // Successive Cairo clips intersect, which suits separate regions but cannot express the
        // union of areas within one. Those regions are handed back for MaskByUnions.
        if (region->GetAreaCount() > 1) {
            unions.push_back(region);
            continue;
        }
        cairo_new_path(cr_);
        bool evenOdd = false;
        const COFD_ClipArea* area = region->GetArea(0);
        const bool any = area && AppendClipArea(*object, *area, boundaryToDevice, evenOdd);
        cairo_identity_matrix(cr_);
        // A region that cannot be drawn hides the object rather than showing it unclipped.
        if (!any) {
            // The caller's cairo_restore undoes the clips made so far but not the path, which
            // would otherwise leak into the next drawing.
            cairo_new_path(cr_);
            return false;
        }
        cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr_);
    }
    return true;
}

void CA_PageDrawer::MaskByUnions(const COFD_PageObject& owner,
                                 const std::vector<const COFD_ClipRegion*>& unions,
                                 const CCA_Matrix& boundaryToDevice) {
    // Needs the object's group on top and at least one union. With two, the first pass pops the
    // drawing and opens a group for its masked result; the second pops that and paints onto the
    // original target. Each pass thus narrows the last one's result, and pushes and pops balance.
    for (size_t u = 0; u < unions.size(); ++u) {
        cairo_identity_matrix(cr_);
        cairo_pattern_t* drawn = cairo_pop_group(cr_);
        if (u + 1 < unions.size()) cairo_push_group(cr_);
        // The union: every area filled opaque into one coverage mask.
        cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
        for (size_t k = 0; k < unions[u]->GetAreaCount(); ++k) {
            const COFD_ClipArea* area = unions[u]->GetArea(k);
            bool evenOdd = false;
            cairo_new_path(cr_);
            // An area that cannot be drawn adds nothing to the mask; if none can, the mask stays
            // empty and the object is hidden.
            if (!area || !AppendClipArea(owner, *area, boundaryToDevice, evenOdd)) continue;
            cairo_identity_matrix(cr_);
            cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_set_source_rgba(cr_, 0, 0, 0, 1);
            // Filling area by area with full opacity keeps overlaps opaque, where one joint path
            // could cancel them under the even-odd rule.
            cairo_fill(cr_);
        }
        cairo_new_path(cr_);
        cairo_identity_matrix(cr_);
        cairo_pattern_t* mask = cairo_pop_group(cr_);
        cairo_set_source(cr_, drawn);
        cairo_mask(cr_, mask);
        // Popping a group hands over a reference; Cairo holds its own on the source, so both can
        // be released here.
        cairo_pattern_destroy(mask);
        cairo_pattern_destroy(drawn);
    }
}
