/*
 * Checks the float matrix and rectangle types by working small cases through them and comparing
 * with results computed by hand. Points go through matrices as row vectors, so the left factor of
 * a product acts first. Exact comparison is used where the inputs are small whole numbers, and a
 * tolerance where sines, cosines or division bring in rounding.
 */
#include "platform/base/ca_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

void ExpectNear(const CCA_Matrix& m, const CCA_Matrix& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(m.a, want.a, tolerance);
    EXPECT_NEAR(m.b, want.b, tolerance);
    EXPECT_NEAR(m.c, want.c, tolerance);
    EXPECT_NEAR(m.d, want.d, tolerance);
    EXPECT_NEAR(m.e, want.e, tolerance);
    EXPECT_NEAR(m.f, want.f, tolerance);
}

TEST(Matrix, ConcatAppliesThisFirstAndPreConcatTheArgumentFirst) {
    CCA_Matrix scale_then_move = CCA_Matrix::Scaling(2, 3);
    scale_then_move.Concat(CCA_Matrix::Translation(10, 20));
    // (1, 1) scales to (2, 3), then moves to (12, 23).
    EXPECT_EQ(scale_then_move.Transform({1, 1}), CCA_GPoint(12, 23));

    CCA_Matrix move_then_scale = CCA_Matrix::Scaling(2, 3);
    move_then_scale.PreConcat(CCA_Matrix::Translation(10, 20));
    // The move now comes first: (1, 1) goes to (11, 21), then scales to (22, 63).
    EXPECT_EQ(move_then_scale.Transform({1, 1}), CCA_GPoint(22, 63));

    EXPECT_EQ(CCA_Matrix::Scaling(2, 3) * CCA_Matrix::Translation(10, 20), scale_then_move);

    // A quarter turn counter-clockwise (y up) takes the x axis to the y axis.
    const CCA_Matrix r = CCA_Matrix::Rotation(static_cast<float>(std::numbers::pi / 2));
    const CCA_GPoint p = r.Transform({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    EXPECT_TRUE(CCA_Matrix().IsIdentity());
}

TEST(Matrix, InvertRoundTripsPageSizedTransforms) {
    // A page CTM as OFD writes it: scale, rotate, move far across an A4 page.
    CCA_Matrix m(0.3528f, 0, 0, 0.3528f, 0, 0);
    m.Rotate(0.3f);
    m.Translate(180.5f, 270.25f);
    const CCA_Matrix inverse = m.Inverted();
    // Multiplied in both orders, since an inverse has to cancel from either side.
    ExpectNear(m * inverse, CCA_Matrix());
    ExpectNear(inverse * m, CCA_Matrix());
    const CCA_GPoint q = inverse.Transform(m.Transform({100, 150}));
    EXPECT_NEAR(q.x, 100, 1e-3);
    EXPECT_NEAR(q.y, 150, 1e-3);
}

TEST(Matrix, SingularAndNonFiniteMatricesAreNotInverted) {
    const CCA_Matrix cases[] = {
        {0, 0, 0, 0, 5, 5},
        {1, 2, 2, 4, 0, 0},  // rows are parallel
        {std::numeric_limits<float>::infinity(), 0, 0, 1, 0, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        CCA_Matrix m = c;
        EXPECT_FALSE(m.Invert());
        // NaN never equals itself, so == fails for the last case even when nothing changed; isnan
        // lets that one through.
        EXPECT_TRUE(m == c || std::isnan(m.a));  // unchanged
    }
}

TEST(Matrix, RectsDistancesAndUnits) {
    const CCA_Matrix r = CCA_Matrix::Rotation(static_cast<float>(std::numbers::pi / 2));
    // The turn takes (x, y) to (-y, x), so x spans -20 to 0 and y spans 0 to 10. The result is the
    // upright box around the turned corners, with left below right and top below bottom.
    const CCA_GRect box = r.TransformRect({0, 0, 10, 20});
    EXPECT_NEAR(box.left, -20, 1e-4);
    EXPECT_NEAR(box.right, 0, 1e-4);
    EXPECT_NEAR(box.top, 0, 1e-4);
    EXPECT_NEAR(box.bottom, 10, 1e-4);
    const CCA_Matrix s(2, 0, 0, 8, 0, 0);
    // 4 is the square root of 2 * 8, the geometric mean of the two scales; their plain average
    // would be 5.
    EXPECT_FLOAT_EQ(s.TransformDistance(1), 4);
    EXPECT_FLOAT_EQ(s.GetXUnit(), 2);
    EXPECT_FLOAT_EQ(s.GetYUnit(), 8);
}

TEST(Rect, EmptinessIntersectionAndUnion) {
    EXPECT_TRUE(CCA_GRect().IsEmpty());
    EXPECT_TRUE(CCA_GRect(0, 0, 0.00005f, 0.00005f).IsEmpty());
    EXPECT_FALSE(CCA_GRect(0, 0, 10, 0).IsEmpty());  // a line still has extent
    EXPECT_EQ(CCA_GRect::FromXYWH(1, 2, 3, 4), CCA_GRect(1, 2, 4, 6));

    CCA_GRect a(0, 0, 10, 10);
    EXPECT_TRUE(a.Intersects({10, 10, 20, 20}));  // touching counts
    EXPECT_FALSE(a.Intersects({10.01f, 0, 20, 10}));
    CCA_GRect meet = a;
    meet.Intersect({5, 5, 20, 20});
    EXPECT_EQ(meet, CCA_GRect(5, 5, 10, 10));
    CCA_GRect apart = a;
    apart.Intersect({20, 20, 30, 30});
    // Without overlap the result is the default rectangle, not an inverted one such as (20, 20,
    // 10, 10).
    EXPECT_EQ(apart, CCA_GRect());
    CCA_GRect both = a;
    both.Union({-5, 2, 3, 30});
    EXPECT_EQ(both, CCA_GRect(-5, 0, 10, 30));

    CCA_GRect flipped(10, 10, 0, 0);
    flipped.Normalize();
    EXPECT_EQ(flipped, a);
    EXPECT_TRUE(a.Contains(CCA_GPoint(10, 0)));
    EXPECT_TRUE(a.Contains(CCA_GRect(1, 1, 9, 9)));
    EXPECT_FALSE(a.Contains(CCA_GRect(1, 1, 11, 9)));
    CCA_GRect moved = a;
    moved.Offset(1, 2);
    moved.Inflate(1, 1);
    // The offset gives (1, 2, 11, 12); inflating then pushes each side out by 1.
    EXPECT_EQ(moved, CCA_GRect(0, 1, 12, 13));
    // Unlike the float rectangle above, the CCA_Rect is empty as soon as its width is zero,
    // whatever its height.
    EXPECT_TRUE(CCA_Rect(0, 0, 0, 5).IsEmpty());
    EXPECT_EQ(CCA_Rect(1, 2, 11, 7).Width(), 10);
}

}  // namespace
