// Shrink to fit with a measurer of fixed advances: a CJK character is one em wide, 0.8 em
// above and 0.2 em below its baseline.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/src/layout/fixed_measurer.h"

using layout_test::FixedMeasurer;
using quire::TextLayoutBox;

namespace {

struct ShrinkSetup {
    FixedMeasurer measurer;
    TextLayoutBox box;
    ShrinkSetup(const std::string& text, float size, float width, float height) {
        box.measurer = &measurer;
        layout_test::SetText(box, text, size);
        layout_test::SetRect(box, width, height);
        box.settings.layoutRule = quire::kLayoutShrinkToFit;
    }
    std::set<float> OutputSizes() const {
        std::set<float> sizes;
        for (const auto& ch : box.OutputChars())
            sizes.insert(ch.fontSize);
        return sizes;
    }
};

TEST(ShrinkToFit, TextThatFitsIsLaidOutOnceAtItsSize) {
    ShrinkSetup s("中文字", 10, 30, 10);
    s.box.DoLayout();
    EXPECT_EQ(s.box.ShrinkTrials(), 1);
    EXPECT_TRUE(s.box.Fits());
    EXPECT_EQ(s.OutputSizes(), std::set<float>{10});
    EXPECT_EQ(layout_test::OutputRows(s.box), std::vector<std::string>{"中文字"});
}

TEST(ShrinkToFit, NeverFittingTextStepsDownToTheFloorAndStaysThere) {
    ShrinkSetup s("中", 3, 0.5f, 0.5f);
    s.box.settings.deltaSize = 0.5f;
    s.box.settings.minFontSize = 1;
    s.box.DoLayout();
    // The trial whose new size 0.5 falls below the floor runs at the floor once more.
    EXPECT_EQ(s.measurer.sizesAsked, (std::vector<float>{3, 2.5f, 2, 1.5f, 1, 1}));
    EXPECT_EQ(s.box.ShrinkTrials(), 6);
    EXPECT_FALSE(s.box.Fits());
    ASSERT_EQ(s.box.OutputChars().size(), 1u);
    EXPECT_FLOAT_EQ(s.box.OutputChars()[0].fontSize, 1);
}

TEST(ShrinkToFit, RowLimitShrinksUntilTheTextNeedsNoMoreRows) {
    // Nine characters in 30 mm: three rows at 10 mm, two once five fit a row (6 mm).
    ShrinkSetup s("中中中中中中中中中", 10, 30, 100);
    s.box.settings.deltaSize = 0.5f;
    s.box.settings.maxRow = 2;
    s.box.DoLayout();
    EXPECT_EQ(s.OutputSizes(), std::set<float>{6});
    EXPECT_EQ(s.box.LineCount(), 2);
    EXPECT_EQ(layout_test::OutputRows(s.box), (std::vector<std::string>{"中中中中中", "中中中中"}));
}

TEST(ShrinkToFit, RowsBeyondTheLimitAreNeverPlaced) {
    ShrinkSetup s("中中中中中中中中中", 10, 30, 100);
    s.box.settings.deltaSize = 0.5f;
    s.box.settings.minFontSize = 8;
    s.box.settings.maxRow = 2;
    auto& log = layout_test::FreshLog();
    s.box.DoLayout();
    // At the floor of 8 mm three fit a row: the third row is counted but not placed.
    EXPECT_EQ(s.box.LineCount(), 3);
    EXPECT_EQ(layout_test::OutputRows(s.box), (std::vector<std::string>{"中中中", "中中中"}));
    EXPECT_TRUE(log.Logged("row limit 2"));
}

TEST(ShrinkToFit, ReduceSizeAsksForASingleLine) {
    ShrinkSetup s("中中中中", 10, 30, 100);  // fits in two rows already
    s.box.settings.deltaSize = 1;
    s.box.settings.reduceSize = true;
    s.box.DoLayout();
    EXPECT_EQ(s.OutputSizes(), std::set<float>{7});  // 4 x 7 mm is the first to fit 30 mm
    EXPECT_EQ(s.box.LineCount(), 1);
}

TEST(ShrinkToFit, ReduceSizeStopsAtTheFloor) {
    ShrinkSetup s("中中中中中中中中中中", 10, 30, 100);
    s.box.settings.deltaSize = 1;
    s.box.settings.minFontSize = 5;
    s.box.settings.reduceSize = true;
    s.box.DoLayout();
    EXPECT_EQ(s.OutputSizes(), std::set<float>{5});
    EXPECT_EQ(s.box.LineCount(), 2);
    EXPECT_EQ(s.box.ShrinkTrials(), 6);
}

TEST(ShrinkToFit, AFloorOfZeroLetsSizesShrinkToZero) {
    ShrinkSetup s("中", 10, 1, 1);
    s.box.settings.deltaSize = 2;
    s.box.settings.minFontSize = 0;
    s.box.DoLayout();
    EXPECT_EQ(s.measurer.sizesAsked, (std::vector<float>{10, 8, 6, 4, 2, 0}));
    EXPECT_EQ(s.OutputSizes(), std::set<float>{0});
    EXPECT_TRUE(s.box.Fits());
}

TEST(ShrinkToFit, GlyphsLeavingTheRectangleOnAnySideShrink) {
    // Too high: one row of 10 mm in a 9 mm rectangle.
    ShrinkSetup high("中", 10, 30, 9);
    high.box.settings.deltaSize = 1;
    high.box.DoLayout();
    EXPECT_EQ(high.OutputSizes(), std::set<float>{9});
    // Too wide: the lone glyph cannot break.
    ShrinkSetup wide("中", 10, 8, 30);
    wide.box.settings.deltaSize = 1;
    wide.box.DoLayout();
    EXPECT_EQ(wide.OutputSizes(), std::set<float>{8});
    // A rectangle away from the origin is tested where it lies.
    ShrinkSetup offset("中", 10, 10, 10);
    offset.box.settings.left = 100;
    offset.box.settings.top = 50;
    offset.box.settings.right = 110;
    offset.box.settings.bottom = 60;
    offset.box.DoLayout();
    EXPECT_EQ(offset.box.ShrinkTrials(), 1);
    EXPECT_TRUE(offset.box.Fits());
}

TEST(ShrinkToFit, MixedSizesShrinkTogether) {
    ShrinkSetup s("", 0, 30, 5);
    quire::LayoutRun a, b;
    a.fontName = b.fontName = u"Test";
    a.fontSize = 10;
    a.codes = {u'中'};
    b.fontSize = 6;
    b.codes = {u'文'};
    s.box.runs = {a, b};
    s.box.settings.deltaSize = 1;
    s.box.settings.minFontSize = 2;
    s.box.DoLayout();
    // Every size drops by the step; the smaller reaches the floor of 2 mm in the trial
    // that brings the larger to 5 mm, where the 5 mm row fits.
    ASSERT_EQ(s.box.OutputChars().size(), 2u);
    EXPECT_FLOAT_EQ(s.box.OutputChars()[0].fontSize, 5);
    EXPECT_FLOAT_EQ(s.box.OutputChars()[1].fontSize, 2);
}

TEST(ShrinkToFit, TextBelowTheFloorIsNeverEnlarged) {
    // A 10 mm heading with a 1 mm note, the floor at 2 mm: the heading shrinks to the floor
    // and the note keeps its own size instead of growing to the floor.
    ShrinkSetup s("", 0, 5, 5);
    quire::LayoutRun a, b;
    a.fontName = b.fontName = u"Test";
    a.fontSize = 10;
    a.codes = {u'中'};
    b.fontSize = 1;
    b.codes = {u'文'};
    s.box.runs = {a, b};
    s.box.settings.deltaSize = 1;
    s.box.settings.minFontSize = 2;
    s.box.DoLayout();
    ASSERT_EQ(s.box.OutputChars().size(), 2u);
    EXPECT_FLOAT_EQ(s.box.OutputChars()[0].fontSize, 4);  // 4 + 1 mm fit one 5 mm row
    EXPECT_FLOAT_EQ(s.box.OutputChars()[1].fontSize, 1);

    // Text that is all below the floor is tried once, at its own size, fitting or not.
    ShrinkSetup small("中", 1, 0.5f, 30);
    small.box.settings.deltaSize = 1;
    small.box.settings.minFontSize = 2;
    auto& log = layout_test::FreshLog();
    small.box.DoLayout();
    EXPECT_EQ(small.box.ShrinkTrials(), 1);
    EXPECT_FALSE(small.box.Fits());
    EXPECT_EQ(small.OutputSizes(), std::set<float>{1});
    EXPECT_TRUE(log.Logged("smaller than the floor"));
}

}  // namespace
