// Composite objects on a page built here: a unit's content placed through each object's
// matrix and cut to the unit's size, a unit that places itself, and the budget of nested
// placements.
#include <gtest/gtest.h>

#include "platform/base/ca_limits.h"
#include "tests/src/render/render_fixture.h"

namespace {

using namespace quire_test;

constexpr int kDpi = 96;

// Unit 70: a red square of 20 mm in a unit of 10. Unit 72 places itself and then unit 70.
const char* kRes = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
  <ofd:CompositeGraphicUnits>
    <ofd:CompositeGraphicUnit ID="70" Width="10" Height="10"><ofd:Content>
      <ofd:PathObject ID="71" Boundary="0 0 20 20" Fill="true" Stroke="false">
        <ofd:FillColor Value="255 0 0"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>
    </ofd:Content></ofd:CompositeGraphicUnit>
    <ofd:CompositeGraphicUnit ID="72" Width="50" Height="50"><ofd:Content>
      <ofd:CompositeObject ID="73" Boundary="0 0 50 50" ResourceID="72"/>
      <ofd:CompositeObject ID="74" Boundary="0 0 10 10" ResourceID="70"/>
    </ofd:Content></ofd:CompositeGraphicUnit>
  </ofd:CompositeGraphicUnits>
</ofd:Res>)";

// At 10,10 as it is; at 50,10 scaled by two; at 10,50 through unit 72; at 50,50 a unit that
// does not exist.
const char* kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Content><ofd:Layer ID="2">
    <ofd:CompositeObject ID="10" Boundary="10 10 30 30" ResourceID="70"/>
    <ofd:CompositeObject ID="11" Boundary="50 10 40 40" CTM="2 0 0 2 0 0" ResourceID="70"/>
    <ofd:CompositeObject ID="12" Boundary="10 50 40 40" ResourceID="72"/>
    <ofd:CompositeObject ID="13" Boundary="50 50 40 40" ResourceID="99"/>
  </ofd:Layer></ofd:Content>
</ofd:Page>)";

class RenderCompositeTest : public RenderTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        OpenWithResources(kRes, kPage);
    }
};

TEST_F(RenderCompositeTest, UnitsDrawTheirContentThroughTheObjectAndWithinTheirSize) {
    auto dib = Render(kDpi);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(At(*dib, kDpi, 15, 15), kRed);
    EXPECT_EQ(At(*dib, kDpi, 25, 25), kWhite);  // the content beyond the unit's 10 mm
    EXPECT_EQ(At(*dib, kDpi, 65, 25), kRed);    // scaled: 20 mm of the unit
    EXPECT_EQ(At(*dib, kDpi, 75, 35), kWhite);
    // The unit that places itself is drawn once, with the unit it places after itself.
    EXPECT_EQ(At(*dib, kDpi, 15, 55), kRed);
    EXPECT_EQ(At(*dib, kDpi, 25, 65), kWhite);
    EXPECT_EQ(At(*dib, kDpi, 60, 60), kWhite);
}

TEST_F(RenderCompositeTest, NestedPlacementsStopAtTheBudgetOfEachDrawing) {
    // One placement per drawing: the units on the page still show, the one nested in unit 72
    // does not.
    CA_ScopedLimit budget(CA_Limit::CompositeUnits, 1);
    auto dib = Render(kDpi);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(At(*dib, kDpi, 15, 15), kRed);
    EXPECT_EQ(At(*dib, kDpi, 65, 25), kRed);
    EXPECT_EQ(At(*dib, kDpi, 15, 55), kWhite);
}

}  // namespace
