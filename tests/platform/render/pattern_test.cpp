// Tiling patterns drawn onto objects built here: where the cell's ink lands for each reflect
// method, step and origin, and cells that must be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "tests/platform/render/raster_support.h"

using namespace raster_test;

namespace {

constexpr float kDpi = 96;

// A cell of 10 by 10 mm whose top left quarter is red.
std::unique_ptr<COFD_Pattern> QuarterCell() {
    auto p = std::make_unique<COFD_Pattern>();
    p->SetWidth(10);
    p->SetHeight(10);
    auto cell = COFD_PageBlock::Create(nullptr, false);
    cell->Add(FilledRect(CCA_GRect::FromXYWH(0, 0, 5, 5)));
    p->SetCellContent(std::move(cell));
    return p;
}

std::unique_ptr<CCA_Dib> DrawPattern(std::unique_ptr<COFD_Pattern> pattern,
                                     const CCA_GRect& box = CCA_GRect::FromXYWH(0, 0, 40, 40),
                                     uint8_t alpha = 255) {
    auto rect = FilledRect(box);
    auto c = std::make_unique<COFD_Color>();
    c->SetPattern(std::move(pattern));
    rect->SetFillColor(std::move(c));
    rect->SetAlpha(alpha);
    return Draw({rect.get()}, kDpi);
}

struct Probe {
    float x, y;
    bool red;
};

void ExpectProbes(const CCA_Dib& dib, const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
        EXPECT_EQ(At(dib, kDpi, p.x, p.y), p.red ? kRed : kWhite) << "at " << p.x << ", " << p.y;
}

TEST(PatternTest, ReflectMethodsMirrorEveryOtherCellOfARowOrColumn) {
    // The four cells of the first 2x2 block: the ink sits in the corner each method mirrors
    // it to, and the next block repeats the first.
    struct Case {
        OFD_ReflectMethod method;
        std::vector<Probe> probes;
    } cases[] = {
        {OFD_REFLECT_NORMAL,
         {{2, 2, true}, {12, 2, true}, {17, 2, false}, {2, 12, true}, {12, 12, true}}},
        {OFD_REFLECT_ROW,
         {{2, 2, true}, {12, 2, false}, {17, 2, true}, {2, 12, true}, {17, 12, true}}},
        {OFD_REFLECT_COLUMN,
         {{2, 2, true}, {12, 2, true}, {2, 12, false}, {2, 17, true}, {12, 17, true}}},
        {OFD_REFLECT_ROWANDCOLUMN,
         {{2, 2, true}, {17, 2, true}, {2, 17, true}, {17, 17, true}, {12, 12, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto p = QuarterCell();
        p->SetReflectMethod(c.method);
        auto dib = DrawPattern(std::move(p));
        ASSERT_NE(dib, nullptr);
        ExpectProbes(*dib, c.probes);
        // The pattern repeats its 2x2 block and stays inside the object.
        ExpectProbes(*dib, {{22, 2, true}, {7, 7, false}, {42, 2, false}, {2, 42, false}});
    }
}

TEST(PatternTest, StepsLeaveGapsBetweenCells) {
    auto p = QuarterCell();
    p->SetXStep(20);
    p->SetYStep(15);
    auto dib = DrawPattern(std::move(p));
    ASSERT_NE(dib, nullptr);
    ExpectProbes(*dib, {{2, 2, true},
                        {12, 2, false},
                        {22, 2, true},
                        {2, 12, false},
                        {2, 17, true},
                        {22, 17, true}});
}

TEST(PatternTest, CellsStartAtTheObjectOrAtThePage) {
    // The object starts 3 mm in: cells relative to it put ink over 3..8 mm, cells relative to
    // the page over 0..5 and 10..15.
    for (OFD_PatternRelative relative : {OFD_PATTERN_RELATIVE_OBJECT, OFD_PATTERN_RELATIVE_PAGE}) {
        SCOPED_TRACE(relative);
        auto p = QuarterCell();
        p->SetRelativeType(relative);
        auto dib = DrawPattern(std::move(p), CCA_GRect::FromXYWH(3, 3, 30, 30));
        ASSERT_NE(dib, nullptr);
        const bool object = relative == OFD_PATTERN_RELATIVE_OBJECT;
        ExpectProbes(*dib, {{4, 4, true}, {7, 4, object}, {11, 11, !object}, {2, 2, false}});
    }
}

TEST(PatternTest, TheCellTurnsWithThePatternMatrixAndFadesWithTheObject) {
    // Scaled by two: the quarter covers 0..10 mm.
    auto p = QuarterCell();
    p->SetCTM(CCA_Matrix::Scaling(2, 2));
    auto dib = DrawPattern(std::move(p));
    ASSERT_NE(dib, nullptr);
    ExpectProbes(*dib, {{8, 8, true}, {12, 8, false}, {22, 2, true}});

    dib = DrawPattern(QuarterCell(), CCA_GRect::FromXYWH(0, 0, 40, 40), 128);
    ASSERT_NE(dib, nullptr);
    const uint32_t half = At(*dib, kDpi, 2, 2);
    EXPECT_EQ(half >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 127, 3);
}

TEST(PatternTest, UnusableCellsDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto sized = [](float w, float h, float xs, float ys) {
        auto p = QuarterCell();
        p->SetWidth(w);
        p->SetHeight(h);
        p->SetXStep(xs);
        p->SetYStep(ys);
        return p;
    };
    std::vector<std::unique_ptr<COFD_Pattern>> bad;
    bad.push_back(sized(0, 10, 10, 10));
    bad.push_back(sized(10, 10, 0, 10));
    bad.push_back(sized(10, 10, -5, 10));
    bad.push_back(sized(nan, 10, 10, 10));
    bad.push_back(sized(10, 10, 10, std::numeric_limits<float>::infinity()));
    bad.push_back(sized(10, 10, 1e30f, 10));  // a tile of more pixels than any bitmap
    auto empty = std::make_unique<COFD_Pattern>();
    empty->SetWidth(10);
    empty->SetHeight(10);
    bad.push_back(std::move(empty));
    auto flat = QuarterCell();
    flat->SetCTM(CCA_Matrix::Scaling(0, 0));
    bad.push_back(std::move(flat));
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        auto dib = DrawPattern(std::move(bad[i]));
        ASSERT_NE(dib, nullptr);
        EXPECT_TRUE(InkBox(*dib).IsEmpty());
    }
}

}  // namespace
