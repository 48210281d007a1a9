// Ruling segments from the page's path records, and the completion of a table's frame.
#include <cmath>

#include "platform/base/ca_path.h"
#include "src/textpage/ruling_table.h"

namespace quire {
namespace {

constexpr float kMinRuleLength = 2.0f;  // both extents below this: a dot, not a rule
constexpr float kMinSlope = 20.0f;      // steeper than this counts as straight
constexpr float kMaxBarThickness = 3.0f;
constexpr float kFrameTolerance = 0.5f;

// Length is tested first, and each zero test comes before the division it protects. A small slant
// is allowed while the ratio stays above kMinSlope: dx 1 with dy 30 passes, dx 1 with dy 15 does
// not.
bool IsStraight(const TPPathPoint& a, const TPPathPoint& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    if (std::fabs(dx) < kMinRuleLength && std::fabs(dy) < kMinRuleLength) return false;
    if (dx == 0) return true;
    if (std::fabs(dx) < kMinRuleLength && std::fabs(dy / dx) > kMinSlope) return true;
    if (dy == 0) return true;
    if (std::fabs(dy) < kMinRuleLength && std::fabs(dx / dy) > kMinSlope) return true;
    return false;
}

bool IsFinite(const TPPathPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The end with the smaller coordinate along the segment comes first.
RulingSegment MakeSegment(const TPPathPoint& a, const TPPathPoint& b, uint32_t color, float width) {
    // Only a segment that is (nearly) vertical passes the straightness test with a short x
    // extent.
    const bool alongY = std::fabs(a.x - b.x) < kMinRuleLength;
    // A stroke drawn upwards from (10, 50) to (10, 20) is stored as (10, 20) to (10, 50).
    // CompleteTableFrame relies on this order when it reads y1 as the smaller end.
    const bool swap = alongY ? b.y < a.y : b.x < a.x;
    const TPPathPoint& first = swap ? b : a;
    const TPPathPoint& second = swap ? a : b;
    RulingSegment s;
    s.x1 = first.x;
    s.y1 = first.y;
    s.x2 = second.x;
    s.y2 = second.y;
    s.color = color;
    s.width = width;
    return s;
}

// All or nothing: edges gather in found and reach out only after the last point has passed, so one
// curve, slanted edge, dot-sized edge or non-finite point leaves out unchanged.
void SegmentsFromStroke(const TPPathData& path, std::vector<RulingSegment>& out) {
    const std::vector<TPPathPoint>& points = path.points;
    if (points.empty() || !IsFinite(points[0])) return;
    std::vector<RulingSegment> found;
    auto add = [&](const TPPathPoint& a, const TPPathPoint& b) {
        if (!IsStraight(a, b)) return false;
        found.push_back(MakeSegment(a, b, path.strokeColor, path.lineWidth));
        return true;
    };
    // A close returns to the start of its own figure; a figure that already ended on its
    // start point has nothing left to close.
    TPPathPoint figureStart = points[0];
    for (size_t i = 1; i < points.size(); ++i) {
        const TPPathPoint& p = points[i];
        if (!IsFinite(p)) return;
        const uint32_t type = p.flags & CA_PATHPOINT_TYPEMASK;
        const bool closes = (p.flags & CA_PATHPOINT_CLOSEFIGURE) != 0;
        // Needs its own test: a curve point that also closes its figure would otherwise get past
        // the type checks below.
        if (type == CA_PATHPOINT_BEZIERTO) return;
        if (type == CA_PATHPOINT_LINETO) {
            if (!add(points[i - 1], p)) return;
        } else if (type == CA_PATHPOINT_MOVETO) {
            figureStart = p;
        } else if (!closes) {
            return;
        }
        // Four corners with the close flag on the last get their fourth edge here. When a fifth
        // point already repeats the start, a zero-length edge would fail IsStraight and drop the
        // whole path.
        if (closes && (p.x != figureStart.x || p.y != figureStart.y)) {
            if (!add(p, figureStart)) return;
        }
    }
    out.insert(out.end(), found.begin(), found.end());
}

// Reduces a thin rectangle to its centre line, with the short side as the width: 100 wide and 1
// high with its top at 20 becomes a horizontal segment at y 20.5 of width 1. Squares and thicker
// boxes add nothing.
void SegmentFromBar(const TPPathData& path, std::vector<RulingSegment>& out) {
    if (!path.isRect || path.points.empty()) return;
    float left = path.points[0].x, right = left;
    float top = path.points[0].y, bottom = top;
    for (const TPPathPoint& p : path.points) {
        if (!IsFinite(p)) return;
        left = std::fmin(left, p.x);
        right = std::fmax(right, p.x);
        top = std::fmin(top, p.y);
        bottom = std::fmax(bottom, p.y);
    }
    const float w = right - left;
    const float h = bottom - top;
    RulingSegment s;
    s.color = path.fillColor;
    if (h < kMaxBarThickness && w > h) {
        s.x1 = left;
        s.x2 = right;
        s.y1 = s.y2 = top + h / 2;
        s.width = h;
    } else if (w < kMaxBarThickness && h > w) {
        s.x1 = s.x2 = left + w / 2;
        s.y1 = top;
        s.y2 = bottom;
        s.width = w;
    } else {
        return;
    }
    out.push_back(s);
}

bool Near(float a, float b) {
    return std::fabs(a - b) <= kFrameTolerance;
}

}  // namespace

void SegmentsFromPath(const TPPathData& path, std::vector<RulingSegment>& out) {
    if (path.isStroke)
        SegmentsFromStroke(path, out);
    else
        SegmentFromBar(path, out);
}

// Only the vertical segments set the extent. Without one it stays zero, and two zero-length
// borders at the origin are appended.
void CompleteTableFrame(std::vector<RulingSegment>& segments) {
    bool any = false;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const RulingSegment& s : segments) {
        if (!s.IsVertical()) continue;
        if (!any) {
            minX = maxX = s.x1;
            minY = s.y1;
            maxY = s.y2;
            any = true;
            continue;
        }
        minX = std::fmin(minX, s.x1);
        maxX = std::fmax(maxX, s.x1);
        minY = std::fmin(minY, s.y1);
        maxY = std::fmax(maxY, s.y2);
    }
    // One segment must span the full width: an edge drawn as two halves does not match, so a
    // border is still added there.
    auto drawn = [&](float y) {
        for (const RulingSegment& s : segments)
            if (!s.IsVertical() && Near(s.x1, minX) && Near(s.y1, y) && Near(s.x2, maxX) &&
                Near(s.y2, y))
                return true;
        return false;
    };
    auto border = [&](float y) {
        RulingSegment s;
        s.x1 = minX;
        s.x2 = maxX;
        s.y1 = s.y2 = y;
        s.color = 0;
        s.width = 1.0f;
        return s;
    };
    // Both answers are taken before anything is appended, so a new top border cannot pass for the
    // bottom one when the two lie within the tolerance.
    const bool haveTop = drawn(minY);
    const bool haveBottom = drawn(maxY);
    if (!haveTop) segments.push_back(border(minY));
    if (!haveBottom) segments.push_back(border(maxY));
}

}  // namespace quire
