// Hiding what an object draws on one side of a rectangle with a clip of its own: how paths
// that only partly lie in a cut region stop showing there, and how the payload's copy of them
// shows only there.
#include <algorithm>
#include <memory>

#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "src/security/region_cut.h"

bool ClipToRect(COFD_PageObject& object, const CCA_GRect& rect, bool exclude) {
    const CCA_GRect& box = object.GetBoundary();
    // The clip's own space: the boundary's, moved to the corner of what the path spans, so
    // that the path starts at (0, 0) however its area's space is taken.
    CCA_GRect r(rect.left - box.left, rect.top - box.top, rect.right - box.left,
                rect.bottom - box.top);
    r.Normalize();
    CCA_GRect outer = r;
    if (exclude) {
        // Far beyond anything the object draws: strokes, ends and joins stand out of the
        // boundary.
        const float margin = 1000.0f + 10.0f * std::max({box.Width(), box.Height(), 0.0f});
        outer = CCA_GRect(std::min(0.0f, r.left) - margin, std::min(0.0f, r.top) - margin,
                          std::max(box.Width(), r.right) + margin,
                          std::max(box.Height(), r.bottom) + margin);
    }
    CCA_Path path;
    if (exclude) path.AppendRect(CCA_GRect(0, 0, outer.Width(), outer.Height()));
    path.AppendRect(CCA_GRect(r.left - outer.left, r.top - outer.top, r.right - outer.left,
                              r.bottom - outer.top));

    COFD_Clips* clips = object.GetClips();
    CCA_Matrix areaSpace = CCA_Matrix::Translation(outer.left, outer.top);
    if (!clips || clips->IsRelativeToCTM()) {
        CCA_Matrix inverse = object.GetCTM();
        if (!inverse.Invert()) return false;
        areaSpace = areaSpace * inverse;
    }
    auto shape = COFD_PathObject::Create(object.GetDocument(), false);
    shape->SetBoundary(CCA_GRect(0, 0, outer.Width(), outer.Height()));
    shape->SetPath(path);
    shape->SetFillMode(exclude ? CA_FILL_EVENODD : CA_FILL_NONZERO);
    auto area = std::make_unique<COFD_ClipArea>();
    area->SetCTM(areaSpace);
    area->SetPath(std::move(shape));
    auto region = std::make_unique<COFD_ClipRegion>();
    region->AddArea(std::move(area));
    if (!clips) {
        object.SetClips(std::make_unique<COFD_Clips>());
        clips = object.GetClips();
    }
    clips->AddClip(std::move(region));
    return true;
}
