// The spacing decision over a page of 5,000 characters (100 lines of 50: Latin words,
// digits and CJK runs), as a text writer asks it for every neighbouring pair.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

#include "src/textpage/spacing.h"
#include "src/textpage/tp_char_class.h"
#include "src/textpage/tp_line.h"

namespace {

using namespace quire;

// MakePage fills this once and the timed loop then only reads it. The lines hold pointers into
// records, which is why records is a deque: push_back leaves earlier elements where they are, and
// moving a Page keeps those pointers valid. Declared first, records also outlives the lines.
struct Page {
    std::deque<TPCharacterData> records;
    std::vector<std::unique_ptr<CPB_TextLine>> lines;
};

Page MakePage() {
    Page page;
    const std::u16string pattern = u"Text page 2026 中文排版 layout 第3页 words";
    for (int l = 0; l < 100; ++l) {
        auto line = std::make_unique<CPB_TextLine>();
        float x = 20;
        const float top = 20 + l * 5.0f;
        // Spaces advance i but add no record, so the bound is the 50 characters held, not the
        // pattern positions passed.
        for (size_t i = 0; line->chars.size() < 50; ++i) {
            const char16_t c = pattern[(i + static_cast<size_t>(l)) % pattern.size()];
            const float w = c >= 0x3000 ? 3.5f : 1.8f;
            if (c == u' ') {
                // Neighbours stand 0.15 apart, or 1.35 (0.15 + 1.2) where the pattern has a space;
                // that wider gap is the only trace the space leaves.
                x += 1.2f;
                continue;
            }
            TPCharacterData d;
            d.code = c;
            d.rect = CCA_GRect(x, top, x + w, top + 3.5f);
            page.records.push_back(d);
            line->AddChar(&page.records.back());
            x += w + 0.15f;
        }
        page.lines.push_back(std::move(line));
    }
    return page;
}

void BM_NeedSpaceBetweenPage(benchmark::State& state) {
    Page page = MakePage();
    size_t chars = 0;
    for (const auto& line : page.lines)
        chars += line->chars.size();
    for (auto _ : state) {
        int spaces = 0;
        for (const auto& line : page.lines) {
            const std::vector<TPCharacterData*>& cs = line->chars;
            // Starts at 1 because each decision needs a left neighbour: 49 a line, 4,900 an
            // iteration, though the counter reports 5,000 characters.
            for (size_t i = 1; i < cs.size(); ++i) {
                const char16_t unit = static_cast<char16_t>(cs[i]->code);
                spaces += NeedSpaceBetween(line.get(), cs[i]->rect.left - cs[i - 1]->rect.right,
                                           cs[i - 1]->rect.right - cs[i - 1]->rect.left,
                                           ClassifyChar(&unit, 1));
            }
        }
        benchmark::DoNotOptimize(spaces);
    }
    state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(BM_NeedSpaceBetweenPage)->Unit(benchmark::kMicrosecond);

}  // namespace
