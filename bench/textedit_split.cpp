// Splitting every text object of converter-ano.ofd's three pages at one rectangle, the way
// masking and replacing select text: each covered object cut into its pieces. Every
// iteration starts from the pages as the file holds them (reloaded untimed).
// Target: under 10 ms a page.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/render_support.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace {

const std::string kFile = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-ano.ofd";

void BM_SplitEveryTextObjectAtARectangle(benchmark::State& state) {
    quire_bench::QuietContext context;
    QVInitQuire(&context);
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromFile(&context, CA_UTF8ToWide(kFile), nullptr));
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        if (!document) {
            state.SkipWithError("corpus file missing");
        } else {
            const int pages = document->PageCount();
            // The middle of an A4 page: it cuts through most lines of the body text.
            const CCA_GRect rect(60, 60, 150, 240);
            size_t pieces = 0;
            for (auto _ : state) {
                state.PauseTiming();
                std::vector<IG_Page*> loaded;
                for (int i = 0; i < pages; ++i) {
                    document->ClosePage(i);
                    IG_Page* page = document->LoadPage(i);
                    if (page) page->ParseContent();
                    loaded.push_back(page);
                }
                state.ResumeTiming();
                for (IG_Page* page : loaded) {
                    CCA_ArrayTemplate<unsigned int> ids;
                    if (page) page->SelectTextObjectIDs(rect, ids);
                    pieces += static_cast<size_t>(ids.GetSize());
                }
            }
            state.counters["pages"] = benchmark::Counter(
                static_cast<double>(pages),
                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
            state.counters["covered"] =
                benchmark::Counter(static_cast<double>(pieces), benchmark::Counter::kAvgIterations);
        }
    }
    QVUninitQuire();
}
BENCHMARK(BM_SplitEveryTextObjectAtARectangle)->Unit(benchmark::kMillisecond);

}  // namespace
