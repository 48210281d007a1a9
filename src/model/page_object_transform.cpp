// Moving, scaling, mirroring, rotating and hit-testing a page object.
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/base/ca_log.h"
#include "platform/host/path_hit_tester.h"
#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_annotation.h"
#include "src/model/appearance.h"
#include "src/model/page_object_base.h"
#include "src/model/page_object_geometry.h"
#include "src/process/process_state.h"

namespace quire {

namespace {

// Falls back to the platform's default tester when there is no API context or the context supplies
// none.
IQVPathHitTester* HitTester() {
    IQVPathHitTester* tester = g_ApiContext ? g_ApiContext->GetPathHitTester() : nullptr;
    return tester ? tester : QVGetDefaultPathHitTester();
}

// q is in the space of the owner's Boundary; the clip object is placed there as it is drawn.
bool IsPointOnClipObject(const COFD_PageObject& owner, const COFD_ClipArea& area,
                         const COFD_PageObject* object, const CCA_GPoint& q, float t,
                         IQVPathHitTester* tester) {
    // A clip area is asked for both its path and its text, so a null object here simply means no
    // hit.
    if (!object) return false;
    // The owner must have clips; IsPointOn makes sure of that before it calls IsPointInClips.
    const COFD_Clips& clips = *owner.GetClips();
    const CCA_GRect box =
        OFD_ClipAreaSpace(clips, area, owner.GetCTM()).TransformRect(object->GetBoundary());
    // The box test is done first, so a distant point is turned away before any outline is copied
    // and transformed.
    if (!IsPointNearRect(box, q, t)) return false;
    const CCA_Matrix a = OFD_ClipAreaMatrix(clips, area, *object, owner.GetCTM());
    if (object->GetType() == OFD_PAGEOBJ_PATH) {
        const auto* path = static_cast<const COFD_PathObject*>(object);
        CCA_Path outline = path->GetPath();
        outline.Transform(a);
        // Fill is passed as true whatever the clip path's own flag says, because a clip lets
        // through its inside and not just its edge.
        return tester->HitTestPath(q.x, q.y, t, outline, path->GetLineWidth(), true,
                                   path->GetFillMode());
    }
    if (object->GetType() == OFD_PAGEOBJ_TEXT) {
        CCA_Path outline = TextObjectOutline(static_cast<const COFD_TextObject*>(object));
        outline.Transform(a);
        return tester->HitTestPath(q.x, q.y, t, outline, object->GetLineWidth(), true, 0);
    }
    return false;
}

// The part of the boundary a seal's picture shows in, when the object belongs to the
// appearance of a seal whose record carries one that meets the boundary.
std::optional<CCA_GRect> SealArea(const OFDAppearance* appearance, const CCA_GRect& boundary) {
    const COFD_Annotation* annot = appearance ? appearance->GetOFDAnnotation() : nullptr;
    // No value means no extra limit, not an empty area: IsPointOn then tests the object as usual.
    // That covers a missing appearance or annotation, an empty seal clip and one that lies clear
    // of the boundary.
    if (!annot || annot->GetSealClip().IsEmpty() || !annot->GetSealClip().Intersects(boundary))
        return std::nullopt;
    // Works on a copy, so that intersecting does not shrink the clip kept in the annotation.
    CCA_GRect area = annot->GetSealClip();
    area.Intersect(boundary);
    return area;
}

// One hit in an area of any region is enough, so the regions count as a union. Null regions and
// areas are skipped, and clips that hold no usable area give false.
bool IsPointInClips(const COFD_PageObject* object, const CCA_GPoint& q, float t,
                    IQVPathHitTester* tester) {
    const COFD_Clips* clips = object->GetClips();
    for (size_t i = 0; i < clips->GetClipCount(); ++i) {
        const COFD_ClipRegion* region = clips->GetClip(i);
        for (size_t j = 0; region && j < region->GetAreaCount(); ++j) {
            const COFD_ClipArea* area = region->GetArea(j);
            if (!area) continue;
            if (IsPointOnClipObject(*object, *area, area->GetPath(), q, t, tester) ||
                IsPointOnClipObject(*object, *area, area->GetText(), q, t, tester))
                return true;
        }
    }
    return false;
}

}  // namespace

// For a box of (10, 20, 50, 40), MiddleTop gives (30, 20) and RightBottom gives (50, 40).
CCA_GPoint OperateOrigin(const CCA_GRect& box, G_OperateLocationType where) {
    const float midX = (box.left + box.right) / 2;
    const float midY = (box.top + box.bottom) / 2;
    switch (where) {
        case G_OperateLocation_LeftTop:
            return {box.left, box.top};
        case G_OperateLocation_LeftBottom:
            return {box.left, box.bottom};
        case G_OperateLocation_RightTop:
            return {box.right, box.top};
        case G_OperateLocation_RightBottom:
            return {box.right, box.bottom};
        case G_OperateLocation_MiddleTop:
            return {midX, box.top};
        case G_OperateLocation_MiddleBottom:
            return {midX, box.bottom};
        case G_OperateLocation_LeftMiddle:
            return {box.left, midY};
        case G_OperateLocation_RightMiddle:
            return {box.right, midY};
        // G_OperateLocation_Center, which Rotate passes, has no case of its own and ends here, as
        // does any unlisted value: the box above gives (30, 30).
        default:
            return {midX, midY};
    }
}

void OFDPageObjectBase::Translate(float dx, float dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        CA_LogWarning(
            "quire::OFDPageObjectBase::Translate: a distance is not a number; nothing moves");
        return;
    }
    // Moving the boundary is enough. The content is placed relative to it, so the CTM must stay as
    // it is or the object would move twice.
    CCA_GRect boundary = object_->GetBoundary();
    boundary.Offset(dx, dy);
    object_->SetBoundary(boundary);
    Changed();
}

void OFDPageObjectBase::Scale(float sx, float sy, G_OperateLocationType where) {
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
        CA_LogWarning("quire::OFDPageObjectBase::Scale: a factor is not a number; nothing changes");
        return;
    }
    // The anchor is worked out from the box as it is before scaling; taken afterwards, it would no
    // longer be the point the caller chose.
    const CCA_GPoint p = OperateOrigin(PageObjectPageBox(object_), where);
    TransformPageObject(object_, CCA_Matrix::Scaling(sx, sy), p);
    Changed();
}

void OFDPageObjectBase::Rotate(int angle) {
    const CCA_GPoint p = OperateOrigin(PageObjectPageBox(object_), G_OperateLocation_Center);
    // Degrees become radians in double and are narrowed last; 90 gives about 1.5708. Any whole
    // angle is accepted, including negative ones and those beyond 360.
    const float radians = static_cast<float>(angle * std::numbers::pi / 180.0);
    TransformPageObject(object_, CCA_Matrix::Rotation(radians), p);
    Changed();
}

void OFDPageObjectBase::Overturn(bool horizontal) {
    const CCA_GRect& boundary = object_->GetBoundary();
    CCA_Matrix ctm = object_->GetCTM();
    // Mirrors the content inside an unchanged boundary. Negating x throws the content to the other
    // side of the origin, and adding the width brings it back: with a width of 40, x = 5 becomes
    // -5 and then 35. The scale must therefore come before the translation.
    if (horizontal) {
        ctm.Scale(-1, 1);
        ctm.Translate(boundary.Width(), 0);
    } else {
        ctm.Scale(1, -1);
        ctm.Translate(0, boundary.Height());
    }
    object_->SetCTM(ctm);
    Changed();
}

bool OFDPageObjectBase::IsPointOn(const CCA_GPoint& point, float tolerance, float scale,
                                  QVSharedPtr<const QVJson>) {
    // Turns a tolerance given at the shown scale into page units: 6 at scale 2 becomes 3. A zero,
    // negative or non-finite scale leaves the tolerance as given, which also avoids dividing by
    // zero.
    const float t = scale > 0 && std::isfinite(scale) ? tolerance / scale : tolerance;
    const CCA_GRect& boundary = object_->GetBoundary();
    if (!IsPointNearRect(boundary, point, t)) return false;
    // A seal riding over the page's edge is hit only where it shows. The content stays where
    // it is: the point is still taken relative to the boundary.
    if (const std::optional<CCA_GRect> seal = SealArea(appearance_, boundary)) {
        CA_LogInfo("OFDPageObjectBase::IsPointOn,after.boundary.left=%f,right=%f,top=%f,bottom=%f",
                   seal->left, seal->right, seal->top, seal->bottom);
        if (!IsPointNearRect(*seal, point, t)) return false;
    }
    IQVPathHitTester* tester = HitTester();
    // From here on the tests use boundary space, where clips and path content are placed.
    const CCA_GPoint q(point.x - boundary.left, point.y - boundary.top);
    const COFD_Clips* clips = object_->GetClips();
    if (clips && clips->GetClipCount() > 0 && !IsPointInClips(object_, q, t, tester)) return false;
    // Other kinds have no outline test: inside the boundary and the clips, the whole box counts as
    // a hit.
    if (object_->GetType() != OFD_PAGEOBJ_PATH) return true;
    const auto* path = static_cast<const COFD_PathObject*>(object_);
    CCA_Path outline = path->GetPath();
    // The local copy is brought into the space of q by the CTM; the model's path is not touched.
    outline.Transform(path->GetCTM());
    return tester->HitTestPath(q.x, q.y, t, outline, path->GetLineWidth(), path->IsFill(),
                               path->GetFillMode());
}

}  // namespace quire
