// Page objects of converter-ano.ofd: loading and parsing every page with and without
// wrapping and walking every object (target: wrapping adds under 10%), and hit tests of a
// grid of 1,000 points on its densest page (target: under 50 us a point on average).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace {

const std::string kFile = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-ano.ofd";

// Drops what the library reports, so that writing messages takes no part in the timings.
class QuietContext : public quire_host::HostContext {
protected:
    void OnReport(QVErrorCode, const std::string&) override {}
};

std::unique_ptr<quire::OFDPackage> Open(IQVApiContext* context) {
    return std::unique_ptr<quire::OFDPackage>(
        quire::OpenFromFile(context, CA_UTF8ToWide(kFile), nullptr));
}

// Loads and parses every page; with walk, also wraps every object and reads its boundary.
// The number of objects seen, or -1 on failure.
int LoadPages(IQVApiContext* context, bool walk) {
    // The file is opened anew on each call and closed on return, so both timings include that
    // cost; the difference between them is what wrapping and walking add.
    auto package = Open(context);
    IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
    if (!document) return -1;
    int objects = 0;
    for (int p = 0; p < document->PageCount(); ++p) {
        IG_Page* page = document->LoadPage(p);
        if (!page || !page->ParseContent()) return -1;
        // Without walk the condition fails before the first layer, so the function returns 0,
        // which is still a success; only -1 means failure.
        for (int l = 0; walk && l < page->LayerCount(); ++l) {
            IG_Layer* layer = page->Layer(l);
            for (int i = 0; i < layer->PageObjectCount(); ++i) {
                IG_PageObject* object = layer->PageObject(i);
                // Keeps the boundary read from being optimised away, since its value is not used.
                benchmark::DoNotOptimize(object->Boundary());
                ++objects;
            }
        }
    }
    return objects;
}

// Shared by the two page-loading benchmarks, so that they differ in the walk flag and nothing
// else.
void Run(benchmark::State& state, bool walk) {
    if (!std::filesystem::exists(kFile)) {
        state.SkipWithError("corpus file missing");
        return;
    }
    QuietContext context;
    QVInitQuire(&context);
    int objects = 0;
    for (auto _ : state) {
        objects = LoadPages(&context, walk);
        if (objects < 0) {
            state.SkipWithError("cannot open");
            break;
        }
    }
    // Without the walk nothing is counted, and a 0 here would read as a file without objects.
    if (walk) state.counters["objects"] = objects;
    QVUninitQuire();
}

void BM_LoadAndParseEveryPage(benchmark::State& state) {
    Run(state, false);
}
void BM_LoadParseWrapAndWalkEveryPage(benchmark::State& state) {
    Run(state, true);
}

// Finding and parsing the densest page happens before the timed loop, so hit tests alone are
// measured.
void BM_HitTestGridOnDensestPage(benchmark::State& state) {
    if (!std::filesystem::exists(kFile)) {
        state.SkipWithError("corpus file missing");
        return;
    }
    QuietContext context;
    QVInitQuire(&context);
    {
        // The inner block ends the package's life before QVUninitQuire runs; densest points into
        // that package and must not be used beyond it.
        auto package = Open(&context);
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        IG_Page* densest = nullptr;
        for (int p = 0; document && p < document->PageCount(); ++p) {
            IG_Page* page = document->LoadPage(p);
            // The page is parsed before its objects are counted. On a tie the earlier page stays,
            // as the comparison is strict.
            if (page && page->ParseContent() &&
                (!densest || page->PageObjectCount() > densest->PageObjectCount()))
                densest = page;
        }
        if (!densest) {
            state.SkipWithError("cannot open");
        } else {
            const float w = densest->Width(), h = densest->Height();
            // 25 columns by 40 rows make the 1,000 points.
            constexpr int kColumns = 25, kRows = 40;
            int hits = 0;
            for (auto _ : state) {
                hits = 0;
                // Points sit at cell centres, never on the page's edge: on a page 200 wide, column
                // 0 tests x = 200 * 0.5 / 25 = 4 and column 24 tests 196. One point can add
                // several hits, one for each object returned.
                for (int r = 0; r < kRows; ++r)
                    for (int c = 0; c < kColumns; ++c)
                        hits += densest
                                    ->PageObjectsByPoint(w * (c + 0.5f) / kColumns,
                                                         h * (r + 0.5f) / kRows, 4, 4)
                                    .GetSize();
            }
            // These counters describe a single pass over the grid, as hits starts again from 0 in
            // each iteration.
            state.counters["objects"] = densest->PageObjectCount();
            state.counters["hits"] = hits;
            // The rate flag multiplies the 1,000 points by the iterations and divides by the time;
            // the inversion turns that into seconds per point. A pass of 30 ms gives 30 us, within
            // the target.
            state.counters["per_point"] =
                benchmark::Counter(kColumns * kRows, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
        }
    }
    // Reached after a failed opening too, so each QVInitQuire above is paired.
    QVUninitQuire();
}

}  // namespace

// Read this result against the next one: the gap between them is the cost of wrapping.
BENCHMARK(BM_LoadAndParseEveryPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadParseWrapAndWalkEveryPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTestGridOnDensestPage)->Unit(benchmark::kMillisecond);
