// Lays out 100,000 characters of mixed Chinese and Latin text, paragraph by paragraph, in
// boxes as wide as an A4 page's text area, wrapped with the punctuation rules. Counted in
// characters per second; the target is a million on one core with installed fonts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_convert.h"
#include "src/layout/char_size.h"
#include "src/layout/ofd_char_size.h"
#include "src/layout/text_layout_box.h"

namespace {

constexpr size_t kTotalChars = 100000;
constexpr size_t kParagraphChars = 800;

// Deterministic text: Chinese phrases with full-width punctuation, English words, numbers.
std::vector<std::u32string> Paragraphs() {
    const char* pieces[] = {"文本排版引擎",
                            "把样式化的文字",
                            "放进矩形框中，",
                            "layout ",
                            "engine ",
                            "measures ",
                            "每一个字形。",
                            "Fixed-layout ",
                            "documents ",
                            "（版式文档）",
                            "keep ",
                            "their ",
                            "pages, ",
                            "2026年12月31日，",
                            "text wraps ",
                            "at word boundaries; ",
                            "标点不能出现在行首、",
                            "行末。"};
    std::vector<std::u32string> paragraphs;
    std::u32string all;
    size_t i = 0;
    while (all.size() < kTotalChars) {
        std::u32string piece;
        CA_UTF8ToUTF32(pieces[(i * 7 + i / 3) % (sizeof(pieces) / sizeof(pieces[0]))], piece);
        all += piece;
        ++i;
    }
    all.resize(kTotalChars);
    for (size_t at = 0; at < all.size(); at += kParagraphChars)
        paragraphs.push_back(all.substr(at, kParagraphChars));
    return paragraphs;
}

// Half an em for ASCII, a full em for the rest: the engine's own cost, without fonts.
class FixedAdvances : public quire::QV_CharSize {
public:
    int32_t MeasureChar() override {
        const float scale = fontSize / 1000.0f;
        const float units = code < 0x80 ? 500.0f : 1000.0f;
        advance = units * scale;
        emSize = fontSize;
        ascent = 880 * scale;
        descent = 120 * scale;
        glyphIndex = code;
        fontBox = {0, 880, 1000, -120};
        glyphBox = {0, 880, units, -120};
        return 0;
    }
    CCA_GRect GetGlyphBox(const quire::LayoutChar& ch, const CCA_GPoint& origin) override {
        return quire::LayoutGlyphBox(ch, origin);
    }
};

// measurerFor gives the measurer of one box: the library makes one per layout call.
template <typename MeasurerFor>
void LayOut(benchmark::State& state, MeasurerFor measurerFor, const char16_t* font) {
    const std::vector<std::u32string> paragraphs = Paragraphs();
    size_t placed = 0;
    for (auto _ : state) {
        for (const std::u32string& text : paragraphs) {
            quire::TextLayoutBox box;
            auto measurer = measurerFor();
            box.measurer = &*measurer;
            box.settings.left = 20;
            box.settings.top = 20;
            box.settings.right = 190;  // A4 is 210 mm wide
            box.settings.bottom = 277;
            box.settings.indent = 2;
            box.settings.lineSpace = 1;
            quire::LayoutRun run;
            run.codes.assign(text.begin(), text.end());
            run.fontName = font;
            run.fontSize = 3.528f;  // 10 pt
            box.runs.push_back(std::move(run));
            box.DoLayout();
            placed += box.OutputChars().size();
            benchmark::DoNotOptimize(box.OutputChars().data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTotalChars));
    state.counters["placed"] =
        static_cast<double>(placed) / static_cast<double>(state.iterations());
}

void BM_WrapMixedText_FixedAdvances(benchmark::State& state) {
    FixedAdvances shared;
    LayOut(
        state, [&] { return &shared; }, u"SimSun");
}
BENCHMARK(BM_WrapMixedText_FixedAdvances)->Unit(benchmark::kMillisecond);

// Installed fonts through the library's measurer, a new one per box.
void BM_WrapMixedText_InstalledFonts(benchmark::State& state) {
    LayOut(
        state, [] { return std::make_unique<quire::OFDCharSize>(); }, u"宋体");
}
BENCHMARK(BM_WrapMixedText_InstalledFonts)->Unit(benchmark::kMillisecond);

}  // namespace
