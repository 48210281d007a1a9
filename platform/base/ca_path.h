// Vector paths: a list of points with flags, as the document model and the fonts keep them.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <vector>

#include "platform/base/ca_geometry.h"

// Point flags. A figure starts with a MoveTo point; LineTo points end straight segments;
// a cubic Bezier takes three BezierTo points (two controls, then the end); CloseFigure is
// or-ed onto the last point of a closed figure.
enum CA_PathPointFlag : uint32_t {
    CA_PATHPOINT_CLOSEFIGURE = 0x2,
    CA_PATHPOINT_MOVETO = 0x100,
    CA_PATHPOINT_LINETO = 0x200,
    CA_PATHPOINT_BEZIERTO = 0x400,
    CA_PATHPOINT_TYPEMASK = 0xF00,
};

struct CA_PathPoint {
    float x = 0;
    float y = 0;
    uint32_t flag = 0;
    bool IsMoveTo() const { return (flag & CA_PATHPOINT_TYPEMASK) == CA_PATHPOINT_MOVETO; }
    bool IsLineTo() const { return (flag & CA_PATHPOINT_TYPEMASK) == CA_PATHPOINT_LINETO; }
    bool IsBezierTo() const { return (flag & CA_PATHPOINT_TYPEMASK) == CA_PATHPOINT_BEZIERTO; }
    bool ClosesFigure() const { return (flag & CA_PATHPOINT_CLOSEFIGURE) != 0; }
    friend bool operator==(const CA_PathPoint&, const CA_PathPoint&) = default;
};

enum CA_FillMode : int32_t {
    CA_FILL_NONE = 0,
    CA_FILL_NONZERO = 1,  // OFD "NonZero"
    CA_FILL_EVENODD = 2,  // OFD "Even-Odd"
};

class CCA_Path {
public:
    CCA_Path() = default;

    void MoveTo(float x, float y) { points_.push_back({x, y, CA_PATHPOINT_MOVETO}); }
    // A LineTo or BezierTo without a current figure starts one at its first point.
    void LineTo(float x, float y);
    void BezierTo(float x1, float y1, float x2, float y2, float x3, float y3);
    // Quadratic curves are kept as the equivalent cubic.
    void QuadTo(float x1, float y1, float x2, float y2);
    void ClosePath();
    void AppendRect(const CCA_GRect& r);
    void Append(const CCA_Path& other, const CCA_Matrix* matrix = nullptr);

    void Transform(const CCA_Matrix& m);
    // Bounding box of all points (controls included); all-zero for an empty path.
    CCA_GRect GetBoundingBox() const;

    int GetPointCount() const { return static_cast<int>(points_.size()); }
    bool IsEmpty() const { return points_.empty(); }
    void Clear() { points_.clear(); }
    const CA_PathPoint& GetPoint(int index) const { return points_[static_cast<size_t>(index)]; }
    const std::vector<CA_PathPoint>& Points() const { return points_; }
    std::vector<CA_PathPoint>& Points() { return points_; }
    CCA_GPoint CurrentPoint() const;

    friend bool operator==(const CCA_Path&, const CCA_Path&) = default;

private:
    void EnsureFigure(float x, float y);
    std::vector<CA_PathPoint> points_;
};

#pragma GCC visibility pop
