// Overprint removal on a line of 20,000 copies of one character side by side (a long dot
// leader or rule of underscores, as hostile or careless producers draw them), with every
// tenth character drawn twice.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include "src/textpage/header_footer.h"
#include "src/textpage/tp_page.h"

namespace {

using namespace quire;

void BM_RemoveDuplicatesLongRun(benchmark::State& state) {
    std::deque<TPCharacterData> records;
    auto line = std::make_unique<CPB_TextLine>();
    for (int i = 0; i < 20000; ++i) {
        const float x = 10 + 2.1f * static_cast<float>(i);
        const float y = 10;
        for (int copy = 0; copy < (i % 10 == 0 ? 2 : 1); ++copy) {
            TPCharacterData c;
            c.code = u'_';
            c.rect = CCA_GRect(x, y, x + 2, y + 2.5f);
            records.push_back(c);
            line->AddChar(&records.back());
        }
    }
    size_t kept = 0;
    for (auto _ : state) {
        CPB_TextPage page;
        auto area = std::make_unique<CPB_TextArea>();
        area->AddLine(std::make_unique<CPB_TextLine>(*line));
        page.areas.push_back(std::move(area));
        RemoveDuplicateChars(page);
        kept = page.GetArea(0)->GetLine(0)->chars.size();
    }
    if (kept != 20000) state.SkipWithError("expected one of each pair of copies to stay");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 22000);
}
BENCHMARK(BM_RemoveDuplicatesLongRun)->Unit(benchmark::kMillisecond);

}  // namespace
