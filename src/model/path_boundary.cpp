/*
 * Computes a boundary wide enough for a path's stroke and moves the path to be relative to it.
 * FitPathToBoundary starts from the bounding box of the points, widens it by the miter corners
 * that MiterCandidates collects, then by a margin for line width and cap. AddMiterCorners supplies
 * those corners by intersecting lines parallel to two neighbouring segments.
 */
#include "src/model/path_boundary.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quire {
namespace {

// The four points where the two parallels of a→b at distance hw meet the two of b→c.
void AddMiterCorners(const CA_PathPoint& a, const CA_PathPoint& b, const CA_PathPoint& c, double hw,
                     std::vector<CCA_GPoint>& out) {
    // Each segment becomes a line u*x + v*y + k = 0. As (u, v) is as long as the segment, shifting
    // k by that length times hw moves the line by hw. For (0,0), (10,0), (10,10) and hw 1, the
    // results include the outer corner (11,-1) and the inner one (9,1).
    const double u1 = static_cast<double>(a.y) - b.y, v1 = static_cast<double>(b.x) - a.x;
    const double k1 = -u1 * b.x - v1 * b.y;
    const double u2 = static_cast<double>(b.y) - c.y, v2 = static_cast<double>(c.x) - b.x;
    const double k2 = -u2 * c.x - v2 * c.y;
    const double l1 = std::hypot(u1, v1) * hw, l2 = std::hypot(u2, v2) * hw;
    const double det = u1 * v2 - u2 * v1;
    for (double s1 : {-1.0, 1.0}) {
        for (double s2 : {-1.0, 1.0}) {
            const double m1 = k1 + s1 * l1, m2 = k2 + s2 * l2;
            const double x = (v1 * m2 - v2 * m1) / det;
            const double y = (u2 * m1 - u1 * m2) / det;
            // Parallel or zero-length segments meet nowhere.
            if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 3.0e38 &&
                std::fabs(y) < 3.0e38)
                out.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
    }
}

std::vector<CCA_GPoint> MiterCandidates(const std::vector<CA_PathPoint>& p, double hw) {
    std::vector<CCA_GPoint> out;
    const CA_PathPoint* s1 = nullptr;
    const CA_PathPoint* s2 = nullptr;
    for (size_t i = 1; i < p.size(); ++i) {
        const CA_PathPoint& cur = p[i];
        const CA_PathPoint& prev = p[i - 1];
        // A new figure starts: its first two points are kept for the joins that closing it
        // creates.
        if (prev.IsMoveTo()) {
            s1 = &prev;
            s2 = &cur;
            continue;
        }
        // Closing adds a segment back to the start, and so up to two joins: one at the last point
        // and one at the start.
        if (cur.ClosesFigure() && s1 && s2) {
            if (cur.IsLineTo()) AddMiterCorners(prev, cur, *s1, hw, out);
            if (s2->IsLineTo()) AddMiterCorners(cur, *s1, *s2, hw, out);
        }
        if (i >= 2 && cur.IsLineTo() && prev.IsLineTo())
            AddMiterCorners(p[i - 2], prev, cur, hw, out);
    }
    return out;
}

}  // namespace

FittedPath FitPathToBoundary(const CCA_Path& path, const CCA_GPoint& origin, float lineWidth,
                             CA_LineCap cap, CA_LineJoin join, float miterLimit) {
    const CCA_GRect bb = path.GetBoundingBox();
    CCA_GRect e = bb;
    double hw = static_cast<double>(lineWidth) * 0.5;
    if (join == CA_LINEJOIN_MITER) {
        // Must be taken before hw grows for a square cap. With width 2 and limit 10, a corner more
        // than 10 outside the box on any side is dropped.
        const double lim = static_cast<double>(miterLimit) * hw;
        for (const CCA_GPoint& c : MiterCandidates(path.Points(), hw)) {
            const bool inside = (c.x >= bb.left || bb.left - c.x <= lim) &&
                                (c.x <= bb.right || c.x - bb.right <= lim) &&
                                (c.y >= bb.top || bb.top - c.y <= lim) &&
                                (c.y <= bb.bottom || c.y - bb.bottom <= lim);
            if (!inside) continue;
            e.left = std::min(e.left, c.x);
            e.top = std::min(e.top, c.y);
            e.right = std::max(e.right, c.x);
            e.bottom = std::max(e.bottom, c.y);
        }
    }
    // The corner of a square cap lies half the width times the root of 2 from the line's end, the
    // farthest it reaches when the line is slanted.
    if (cap == CA_LINECAP_SQUARE) hw *= std::sqrt(2.0);
    const float m = static_cast<float>(hw);
    e.left = std::min(e.left, bb.left - m);
    e.top = std::min(e.top, bb.top - m);
    e.right = std::max(e.right, bb.right + m);
    e.bottom = std::max(e.bottom, bb.bottom + m);

    FittedPath out;
    out.boundary =
        CCA_GRect(origin.x + e.left, origin.y + e.top, origin.x + e.right, origin.y + e.bottom);
    out.path = path;
    // Undoes the corner's shift. For a line from (0,0) to (10,0), width 2, butt cap and origin
    // (100,50), the boundary is (99,49,111,51) and the path starts at (1,1), which is still
    // (100,50) on the page.
    out.path.Transform(CCA_Matrix::Translation(-e.left, -e.top));
    return out;
}

}  // namespace quire
