// The glyph mask cache that every worker of a process shares: the first mask kept for a key
// serves every later caller, and the cache stays within its bytes however many masks come.
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/glyph_mask_cache.h"

namespace {

CA_GlyphMaskKey KeyOf(uint64_t face, uint32_t glyph) {
    return {face, glyph, 400, false, {4096, 0, 0, 4096}, 0};
}

TEST(GlyphMaskCache, TheFirstMaskKeptServesEveryCaller) {
    CA_GlyphMaskCache cache(1 << 20);
    EXPECT_EQ(cache.Find(KeyOf(1, 7)), nullptr);
    auto first = std::make_shared<CA_GlyphMask>();
    first->left = 1;
    auto second = std::make_shared<CA_GlyphMask>();
    second->left = 2;
    EXPECT_EQ(cache.Keep(KeyOf(1, 7), first, 100), first);
    EXPECT_EQ(cache.Keep(KeyOf(1, 7), second, 100), first);  // a thread that came second
    EXPECT_EQ(cache.Find(KeyOf(1, 7)), first);
    // Another face, glyph, weight, slant, matrix or phase is another mask.
    CA_GlyphMaskKey others[] = {KeyOf(2, 7), KeyOf(1, 8), KeyOf(1, 7),
                                KeyOf(1, 7), KeyOf(1, 7), KeyOf(1, 7)};
    others[2].weight = 700;
    others[3].italic = true;
    others[4].m[1] = 1;
    others[5].phase = 5;
    for (const CA_GlyphMaskKey& key : others)
        EXPECT_EQ(cache.Find(key), nullptr);
}

TEST(GlyphMaskCache, StaysWithinItsBytes) {
    constexpr size_t kBytes = 64 << 10;
    CA_GlyphMaskCache cache(kBytes);
    std::weak_ptr<const CA_GlyphMask> early;
    for (uint32_t glyph = 0; glyph < 20000; ++glyph) {
        auto mask = cache.Keep(KeyOf(3, glyph), std::make_shared<CA_GlyphMask>(), 300);
        if (glyph == 0) early = mask;
        ASSERT_LE(cache.Bytes(), kBytes) << glyph;
    }
    EXPECT_TRUE(early.expired());  // let go once the cache moved on
    EXPECT_NE(cache.Find(KeyOf(3, 19999)), nullptr);
    EXPECT_GT(cache.Bytes(), 0u);
}

}  // namespace
