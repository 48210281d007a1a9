/*
 * Builds and measures the flat point list that makes up a vector path. LineTo, BezierTo and QuadTo
 * go through EnsureFigure before they append, so that a segment drawn after ClosePath gets a
 * MoveTo of its own. QuadTo and AppendRect are put together from the other drawing calls, while
 * Append and Transform change coordinates and leave the flags alone.
 */
#include "platform/base/ca_path.h"

void CCA_Path::EnsureFigure(float x, float y) {
    if (points_.empty() || points_.back().ClosesFigure()) {
        // After a close the new figure begins at the closed one's start, not at (x, y), so a
        // LineTo there draws a segment from that corner.
        const CCA_GPoint start = points_.empty() ? CCA_GPoint(x, y) : CurrentPoint();
        points_.push_back({start.x, start.y, CA_PATHPOINT_MOVETO});
    }
}

void CCA_Path::LineTo(float x, float y) {
    EnsureFigure(x, y);
    points_.push_back({x, y, CA_PATHPOINT_LINETO});
}

void CCA_Path::BezierTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    EnsureFigure(x1, y1);
    points_.push_back({x1, y1, CA_PATHPOINT_BEZIERTO});
    points_.push_back({x2, y2, CA_PATHPOINT_BEZIERTO});
    points_.push_back({x3, y3, CA_PATHPOINT_BEZIERTO});
}

void CCA_Path::QuadTo(float x1, float y1, float x2, float y2) {
    EnsureFigure(x1, y1);
    const CCA_GPoint p0 = CurrentPoint();
    // In double: the control points lie between finite points, but a float difference of
    // two large coordinates overflows to infinity.
    const auto third = [](float from, float to) {
        return static_cast<float>(from + 2.0 / 3 * (static_cast<double>(to) - from));
    };
    // Each control lies two thirds of the way from an end towards the quadratic's control: ends 0
    // and 6 with control 3 give 2 and 4.
    BezierTo(third(p0.x, x1), third(p0.y, y1), third(x2, x1), third(y2, y1), x2, y2);
}

void CCA_Path::ClosePath() {
    if (!points_.empty()) points_.back().flag |= CA_PATHPOINT_CLOSEFIGURE;
}

void CCA_Path::AppendRect(const CCA_GRect& r) {
    MoveTo(r.left, r.top);
    LineTo(r.right, r.top);
    LineTo(r.right, r.bottom);
    LineTo(r.left, r.bottom);
    ClosePath();
}

void CCA_Path::Append(const CCA_Path& other, const CCA_Matrix* matrix) {
    const size_t first = points_.size();
    if (&other == this) {
        // Inserting a vector's own range into it reads through iterators the growth invalidates.
        points_.reserve(first * 2);
        for (size_t i = 0; i < first; ++i)
            points_.push_back(points_[i]);
    } else {
        points_.insert(points_.end(), other.points_.begin(), other.points_.end());
    }
    if (!matrix) return;
    for (size_t i = first; i < points_.size(); ++i)
        matrix->TransformPoint(points_[i].x, points_[i].y);
}

void CCA_Path::Transform(const CCA_Matrix& m) {
    for (auto& p : points_)
        m.TransformPoint(p.x, p.y);
}

CCA_GRect CCA_Path::GetBoundingBox() const {
    if (points_.empty()) return {};
    // Seeded from the first point, not from zero, or the box of a path away from the origin would
    // stretch to it.
    CCA_GRect box(points_[0].x, points_[0].y, points_[0].x, points_[0].y);
    for (const auto& p : points_) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

CCA_GPoint CCA_Path::CurrentPoint() const {
    if (points_.empty()) return {};
    // After a close the current point is the figure's start.
    if (points_.back().ClosesFigure()) {
        // With no MoveTo in the list the last point serves instead.
        for (size_t i = points_.size(); i-- > 0;)
            if (points_[i].IsMoveTo()) return {points_[i].x, points_[i].y};
    }
    return {points_.back().x, points_.back().y};
}
