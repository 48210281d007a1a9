/*
 * Decides whether a point touches a path by turning the path into straight segments and testing
 * each. HitTestPath tries the outline first, then the fill if asked. Both tests refuse non-finite
 * input, reject by bounding box, pick a flatness from the path's size or the distance, and hand
 * ForEachSegment a callback that gathers the answer. They differ in closing: the fill closes every
 * figure, the outline only flagged ones.
 */
#include "platform/base/ca_path_hit.h"

#include <algorithm>
#include <cmath>

namespace {

struct Pt {
    double x;
    double y;
};

// Has to pass before flattening: a NaN slips through the box comparisons and would reach the cast
// of the step count to int, which is undefined for it.
bool AllFinite(const CCA_Path& path) {
    for (const CA_PathPoint& p : path.Points())
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

double Diagonal(const CCA_Path& path) {
    const CCA_GRect box = path.GetBoundingBox();
    return std::hypot(static_cast<double>(box.Width()), static_cast<double>(box.Height()));
}

// Calls segment(a, b) for every straight piece of the path, cubic curves cut into pieces
// that stay within `flatness` of the curve. With close_all every figure ends with a
// segment back to its start; otherwise only figures flagged closed do. Malformed point
// lists (a figure without a MoveTo, a curve short of its three points) are read as lines.
template <typename Segment>
void ForEachSegment(const CCA_Path& path, double flatness, bool close_all, Segment&& segment) {
    const auto& pts = path.Points();
    Pt start{0, 0}, cur{0, 0};
    bool open = false;
    auto close_figure = [&] {
        // A figure already back at its start gets no zero-length segment.
        if (open && (cur.x != start.x || cur.y != start.y)) segment(cur, start);
        cur = start;
    };
    for (size_t i = 0; i < pts.size(); ++i) {
        const CA_PathPoint& p = pts[i];
        const Pt here{p.x, p.y};
        if (p.IsMoveTo() || !open) {
            if (open && close_all) close_figure();
            start = cur = here;
            open = true;
        } else if (p.IsBezierTo() && i + 2 < pts.size() && pts[i + 1].IsBezierTo() &&
                   pts[i + 2].IsBezierTo()) {
            const Pt c1 = here, c2{pts[i + 1].x, pts[i + 1].y}, end{pts[i + 2].x, pts[i + 2].y};
            // The larger second difference of the control points on each axis bounds how sharply
            // the curve bends; evenly spaced controls on a line give 0.
            const double ddx =
                std::max(std::fabs(cur.x - 2 * c1.x + c2.x), std::fabs(c1.x - 2 * c2.x + end.x));
            const double ddy =
                std::max(std::fabs(cur.y - 2 * c1.y + c2.y), std::fabs(c1.y - 2 * c2.y + end.y));
            const double l = std::hypot(ddx, ddy);
            // Uniform steps with error at most 3 l / (4 n^2).
            int n = static_cast<int>(std::ceil(std::sqrt(0.75 * l / flatness)));
            // A straight curve gives 0 and still needs one step; past 256 the work is capped and
            // the flatness no longer promised.
            n = std::clamp(n, 1, 256);
            Pt prev = cur;
            for (int k = 1; k <= n; ++k) {
                const double t = static_cast<double>(k) / n, u = 1 - t;
                // At k = n only d is left, as 1, so the last piece ends exactly on the curve's
                // end.
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                const Pt q{a * cur.x + b * c1.x + c * c2.x + d * end.x,
                           a * cur.y + b * c1.y + c * c2.y + d * end.y};
                segment(prev, q);
                prev = q;
            }
            cur = end;
            i += 2;
        } else {
            segment(cur, here);
            cur = here;
        }
        // Reads pts[i], not p: after a curve i has moved on to its end point, which carries the
        // close flag.
        if (pts[i].ClosesFigure()) {
            close_figure();
            open = false;
        }
    }
    if (open && close_all) close_figure();
}

double DistanceSquaredToSegment(const Pt& a, const Pt& b, double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A segment of no length is measured as its point a.
    double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
    return ex * ex + ey * ey;
}

}  // namespace

bool CCA_PathHitTester::IsNearOutline(const CCA_Path& path, double x, double y, double distance) {
    if (path.IsEmpty() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(distance) ||
        !AllFinite(path))
        return false;
    distance = std::max(distance, 0.0);
    CCA_GRect box = path.GetBoundingBox();
    // A curve stays within the hull of its control points, which the box includes, so this drops
    // no hit.
    if (x < box.left - distance || x > box.right + distance || y < box.top - distance ||
        y > box.bottom + distance)
        return false;
    const double diag = Diagonal(path);
    double flatness = distance > 0 ? distance * 0.1 : diag * 1e-4;
    // The floor keeps the division by flatness away from zero when all points coincide.
    flatness = std::max(flatness, std::max(diag * 1e-7, 1e-9));
    const double limit = distance * distance;
    bool hit = false;
    ForEachSegment(path, flatness, false, [&](const Pt& a, const Pt& b) {
        // The walk can't be stopped early; after a hit only the distance work is skipped.
        if (!hit && DistanceSquaredToSegment(a, b, x, y) <= limit) hit = true;
    });
    return hit;
}

bool CCA_PathHitTester::IsInsideFill(const CCA_Path& path, double x, double y, int fill_rule) {
    if (path.IsEmpty() || !std::isfinite(x) || !std::isfinite(y) || !AllFinite(path)) return false;
    const CCA_GRect box = path.GetBoundingBox();
    if (x < box.left || x > box.right || y < box.top || y > box.bottom) return false;
    const double flatness = std::max(Diagonal(path) * 1e-4, 1e-9);
    // Crossings of the ray from the point towards +x: +1 for an edge going up, -1 down.
    int winding = 0;
    int crossings = 0;
    ForEachSegment(path, flatness, true, [&](const Pt& a, const Pt& b) {
        // The half-open test counts a vertex shared by two rising edges once: at y = 5, an edge
        // from 0 to 5 is passed over and one from 5 to 10 counts. Horizontal edges never count.
        const bool up = a.y <= y && b.y > y;
        const bool down = b.y <= y && a.y > y;
        if (!up && !down) return;
        // Positive for a rising edge to the right of the point, negative for a falling one.
        const double cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        if (up && cross > 0) {
            ++winding;
            ++crossings;
        } else if (down && cross < 0) {
            --winding;
            ++crossings;
        }
    });
    // Inside two nested rings of the same direction winding is 2 and crossings 2: filled under
    // non-zero, a hole under even-odd.
    return fill_rule == CA_FILL_EVENODD ? (crossings & 1) != 0 : winding != 0;
}

bool CCA_PathHitTester::HitTestPath(float x, float y, float tolerance, const CCA_Path& path,
                                    float line_width, bool fill, int fill_rule) const {
    const double tol = std::isfinite(tolerance) ? std::max(0.0f, tolerance) : 0.0;
    const double half = std::isfinite(line_width) ? std::max(0.0f, line_width) * 0.5 : 0.0;
    if (IsNearOutline(path, x, y, half + tol)) return true;
    return fill && IsInsideFill(path, x, y, fill_rule);
}
