// Rendering a page into bitmaps: sizes and turns, colours and draw parameters from the
// resources, pixel layouts, cut rectangles, refused bitmaps and formats, and the filters.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/ca_limits.h"
#include "platform/ofd/ofd_page.h"
#include "platform/utility/qv_json.h"
#include "tests/src/render/render_fixture.h"

namespace {

using quire_test::kRed;
using quire_test::kWhite;
using quire_test::RenderTest;

QVSharedPtr<const QVJson> Options(const char* text) {
    return QVJsonFactory::ParseJsonString(text);
}

TEST_F(RenderTest, SizesFollowResolutionAndTurn) {
    auto upright = Render(96);
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(upright->GetWidth(), 794);
    EXPECT_EQ(upright->GetHeight(), 1123);
    auto turned = Render(96, "BGRA", 90);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->GetWidth(), 1123);
    EXPECT_EQ(turned->GetHeight(), 794);
    // A quarter turn clockwise: the rectangle at 10..30 mm from the top-left now lies 10..30
    // mm from the top-right.
    EXPECT_EQ(
        turned->GetPixel(1123 - static_cast<int>(20 * 96 / 25.4), static_cast<int>(20 * 96 / 25.4)),
        kRed);
    // The page's own turn adds to the caller's: 90 + 270 is upright again.
    ASSERT_TRUE(page_->SetRotate(90));
    auto back = Render(96, "BGRA", 270);
    EXPECT_EQ(back->GetWidth(), 794);
    EXPECT_EQ(At(*back, 96, 20, 20), kRed);
}

TEST_F(RenderTest, ColoursComeFromTheirSpacesAndDrawParameters) {
    auto dib = Render(96);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(At(*dib, 96, 20, 20), kRed);          // RGB
    EXPECT_EQ(At(*dib, 96, 110, 20), kRed);         // CMYK 0 255 255 0
    EXPECT_EQ(At(*dib, 96, 140, 20), 0xFF808080u);  // GRAY 128
    EXPECT_EQ(At(*dib, 96, 170, 20), 0xFF008000u);  // palette entry 1
    EXPECT_EQ(At(*dib, 96, 20, 60), 0xFF00FF00u);   // inside a block
    EXPECT_EQ(At(*dib, 96, 20, 110), 0xFF000000u);  // the template page
    // Draw parameter 6 takes its stroke (blue, 4 mm) from its Relative, 5.
    EXPECT_EQ(At(*dib, 96, 70, 25), 0xFF0000FFu);
    EXPECT_EQ(At(*dib, 96, 70, 23.4f), 0xFF0000FFu);
    EXPECT_EQ(At(*dib, 96, 70, 22.5f), kWhite);
    EXPECT_EQ(At(*dib, 96, 70, 27.5f), kWhite);
    // A line without a draw parameter of its own takes its layer's.
    EXPECT_EQ(At(*dib, 96, 70, 46.5f), 0xFF0000FFu);
    EXPECT_EQ(At(*dib, 96, 70, 42.5f), kWhite);
    // The object whose path data is broken is reported and drawn as far as nothing: the rest
    // of the page stands.
    EXPECT_EQ(At(*dib, 96, 20, 160), kWhite);
}

TEST_F(RenderTest, PixelLayoutsOrderTheirBytes) {
    struct Case {
        const char* name;
        int bytes;
        std::vector<uint8_t> red;  // the red pixel's bytes; -1 entries are not compared
    };
    const std::vector<Case> cases = {
        {nullptr, 4, {0, 0, 255, 255}}, {"", 4, {0, 0, 255, 255}},
        {"BGRA", 4, {0, 0, 255, 255}},  {"ARGB", 4, {255, 255, 0, 0}},
        {"argb", 4, {255, 255, 0, 0}},  {"RGB32", 4, {255, 255, 0, 0}},
        {"BGR32", 4, {0, 0, 255, 255}}, {"RGB24", 3, {255, 0, 0}},
        {"bgr24", 3, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        auto dib = Render(48, c.name);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->GetBPP(), c.bytes * 8);
        const int x = static_cast<int>(20 * 48 / 25.4), y = x;
        const uint8_t* p = dib->GetScanline(y) + x * c.bytes;
        // The filler byte of the 32-bit layouts without alpha is not compared.
        const bool filler =
            c.name && (strcasecmp(c.name, "RGB32") == 0 || strcasecmp(c.name, "BGR32") == 0);
        for (int i = 0; i < c.bytes; ++i) {
            const bool isFiller = filler && ((strcasecmp(c.name, "RGB32") == 0 && i == 0) ||
                                             (strcasecmp(c.name, "BGR32") == 0 && i == 3));
            if (!isFiller) {
                EXPECT_EQ(p[i], c.red[static_cast<size_t>(i)]) << "byte " << i;
            }
        }
    }
}

TEST_F(RenderTest, UnknownLayoutIsReportedAndNothingDrawn) {
    context_.Clear();
    EXPECT_EQ(Render(96, "RGB16"), nullptr);
    ASSERT_FALSE(context_.Reports().empty());
    EXPECT_EQ(context_.Reports().back().code, 0x2000002u);
    EXPECT_EQ(context_.Reports().back().message, "Invalid DIBFormat(RGB16)");
}

TEST_F(RenderTest, CutRectangleEqualsTheCropOfTheWholePage) {
    auto whole = Render(96);
    const CCA_Rect clip(20, 30, 220, 130);
    auto cut = Render(96, "BGRA", 0, &clip, true);
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(cut->GetWidth(), 200);
    ASSERT_EQ(cut->GetHeight(), 100);
    auto crop = whole->Clone(&clip);
    for (int y = 0; y < 100; ++y)
        ASSERT_EQ(std::memcmp(cut->GetScanline(y), crop->GetScanline(y), 200 * 4), 0) << y;
    // Without useClip the bitmap is whole and only the rectangle is drawn.
    auto masked = Render(96, "BGRA", 0, &clip, false);
    ASSERT_EQ(masked->GetWidth(), 794);
    EXPECT_EQ(masked->GetPixel(40, 40), kRed);                                   // inside
    EXPECT_EQ(masked->GetPixel(static_cast<int>(20 * 96 / 25.4), 140), kWhite);  // block, outside
    EXPECT_EQ(whole->GetPixel(static_cast<int>(20 * 96 / 25.4), 226), 0xFF00FF00u);
    EXPECT_EQ(masked->GetPixel(static_cast<int>(20 * 96 / 25.4), 226), kWhite);
    // useClip without a rectangle renders the whole page.
    EXPECT_EQ(Render(96, "BGRA", 0, nullptr, true)->GetWidth(), 794);
}

TEST_F(RenderTest, BitmapOverThePixelCapIsRefusedWithAReport) {
    CA_ScopedLimit cap(CA_Limit::BitmapPixels, 1000 * 1000);
    context_.Clear();
    EXPECT_EQ(Render(300), nullptr);
    ASSERT_FALSE(context_.Reports().empty());
    EXPECT_EQ(context_.Reports().back().message, "CreateImageDevice failed[w:2481,h:3508]");
    EXPECT_NE(Render(72), nullptr);
}

TEST_F(RenderTest, FiltersChooseObjectsAndTemplates) {
    struct Case {
        const char* options;
        uint32_t contents;
        bool rect, block, tpl;
    };
    const Case cases[] = {
        {"{}", IQVApiRender::kContentAll, true, true, true},
        {R"({"RenderParams":[{"IsRender":true,"RenderType":1,"ID":[10]}]})", 0x7F, true, false,
         false},
        // An object in a block needs the block listed too.
        {R"({"RenderParams":[{"IsRender":true,"RenderType":1,"ID":[15]}]})", 0x7F, false, false,
         false},
        {R"({"RenderParams":[{"IsRender":true,"RenderType":1,"ID":[14,15]}]})", 0x7F, false, true,
         false},
        {R"({"RenderParams":[{"RenderType":1,"ID":[10]},{"IsRender":true,"RenderType":1,"ID":[10]}]})",
         0x7F, false, true, true},
        {R"({"RenderParams":[{"IsRender":true,"RenderType":2,"ID":[]}]})", 0x7F, true, true, false},
        {R"({"IgnoreIDs":[50]})", 0x7F, true, true, false},
        {R"({"IgnoreIDs":50})", 0x7F, true, true, true},
        {"{}", IQVApiRender::kContentPage, true, true, false},
        {"{}", IQVApiRender::kContentTemplates, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << " contents " << c.contents);
        auto dib = Render(48, "BGRA", 0, nullptr, false, Options(c.options), c.contents);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(At(*dib, 48, 20, 20) == kRed, c.rect);
        EXPECT_EQ(At(*dib, 48, 20, 60) != kWhite, c.block);
        EXPECT_EQ(At(*dib, 48, 20, 110) != kWhite, c.tpl);
    }
}

TEST_F(RenderTest, DeviceFormDrawsThroughTheCallersMatrix) {
    EXPECT_FALSE(quire::RenderPage(&context_, page_, nullptr, CCA_Matrix(),
                                   IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
                                   IQVApiRender::kModeScreen, nullptr, nullptr));
    std::unique_ptr<ICA_Device> device(context_.CreateImageDevice(100, 100, CA_DIB_BGRA32, kWhite));
    ASSERT_NE(device, nullptr);
    // 2 px per mm, moved so that the page point (10, 10) is the device origin.
    const CCA_Matrix m(2, 0, 0, 2, -20, -20);
    ASSERT_TRUE(quire::RenderPage(&context_, page_, device.get(), m, IQVApiRender::kContentAll,
                                  IQVApiRender::kFlagNone, IQVApiRender::kModeScreen, nullptr,
                                  nullptr));
    std::unique_ptr<CCA_Dib> dib(device->TakeBitmap());
    EXPECT_EQ(dib->GetPixel(1, 1), kRed);
    EXPECT_EQ(dib->GetPixel(39, 39), kRed);
    EXPECT_EQ(dib->GetPixel(41, 41), kWhite);
}

TEST_F(RenderTest, PageThatDidNotLoadGivesNothingAndNoReport) {
    quire::OFDPage broken(nullptr, nullptr, 0);
    context_.Clear();
    EXPECT_EQ(quire::RenderPage(&context_, &broken, 96, 1.0f, 0, IQVApiRender::kContentAll,
                                IQVApiRender::kFlagNone, IQVApiRender::kModeScreen, "BGRA", nullptr,
                                false, nullptr),
              nullptr);
    EXPECT_TRUE(context_.Reports().empty());
}

}  // namespace

namespace {

TEST_F(RenderTest, TheBitmapIsThePageClippedToItsApplicationBox) {
    // An application box inside the page: the whole page in its place, drawn only inside
    // the box. The red rectangle covers 10..30 mm; the box starts at 20 mm.
    page_->GetOFDPage()->SetPageArea(1, CCA_GRect(20, 20, 110, 60));
    auto dib = Render(96);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->GetWidth(), 794);
    EXPECT_EQ(dib->GetHeight(), 1123);
    EXPECT_EQ(At(*dib, 96, 15, 15), kWhite);
    EXPECT_EQ(At(*dib, 96, 25, 25), kRed);
    // A crop box gives the picture its size and origin; the application box still clips.
    page_->GetOFDPage()->SetPageArea(4, CCA_GRect(10, 10, 110, 60));
    dib = Render(96);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->GetWidth(), 378);   // 100 mm
    EXPECT_EQ(dib->GetHeight(), 189);  // 50 mm
    EXPECT_EQ(At(*dib, 96, 5, 5), kWhite);
    EXPECT_EQ(At(*dib, 96, 15, 15), kRed);
}

}  // namespace
