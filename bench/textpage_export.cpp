// Text out of analysed pages: GetPageText plain and HTML of a generated single-column page of
// 2,000 characters (target: under 2 ms a page for either form, after the analysis), and the
// whole `quire text` of converter-ano.ofd, process start included (target: under 50 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/textpage_pages.h"
#include "bench/tool_process.h"
#include "src/textpage/ofd_text_page.h"
#include "src/textpage/tp_page.h"

namespace {

void BM_PageTextOfGeneratedPage(benchmark::State& state) {
    const bool html = state.range(0) != 0;
    const std::string path = bench_pages::WriteGeneratedPage(2000);
    bench_pages::OpenedDocument opened;
    if (path.empty() || !opened.Open(path)) {
        state.SkipWithError("cannot write or open the generated page");
        return;
    }
    std::unique_ptr<quire::CPB_TextPage> page(static_cast<quire::CPB_TextPage*>(
        quire::CreateOFDTextPage(opened.pages[0].get(), nullptr)));
    size_t length = 0;
    for (auto _ : state) {
        const char16_t* text = page->GetPageText(html, false);
        benchmark::DoNotOptimize(text);
        length = std::char_traits<char16_t>::length(text);
    }
    state.counters["units"] = static_cast<double>(length);
    std::filesystem::remove(path);
}
BENCHMARK(BM_PageTextOfGeneratedPage)
    ->ArgName("html")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_QuireTextOfConverterAno(benchmark::State& state) {
    if (!std::filesystem::exists(bench_pages::kFile)) {
        state.SkipWithError("corpus file missing");
        return;
    }
    for (auto _ : state)
        if (!bench_tool::RunTool({"text", bench_pages::kFile}).ok)
            return state.SkipWithError("quire text failed");
}
BENCHMARK(BM_QuireTextOfConverterAno)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
