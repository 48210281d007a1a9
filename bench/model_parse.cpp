// Parsing every page of converter-ano.ofd into model objects (target: under 2 ms), with the
// peak heap of the parse against the unpacked size of what was parsed (target: at most 3).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"

// Every C++ allocation and every XML tree allocation is counted, so the peak is the real one,
// not a sample taken after the parse tree has been freed.
namespace {
// Usable bytes of the blocks allocated and not yet freed. Atomic, since allocations may come from
// more than one thread.
std::atomic<int64_t> g_live{0};
// Highest value g_live has reached since the benchmark last reset it.
std::atomic<int64_t> g_peak{0};

// Counts the usable size of the block, not the size asked for, because Uncounted has only the
// pointer to go by and must subtract the same number. A request for 0 bytes becomes 1, so null
// means failure alone; operator new turns that null into bad_alloc.
void* Counted(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    const int64_t now = g_live += static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = g_peak.load();
    // Raises the peak without a lock. With now at 900 and peak at 800, a thread that stores 950
    // first makes the exchange fail and reload peak as 950, which ends the loop with the higher
    // value kept.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Uncounted(void* p) {
    if (!p) return;
    // The size has to be read before the block is freed.
    g_live -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}

// Initialising this constant installs the counting functions before main runs, so the trees the
// benchmark parses are counted from the first block. A tree allocated earlier would be subtracted
// without ever having been added.
const bool g_pugi_counted = [] {
    pugi::set_memory_management_functions(Counted, Uncounted);
    return true;
}();
}  // namespace

// Replaces the global operator for the whole program. The delete forms below must stay matched
// with it, as its blocks come from malloc and go back through free.
void* operator new(size_t size) {
    if (void* p = Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    Uncounted(p);
}
void operator delete[](void* p) noexcept {
    Uncounted(p);
}
// The size passed in is ignored; Uncounted reads it from the block itself.
void operator delete(void* p, size_t) noexcept {
    Uncounted(p);
}
void operator delete[](void* p, size_t) noexcept {
    Uncounted(p);
}

namespace {

const std::string kFile = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-ano.ofd";

void BM_ParseEveryPageOfConverterAno(benchmark::State& state) {
    if (!std::filesystem::exists(kFile)) {
        state.SkipWithError("corpus file missing");
        return;
    }
    COFD_Package package;
    COFD_Document doc;
    if (package.LoadFromFile(CA_UTF8ToWide(kFile)) != 0 ||
        doc.LoadDocument(&package, package.GetDocument(0), -1) != 0) {
        state.SkipWithError("cannot open");
        return;
    }
    // Sums the unpacked bytes of the page parts alone, before timing starts; this is the divisor
    // of both heap ratios.
    uint64_t unpacked = 0;
    for (int i = 0; i < doc.GetPageCount(); ++i) {
        std::string bytes;
        package.ReadPart(doc.GetPagePartPath(doc.GetPage(i)), bytes, false);
        unpacked += bytes.size();
    }
    double peak = 0;
    double retained = 0;
    for (auto _ : state) {
        // The open package and document are already live, so they are taken as the base. The peak
        // is pulled back to it, or a higher one from an earlier iteration would stand.
        const int64_t base = g_live.load();
        g_peak.store(base);
        std::vector<std::unique_ptr<COFD_Page>> pages;
        for (int i = 0; i < doc.GetPageCount(); ++i) {
            auto page = std::make_unique<COFD_Page>();
            if (!page->LoadPage(&doc, doc.GetPage(i), -1) || !page->ParseContents())
                state.SkipWithError("a page does not parse");
            // Pages stay in the vector until the end of the iteration, so the retained figure
            // below covers all of them at once.
            pages.push_back(std::move(page));
        }
        // The last iteration's figures are the ones reported. With a base of 10 MB, a peak of 16
        // MB and 2 MB unpacked, the ratio is (16 - 10) / 2 = 3, just at the target.
        peak = static_cast<double>(g_peak.load() - base);
        retained = static_cast<double>(g_live.load() - base);
        benchmark::DoNotOptimize(pages.data());
    }
    state.counters["pages"] = doc.GetPageCount();
    state.counters["unpacked_bytes"] = static_cast<double>(unpacked);
    state.counters["peak_heap_per_unpacked_byte"] =
        unpacked ? peak / static_cast<double>(unpacked) : 0;
    state.counters["kept_heap_per_unpacked_byte"] =
        unpacked ? retained / static_cast<double>(unpacked) : 0;
}
BENCHMARK(BM_ParseEveryPageOfConverterAno)->Unit(benchmark::kMillisecond);

}  // namespace
