// Masks made ahead of drawing: the warmup must ask for exactly the masks the drawing will, or
// the drawing makes them again one by one.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_cpus.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/render/ca_device.h"
#include "platform/render/glyph_mask_cache.h"
#include "platform/render/glyph_mask_warmup.h"
#include "platform/render/ofd_progressive_render.h"

namespace {

// Text in the default face, at a size and steps no other test draws, so that its masks are
// new to the process: the steps put the glyphs on differing quarter pixels, and a turned copy
// asks for masks of another matrix; a stroked copy is drawn from outlines and asks for none.
std::unique_ptr<COFD_PageBlock> TextBlock() {
    auto block = COFD_PageBlock::Create(nullptr, false);
    const char* rows[] = {"一二三四五六七八九十甲乙丙丁戊己", "庚辛壬癸子丑寅卯辰巳午未申酉戌亥"};
    for (int i = 0; i < 3; ++i) {
        auto text = COFD_TextObject::Create(nullptr, false);
        text->SetBoundary(CCA_GRect::FromXYWH(3, 3 + 14.3f * i, 140, 14));
        text->SetSize(4.37f);
        if (i == 1) text->SetCTM(CCA_Matrix(0.96f, 0.28f, -0.28f, 0.96f, 0, 0));
        if (i == 2) text->SetStroke(true);
        COFD_TextCode code;
        code.text = CA_UTF8ToWide(rows[i % 2]);
        code.x = 0.13f;
        code.y = 5;
        code.deltaX = {4.61f};
        text->SetTextCodeArray({code});
        block->Add(std::move(text));
    }
    return block;
}

TEST(GlyphMaskWarmup, MakesEveryMaskTheDrawingAsksFor) {
    if (CA_UsableCpuCount() < 2) GTEST_SKIP() << "one CPU: the drawing makes its own masks";
    auto block = TextBlock();
    const float k = 131 / 25.4f;
    const CCA_Matrix m = CCA_Matrix::Scaling(k, k);
    CA_GlyphMaskCache& cache = CA_GlyphMaskCache::Get();
    const size_t before = cache.Bytes();
    CA_GlyphMaskWarmup warmup(nullptr, 0);
    warmup.Add(block.get(), m);
    ASSERT_TRUE(warmup.Start());
    warmup.Finish();
    const size_t warmed = cache.Bytes();
    ASSERT_GT(warmed, before) << "no masks were made ahead";

    auto device = CCA_ImageDevice::Create(780, 260, CA_DIB_BGRA32, 0xFFFFFFFF);
    ASSERT_NE(device, nullptr);
    COFD_ProgressiveRender render(nullptr, nullptr, nullptr, 0, 0, 0);
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        CCA_Matrix drawn = m;
        render.RenderPageObject(device.get(), block->GetPageObject(i), &drawn);
    }
    EXPECT_EQ(cache.Bytes(), warmed) << "the drawing made masks the warmup did not";

    // Asked again, everything is made already: nothing more is kept.
    warmup.Add(block.get(), m);
    warmup.Start();
    warmup.Finish();
    EXPECT_EQ(cache.Bytes(), warmed);
}

}  // namespace
