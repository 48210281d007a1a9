// Hit tests on strokes and fills: a rectangle, self-intersecting and nested figures under
// both fill rules, curves, open figures and malformed input.
#include "platform/base/ca_path_hit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/context/host_context.h"
#include "platform/host/path_hit_tester.h"

namespace {

CCA_Path Rectangle() {
    CCA_Path p;
    p.AppendRect(CCA_GRect(0, 0, 10, 10));
    return p;
}

// A five-pointed star drawn in one stroke: its pentagon centre is wound twice.
CCA_Path Star() {
    CCA_Path p;
    const double kPi = 3.14159265358979;
    for (int i = 0; i < 5; ++i) {
        const double a = kPi / 2 + i * 4 * kPi / 5;
        const float x = static_cast<float>(10 * std::cos(a)),
                    y = static_cast<float>(10 * std::sin(a));
        if (i == 0)
            p.MoveTo(x, y);
        else
            p.LineTo(x, y);
    }
    p.ClosePath();
    return p;
}

// Two squares, the inner one either wound the same way as the outer or against it.
CCA_Path NestedSquares(bool same_direction) {
    CCA_Path p;
    p.AppendRect(CCA_GRect(0, 0, 10, 10));
    if (same_direction) {
        p.AppendRect(CCA_GRect(3, 3, 7, 7));
    } else {
        p.MoveTo(3, 3);
        p.LineTo(3, 7);
        p.LineTo(7, 7);
        p.LineTo(7, 3);
        p.ClosePath();
    }
    return p;
}

// A circle of radius 5 around (5, 5) from four cubic arcs.
CCA_Path Circle() {
    const float k = 0.5523f * 5;
    CCA_Path p;
    p.MoveTo(10, 5);
    p.BezierTo(10, 5 + k, 5 + k, 10, 5, 10);
    p.BezierTo(5 - k, 10, 0, 5 + k, 0, 5);
    p.BezierTo(0, 5 - k, 5 - k, 0, 5, 0);
    p.BezierTo(5 + k, 0, 10, 5 - k, 10, 5);
    p.ClosePath();
    return p;
}

TEST(PathHit, RectangleStrokeAndFill) {
    const CCA_PathHitTester tester;
    const CCA_Path rect = Rectangle();
    const struct {
        float x, y, tolerance, width;
        bool fill;
        bool hit;
    } cases[] = {
        {5, 5, 0.1f, 1, false, false},     // the middle is not on the stroke
        {5, 5, 0.1f, 1, true, true},       // but inside the fill
        {10.4f, 5, 0, 1, false, true},     // within half the line width outside the edge
        {10.6f, 5, 0, 1, false, false},    // beyond it
        {10.6f, 5, 0.2f, 1, false, true},  // the tolerance reaches it
        {5, -0.3f, 0.35f, 0, true, true},  // a zero-width line still has the tolerance
        {5, -0.4f, 0.35f, 0, true, false},
        {10.3f, 10.3f, 0, 1, false, true},   // round corner: distance 0.42 < 0.5
        {10.4f, 10.4f, 0, 1, false, false},  // distance 0.57
        {0, 5, 0, 0, false, true},           // exactly on the closing edge
        {20, 20, 5, 1, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tester.HitTestPath(c.x, c.y, c.tolerance, rect, c.width, c.fill, CA_FILL_NONZERO),
                  c.hit)
            << c.x << "," << c.y << " tol " << c.tolerance << " width " << c.width;
    }
}

TEST(PathHit, FillRulesOnSelfIntersectingAndNestedFigures) {
    const struct {
        const char* name;
        CCA_Path path;
        float x, y;
        bool nonzero, evenodd;
    } cases[] = {
        {"star centre", Star(), 0, 0, true, false},
        {"star point", Star(), 0, 8, true, true},
        {"star outside", Star(), 9, 9, false, false},
        {"same-way squares, hole", NestedSquares(true), 5, 5, true, false},
        {"same-way squares, ring", NestedSquares(true), 1.5f, 5, true, true},
        {"opposite squares, hole", NestedSquares(false), 5, 5, false, false},
        {"opposite squares, ring", NestedSquares(false), 1.5f, 5, true, true},
    };
    const CCA_PathHitTester tester;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CCA_PathHitTester::IsInsideFill(c.path, c.x, c.y, CA_FILL_NONZERO), c.nonzero);
        EXPECT_EQ(CCA_PathHitTester::IsInsideFill(c.path, c.x, c.y, CA_FILL_EVENODD), c.evenodd);
        // Glyph outlines come with rule 0 and are filled non-zero.
        EXPECT_EQ(tester.HitTestPath(c.x, c.y, 0.01f, c.path, 0, true, CA_FILL_NONE), c.nonzero);
        EXPECT_EQ(tester.HitTestPath(c.x, c.y, 0.01f, c.path, 0, true, CA_FILL_EVENODD), c.evenodd);
    }
}

TEST(PathHit, CurvesAreFollowedNotTheirControlPolygon) {
    const CCA_Path circle = Circle();
    // On the arc at 45 degrees (5 + 5 cos 45, 5 + 5 sin 45); its control polygon runs
    // through (10, 10), far from there.
    const float on = 5 + 5 * 0.70710678f;
    EXPECT_TRUE(CCA_PathHitTester::IsNearOutline(circle, on, on, 0.01));
    EXPECT_FALSE(CCA_PathHitTester::IsNearOutline(circle, 9.5, 9.5, 0.5));
    EXPECT_TRUE(CCA_PathHitTester::IsInsideFill(circle, 5, 5, CA_FILL_NONZERO));
    EXPECT_FALSE(CCA_PathHitTester::IsInsideFill(circle, 9.5, 9.5, CA_FILL_NONZERO));
    EXPECT_TRUE(CCA_PathHitTester::IsInsideFill(circle, on - 0.05f, on - 0.05f, CA_FILL_EVENODD));
}

TEST(PathHit, OpenFiguresAreClosedForTheFillOnly) {
    CCA_Path open;  // three sides of a square; the left side is missing
    open.MoveTo(0, 0);
    open.LineTo(10, 0);
    open.LineTo(10, 10);
    open.LineTo(0, 10);
    EXPECT_FALSE(CCA_PathHitTester::IsNearOutline(open, 0, 5, 0.1));
    EXPECT_TRUE(CCA_PathHitTester::IsNearOutline(open, 10, 5, 0.1));
    EXPECT_TRUE(CCA_PathHitTester::IsInsideFill(open, 5, 5, CA_FILL_NONZERO));
}

TEST(PathHit, BadInputNeverHits) {
    const CCA_PathHitTester tester;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CCA_Path rect = Rectangle();
    EXPECT_FALSE(tester.HitTestPath(nan, 5, 1, rect, 1, true, 1));
    EXPECT_FALSE(tester.HitTestPath(5, inf, 1, rect, 1, true, 1));
    EXPECT_FALSE(tester.HitTestPath(5, 5, 1, CCA_Path(), 1, true, 1));
    // A NaN or negative width or tolerance counts as zero.
    EXPECT_TRUE(tester.HitTestPath(5, 5, nan, rect, -4, true, 1));
    EXPECT_FALSE(tester.HitTestPath(10.2f, 5, -1, rect, nan, false, 1));
    CCA_Path poisoned = rect;
    poisoned.LineTo(nan, 3);
    EXPECT_FALSE(tester.HitTestPath(5, 5, 1, poisoned, 1, true, 1));

    // Point lists built by hand: a curve short of its points, no MoveTo, unknown flags.
    CCA_Path odd;
    odd.Points() = {{0, 0, CA_PATHPOINT_LINETO},
                    {10, 0, CA_PATHPOINT_BEZIERTO},
                    {10, 10, 0},
                    {0, 10, CA_PATHPOINT_BEZIERTO | CA_PATHPOINT_CLOSEFIGURE}};
    EXPECT_TRUE(tester.HitTestPath(5, 5, 0, odd, 0, true, 1));
    EXPECT_TRUE(tester.HitTestPath(10, 5, 0.01f, odd, 0, false, 1));
}

TEST(PathHit, HostsHandOutThePlatformTester) {
    quire_host::RecordingContext context;
    IQVApiContext& api = context;
    IQVPathHitTester* tester = api.GetPathHitTester();
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(tester, QVGetDefaultPathHitTester());
    EXPECT_TRUE(tester->HitTestPath(5, 5, 0, Rectangle(), 0, true, CA_FILL_EVENODD));
    EXPECT_FALSE(tester->HitTestPath(5, 5, 0, Rectangle(), 0, false, CA_FILL_EVENODD));
}

}  // namespace
