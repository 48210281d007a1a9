// Glyph metrics through the font cache: the advance lookups layout and text extraction
// make for every character (target: over 20 million a second on one core once cached),
// the code-to-glyph step before them, and the by-name load that measuring repeats.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "platform/base/ca_font.h"

namespace {

const CCA_Font& SongFont() {
    static const CCA_Font font = [] {
        CCA_Font f;
        f.LoadFont(u"宋体", u"", kCA_FontModeDefault, 400, false);
        return f;
    }();
    return font;
}

// 4096 common CJK code points and the glyphs they map to, measured once.
const std::vector<uint32_t>& Codes() {
    static const std::vector<uint32_t> codes = [] {
        std::vector<uint32_t> c;
        for (uint32_t code = 0x4E00; c.size() < 4096; code += 3)
            c.push_back(code);
        return c;
    }();
    return codes;
}

const std::vector<uint32_t>& WarmGlyphs() {
    static const std::vector<uint32_t> glyphs = [] {
        std::vector<uint32_t> g;
        for (uint32_t code : Codes()) {
            g.push_back(SongFont().GlyphIndexFromCharCode(code));
            SongFont().GetGlyphWidth(g.back());
            SongFont().GetGlyphBBox(g.back());
        }
        return g;
    }();
    return glyphs;
}

void BM_CachedAdvance(benchmark::State& state) {
    const CCA_Font& font = SongFont();
    const std::vector<uint32_t>& glyphs = WarmGlyphs();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.GetGlyphWidth(glyphs[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedAdvance);

void BM_CachedCodeToAdvanceAndBox(benchmark::State& state) {
    const CCA_Font& font = SongFont();
    WarmGlyphs();
    const std::vector<uint32_t>& codes = Codes();
    size_t i = 0;
    for (auto _ : state) {
        const uint32_t g = font.GlyphIndexFromCharCode(codes[i++ & 4095]);
        benchmark::DoNotOptimize(font.GetGlyphWidth(g));
        benchmark::DoNotOptimize(font.GetGlyphBBox(g));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedCodeToAdvanceAndBox);

void BM_CachedAdvanceManyThreads(benchmark::State& state) {
    const CCA_Font& font = SongFont();
    const std::vector<uint32_t>& glyphs = WarmGlyphs();
    size_t i = static_cast<size_t>(state.thread_index()) * 977;
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.GetGlyphWidth(glyphs[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedAdvanceManyThreads)->Threads(4);

// First measurement of each glyph on a fresh face: what the cache saves.
void BM_UncachedMeasure(benchmark::State& state) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(SongFont().GetFilePath().c_str(), "rb")) {
        uint8_t buffer[1 << 16];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    const std::vector<uint32_t>& glyphs = WarmGlyphs();
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = CCA_Font::CreateFromMemory(bytes.data(), bytes.size(),
                                                SongFont().GetFaceIndex(), "bench");
        state.ResumeTiming();
        if (!fresh) {
            state.SkipWithError("font did not load");
            break;
        }
        for (size_t k = 0; k < 256; ++k)
            benchmark::DoNotOptimize(fresh->GetGlyphWidth(glyphs[k * 16]));
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_UncachedMeasure)->Unit(benchmark::kMillisecond)->Iterations(5);

// Measuring code loads its font by name for every call; the finder and face caches make
// that a lookup.
void BM_LoadFontByName(benchmark::State& state) {
    SongFont();
    for (auto _ : state) {
        CCA_Font font;
        benchmark::DoNotOptimize(font.LoadFont(u"宋体", u"", kCA_FontModeDefault, 400, false));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadFontByName);

}  // namespace
