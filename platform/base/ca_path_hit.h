// Hit testing of vector paths: is a point on a path's stroke, or inside its fill?
//
// Curves are flattened into segments fine enough for the tolerance; every figure counts as
// closed for the fill, and only figures with the close flag get a closing segment on the
// stroke. Joins and caps are taken as round (a point within half the line width of the
// centre line is on the stroke). Points or paths with NaN or infinite values never hit.
#pragma once

#include "platform/base/ca_path.h"

class CCA_PathHitTester {
public:
    // True when (x, y) lies within line_width / 2 + tolerance of the path's outline, or,
    // when `fill` is set, inside the path. The fill rule is CA_FILL_EVENODD for even-odd;
    // every other value, CA_FILL_NONE included (callers pass it for glyph outlines, which
    // are drawn non-zero), means non-zero winding. A negative width or tolerance counts
    // as 0.
    bool HitTestPath(float x, float y, float tolerance, const CCA_Path& path, float line_width,
                     bool fill, int fill_rule) const;

    // Whether (x, y) is within `distance` of the outline.
    static bool IsNearOutline(const CCA_Path& path, double x, double y, double distance);
    // Whether (x, y) is inside the path's fill under the rule (see HitTestPath).
    static bool IsInsideFill(const CCA_Path& path, double x, double y, int fill_rule);
};
