/*
 * Tests bitmap creation, conversion, cropping and in-place layout changes through pixel reads and
 * raw bytes. Rows are padded to a multiple of four bytes, so much of the arithmetic here turns on
 * the difference between pixel bytes and stride. GetPixel gives colours as 0xAARRGGBB whatever the
 * storage format, which lets the tests compare formats directly. Several tests lower the pixel
 * limit for the rest of their scope, so these caps come after the bitmaps that must succeed.
 */
#include <gtest/gtest.h>

#include "platform/base/ca_dib.h"
#include "platform/base/ca_limits.h"

namespace {

TEST(DibTest, CreateChecksSizeFormatAndLimitBeforeAllocating) {
    auto dib = CCA_Dib::Create(3, 2, CA_DIB_BGR24);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetStride(), 12);  // 9 bytes padded to 4
    EXPECT_EQ(dib->GetBPP(), 24);
    EXPECT_EQ(dib->GetPixel(2, 1), 0xFF000000u);  // zero-filled: opaque black
    // Nine one-bit pixels need two bytes, which are padded to four.
    EXPECT_EQ(CCA_Dib::Create(9, 1, CA_DIB_1BPP_PALETTE)->GetStride(), 4);

    EXPECT_FALSE(CCA_Dib::Create(0, 5, CA_DIB_BGRA32));
    EXPECT_FALSE(CCA_Dib::Create(5, -1, CA_DIB_BGRA32));
    EXPECT_FALSE(CCA_Dib::Create(5, 5, static_cast<CA_DibFormat>(3)));
    // The limit is checked on width x height, before any memory is asked for.
    EXPECT_FALSE(CCA_Dib::Create(0x7fffffff, 0x7fffffff, CA_DIB_BGRA32));
    // The limit is inclusive: 10 x 10 is exactly 100 and passes, 10 x 11 is 110 and fails. Later
    // tests make far larger bitmaps, so the cap must not outlast this scope.
    CA_ScopedLimit small(CA_Limit::BitmapPixels, 100);
    EXPECT_TRUE(CCA_Dib::Create(10, 10, CA_DIB_BGRA32));
    EXPECT_FALSE(CCA_Dib::Create(10, 11, CA_DIB_BGRA32));
}

TEST(DibTest, ConvertsBetweenEveryFormatPair) {
    auto src = CCA_Dib::Create(4, 3, CA_DIB_BGRA32);
    // Laid out diagonally by (x + y) % 4, so row 0 holds them in this order: dark at x = 0,
    // half-transparent red at 1, fully transparent at 2 and white at 3.
    const uint32_t colours[] = {0xFF102030u, 0x80FF0000u, 0x00000000u, 0xFFFFFFFFu};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            src->SetPixel(x, y, colours[(x + y) % 4]);

    // Half-transparent red over white, as a page shows it.
    auto bgr = src->CloneConvert(CA_DIB_BGR24);
    ASSERT_TRUE(bgr);
    EXPECT_EQ(bgr->GetPixel(0, 0), 0xFF102030u);
    // Alpha 0x80 is 128, so white contributes 255 - 128 = 127, or 0x7F, to green and blue, while
    // red stays at 255. The fully transparent pixel next to it becomes plain white.
    EXPECT_EQ(bgr->GetPixel(1, 0), 0xFFFF7F7Fu);
    EXPECT_EQ(bgr->GetPixel(2, 0), 0xFFFFFFFFu);

    const CA_DibFormat formats[] = {CA_DIB_1BPP_PALETTE, CA_DIB_8BPP_PALETTE, CA_DIB_BGR24,
                                    CA_DIB_BGRX32, CA_DIB_BGRA32};
    for (CA_DibFormat from : formats) {
        // Converts in two steps, first to the starting format and then to the target, so the
        // second step also reads from palette bitmaps and covers conversion to the same format.
        auto a = src->CloneConvert(from);
        ASSERT_TRUE(a) << from;
        for (CA_DibFormat to : formats) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            auto b = a->CloneConvert(to);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->GetFormat(), to);
            EXPECT_EQ(b->GetWidth(), 4);
            EXPECT_EQ(b->GetHeight(), 3);
            // White stays white and dark stays dark through every format.
            EXPECT_EQ(b->GetPixel(3, 0) & 0xFFFFFF, 0xFFFFFFu);
            // Only the blue byte is looked at: it is 0x30 in colour, 0x1D in grey and 0 in black,
            // all under the bound.
            EXPECT_LT(b->GetPixel(0, 0) & 0xFF, 0x40u);
        }
    }
    auto grey = src->CloneConvert(CA_DIB_8BPP_PALETTE);
    EXPECT_EQ(grey->GetPaletteSize(), 256);
    EXPECT_EQ(grey->GetPixel(3, 0), 0xFFFFFFFFu);
    // 0.299 x 16 + 0.587 x 32 + 0.114 x 48 is about 29, which is 0x1D.
    EXPECT_EQ(grey->GetPixel(0, 0), 0xFF1D1D1Du);  // luma of 0x102030
    auto mono = src->CloneConvert(CA_DIB_1BPP_PALETTE);
    EXPECT_EQ(mono->GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(mono->GetPixel(3, 0), 0xFFFFFFFFu);
}

TEST(DibTest, CloneCutsToTheClipInsideTheBitmap) {
    auto src = CCA_Dib::Create(10, 10, CA_DIB_1BPP_PALETTE);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            src->SetPixel(x, y, (x == 5 && y == 6) ? 1 : 0);
    // The right edge of 20 is cut to the bitmap's 10, giving 10 - 3 = 7 columns and 7 - 4 = 3
    // rows. The white pixel at (5, 6) moves to (2, 2) in the copy.
    CCA_Rect clip(3, 4, 20, 7);
    auto part = src->Clone(&clip);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetWidth(), 7);
    EXPECT_EQ(part->GetHeight(), 3);
    EXPECT_EQ(part->GetPixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(part->GetPixel(1, 2), 0xFF000000u);
    CCA_Rect outside(20, 20, 30, 30);
    // With no overlap there is nothing to copy, so the result is null instead of an empty bitmap.
    EXPECT_FALSE(src->Clone(&outside));
    auto rgb = src->CloneConvert(CA_DIB_BGR24, &clip);
    EXPECT_EQ(rgb->GetPixel(2, 2), 0xFFFFFFFFu);
}

TEST(DibTest, CreateFilledSetsEveryByteAndKeepsThePixelLimit) {
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::CreateFilled(3, 2, CA_DIB_BGR24, 0xFF);
    ASSERT_NE(dib, nullptr);
    // Walks the whole buffer, so the three padding bytes of each row must carry the fill value as
    // well.
    for (int64_t i = 0; i < dib->GetBufferSize(); ++i)
        ASSERT_EQ(dib->GetBuffer()[i], 0xFF) << i;
    EXPECT_EQ(dib->GetPixel(2, 1), 0xFFFFFFFFu);
    CA_ScopedLimit cap(CA_Limit::BitmapPixels, 5);
    EXPECT_EQ(CCA_Dib::CreateFilled(3, 2, CA_DIB_BGR24, 0xFF), nullptr);
}

// Bitmaps of a page's size take memory laid out for huge pages: it must be cleared or filled
// all the same, to the last row.
TEST(DibTest, PageSizedBitmapsAreClearedAndFilledToTheEnd) {
    for (uint8_t fill : {uint8_t{0}, uint8_t{0xFF}}) {
        std::unique_ptr<CCA_Dib> dib = CCA_Dib::CreateFilled(1701, 1103, CA_DIB_BGRA32, fill);
        ASSERT_NE(dib, nullptr);
        // Samples the first, middle and last rows; a fill that stopped early would show up in row
        // 1102.
        for (int32_t y : {0, 551, 1102})
            for (int64_t i = 0; i < dib->GetStride(); ++i)
                ASSERT_EQ(dib->GetScanline(y)[i], fill) << "row " << y << " byte " << i;
    }
}

TEST(DibTest, TakesOnlyANarrowerColourLayout) {
    struct Case {
        CA_DibFormat from, to;
        bool taken;
    } cases[] = {
        {CA_DIB_BGRA32, CA_DIB_BGR24, true},
        {CA_DIB_BGRA32, CA_DIB_BGRX32, true},
        {CA_DIB_BGR24, CA_DIB_BGRA32, false},
        {CA_DIB_BGRA32, CA_DIB_8BPP_PALETTE, false},
        {CA_DIB_8BPP_PALETTE, CA_DIB_1BPP_PALETTE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        std::unique_ptr<CCA_Dib> dib = CCA_Dib::Create(5, 3, c.from);
        ASSERT_NE(dib, nullptr);
        const int64_t stride = dib->GetStride();
        EXPECT_EQ(dib->TakeNarrowerLayout(c.to), c.taken);
        EXPECT_EQ(dib->GetFormat(), c.taken ? c.to : c.from);
        // Five BGR24 pixels take 15 bytes, rounded up to 16. A refused change must leave both the
        // format and the old stride as they were.
        EXPECT_EQ(dib->GetStride(),
                  c.taken ? (5 * CA_DibBitsPerPixel(c.to) / 8 + 3) / 4 * 4 : stride);
    }
    // The rows written in place read back through the new stride.
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::Create(5, 3, CA_DIB_BGRA32);
    // Numbers the first 48 bytes by offset, which is exactly three rows of the 16-byte stride used
    // after the change.
    for (int i = 0; i < 16 * 3; ++i)
        dib->GetBuffer()[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(dib->TakeNarrowerLayout(CA_DIB_BGR24));
    // The bytes are reinterpreted, not converted. Row 1 starts at byte 16, so blue, green and red
    // are 16, 17 and 18; pixel (4, 2) starts at 2 x 16 + 4 x 3 = 44.
    EXPECT_EQ(dib->GetPixel(0, 1), 0xFF000000u | (18u << 16) | (17u << 8) | 16u);
    EXPECT_EQ(dib->GetPixel(4, 2), 0xFF000000u | (46u << 16) | (45u << 8) | 44u);
}

TEST(DibTest, CreateForOverwriteZeroesTheRowPaddingAndKeepsThePixelLimit) {
    // Widths whose rows end short of their stride, the last partial byte of a 1-bit row too.
    struct Case {
        int32_t width;
        CA_DibFormat format;
        // Checking starts at this offset. Eleven one-bit pixels fill one byte and three bits of
        // the next, so the value 1 includes that shared byte in the zero check. For BGRX32 it
        // equals the stride, leaving no padding to look at.
        int64_t used;  // bytes of pixels a row
    };
    for (const Case& c : {Case{3, CA_DIB_BGR24, 9}, Case{5, CA_DIB_8BPP_PALETTE, 5},
                          Case{11, CA_DIB_1BPP_PALETTE, 1}, Case{3, CA_DIB_BGRX32, 12}}) {
        SCOPED_TRACE(c.width);
        // Memory of the same size just dirtied and given back, which the allocator hands on.
        { const auto dirty = CCA_Dib::CreateFilled(c.width, 4, c.format, 0xAB); }
        const std::unique_ptr<CCA_Dib> dib = CCA_Dib::CreateForOverwrite(c.width, 4, c.format);
        ASSERT_NE(dib, nullptr);
        // Skipping the clear must not alter the row layout that Create gives.
        EXPECT_EQ(dib->GetStride(), CCA_Dib::Create(c.width, 4, c.format)->GetStride());
        for (int32_t y = 0; y < 4; ++y)
            for (int64_t i = c.used; i < dib->GetStride(); ++i)
                ASSERT_EQ(dib->GetScanline(y)[i], 0) << "row " << y << ", byte " << i;
    }
    // Six pixels against a cap of five: leaving the pixels unset does not bypass the limit.
    CA_ScopedLimit cap(CA_Limit::BitmapPixels, 5);
    EXPECT_EQ(CCA_Dib::CreateForOverwrite(3, 2, CA_DIB_BGR24), nullptr);
}

}  // namespace
