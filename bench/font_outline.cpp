// Glyph outlines in em units for 10,000 glyphs of the Song face, plain and with synthetic
// bold and italic.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/base/ca_font.h"

namespace {

// Both benchmarks run this one function over the same font, loaded at weight 400, and differ only
// in the weight and italic flag handed to GetGlyphPath. The glyph list is built before the loop,
// so the time covers outline extraction and the point count alone.
void Outlines(benchmark::State& state, int weight, bool italic) {
    CCA_Font font;
    font.LoadFont(u"宋体", u"", kCA_FontModeDefault, 400, false);
    std::vector<uint32_t> glyphs;
    // The upper bound ends the search when the font lacks glyphs: the range holds 20,902 code
    // points, of which 10,000 must map.
    for (uint32_t code = 0x4E00; glyphs.size() < 10000 && code < 0x9FA6; ++code) {
        // Glyph 0 stands for a missing character, so such codes are left out.
        if (const uint32_t g = font.GlyphIndexFromCharCode(code)) glyphs.push_back(g);
    }
    if (glyphs.size() < 10000) {
        state.SkipWithError("the Song face has fewer than 10,000 CJK glyphs");
        return;
    }
    CCA_Path path;
    size_t points = 0;
    for (auto _ : state) {
        for (uint32_t g : glyphs) {
            font.GetGlyphPath(g, weight, italic, path);
            points += path.Points().size();
        }
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(glyphs.size()));
}

void BM_Outlines10000(benchmark::State& state) {
    Outlines(state, 400, false);
}
void BM_Outlines10000BoldItalic(benchmark::State& state) {
    Outlines(state, 700, true);
}
BENCHMARK(BM_Outlines10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Outlines10000BoldItalic)->Unit(benchmark::kMillisecond);

}  // namespace
