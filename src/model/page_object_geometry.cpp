/*
 * Measures page objects in content space and in page space, and scales or rotates them about a
 * point. ContentBox supplies the raw extent; PageObjectPageBox carries it through the CTM and cuts
 * it by the Boundary and by ClipBox, which measures each clip object with PageObjectPageBox in
 * turn, so nested clips resolve by recursion. TransformPageObject rewrites the Boundary, the CTM
 * and any absolute clips together, working from the values held before the change. The glyph
 * outline and the point test only read what they are given.
 */
#include "src/model/page_object_geometry.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_font_data.h"
#include "src/textpage/char_glyph_rect.h"

namespace quire {

namespace {

// Content reaching further than this beyond the Boundary is clipped before a transform.
constexpr float kOverhang = 0.1f;

CCA_GRect TextContentBox(const COFD_TextObject* text) {
    const CCA_GRect& boundary = text->GetBoundary();
    const std::vector<COFD_GlyphRecord> glyphs = text->GetGlyphRecords(nullptr, nullptr);
    if (glyphs.empty()) return {0, 0, boundary.Width(), boundary.Height()};
    // Undoes the placement of the glyph rectangles in reverse: the Boundary's offset comes off
    // first, then the CTM.
    CCA_Matrix back = CCA_Matrix::Translation(-boundary.left, -boundary.top);
    back.Concat(text->GetCTM().Inverted());
    CCA_GRect box;
    bool first = true;
    for (const COFD_GlyphRecord& glyph : glyphs) {
        const CCA_GRect r = back.TransformRect(GetCharGlyphRect(text, glyph));
        if (first)
            box = r;
        else
            box.Union(r);
        first = false;
    }
    return box;
}

CCA_GPoint Centre(const CCA_GRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The objects of a clip area, path first.
template <typename Visit>
void ForEachClipObject(const COFD_Clips* clips, Visit visit) {
    if (!clips) return;
    for (size_t i = 0; i < clips->GetClipCount(); ++i) {
        const COFD_ClipRegion* region = clips->GetClip(i);
        for (size_t j = 0; region && j < region->GetAreaCount(); ++j) {
            COFD_ClipArea* area = region->GetArea(j);
            if (!area) continue;
            if (area->GetPath()) visit(*area, static_cast<COFD_PageObject*>(area->GetPath()));
            if (area->GetText()) visit(*area, static_cast<COFD_PageObject*>(area->GetText()));
        }
    }
}

bool HasAnyClip(const COFD_Clips* clips) {
    return clips && clips->GetClipCount() > 0;
}

// A clip of the Boundary's rectangle, in the Boundary's own space.
std::unique_ptr<COFD_Clips> BoundaryClip(const COFD_PageObject* object) {
    const CCA_GRect& b = object->GetBoundary();
    return RectClip(object->GetDocument(), {0, 0, b.Width(), b.Height()});
}

}  // namespace

std::unique_ptr<COFD_Clips> RectClip(COFD_Document* document, const CCA_GRect& rect) {
    auto path = COFD_PathObject::Create(document, false);
    // The Boundary carries the position, so the outline starts at (0, 0): a rect from (5, 5) to
    // (15, 25) gives an outline 10 wide and 20 high.
    path->SetBoundary(rect);
    CCA_Path outline;
    outline.MoveTo(0, 0);
    outline.LineTo(rect.Width(), 0);
    outline.LineTo(rect.Width(), rect.Height());
    outline.LineTo(0, rect.Height());
    outline.ClosePath();
    path->SetPath(outline);
    path->SetStroke(false);
    path->SetFill(true);
    auto area = std::make_unique<COFD_ClipArea>();
    area->SetPath(std::move(path));
    auto region = std::make_unique<COFD_ClipRegion>();
    region->AddArea(std::move(area));
    auto clips = std::make_unique<COFD_Clips>();
    // Not relative to the CTM, so TransformPageObject treats the set as absolute and transforms
    // the rectangle itself.
    clips->SetRelativeToCTM(false);
    clips->AddClip(std::move(region));
    return clips;
}

CCA_GRect ContentBox(const COFD_PageObject* object, bool plain) {
    if (!object) return {};
    switch (object->GetType()) {
        case OFD_PAGEOBJ_TEXT:
            return TextContentBox(static_cast<const COFD_TextObject*>(object));
        case OFD_PAGEOBJ_PATH: {
            CCA_GRect box = static_cast<const COFD_PathObject*>(object)->GetPath().GetBoundingBox();
            // Only left and top are pulled to 0: a path spanning (5, 8) to (20, 30) gives (0, 0)
            // to (20, 30), while right and bottom stay as they are.
            if (!plain) {
                box.left = std::min(box.left, 0.0f);
                box.top = std::min(box.top, 0.0f);
            }
            return box;
        }
        case OFD_PAGEOBJ_IMAGE:
            return {0, 0, 1, 1};
        default:
            return {};
    }
}

CCA_GRect PageObjectPageBox(const COFD_PageObject* object) {
    if (!object) return {};
    const CCA_GRect& boundary = object->GetBoundary();
    CCA_GRect box = object->GetCTM().TransformRect(ContentBox(object, true));
    box.Offset(boundary.left, boundary.top);
    // Tested before each cut, so content wholly outside gives the empty box.
    if (!box.Intersects(boundary)) return {};
    box.Intersect(boundary);
    const CCA_GRect clip = ClipBox(object);
    if (!box.Intersects(clip)) return {};
    box.Intersect(clip);
    return box;
}

CCA_GRect ClipBox(const COFD_PageObject* object) {
    if (!object) return {};
    const CCA_GRect& boundary = object->GetBoundary();
    const COFD_Clips* clips = object->GetClips();
    if (!clips) return boundary;
    CCA_GRect box;
    bool any = false;
    ForEachClipObject(clips, [&](const COFD_ClipArea& area, const COFD_PageObject* clip) {
        // Maps the clip object's own box into the space of this object's Boundary; the offset
        // below then takes it to the space the Boundary is given in.
        const CCA_Matrix a = OFD_ClipAreaSpace(*clips, area, object->GetCTM());
        CCA_GRect r = a.TransformRect(PageObjectPageBox(clip));
        r.Offset(boundary.left, boundary.top);
        if (any)
            box.Union(r);
        else
            box = r;
        any = true;
    });
    // A clip set without a path or text leaves the whole Boundary.
    return any ? box : boundary;
}

void TransformPageObject(COFD_PageObject* object, const CCA_Matrix& m, const CCA_GPoint& p) {
    if (!object) return;
    const CCA_GRect b0 = object->GetBoundary();
    const CCA_Matrix c = object->GetCTM();
    CCA_Matrix l = c * m;
    // Movement is left out of l because the new Boundary and the centring step below decide where
    // the content lands.
    l.e = 0;
    l.f = 0;

    // Must come before the Boundary changes, since the clip is built from the old one. An object
    // that already has clips gets no further one.
    if (!object->GetClips()) {
        CCA_GRect q = c.TransformRect(ContentBox(object, true));
        q.Offset(b0.left, b0.top);
        if (b0.left - q.left > kOverhang || b0.top - q.top > kOverhang ||
            q.right - b0.right > kOverhang || q.bottom - b0.bottom > kOverhang)
            object->SetClips(BoundaryClip(object));
    }

    // Fetched again, as the step above may just have given the object its first clips, which then
    // have to be transformed like any others.
    COFD_Clips* clips = object->GetClips();
    const bool absolute = clips && !clips->IsRelativeToCTM();
    const CCA_GPoint local(p.x - b0.left, p.y - b0.top);
    if (absolute) {
        ForEachClipObject(clips, [&](const COFD_ClipArea&, COFD_PageObject* clip) {
            TransformPageObject(clip, m, local);
        });
    }

    const CCA_GRect r = ContentBox(object);
    // The content point lying under p. Measuring the box from it keeps that point fixed, and also
    // absorbs the old CTM's translation.
    const CCA_GPoint q = c.Inverted().Transform(local);
    CCA_GRect d = r;
    d.Offset(-q.x, -q.y);
    CCA_GRect b1 = l.TransformRect(d);
    b1.Normalize();
    b1.Offset(p.x, p.y);
    object->SetBoundary(b1);
    const float dx = b1.left - b0.left;
    const float dy = b1.top - b0.top;

    // Where l alone would put the content inside the new Boundary; the CTM then gets the
    // translation that joins the two centres. Take content (0, 0) to (10, 10), an identity CTM, a
    // Boundary starting at p = (20, 20) and a quarter turn taking (x, y) to (-y, x): b1 spans (10,
    // 20) to (20, 30), f spans (0, 20) to (10, 30), so the translation is (10, 0) and the origin
    // stays at (20, 20).
    CCA_GRect f = l.TransformRect(r);
    f.Normalize();
    f.Offset(b1.left, b1.top);
    const CCA_GPoint cb = Centre(b1);
    const CCA_GPoint cf = Centre(f);
    object->SetCTM(l * CCA_Matrix::Translation(cb.x - cf.x, cb.y - cf.y));

    if (absolute && HasAnyClip(clips)) {
        ForEachClipObject(clips, [&](const COFD_ClipArea&, COFD_PageObject* clip) {
            CCA_GRect moved = clip->GetBoundary();
            // Absolute clips are placed from the Boundary's corner, which has moved by (dx, dy);
            // the opposite shift holds them still on the page.
            moved.Offset(-dx, -dy);
            clip->SetBoundary(moved);
        });
    }
}

bool IsPointNearRect(const CCA_GRect& rect, const CCA_GPoint& p, float t) {
    const double ax = rect.left - p.x;
    const double bx = rect.right - p.x;
    const double dx = std::fabs(ax) < std::fabs(bx) ? ax : bx;
    const double ay = rect.top - p.y;
    const double by = rect.bottom - p.y;
    const double dy = std::fabs(ay) < std::fabs(by) ? ay : by;
    // Near a corner: dx and dy run to the closer edge on each axis. With a 10 by 10 rectangle at
    // the origin and t = 2, (11, 11) passes since 4 > 2, but (11.5, 11.5) fails since 4 < 4.5.
    if (static_cast<double>(t) * t > dx * dx + dy * dy) return true;
    const CCA_GPoint c = Centre(rect);
    const double halfW = std::fabs(rect.right - rect.left) / 2.0;
    const double halfH = std::fabs(rect.bottom - rect.top) / 2.0;
    // The rectangle widened by t sideways, then by t up and down. Neither strip covers the
    // corners, which keeps them round.
    if (halfW + t > std::fabs(c.x - p.x) && halfH > std::fabs(p.y - c.y)) return true;
    return halfH + t > std::fabs(c.y - p.y) && halfW > std::fabs(p.x - c.x);
}

CCA_Path TextObjectOutline(const COFD_TextObject* text) {
    CCA_Path outline;
    if (!text) return outline;
    const COFD_TextFaces* faces = OFD_TextFacesOf(*text);
    if (!faces) return outline;
    // The heavier weight wins, and either side can make the text italic.
    const int weight = std::max(text->GetWeight(), faces->Weight());
    const bool italic = text->IsItalic() || faces->Italic();
    CCA_Path glyphPath;
    for (const COFD_GlyphRecord& glyph : text->GetGlyphRecords(nullptr, nullptr)) {
        const COFD_FaceGlyph drawn = faces->Choose(glyph);
        // A glyph that cannot be drawn is skipped without shifting the rest, because each one is
        // placed by its own record.
        if (!drawn.font || drawn.glyph == 0 ||
            !drawn.font->GetGlyphPath(drawn.glyph, weight, italic, glyphPath))
            continue;
        const CCA_Matrix place = OFD_GlyphToContent(*text, glyph);
        outline.Append(glyphPath, &place);
    }
    return outline;
}

}  // namespace quire
