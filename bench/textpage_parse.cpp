// The text page of whole pages: reading the characters with their glyph boxes and the layout
// analysis. Every page of converter-ano.ofd, and a generated single-column A4 page of 2,000
// and of 10,000 characters with warm fonts (targets: under 5 ms for 2,000, under five times
// that for 10,000).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/textpage_pages.h"
#include "src/textpage/ofd_text_page.h"

namespace {

using bench_pages::kFile;
using bench_pages::OpenedDocument;
using bench_pages::WriteGeneratedPage;

void ParseAll(benchmark::State& state, OpenedDocument& opened) {
    for (auto _ : state) {
        for (const auto& page : opened.pages) {
            std::unique_ptr<IG_TextPage> text(quire::CreateOFDTextPage(page.get(), nullptr));
            benchmark::DoNotOptimize(text->GetAreaCount());
        }
    }
    state.counters["pages"] = static_cast<double>(opened.pages.size());
}

void BM_TextPageOfEveryPageOfConverterAno(benchmark::State& state) {
    if (!std::filesystem::exists(kFile)) {
        state.SkipWithError("corpus file missing");
        return;
    }
    OpenedDocument opened;
    if (!opened.Open(kFile)) {
        state.SkipWithError("cannot open");
        return;
    }
    ParseAll(state, opened);
}
BENCHMARK(BM_TextPageOfEveryPageOfConverterAno)->Unit(benchmark::kMillisecond);

void BM_TextPageOfGeneratedPage(benchmark::State& state) {
    const std::string path = WriteGeneratedPage(static_cast<int>(state.range(0)));
    OpenedDocument opened;
    if (path.empty() || !opened.Open(path)) {
        state.SkipWithError("cannot write or open the generated page");
        return;
    }
    // Warm the font faces the page names.
    std::unique_ptr<IG_TextPage>(quire::CreateOFDTextPage(opened.pages[0].get(), nullptr));
    ParseAll(state, opened);
    std::filesystem::remove(path);
}
BENCHMARK(BM_TextPageOfGeneratedPage)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
