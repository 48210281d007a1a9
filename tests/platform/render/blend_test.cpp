// Blend modes over known colours: each mode's result where an object lies on its backdrop,
// and a blended block composited as one group before it blends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ofd/content/ofd_page_block.h"
#include "tests/platform/render/raster_support.h"

using namespace raster_test;

namespace {

constexpr float kDpi = 96;

std::unique_ptr<COFD_PathObject> Rect(const CCA_GRect& r, float red, float green, float blue) {
    auto p = FilledRect(r);
    p->SetFillColor(Rgb(red, green, blue));
    return p;
}

TEST(BlendTest, EachModeCombinesTheObjectWithItsBackdrop) {
    // Cyan (0 255 255) over a backdrop of yellow (255 255 0) on its left half; the right half
    // lies on white.
    struct Case {
        CA_BlendMode mode;
        uint32_t onYellow, onWhite;
    } cases[] = {
        {CA_BLEND_NORMAL, 0xFF00FFFF, 0xFF00FFFF},
        {CA_BLEND_MULTIPLY, 0xFF00FF00, 0xFF00FFFF},
        {CA_BLEND_SCREEN, 0xFFFFFFFF, 0xFFFFFFFF},
        {CA_BLEND_DARKEN, 0xFF00FF00, 0xFF00FFFF},
        {CA_BLEND_LIGHTEN, 0xFFFFFFFF, 0xFFFFFFFF},
        {CA_BLEND_DIFFERENCE, 0xFFFF00FF, 0xFFFF0000},
        // A code without a meaning draws normally.
        {static_cast<CA_BlendMode>(7), 0xFF00FFFF, 0xFF00FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto backdrop = Rect(CCA_GRect::FromXYWH(0, 0, 20, 20), 255, 255, 0);
        auto top = Rect(CCA_GRect::FromXYWH(10, 5, 20, 10), 0, 255, 255);
        top->SetBlendMode(c.mode);
        auto dib = Draw({backdrop.get(), top.get()}, kDpi);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(At(*dib, kDpi, 15, 10), c.onYellow);
        EXPECT_EQ(At(*dib, kDpi, 25, 10), c.onWhite);
        EXPECT_EQ(At(*dib, kDpi, 5, 10), 0xFFFFFF00u);  // the backdrop left alone
        EXPECT_EQ(At(*dib, kDpi, 40, 40), kWhite);
    }
}

TEST(BlendTest, ABlendedBlockCompositesItsObjectsAsOneGroup) {
    // In the block cyan covers red, and only the cyan multiplies the yellow: green. Each
    // object multiplying on its own would leave black where they overlap.
    for (bool perObject : {false, true}) {
        SCOPED_TRACE(perObject);
        auto backdrop = Rect(CCA_GRect::FromXYWH(0, 0, 30, 30), 255, 255, 0);
        auto block = COFD_PageBlock::Create(nullptr, false);
        COFD_PageObject* red = block->Add(Rect(CCA_GRect::FromXYWH(0, 0, 20, 20), 255, 0, 0));
        COFD_PageObject* cyan = block->Add(Rect(CCA_GRect::FromXYWH(10, 10, 20, 20), 0, 255, 255));
        if (perObject) {
            red->SetBlendMode(CA_BLEND_MULTIPLY);
            cyan->SetBlendMode(CA_BLEND_MULTIPLY);
        } else {
            block->SetBlendMode(CA_BLEND_MULTIPLY);
        }
        auto dib = Draw({backdrop.get(), block.get()}, kDpi);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(At(*dib, kDpi, 15, 15), perObject ? 0xFF000000u : 0xFF00FF00u);
        EXPECT_EQ(At(*dib, kDpi, 5, 5), 0xFFFF0000u);
        EXPECT_EQ(At(*dib, kDpi, 25, 25), 0xFF00FF00u);
    }
}

TEST(BlendTest, AnAppearanceBlockMultipliesOntoThePageInItsBox) {
    // A seal's appearance: red drawn in its boundary's space, multiplied onto yellow: red.
    const float k = kDpi / 25.4f;
    auto device = CCA_ImageDevice::Create(static_cast<int>(50 * k), static_cast<int>(50 * k),
                                          CA_DIB_BGRA32, 0xFFFFFF00);
    ASSERT_NE(device, nullptr);
    auto appearance = COFD_PageBlock::Create(nullptr, false);
    appearance->Add(Rect(CCA_GRect::FromXYWH(0, 0, 40, 40), 255, 0, 255));
    appearance->SetBlendMode(CA_BLEND_MULTIPLY);
    COFD_RenderContext context(0);
    const CCA_Matrix m = CCA_Matrix::Scaling(k, k);
    const CCA_GRect box = CCA_GRect::FromXYWH(10, 10, 20, 20);
    context.AppendPageBlock(appearance.get(), &m, &box);
    COFD_ProgressiveRender render(nullptr, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(render.StartRender(&context, device.get()), 1);
    while (render.Continue()) {
    }
    std::unique_ptr<CCA_Dib> dib(device->TakeBitmap());
    EXPECT_EQ(At(*dib, kDpi, 20, 20), 0xFFFF0000u);  // magenta times yellow
    EXPECT_EQ(At(*dib, kDpi, 5, 5), 0xFFFFFF00u);    // outside the box
    EXPECT_EQ(At(*dib, kDpi, 35, 35), 0xFFFFFF00u);
}

}  // namespace
