// Drawing pages at 200 DPI: page 1 of converter-999.ofd (an invoice over its template) and
// every page of converter-ano.ofd, drawn alone and drawn then encoded as PNG the way
// quire render encodes (level 1): on one thread (libdeflate, the whole image at once) and on
// every usable CPU (bands deflated side by side). Pages are loaded and parsed before timing;
// the document's resource cache is warm after the first iteration, as in a long-running host.
// Target: under 3 ms to draw the invoice page.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/render_support.h"
#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_cpus.h"
#include "platform/base/ca_png_fast.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/render.h"

namespace {

const std::string kCorpus = std::string(QUIRE_CORPUS_DIR) + "/ofdrw";
constexpr int kDpi = 200;

// encodeThreads 0 draws only.
void Run(benchmark::State& state, const char* file, int firstPage, int lastPage,
         int encodeThreads) {
    quire_bench::QuietContext context;
    QVInitQuire(&context);
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromFile(&context, CA_UTF8ToWide(kCorpus + "/" + file), nullptr));
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        if (!document) {
            state.SkipWithError("corpus file missing");
            QVUninitQuire();
            return;
        }
        if (lastPage < 0) lastPage = document->PageCount() - 1;
        std::vector<quire::OFDPage*> pages;
        for (int i = firstPage; i <= lastPage; ++i) {
            auto* page = dynamic_cast<quire::OFDPage*>(document->LoadPage(i));
            if (!page || !page->ParseContent()) {
                state.SkipWithError("page cannot be loaded");
                break;
            }
            pages.push_back(page);
        }
        std::vector<uint8_t> png;
        size_t bytes = 0;
        for (auto _ : state) {
            for (quire::OFDPage* page : pages) {
                std::unique_ptr<CCA_Dib> dib = quire_bench::RenderRgb(&context, page, kDpi);
                if (!dib) {
                    state.SkipWithError("render failed");
                    break;
                }
                if (encodeThreads) {
                    CA_EncodePngRows(dib->GetBuffer(), dib->GetWidth(), dib->GetHeight(),
                                     dib->GetStride(), 3, 1, png, encodeThreads);
                    bytes = png.size();
                }
                benchmark::DoNotOptimize(dib->GetBuffer());
            }
        }
        state.counters["per_page"] = benchmark::Counter(
            static_cast<double>(pages.size()),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        if (encodeThreads) state.counters["png_bytes"] = static_cast<double>(bytes);
        state.counters["threads"] = encodeThreads;
    }
    QVUninitQuire();
}

void BM_InvoicePage1(benchmark::State& state) {
    Run(state, "converter-999.ofd", 0, 0, 0);
}
void BM_InvoicePage1Png(benchmark::State& state) {
    Run(state, "converter-999.ofd", 0, 0, 1);
}
void BM_InvoicePage1PngBands(benchmark::State& state) {
    Run(state, "converter-999.ofd", 0, 0, CA_UsableCpuCount());
}
void BM_AnoAllPages(benchmark::State& state) {
    Run(state, "converter-ano.ofd", 0, -1, 0);
}
void BM_AnoAllPagesPng(benchmark::State& state) {
    Run(state, "converter-ano.ofd", 0, -1, 1);
}
void BM_AnoAllPagesPngBands(benchmark::State& state) {
    Run(state, "converter-ano.ofd", 0, -1, CA_UsableCpuCount());
}

}  // namespace

BENCHMARK(BM_InvoicePage1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoicePage1Png)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoicePage1PngBands)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnoAllPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnoAllPagesPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnoAllPagesPngBands)->Unit(benchmark::kMillisecond)->UseRealTime();
