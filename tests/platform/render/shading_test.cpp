// Shadings drawn onto objects built here: the colour at sample points for each kind, map type
// and extend, meshes by their edge flags, and shadings that must be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "tests/platform/render/raster_support.h"

using namespace raster_test;

namespace {

// Draw and At are both given this value, so a sample point in millimetres is looked up at the
// scale it was drawn at. At 96 dpi a millimetre is about 3.8 pixels (96 / 25.4).
constexpr float kDpi = 96;

struct Rgb8 {
    int r, g, b;
};

// Within a few steps of the expected colour: a gradient moves by a few per pixel.
::testing::AssertionResult Near(uint32_t argb, Rgb8 want, int tolerance = 10) {
    // The pixel is read as 0xAARRGGBB. Alpha is left out of the comparison, so two pixels that
    // differ in alpha alone count as equal.
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (std::abs(r - want.r) <= tolerance && std::abs(g - want.g) <= tolerance &&
        std::abs(b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << r << " " << g << " " << b << ", want "
                                         << want.r << " " << want.g << " " << want.b;
}

// The untouched page colour. A sample that expects it asserts that the shading painted nothing
// there.
constexpr Rgb8 kWhite8{255, 255, 255};
constexpr Rgb8 kRed8{255, 0, 0};
constexpr Rgb8 kBlue8{0, 0, 255};

// An empty position leaves the segment to be placed by the renderer, which
// SegmentsWithoutPositionsSpreadEvenly relies on.
COFD_ShadingSegment Segment(std::optional<float> position, float r, float g, float b) {
    COFD_ShadingSegment s;
    s.position = position;
    s.color = Rgb(r, g, b);
    return s;
}

// Red to blue along the axis.
std::unique_ptr<COFD_Shading> RedToBlue(OFD_ShadingType type) {
    // Sets nothing but the two colour stops, at 0 and 1. The caller still has to give the axis or
    // the circles, and the extend where it matters.
    auto s = std::make_unique<COFD_Shading>(type);
    s->segments.push_back(Segment(0, 255, 0, 0));
    s->segments.push_back(Segment(1, 0, 0, 255));
    return s;
}

// Ownership passes down a chain: the shading goes into the colour and the colour into the path, so
// the returned path is the one thing the caller has to keep alive.
std::unique_ptr<COFD_PathObject> ShadedRect(const CCA_GRect& r,
                                            std::unique_ptr<COFD_Shading> shading) {
    auto p = FilledRect(r);
    auto c = std::make_unique<COFD_Color>();
    c->SetShading(std::move(shading));
    p->SetFillColor(std::move(c));
    return p;
}

// Draws a shaded 50 mm square at the page origin, so shading coordinates and sample coordinates
// coincide. Draw gets a raw pointer, hence the local that keeps the path alive during the call.
// The tests check the result for null before they sample it.
std::unique_ptr<CCA_Dib> DrawShading(std::unique_ptr<COFD_Shading> shading) {
    auto rect = ShadedRect(CCA_GRect::FromXYWH(0, 0, 50, 50), std::move(shading));
    return Draw({rect.get()}, kDpi);
}

// A point in millimetres on the page and the colour expected there.
struct Sample {
    float x, y;
    Rgb8 want;
};

// Uses EXPECT so that one wrong sample doesn't hide the others. The dib is taken by reference, so
// the caller must have ruled out null first.
void ExpectSamples(const CCA_Dib& dib, const std::vector<Sample>& samples) {
    for (const Sample& s : samples)
        EXPECT_TRUE(Near(At(dib, kDpi, s.x, s.y), s.want)) << "at " << s.x << ", " << s.y;
}

// Extend works as two bits: 1 paints the side before the start point, 2 the side after the end
// point, 3 both and 0 neither. A side that isn't extended stays white.
TEST(ShadingTest, AxialShadingExtendsOnTheSidesItsExtendNames) {
    // The axis runs from 10 to 30 mm across; 20 mm is half way.
    const Rgb8 mid{128, 0, 128};
    struct Case {
        int extend;
        Rgb8 before, after;
    } cases[] = {
        {0, kWhite8, kWhite8}, {1, kRed8, kWhite8}, {2, kWhite8, kBlue8}, {3, kRed8, kBlue8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extend);
        auto s = RedToBlue(OFD_SHADING_AXIAL);
        s->startPoint = CCA_GPoint(10, 0);
        s->endPoint = CCA_GPoint(30, 0);
        s->extend = c.extend;
        auto dib = DrawShading(std::move(s));
        ASSERT_NE(dib, nullptr);
        // The axis is horizontal, so the height of a sample must not matter, which is why the
        // heights vary. At 11 mm the position is (11 - 10) / 20 = 0.05, giving red 255 * 0.95 =
        // 242 and blue 13; 29 mm is the mirror image at 0.95.
        ExpectSamples(*dib, {{20, 25, mid},
                             {5, 25, c.before},
                             {40, 25, c.after},
                             {11, 5, {242, 0, 13}},
                             {29, 45, {13, 0, 242}}});
    }
}

TEST(ShadingTest, MapTypesRepeatOrReflectTheSegmentsEveryMapUnit) {
    // Units of 10 mm over an axis of 20: 12 mm is a fifth into the first run and 22 mm a
    // fifth into the second, which Reflect runs backwards.
    struct Case {
        OFD_ShadingMapType map;
        Rgb8 second;
    } cases[] = {{OFD_MAP_REPEAT, {204, 0, 51}}, {OFD_MAP_REFLECT, {51, 0, 204}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        auto s = RedToBlue(OFD_SHADING_AXIAL);
        s->startPoint = CCA_GPoint(10, 0);
        s->endPoint = CCA_GPoint(30, 0);
        s->mapType = c.map;
        s->mapUnit = 10;
        s->extend = 3;
        auto dib = DrawShading(std::move(s));
        ASSERT_NE(dib, nullptr);
        // 22 mm is 12 mm into the axis, or 1.2 units. Repeat takes the 0.2 and gives 204, 0, 51
        // again, while Reflect takes 1 - 0.2 = 0.8 and gives 51, 0, 204. The sample at 5 mm shows
        // that the extension holds the first colour and doesn't continue the pattern backwards,
        // which would give purple there.
        ExpectSamples(*dib, {{12, 25, {204, 0, 51}}, {22, 25, c.second}, {5, 25, kRed8}});
    }
}

// Three stops without positions fall at 0, 0.5 and 1, so on this 40 mm axis green sits at 20 mm.
// 10 and 30 mm are then half way between two neighbours, which gives 128 of each.
TEST(ShadingTest, SegmentsWithoutPositionsSpreadEvenly) {
    auto s = std::make_unique<COFD_Shading>(OFD_SHADING_AXIAL);
    s->segments.push_back(Segment(std::nullopt, 255, 0, 0));
    s->segments.push_back(Segment(std::nullopt, 0, 255, 0));
    s->segments.push_back(Segment(std::nullopt, 0, 0, 255));
    s->startPoint = CCA_GPoint(0, 0);
    s->endPoint = CCA_GPoint(40, 0);
    auto dib = DrawShading(std::move(s));
    ASSERT_NE(dib, nullptr);
    ExpectSamples(*dib, {{20, 25, {0, 255, 0}}, {10, 25, {128, 128, 0}}, {30, 25, {0, 128, 128}}});
}

// The same two bits as for an axis, read along the radius: 1 fills the disc inside the start
// circle and 2 the area beyond the end circle.
TEST(ShadingTest, RadialShadingExtendsInsideTheStartAndOutsideTheEndCircle) {
    // Circles of 5 and 15 mm about the middle; 10 mm out is half way.
    const Rgb8 mid{128, 0, 128};
    struct Case {
        int extend;
        Rgb8 centre, outside;
    } cases[] = {
        {0, kWhite8, kWhite8}, {1, kRed8, kWhite8}, {2, kWhite8, kBlue8}, {3, kRed8, kBlue8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extend);
        auto s = RedToBlue(OFD_SHADING_RADIAL);
        s->startPoint = s->endPoint = CCA_GPoint(25, 25);
        s->startRadius = 5;
        s->endRadius = 15;
        s->extend = c.extend;
        auto dib = DrawShading(std::move(s));
        ASSERT_NE(dib, nullptr);
        // 35, 25 and 25, 15 both lie 10 mm from the centre, so their position is (10 - 5) / (15 -
        // 5) = 0.5. The last two points are 20 and 19 mm out, past the end radius of 15.
        ExpectSamples(*dib, {{35, 25, mid},
                             {25, 15, mid},
                             {25.5f, 25.5f, c.centre},
                             {45, 25, c.outside},
                             {25, 44, c.outside}});
    }
}

// The ratio follows from the eccentricity as sqrt(1 - 0.8 * 0.8) = 0.6. Turning the angle from 0
// to 90 swaps the roles of the horizontal and vertical sample points, so an ignored angle fails
// the second round.
TEST(ShadingTest, EccentricRadialShadingDrawsEllipsesAlongItsAngle) {
    // Eccentricity 0.8: the minor axis is 0.6 of the major one.
    for (float angle : {0.0f, 90.0f}) {
        SCOPED_TRACE(angle);
        auto s = RedToBlue(OFD_SHADING_RADIAL);
        s->startPoint = s->endPoint = CCA_GPoint(25, 25);
        s->startRadius = 5;
        s->endRadius = 15;
        s->eccentricity = 0.8f;
        s->angle = angle;
        auto dib = DrawShading(std::move(s));
        ASSERT_NE(dib, nullptr);
        // 12 mm along the major axis is 0.7 of the way; 12 mm along the minor one is
        // outside the end ellipse.
        const Sample major{angle == 0 ? 37.0f : 25.0f, angle == 0 ? 25.0f : 37.0f, {77, 0, 178}};
        // The end ellipse reaches just 15 * 0.6 = 9 mm along its minor axis. Extend isn't set
        // here, so 12 mm out must stay white.
        const Sample minor{angle == 0 ? 25.0f : 37.0f, angle == 0 ? 37.0f : 25.0f, kWhite8};
        ExpectSamples(*dib, {major, minor});
    }
}

TEST(ShadingTest, StrokesTakeTheShadingToo) {
    // The path's own y of 2 is 12 mm on the page once the boundary's top of 10 is added. With a
    // width of 4 the stroke covers 10 to 14 mm, so the sample at 5 mm lies above it.
    auto line = PathObject(CCA_GRect::FromXYWH(0, 10, 50, 4), "M 0 2 L 50 2");
    line->SetLineWidth(4);
    auto s = RedToBlue(OFD_SHADING_AXIAL);
    s->startPoint = CCA_GPoint(0, 0);
    s->endPoint = CCA_GPoint(50, 0);
    auto c = std::make_unique<COFD_Color>();
    c->SetShading(std::move(s));
    line->SetStrokeColor(std::move(c));
    auto dib = Draw({line.get()}, kDpi);
    ASSERT_NE(dib, nullptr);
    // 2 mm of 50 is 0.04 of the way, so red is 245 and blue 10; 48 mm is the reverse.
    ExpectSamples(*dib, {{2, 12, {245, 0, 10}}, {48, 12, {10, 0, 245}}, {25, 5, kWhite8}});
}

TEST(ShadingTest, TextIsFilledWithTheShadingAcrossItsGlyphs) {
    // Two bars from 0 to 40 mm, red turning blue: the fully inked pixels furthest left are
    // red, those furthest right blue.
    auto text = COFD_TextObject::Create(nullptr, false);
    text->SetBoundary(CCA_GRect::FromXYWH(5, 5, 40, 30));
    text->SetSize(20);
    COFD_TextCode code;
    code.text = CA_UTF8ToWide("一一");
    code.x = 0;
    code.y = 15;
    // One advance for two glyphs: the second starts 20 mm after the first, so the ink spans far
    // enough for both ends of the gradient to show.
    code.deltaX = {20};
    text->SetTextCodeArray({code});
    auto s = RedToBlue(OFD_SHADING_AXIAL);
    s->startPoint = CCA_GPoint(0, 0);
    s->endPoint = CCA_GPoint(40, 0);
    s->extend = 3;
    auto c = std::make_unique<COFD_Color>();
    c->SetShading(std::move(s));
    text->SetFillColor(std::move(c));
    auto dib = Draw({text.get()}, kDpi);
    ASSERT_NE(dib, nullptr);
    // -1 marks that no inked pixel has been found yet.
    int left = -1, right = -1;
    uint32_t leftInk = 0, rightInk = 0;
    for (int y = 0; y < dib->GetHeight(); ++y)
        for (int x = 0; x < dib->GetWidth(); ++x) {
            const uint32_t p = dib->GetPixel(x, y);
            // No stop of this gradient contains green, so green in a pixel can only have come from
            // the page behind an antialiased edge. Such pixels would blur the colour comparison
            // below.
            if (((p >> 8) & 0xFF) > 40) continue;  // white shows through: not fully inked
            // The scan goes row by row and both comparisons are strict, so the topmost pixel of
            // the outermost column supplies the colour.
            if (left < 0 || x < left) left = x, leftInk = p;
            if (x > right) right = x, rightInk = p;
        }
    // The first inked pixel sets both left and right, so testing left is enough to know that both
    // colours are valid.
    ASSERT_GE(left, 0) << "no glyph drawn";
    // 50 pixels are about 13 mm. Without this spread the two ends could lie too close together on
    // the gradient to differ in colour.
    ASSERT_GT(right - left, 50);
    EXPECT_GT((leftInk >> 16) & 0xFF, 200u);
    EXPECT_LT(leftInk & 0xFF, 60u);
    EXPECT_GT(rightInk & 0xFF, 200u);
    EXPECT_LT((rightInk >> 16) & 0xFF, 60u);
}

// The flag tells how a point joins a Gouraud triangle list. Lattice meshes pass none, since their
// points are connected by row and column.
COFD_ShadingPoint MeshPoint(float x, float y, std::optional<int32_t> flag, float r, float g,
                            float b) {
    COFD_ShadingPoint p;
    p.x = x;
    p.y = y;
    p.edgeFlag = flag;
    p.color = Rgb(r, g, b);
    return p;
}

TEST(ShadingTest, GouraudTrianglesFollowTheirEdgeFlags) {
    // One triangle over the upper left half; a fourth point with flag 1 joins the last two
    // points into a second triangle over the lower right half, flag 2 the first and last
    // into one over the lower left half.
    struct Case {
        std::optional<int32_t> flag;
        std::vector<Sample> samples;
    } cases[] = {{std::nullopt, {{45, 30, kWhite8}, {30, 45, kWhite8}}},
                 {1, {{49, 49, {0, 245, 10}}, {30, 45, {0, 128, 127}}}},
                 {2, {{45, 30, kWhite8}, {30, 45, {25, 153, 77}}}}};
    for (const Case& c : cases) {
        // -1 stands in the trace for the case without a fourth point.
        SCOPED_TRACE(c.flag ? *c.flag : -1);
        auto s = std::make_unique<COFD_Shading>(OFD_SHADING_GOURAUD);
        s->points.push_back(MeshPoint(0, 0, 0, 255, 0, 0));
        s->points.push_back(MeshPoint(50, 0, 0, 0, 0, 255));
        s->points.push_back(MeshPoint(0, 50, 0, 0, 0, 255));
        if (c.flag) s->points.push_back(MeshPoint(50, 50, c.flag, 0, 255, 0));
        auto dib = DrawShading(std::move(s));
        ASSERT_NE(dib, nullptr);
        // At 10, 5 the weights are 0.7 red and 0.3 blue. With flag 2 the point 1, 1 lies on the
        // edge of the second triangle too; the first gives 245, 0, 10 there and the second 250, 5,
        // 0, and the expected value accepts either within the tolerance.
        ExpectSamples(*dib, {{10, 5, {178, 0, 77}}, {1, 1, {250, 0, 5}}});
        ExpectSamples(*dib, c.samples);
    }
}

// The back colour is set in both rounds but must show only when extend is on. 45, 45 is outside
// because its coordinates add up to 90, beyond the slanted edge where they add up to 50.
TEST(ShadingTest, ExtendedGouraudShadingShowsItsBackColourOutsideTheTriangles) {
    for (int extend : {0, 1}) {
        SCOPED_TRACE(extend);
        auto s = std::make_unique<COFD_Shading>(OFD_SHADING_GOURAUD);
        s->points.push_back(MeshPoint(0, 0, 0, 255, 0, 0));
        s->points.push_back(MeshPoint(50, 0, 0, 255, 0, 0));
        s->points.push_back(MeshPoint(0, 50, 0, 255, 0, 0));
        s->backColor = Rgb(0, 128, 0);
        s->extend = extend;
        auto dib = DrawShading(std::move(s));
        ASSERT_NE(dib, nullptr);
        ExpectSamples(*dib, {{10, 10, kRed8}, {45, 45, extend ? Rgb8{0, 128, 0} : kWhite8}});
    }
}

TEST(ShadingTest, LatticeGouraudBlendsEachCellFromItsFourCorners) {
    auto s = std::make_unique<COFD_Shading>(OFD_SHADING_LAGOURAUD);
    // The row length divides the flat point list: six points at three per row make two rows and so
    // two cells side by side, which share the black middle column.
    s->verticesPerRow = 3;
    // Two rows of three: red, black, red over blue, black, blue.
    s->points.push_back(MeshPoint(0, 0, std::nullopt, 255, 0, 0));
    s->points.push_back(MeshPoint(25, 0, std::nullopt, 0, 0, 0));
    s->points.push_back(MeshPoint(50, 0, std::nullopt, 255, 0, 0));
    s->points.push_back(MeshPoint(0, 50, std::nullopt, 0, 0, 255));
    s->points.push_back(MeshPoint(25, 50, std::nullopt, 0, 0, 0));
    s->points.push_back(MeshPoint(50, 50, std::nullopt, 0, 0, 255));
    auto dib = DrawShading(std::move(s));
    ASSERT_NE(dib, nullptr);
    // 12.5, 25 is the centre of the left cell, where the corners red, black, blue and black weigh
    // a quarter each: 255 / 4 = 64 of red and of blue.
    ExpectSamples(*dib, {{1, 1, {245, 0, 0}},
                         {49, 49, {0, 0, 245}},
                         {25, 25, {0, 0, 0}},
                         {12.5f, 25, {64, 0, 64}}});
}

TEST(ShadingTest, UnusableShadingsDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::unique_ptr<COFD_Shading>> bad;
    // Extend is on at both ends, so a shading that was accepted would colour the whole square. An
    // empty ink box therefore can't be explained by samples falling outside the axis.
    auto axial = [&](CCA_GPoint a, CCA_GPoint b) {
        auto s = RedToBlue(OFD_SHADING_AXIAL);
        s->startPoint = a;
        s->endPoint = b;
        s->extend = 3;
        return s;
    };
    bad.push_back(axial(CCA_GPoint(nan, 0), CCA_GPoint(30, 0)));
    bad.push_back(axial(CCA_GPoint(10, 10), CCA_GPoint(10, 10)));  // no length
    auto oneSegment = axial(CCA_GPoint(0, 0), CCA_GPoint(30, 0));
    oneSegment->segments.pop_back();
    bad.push_back(std::move(oneSegment));
    auto tinyUnit = axial(CCA_GPoint(0, 0), CCA_GPoint(30, 0));  // billions of runs
    tinyUnit->mapType = OFD_MAP_REPEAT;
    // 30 mm / 1e-8 is 3,000,000,000 runs, which is also more than a signed 32-bit count can hold.
    tinyUnit->mapUnit = 1e-8f;
    bad.push_back(std::move(tinyUnit));
    auto noRadius = RedToBlue(OFD_SHADING_RADIAL);
    noRadius->extend = 3;
    bad.push_back(std::move(noRadius));
    auto infiniteRadius = RedToBlue(OFD_SHADING_RADIAL);
    infiniteRadius->endRadius = std::numeric_limits<float>::infinity();
    bad.push_back(std::move(infiniteRadius));
    // Two points are one short of a triangle.
    auto twoPoints = std::make_unique<COFD_Shading>(OFD_SHADING_GOURAUD);
    twoPoints->points.push_back(MeshPoint(0, 0, 0, 255, 0, 0));
    twoPoints->points.push_back(MeshPoint(50, 0, 0, 255, 0, 0));
    bad.push_back(std::move(twoPoints));
    auto nanPoint = std::make_unique<COFD_Shading>(OFD_SHADING_GOURAUD);
    nanPoint->points.push_back(MeshPoint(0, 0, 0, 255, 0, 0));
    nanPoint->points.push_back(MeshPoint(nan, 0, 0, 255, 0, 0));
    nanPoint->points.push_back(MeshPoint(0, 50, 0, 255, 0, 0));
    bad.push_back(std::move(nanPoint));
    // A lattice of one vertex per row, and one of a single row.
    for (int perRow : {1, 6}) {
        auto lattice = std::make_unique<COFD_Shading>(OFD_SHADING_LAGOURAUD);
        lattice->verticesPerRow = perRow;
        for (int i = 0; i < 6; ++i)
            lattice->points.push_back(MeshPoint(i * 10.0f, i % 2 * 50.0f, {}, 255, 0, 0));
        bad.push_back(std::move(lattice));
    }
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // A refused shading still has to yield a bitmap, just one without ink. The shading is
        // moved out of the list, so each entry can be drawn once.
        auto dib = DrawShading(std::move(bad[i]));
        ASSERT_NE(dib, nullptr);
        EXPECT_TRUE(InkBox(*dib).IsEmpty());
    }
}

TEST(ShadingTest, MeshesAndSegmentsOverTheLimitAreRefused) {
    // The lowered limit holds until the end of the test, so it covers the second drawing too.
    CA_ScopedLimit cap(CA_Limit::ShadingParts, 8);
    auto s = std::make_unique<COFD_Shading>(OFD_SHADING_LAGOURAUD);
    s->verticesPerRow = 3;
    // Three rows of three make nine points, one more than the limit of 8.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            s->points.push_back(MeshPoint(col * 25.0f, row * 25.0f, {}, 255, 0, 0));
    auto dib = DrawShading(std::move(s));
    ASSERT_NE(dib, nullptr);
    EXPECT_TRUE(InkBox(*dib).IsEmpty());

    // Collinear points make triangles of no area: nothing to see, nothing refused loudly.
    auto flat = std::make_unique<COFD_Shading>(OFD_SHADING_GOURAUD);
    // Six points stay below the limit, so here the blank result comes from the geometry. The first
    // three start a triangle and each later one, with flag 1, joins the two points before it.
    for (int i = 0; i < 6; ++i)
        flat->points.push_back(MeshPoint(i * 5.0f, i * 5.0f, i < 3 ? 0 : 1, 255, 0, 0));
    dib = DrawShading(std::move(flat));
    ASSERT_NE(dib, nullptr);
    EXPECT_TRUE(InkBox(*dib).IsEmpty());
}

}  // namespace
