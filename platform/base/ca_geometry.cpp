/*
 * Affine arithmetic for row vectors: the left factor of a product acts first, and Concat holds the
 * product formula that PreConcat reuses with the operands swapped.
 */
#include "platform/base/ca_geometry.h"

CCA_Matrix CCA_Matrix::Rotation(float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

void CCA_Matrix::Concat(const CCA_Matrix& m) {
    // Later lines still read entries that earlier ones overwrite, hence the copy. Scaling by 2 and
    // then translating by 3 gives e = 3; the other order gives 6.
    const CCA_Matrix t = *this;
    a = t.a * m.a + t.b * m.c;
    b = t.a * m.b + t.b * m.d;
    c = t.c * m.a + t.d * m.c;
    d = t.c * m.b + t.d * m.d;
    e = t.e * m.a + t.f * m.c + m.e;
    f = t.e * m.b + t.f * m.d + m.f;
}

void CCA_Matrix::PreConcat(const CCA_Matrix& m) {
    CCA_Matrix r = m;
    r.Concat(*this);
    *this = r;
}

bool CCA_Matrix::Invert() {
    // Double precision keeps the round trip M * M^-1 close to identity for page-sized values.
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (det == 0 || !std::isfinite(det)) return false;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset goes back through the inverted linear part: scale 2 with e = 6 gives ia = 0.5 and
    // ie = -3.
    const double ie = -(e * ia + f * ic), iff = -(e * ib + f * id);
    *this = {static_cast<float>(ia), static_cast<float>(ib), static_cast<float>(ic),
             static_cast<float>(id), static_cast<float>(ie), static_cast<float>(iff)};
    return true;
}

CCA_Matrix CCA_Matrix::Inverted() const {
    CCA_Matrix m = *this;
    // A singular matrix comes back as an unchanged copy.
    m.Invert();
    return m;
}

CCA_GRect CCA_Matrix::TransformRect(const CCA_GRect& r) const {
    // Rotation or shear can make any corner the extreme one, so all four are mapped.
    const CCA_GPoint p[4] = {Transform({r.left, r.top}), Transform({r.right, r.top}),
                             Transform({r.left, r.bottom}), Transform({r.right, r.bottom})};
    CCA_GRect out(p[0].x, p[0].y, p[0].x, p[0].y);
    for (const auto& q : p) {
        out.left = std::min(out.left, q.x);
        out.right = std::max(out.right, q.x);
        out.top = std::min(out.top, q.y);
        out.bottom = std::max(out.bottom, q.y);
    }
    return out;
}

float CCA_Matrix::TransformDistance(float distance) const {
    // Scales of 2 and 8 give determinant 16, so a distance of 3 becomes 12.
    return distance * std::sqrt(std::fabs(Determinant()));
}

float CCA_Matrix::GetXUnit() const {
    return std::hypot(a, b);
}
float CCA_Matrix::GetYUnit() const {
    return std::hypot(c, d);
}
