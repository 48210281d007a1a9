/*
 * Checks the point list a path builds, since drawing calls may add or convert points on the way
 * in. Starting a figure is implicit when none is open, closing is a flag on the last point, and
 * quadratic curves are stored as cubic ones. Bounds, transforms and appending are then checked on
 * one rectangle.
 */
#include "platform/base/ca_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> Flags(const CCA_Path& p) {
    std::vector<uint32_t> flags;
    for (const auto& point : p.Points())
        flags.push_back(point.flag);
    return flags;
}

TEST(Path, FiguresStartWhereTheyMustAndCloseMarksTheLastPoint) {
    CCA_Path p;
    p.LineTo(5, 5);  // no current figure: one starts at the point itself
    p.LineTo(10, 5);
    p.ClosePath();
    p.LineTo(20, 20);  // after a close the new figure starts at the previous figure's start
    EXPECT_EQ(Flags(p), (std::vector<uint32_t>{CA_PATHPOINT_MOVETO, CA_PATHPOINT_LINETO,
                                               CA_PATHPOINT_LINETO | CA_PATHPOINT_CLOSEFIGURE,
                                               CA_PATHPOINT_MOVETO, CA_PATHPOINT_LINETO}));
    // Point 3 is the inserted start: the first LineTo stored both a MoveTo and a LineTo at (5, 5).
    EXPECT_EQ(p.GetPoint(3).x, 5);
    EXPECT_EQ(p.GetPoint(3).y, 5);
    EXPECT_EQ(p.CurrentPoint(), CCA_GPoint(20, 20));

    CCA_Path empty;
    empty.ClosePath();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.CurrentPoint(), CCA_GPoint());
    EXPECT_EQ(empty.GetBoundingBox(), CCA_GRect());
}

TEST(Path, QuadraticCurvesBecomeTheEquivalentCubic) {
    CCA_Path p;
    p.MoveTo(0, 0);
    // Each cubic control point lies two thirds of the way from an end to the quadratic one: x is 0
    // + 2/3 * 3 = 2 and 6 - 2/3 * 3 = 4.
    p.QuadTo(3, 3, 6, 0);
    ASSERT_EQ(p.GetPointCount(), 4);
    EXPECT_TRUE(p.GetPoint(1).IsBezierTo());
    EXPECT_FLOAT_EQ(p.GetPoint(1).x, 2);
    EXPECT_FLOAT_EQ(p.GetPoint(1).y, 2);
    EXPECT_FLOAT_EQ(p.GetPoint(2).x, 4);
    EXPECT_FLOAT_EQ(p.GetPoint(2).y, 2);
    EXPECT_EQ(p.CurrentPoint(), CCA_GPoint(6, 0));
}

TEST(Path, RectBoundsTransformAndAppend) {
    CCA_Path p;
    p.AppendRect({1, 2, 11, 22});
    EXPECT_EQ(p.GetPointCount(), 4);
    EXPECT_TRUE(p.GetPoint(3).ClosesFigure());
    EXPECT_EQ(p.GetBoundingBox(), CCA_GRect(1, 2, 11, 22));

    const CCA_Matrix scale = CCA_Matrix::Scaling(2, 2);
    CCA_Path q;
    q.Append(p, &scale);
    EXPECT_EQ(q.GetBoundingBox(), CCA_GRect(2, 4, 22, 44));
    q.Transform(CCA_Matrix::Translation(-2, -4));
    EXPECT_EQ(q.GetBoundingBox(), CCA_GRect(0, 0, 20, 40));

    // A path appended to itself doubles, with the copy transformed and the original not.
    const CCA_Matrix move = CCA_Matrix::Translation(100, 0);
    // Source and target share one list, so the append must take just the four original points; the
    // right edge moves from 11 to 111.
    p.Append(p, &move);
    ASSERT_EQ(p.GetPointCount(), 8);
    EXPECT_EQ(p.GetPoint(0).x, 1);
    EXPECT_EQ(p.GetPoint(4).x, 101);
    EXPECT_EQ(p.GetBoundingBox(), CCA_GRect(1, 2, 111, 22));
}

}  // namespace
