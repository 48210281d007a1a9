// quire render as a user meets it, each run a fresh process: page 1 of the invoice
// converter-999.ofd at 200 DPI (goal 20 ms on 8 cores), all five of its pages (10 ms a page),
// and the generated 1,000-page document at 96 DPI (2 s on 8 cores, peak memory 150 MiB). Each
// prints, from the same run, what it is held against: start-up (quire version) and the time
// one thread takes to write the same bitmaps as PNG with libdeflate at level 1, the writer's
// whole-image road. Run pinned to a fixed set of cores (taskset) and note the machine's load.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/render_support.h"
#include "bench/textpage_pages.h"
#include "bench/tool_process.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_cpus.h"
#include "platform/base/ca_png_fast.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace {

using bench_tool::MedianRun;
using bench_tool::Run;

const std::string kInvoice = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-999.ofd";

double StartMs() {
    static const double start = [] {
        const Run run = MedianRun({"version"}, 21);
        return run.ok ? run.ms : -1;
    }();
    return start;
}

// What one thread takes, in milliseconds, to write the pages [first, last] of the file drawn
// at dpi as PNG on the writer's whole-image road (libdeflate, level 1); -1 when they cannot be
// drawn.
double EncodeMs(const std::string& path, int dpi, int first, int last) {
    quire_bench::QuietContext context;
    QVInitQuire(&context);
    double ms = -1;
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromFile(&context, CA_UTF8ToWide(path), nullptr));
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        std::vector<std::unique_ptr<CCA_Dib>> bitmaps;
        for (int i = first; document && i <= last && i < document->PageCount(); ++i) {
            auto* page = dynamic_cast<quire::OFDPage*>(document->LoadPage(i));
            if (page) bitmaps.push_back(quire_bench::RenderRgb(&context, page, dpi));
            if (!bitmaps.back()) bitmaps.clear();
        }
        if (!bitmaps.empty()) {
            std::vector<uint8_t> png;
            std::vector<double> times;
            for (int round = 0; round < 7; ++round) {
                const auto began = std::chrono::steady_clock::now();
                for (const auto& b : bitmaps)
                    CA_EncodePngRows(b->GetBuffer(), b->GetWidth(), b->GetHeight(), b->GetStride(),
                                     3, 1, png);
                times.push_back(std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - began)
                                    .count());
            }
            std::sort(times.begin(), times.end());
            ms = times[times.size() / 2];
        }
    }
    QVUninitQuire();
    return ms;
}

// A folder of this run's own under the temporary folder, so that runs at once never write
// over or remove each other's pages; empty when none can be made.
std::filesystem::path MakeOutputDir() {
    std::string path = (std::filesystem::temp_directory_path() / "render_command_bench-XXXXXX");
    return mkdtemp(path.data()) ? std::filesystem::path(path) : std::filesystem::path();
}

// Runs `quire render FILE -o ... -r DPI` over pages [first, last] (from 0) of the file, or
// every page when last is -1, and reports it beside start-up and one thread's PNG writing of
// the same bitmaps; `alike` pages all like the first stand for the whole run by that one.
void RenderCase(benchmark::State& state, const std::string& path, int dpi, int pages, bool alike,
                int runs) {
    const double start = StartMs();
    const double encode =
        alike ? EncodeMs(path, dpi, 0, 0) * pages : EncodeMs(path, dpi, 0, pages - 1);
    const std::filesystem::path folder = MakeOutputDir();
    if (folder.empty()) return state.SkipWithError("cannot make a folder for the pages");
    Run run;
    for (auto _ : state)
        run = MedianRun({"render", path, "-o", (folder / "page").string(), "-r",
                         std::to_string(dpi), "-l", std::to_string(pages)},
                        runs);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!run.ok || start < 0 || encode < 0) return state.SkipWithError("quire render failed");
    state.counters["ms"] = run.ms;
    state.counters["ms_per_page"] = run.ms / pages;
    state.counters["peak_MiB"] = static_cast<double>(run.peakKiB) / 1024.0;
    state.counters["start_ms"] = start;
    state.counters["png_1thread_ms"] = encode;
    // One page: start-up and its whole PNG; more pages spread their PNGs over the CPUs.
    state.counters["floor_ms"] =
        start + (pages == 1 ? encode : encode / std::min(CA_UsableCpuCount(), pages));
    state.counters["cpus"] = CA_UsableCpuCount();
}

void BM_InvoicePage(benchmark::State& state) {
    if (!std::filesystem::exists(kInvoice)) return state.SkipWithError("corpus file missing");
    RenderCase(state, kInvoice, 200, 1, false, 21);
}
BENCHMARK(BM_InvoicePage)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InvoiceAllPages(benchmark::State& state) {
    if (!std::filesystem::exists(kInvoice)) return state.SkipWithError("corpus file missing");
    RenderCase(state, kInvoice, 200, 5, false, 11);
}
BENCHMARK(BM_InvoiceAllPages)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Generated1000Pages(benchmark::State& state) {
    const std::string path = bench_pages::SearchDocument(1000);
    if (path.empty()) return state.SkipWithError("cannot write the generated document");
    RenderCase(state, path, 96, 1000, true, 3);
}
BENCHMARK(BM_Generated1000Pages)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
