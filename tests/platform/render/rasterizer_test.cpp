// The rasteriser on objects built here: where a filled rectangle, a dashed stroke, an even-odd
// fill, a clip and a turned text land in device pixels, and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_font_mapper.h"
#include "platform/base/ca_limits.h"
#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_path_data.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/render/ca_device.h"
#include "platform/render/ofd_progressive_render.h"
#include "tests/platform/render/raster_support.h"

using namespace raster_test;

namespace {

TEST(RasterizerTest, FilledRectangleLandsOnItsPixelsAtEachResolution) {
    for (float dpi : {96.0f, 200.0f}) {
        SCOPED_TRACE(dpi);
        auto rect = FilledRect(CCA_GRect::FromXYWH(10, 12, 20, 8));
        auto dib = Draw({rect.get()}, dpi);
        ASSERT_NE(dib, nullptr);
        const float k = dpi / 25.4f;
        // Edges fall at 10 and 30 mm across, 12 and 20 mm down; anti-aliasing touches at most
        // the one pixel an edge crosses.
        const CCA_Rect ink = InkBox(*dib);
        EXPECT_EQ(ink.left, static_cast<int>(std::floor(10 * k)));
        EXPECT_EQ(ink.right, static_cast<int>(std::ceil(30 * k)));
        EXPECT_EQ(ink.top, static_cast<int>(std::floor(12 * k)));
        EXPECT_EQ(ink.bottom, static_cast<int>(std::ceil(20 * k)));
        EXPECT_EQ(At(*dib, dpi, 20, 16), kRed);
        EXPECT_EQ(At(*dib, dpi, 10.5f, 12.5f), kRed);
    }
}

TEST(RasterizerTest, DashedStrokeLeavesGapsByItsPattern) {
    auto line = PathObject(CCA_GRect::FromXYWH(0, 10, 50, 2), "M 0 1 L 40 1");
    line->SetLineWidth(2);
    line->SetDashPattern({5, 5});
    line->SetStrokeColor(Rgb(255, 0, 0));
    auto dib = Draw({line.get()}, 96);
    ASSERT_NE(dib, nullptr);
    for (float x : {2.5f, 12.5f, 22.5f, 32.5f})
        EXPECT_EQ(At(*dib, 96, x, 11), kRed) << x;
    for (float x : {7.5f, 17.5f, 27.5f, 37.5f, 45.0f})
        EXPECT_EQ(At(*dib, 96, x, 11), kWhite) << x;
    // With an offset of half a dash the pattern shifts by 2.5 mm.
    line->SetDashOffset(2.5f);
    dib = Draw({line.get()}, 96);
    EXPECT_EQ(At(*dib, 96, 1.0f, 11), kRed);
    EXPECT_EQ(At(*dib, 96, 4.0f, 11), kWhite);
}

TEST(RasterizerTest, FillRuleDecidesTheInnerSquareOfTwo) {
    struct Case {
        CA_FillMode rule;
        uint32_t centre;
    };
    for (const Case& c : {Case{CA_FILL_EVENODD, kWhite}, Case{CA_FILL_NONZERO, kRed}}) {
        auto rings = PathObject(CCA_GRect::FromXYWH(10, 10, 30, 30),
                                "M 0 0 L 30 0 L 30 30 L 0 30 C M 10 10 L 20 10 L 20 20 L 10 20 C");
        rings->SetFill(true);
        rings->SetStroke(false);
        rings->SetFillColor(Rgb(255, 0, 0));
        rings->SetFillMode(c.rule);
        auto dib = Draw({rings.get()}, 96);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(At(*dib, 96, 25, 25), c.centre) << c.rule;
        EXPECT_EQ(At(*dib, 96, 15, 15), kRed) << c.rule;
    }
}

TEST(RasterizerTest, ClipCutsARectangleInHalf) {
    auto rect = FilledRect(CCA_GRect::FromXYWH(10, 10, 20, 10));
    auto area = std::make_unique<COFD_ClipArea>();
    // The left half, in the rectangle's own space.
    auto half = PathObject(CCA_GRect::FromXYWH(0, 0, 10, 10), "M 0 0 L 10 0 L 10 10 L 0 10 C");
    area->SetPath(std::move(half));
    auto region = std::make_unique<COFD_ClipRegion>();
    region->AddArea(std::move(area));
    auto clips = std::make_unique<COFD_Clips>();
    clips->AddClip(std::move(region));
    rect->SetClips(std::move(clips));
    auto dib = Draw({rect.get()}, 96);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(At(*dib, 96, 15, 15), kRed);
    EXPECT_EQ(At(*dib, 96, 25, 15), kWhite);
    const CCA_Rect ink = InkBox(*dib);
    EXPECT_NEAR(ink.right, 20 * 96 / 25.4, 1.0);
}

std::unique_ptr<COFD_ClipRegion> Region(std::initializer_list<const char*> areas) {
    auto region = std::make_unique<COFD_ClipRegion>();
    for (const char* data : areas) {
        auto area = std::make_unique<COFD_ClipArea>();
        area->SetPath(PathObject(CCA_GRect(0, 0, 20, 10), data));
        region->AddArea(std::move(area));
    }
    return region;
}

TEST(RasterizerTest, ClipRegionsUniteTheirAreasAndIntersectEachOther) {
    // Two areas that overlap at 8..12 mm and wind opposite ways: their union has no hole.
    const char* left = "M 0 0 L 12 0 L 12 10 L 0 10 C";
    const char* rightReversed = "M 20 0 L 20 10 L 8 10 L 8 0 C";
    auto rect = FilledRect(CCA_GRect::FromXYWH(10, 10, 20, 10));
    auto clips = std::make_unique<COFD_Clips>();
    clips->AddClip(Region({left, rightReversed}));
    rect->SetClips(std::move(clips));
    auto dib = Draw({rect.get()}, 96);
    for (float x : {12.0f, 20.0f, 28.0f})
        EXPECT_EQ(At(*dib, 96, x, 15), kRed) << x;

    // A second region, the top half, cuts the union down to it.
    auto more = std::make_unique<COFD_Clips>();
    more->AddClip(Region({left, rightReversed}));
    more->AddClip(Region({"M 0 0 L 20 0 L 20 5 L 0 5 C"}));
    rect->SetClips(std::move(more));
    dib = Draw({rect.get()}, 96);
    EXPECT_EQ(At(*dib, 96, 20, 12), kRed);
    EXPECT_EQ(At(*dib, 96, 20, 18), kWhite);
}

TEST(RasterizerTest, TextTurnsWithItsTransform) {
    // A row of horizontal strokes is wide; turned a quarter, it is tall.
    auto text = COFD_TextObject::Create(nullptr, false);
    text->SetBoundary(CCA_GRect::FromXYWH(10, 10, 40, 40));
    text->SetSize(5);
    COFD_TextCode code;
    code.text = CA_UTF8ToWide("一一一一");
    code.x = 0;
    code.y = 5;
    code.deltaX = {5, 5, 5};
    text->SetTextCodeArray({code});
    auto flat = Draw({text.get()}, 96);
    ASSERT_NE(flat, nullptr);
    const CCA_Rect a = InkBox(*flat);
    ASSERT_FALSE(a.IsEmpty()) << "no default font drew the text";
    EXPECT_GT(a.Width(), 3 * a.Height());
    // Glyph outlines are y-up: the stroke sits above the baseline at y = 15 mm.
    EXPECT_LT(a.bottom, 15 * 96 / 25.4 + 1);

    text->SetCTM(CCA_Matrix(0, 1, -1, 0, 20, 0));
    auto turned = Draw({text.get()}, 96);
    const CCA_Rect b = InkBox(*turned);
    ASSERT_FALSE(b.IsEmpty());
    EXPECT_GT(b.Height(), 3 * b.Width());
    EXPECT_NEAR(b.Height(), a.Width(), 2);
}

TEST(RasterizerTest, TextStepsByItsDeltasAndDrawsGlyphTransforms) {
    const CCA_Font* font = CCA_FontMapper::Get().GetDefaultFont();
    ASSERT_NE(font, nullptr) << "no default font";
    const uint32_t bar = font->GlyphIndexFromCharCode(U'一');
    const CCA_Rect a = font->GetGlyphBBox(font->GlyphIndexFromCharCode(U'A'));
    struct Case {
        const char* what;
        const char* text;
        std::vector<float> deltas;
        std::vector<COFD_CGTransform> transforms;
        float widthMm;  // of the ink, roughly
    };
    const Case cases[] = {
        // Full-width glyphs of 10 mm. Without deltas the characters do not move.
        {"no delta", "一一", {}, {}, 10},
        {"explicit delta", "一一", {2}, {}, 12},
        // A short list repeats its last value: the third bar starts 4 mm after the first.
        {"repeated delta", "一一一", {2}, {}, 14},
        // One glyph of the list stands for both characters; without the font file that
        // numbers it (this text has no document), the first character is drawn instead.
        {"glyph list without its file", "AB", {}, {{0, 2, 1, {bar}}}, (a.right - a.left) / 100.0f},
    };
    for (const Case& c : cases) {
        auto text = COFD_TextObject::Create(nullptr, false);
        text->SetBoundary(CCA_GRect::FromXYWH(5, 5, 40, 20));
        text->SetSize(10);
        COFD_TextCode code;
        code.text = CA_UTF8ToWide(c.text);
        code.x = 0;
        code.y = 10;
        code.deltaX = c.deltas;
        code.transforms = c.transforms;
        text->SetTextCodeArray({code});
        auto dib = Draw({text.get()}, 96);
        ASSERT_NE(dib, nullptr);
        const CCA_Rect ink = InkBox(*dib);
        EXPECT_NEAR(ink.Width() * 25.4 / 96, c.widthMm, 2.0) << c.what;
    }
}

TEST(RasterizerTest, UnusableCoordinatesAndMatricesDrawNothing) {
    struct Case {
        const char* what;
        CCA_Matrix ctm;
    };
    for (const Case& c : {Case{"huge", CCA_Matrix(1e30f, 0, 0, 1e30f, 0, 0)},
                          Case{"infinite", CCA_Matrix(INFINITY, 0, 0, 1, 0, 0)},
                          Case{"singular", CCA_Matrix(0, 0, 0, 0, 5, 5)}}) {
        auto rect = FilledRect(CCA_GRect::FromXYWH(10, 10, 20, 10));
        rect->SetCTM(c.ctm);
        auto dib = Draw({rect.get()}, 96);
        ASSERT_NE(dib, nullptr) << c.what;
        EXPECT_TRUE(InkBox(*dib).IsEmpty()) << c.what;
        // The device stays usable for the objects after it.
        auto next = FilledRect(CCA_GRect::FromXYWH(1, 1, 5, 5));
        dib = Draw({rect.get(), next.get()}, 96);
        EXPECT_EQ(At(*dib, 96, 3, 3), kRed) << c.what;
    }
}

TEST(ImageDeviceTest, RefusesBitmapsOverThePixelLimitBeforeAllocating) {
    CA_ScopedLimit cap(CA_Limit::BitmapPixels, 100 * 100);
    EXPECT_EQ(CCA_ImageDevice::Create(101, 100, CA_DIB_BGRA32, kWhite), nullptr);
    EXPECT_NE(CCA_ImageDevice::Create(100, 100, CA_DIB_BGRA32, kWhite), nullptr);
    EXPECT_EQ(CCA_ImageDevice::Create(0, 10, CA_DIB_BGRA32, kWhite), nullptr);
    EXPECT_EQ(CCA_ImageDevice::Create(10, 10, CA_DIB_BGR24, kWhite), nullptr);
}

TEST(ImageDeviceTest, HandsOutStraightAlphaAndHonoursTheClipBox) {
    auto device = CCA_ImageDevice::Create(40, 20, CA_DIB_BGRA32, 0);
    ASSERT_NE(device, nullptr);
    device->SetClipBox(CCA_GRect(0, 0, 20, 20));
    auto rect = FilledRect(CCA_GRect(0, 0, 40, 20));
    rect->SetAlpha(128);
    COFD_ProgressiveRender render(nullptr, nullptr, nullptr, 0, 0, 0);
    CCA_Matrix identity;
    render.RenderPageObject(device.get(), rect.get(), &identity);
    std::unique_ptr<CCA_Dib> dib(device->TakeBitmap());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(device->TakeBitmap(), nullptr);
    const uint32_t inside = dib->GetPixel(5, 5);
    EXPECT_NEAR(static_cast<int>(inside >> 24), 128, 1);
    EXPECT_EQ((inside >> 16) & 0xFF, 0xFFu);  // full red once un-premultiplied
    EXPECT_EQ(inside & 0xFFFF, 0u);
    EXPECT_EQ(dib->GetPixel(30, 5), 0u);  // outside the clip box: untouched, transparent
}

// The narrower layouts are written over the device's own memory, row after row: every pixel
// must come out as the straight bitmap composed over white, whatever the row padding of either
// layout, the byte order and whether the background was opaque, and the padding zero.
TEST(ImageDeviceTest, NarrowerLayoutsComposeOverWhiteInTheDevicesMemory) {
    struct Case {
        int32_t width;
        uint32_t background;
    } cases[] = {{1, kWhite},  {4, kWhite},  {37, kWhite}, {38, kWhite},
                 {39, kWhite}, {64, kWhite}, {37, 0},      {2, 0x80336699}};
    for (const Case& c : cases) {
        for (CA_DibFormat format : {CA_DIB_BGR24, CA_DIB_BGRX32}) {
            for (bool swap : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "width " << c.width << ", background " << std::hex << c.background
                             << std::dec << ", format " << format << ", swap " << swap);
                std::unique_ptr<CCA_Dib> straight, narrow;
                for (int take = 0; take < 2; ++take) {
                    auto device = CCA_ImageDevice::Create(c.width, 9, CA_DIB_BGRA32, c.background);
                    ASSERT_NE(device, nullptr);
                    auto half = FilledRect(CCA_GRect(0, 0, 40, 4));
                    half->SetAlpha(100);
                    half->SetFillColor(Rgb(20, 200, 90));
                    auto solid = FilledRect(CCA_GRect(0, 6, 40, 9));
                    COFD_ProgressiveRender render(nullptr, nullptr, nullptr, 0, 0, 0);
                    CCA_Matrix identity;
                    render.RenderPageObject(device.get(), half.get(), &identity);
                    render.RenderPageObject(device.get(), solid.get(), &identity);
                    // Columns of their own colours at every place within a group of four
                    // pixels, so that pixels moved within a row show.
                    for (int column = 1; column < 40; column += 5) {
                        auto stripe = FilledRect(CCA_GRect(column, 0, column + 1, 9));
                        stripe->SetFillColor(Rgb(column * 6, 250 - column * 5, 90 + column));
                        render.RenderPageObject(device.get(), stripe.get(), &identity);
                    }
                    (take ? narrow : straight)
                        .reset(take ? device->TakeBitmap(format, swap) : device->TakeBitmap());
                }
                ASSERT_NE(narrow, nullptr);
                EXPECT_EQ(narrow->GetFormat(), format);
                EXPECT_EQ(narrow->GetStride(), (c.width * narrow->GetBPP() / 8 + 3) / 4 * 4);
                const int step = narrow->GetBPP() / 8;
                for (int32_t y = 0; y < 9; ++y) {
                    for (int32_t x = 0; x < c.width; ++x) {
                        const uint32_t s = straight->GetPixel(x, y);
                        const uint8_t* d = narrow->GetScanline(y) + x * step;
                        const unsigned a = s >> 24;
                        for (int k = 0; k < 3; ++k) {
                            const unsigned v = (s >> (8 * k)) & 0xFF;  // blue, green, red
                            const int want =
                                static_cast<int>((v * a + 255 * (255 - a) + 127) / 255);
                            // Straight alpha was rounded once more than the premultiplied.
                            EXPECT_NEAR(d[swap ? 2 - k : k], want, a == 255 || a == 0 ? 0 : 1)
                                << "pixel " << x << "," << y << " channel " << k;
                        }
                        if (step == 4) {
                            EXPECT_EQ(d[3], 0xFF);
                        }
                    }
                    // Bitmaps come out the same for the same page, padding and all.
                    for (int64_t i = int64_t{c.width} * step; i < narrow->GetStride(); ++i)
                        EXPECT_EQ(narrow->GetScanline(y)[i], 0) << "row " << y << " byte " << i;
                }
            }
        }
    }
}

}  // namespace
