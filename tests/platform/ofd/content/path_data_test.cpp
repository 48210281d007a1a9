#include <gtest/gtest.h>

#include <cmath>

#include "platform/ofd/content/ofd_path_data.h"

namespace {

using P = CA_PathPoint;
constexpr uint32_t kM = CA_PATHPOINT_MOVETO, kL = CA_PATHPOINT_LINETO, kB = CA_PATHPOINT_BEZIERTO,
                   kC = CA_PATHPOINT_CLOSEFIGURE;

TEST(AbbreviatedData, ValidCommandsBuildTheExpectedPoints) {
    struct Case {
        const char* text;
        std::vector<P> points;
    };
    const Case cases[] = {
        {"M 0 0 L 10 0 L 10 5 C", {{0, 0, kM}, {10, 0, kL}, {10, 5, kL | kC}}},
        {"S 1 2 L 3 4 Z", {{1, 2, kM}, {3, 4, kL | kC}}},
        {"M 0 0 B 1 1 2 2 3 3", {{0, 0, kM}, {1, 1, kB}, {2, 2, kB}, {3, 3, kB}}},
        // A quadratic is kept as the equivalent cubic.
        {"M 0 0 Q 3 3 6 0", {{0, 0, kM}, {2, 2, kB}, {4, 2, kB}, {6, 0, kB}}},
        // Repeated coordinates continue the command; after a move they are lines.
        {"M 0 0 1 1 L 2 2 3 3", {{0, 0, kM}, {1, 1, kL}, {2, 2, kL}, {3, 3, kL}}},
        // Letters need no space, commas separate numbers, exponents are numbers.
        {"M0,0L1e1,0", {{0, 0, kM}, {10, 0, kL}}},
        {"  \n\t", {}},
        // A line after a close starts a new figure at the closed figure's start.
        {"M 1 1 L 2 1 C L 3 3", {{1, 1, kM}, {2, 1, kL | kC}, {1, 1, kM}, {3, 3, kL}}},
    };
    for (const Case& c : cases) {
        CCA_Path path;
        std::string error;
        ASSERT_TRUE(OFD_ParseAbbreviatedData(c.text, path, &error)) << c.text << ": " << error;
        ASSERT_EQ(path.GetPointCount(), static_cast<int>(c.points.size())) << c.text;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(path.Points()[i].x, c.points[i].x, 1e-5) << c.text << " #" << i;
            EXPECT_NEAR(path.Points()[i].y, c.points[i].y, 1e-5) << c.text << " #" << i;
            EXPECT_EQ(path.Points()[i].flag, c.points[i].flag) << c.text << " #" << i;
        }
    }
}

TEST(AbbreviatedData, GarbageIsRefusedWithAReason) {
    const char* cases[] = {
        "M 0 0 L 10",              // missing number
        "M 0 0 X 1 1",             // unknown command
        "m 0 0 l 1 1",             // relative commands do not exist
        "10 10 L 1 1",             // numbers before any command
        "M 0 0 L nan 0",           // NaN
        "M 0 0 L inf 1",           // infinity
        "M 0 0 L 1e39 1",          // beyond float range
        "M 0 0 L 1.5.3 1",         // malformed number
        "M 0 0 C 1 1",             // numbers after a close
        "M 0 0 A 5 5 0 2 0 10 0",  // arc flag must be 0 or 1
        "M 0 0 L 1 1 ; L 2 2",     // stray punctuation
    };
    for (const char* text : cases) {
        CCA_Path path;
        path.MoveTo(7, 7);
        std::string error;
        EXPECT_FALSE(OFD_ParseAbbreviatedData(text, path, &error)) << text;
        EXPECT_TRUE(path.IsEmpty()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(AbbreviatedData, ArcsBecomeBeziersOnTheEllipse) {
    // A half circle of radius 5 from (0, 0) to (10, 0) around (5, 0).
    CCA_Path path;
    ASSERT_TRUE(OFD_ParseAbbreviatedData("M 0 0 A 5 5 0 0 1 10 0", path));
    ASSERT_EQ(path.GetPointCount(), 1 + 2 * 3) << "180 degrees take two quarter curves";
    const CA_PathPoint& mid = path.Points()[3];
    EXPECT_NEAR(std::hypot(mid.x - 5, mid.y), 5, 1e-4);
    EXPECT_NEAR(path.Points().back().x, 10, 1e-5);
    EXPECT_NEAR(path.Points().back().y, 0, 1e-5);
    // The sweep flag picks the side.
    CCA_Path other;
    ASSERT_TRUE(OFD_ParseAbbreviatedData("M 0 0 A 5 5 0 0 0 10 0", other));
    EXPECT_NEAR(other.Points()[3].y, -mid.y, 1e-4);
    EXPECT_NE(mid.y, 0);

    // Radii too small to reach are scaled up to a half ellipse; a zero radius is a line;
    // an arc to the current point adds nothing.
    CCA_Path small;
    ASSERT_TRUE(OFD_ParseAbbreviatedData("M 0 0 A 1 1 0 0 1 10 0", small));
    EXPECT_NEAR(std::hypot(small.Points()[3].x - 5, small.Points()[3].y), 5, 1e-4);
    CCA_Path line;
    ASSERT_TRUE(OFD_ParseAbbreviatedData("M 0 0 A 0 3 0 0 1 10 0", line));
    ASSERT_EQ(line.GetPointCount(), 2);
    EXPECT_TRUE(line.Points()[1].IsLineTo());
    CCA_Path none;
    ASSERT_TRUE(OFD_ParseAbbreviatedData("M 4 4 A 3 3 0 1 1 4 4", none));
    EXPECT_EQ(none.GetPointCount(), 1);

    // Large arc and rotation: a full quarter-turned ellipse keeps its end point.
    CCA_Path big;
    ASSERT_TRUE(OFD_ParseAbbreviatedData("M 0 0 A 10 5 30 1 0 8 3", big));
    EXPECT_NEAR(big.Points().back().x, 8, 1e-5);
    EXPECT_NEAR(big.Points().back().y, 3, 1e-5);
    EXPECT_GE(big.GetPointCount(), 1 + 3 * 3) << "more than 180 degrees";
}

TEST(AbbreviatedData, WritesBackWhatItReads) {
    CCA_Path path;
    ASSERT_TRUE(OFD_ParseAbbreviatedData("M 0 0 L 10.5 0 B 1 2 3 4 5 6 C M 1 1 L 2 2", path));
    const std::string text = OFD_FormatAbbreviatedData(path);
    EXPECT_EQ(text, "M 0 0 L 10.5 0 B 1 2 3 4 5 6 C M 1 1 L 2 2");
    CCA_Path back;
    ASSERT_TRUE(OFD_ParseAbbreviatedData(text, back));
    EXPECT_EQ(back, path);
}

// Coordinates near the float limit: what is read stays finite and is written so that it
// reads back (found by fuzz_path_data).
TEST(AbbreviatedData, HugeCoordinatesStayFiniteAndWriteBack) {
    const char* const cases[] = {
        "M 7 1 A 1e38 7 306 1 0 8 181",  // radii whose control points leave the float range
        "M -3e38 0 Q 3e38 3e38 0 0",     // a quadratic spanning more than a float holds
        "M 0 0 L 3.4028e38 -3.4028e38",  // the largest floats themselves
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        CCA_Path path;
        ASSERT_TRUE(OFD_ParseAbbreviatedData(text, path));
        for (const CA_PathPoint& p : path.Points())
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        CCA_Path back;
        ASSERT_TRUE(OFD_ParseAbbreviatedData(OFD_FormatAbbreviatedData(path), back));
        EXPECT_EQ(back.GetPointCount(), path.GetPointCount());
    }
}

}  // namespace
