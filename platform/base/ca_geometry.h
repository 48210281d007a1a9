// Points, sizes, rectangles and affine matrices, in millimetres unless a caller says
// otherwise (device rectangles are in pixels).
#pragma once
#pragma GCC visibility push(default)

#include <algorithm>
#include <cmath>
#include <cstdint>

// True when |a - b| <= tolerance.
inline bool CA_FloatEqual(double a, double b, double tolerance = 0.0001) {
    return std::fabs(a - b) <= tolerance;
}

struct CCA_GPoint {
    float x = 0;
    float y = 0;
    CCA_GPoint() = default;
    CCA_GPoint(float px, float py) : x(px), y(py) {}
    friend bool operator==(const CCA_GPoint&, const CCA_GPoint&) = default;
};

struct CCA_GSize {
    float width = 0;
    float height = 0;
    CCA_GSize() = default;
    CCA_GSize(float w, float h) : width(w), height(h) {}
    friend bool operator==(const CCA_GSize&, const CCA_GSize&) = default;
};

// A float rectangle: left, top, right, bottom, with y growing downwards.
struct CCA_GRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    CCA_GRect() = default;
    CCA_GRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    static CCA_GRect FromXYWH(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    // Empty when |width| and |height| are both at most 0.0001: a line, even a reversed one,
    // still has extent.
    bool IsEmpty() const { return std::fabs(Width()) <= 0.0001f && std::fabs(Height()) <= 0.0001f; }
    void Normalize() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    bool Contains(float x, float y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    bool Contains(const CCA_GPoint& p) const { return Contains(p.x, p.y); }
    bool Contains(const CCA_GRect& r) const {
        return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
    }
    // Rectangles that only touch count as intersecting.
    bool Intersects(const CCA_GRect& r) const {
        return r.left <= right && r.right >= left && r.top <= bottom && r.bottom >= top;
    }
    // The intersection; an empty (all-zero) rectangle when they do not meet.
    void Intersect(const CCA_GRect& r) {
        left = std::max(left, r.left);
        top = std::max(top, r.top);
        right = std::min(right, r.right);
        bottom = std::min(bottom, r.bottom);
        if (left > right || top > bottom) *this = {};
    }
    void Union(const CCA_GRect& r) {
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    void Offset(float dx, float dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void Inflate(float dx, float dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    friend bool operator==(const CCA_GRect&, const CCA_GRect&) = default;
};

// An integer rectangle in device pixels.
struct CCA_Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    CCA_Rect() = default;
    CCA_Rect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const CCA_Rect&, const CCA_Rect&) = default;
};

// The affine matrix [a b 0; c d 0; e f 1]: a point (x, y) maps to
// (a x + c y + e, b x + d y + f), as OFD's CTM attribute writes it.
struct CCA_Matrix {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    CCA_Matrix() = default;
    CCA_Matrix(float ma, float mb, float mc, float md, float me, float mf)
        : a(ma), b(mb), c(mc), d(md), e(me), f(mf) {}

    static CCA_Matrix Translation(float dx, float dy) { return {1, 0, 0, 1, dx, dy}; }
    static CCA_Matrix Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Rotation by the angle in radians, counter-clockwise in a y-up system.
    static CCA_Matrix Rotation(float radians);

    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    void SetIdentity() { *this = {}; }
    float Determinant() const { return a * d - b * c; }

    // this = this * m: apply this first, then m.
    void Concat(const CCA_Matrix& m);
    // this = m * this: apply m first, then this.
    void PreConcat(const CCA_Matrix& m);
    // The inverse; false (and the matrix unchanged) when it is singular.
    bool Invert();
    CCA_Matrix Inverted() const;

    void Translate(float dx, float dy) { Concat(Translation(dx, dy)); }
    void Scale(float sx, float sy) { Concat(Scaling(sx, sy)); }
    void Rotate(float radians) { Concat(Rotation(radians)); }

    CCA_GPoint Transform(const CCA_GPoint& p) const {
        return {a * p.x + c * p.y + e, b * p.x + d * p.y + f};
    }
    void TransformPoint(float& x, float& y) const {
        const float nx = a * x + c * y + e;
        y = b * x + d * y + f;
        x = nx;
    }
    // The bounding box of the transformed rectangle.
    CCA_GRect TransformRect(const CCA_GRect& r) const;
    // Lengths scale by the square root of the absolute determinant.
    float TransformDistance(float distance) const;
    float GetXUnit() const;  // length of the transformed unit x vector
    float GetYUnit() const;  // length of the transformed unit y vector

    friend CCA_Matrix operator*(CCA_Matrix first, const CCA_Matrix& then) {
        first.Concat(then);
        return first;
    }
    friend bool operator==(const CCA_Matrix&, const CCA_Matrix&) = default;
};

#pragma GCC visibility pop
