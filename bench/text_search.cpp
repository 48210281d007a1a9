// The whole-document search over generated documents of 100 and 1,000 pages of about 2,000
// characters each, a key on every tenth page: cold (open, load and parse included) and
// repeated with the same key on one searcher; the memory the search adds is reported.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/textpage_pages.h"
#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_cpus.h"
#include "platform/base/ca_limits.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/search.h"
#include "src/model/package.h"

namespace {

constexpr char16_t kKey[] = u"SEARCHKEY";

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Opened {
    quire_host::HostContext context;
    std::unique_ptr<quire::OFDPackage> package;
    IG_Document* document = nullptr;
    explicit Opened(const std::string& path) {
        QVInitQuire(&context);
        package.reset(quire::OpenFromFile(&context, CA_UTF8ToWide(path), nullptr));
        if (package) document = package->LoadDocument(0, -1);
    }
    // A searcher that has searched the whole document once.
    std::unique_ptr<IG_TextSearcher> Search() {
        std::unique_ptr<IG_TextSearcher> searcher(
            quire::CreateTextSearcher(&context, document, nullptr, nullptr));
        searcher->SearchInDoc(kKey, 0, -1, nullptr);
        return searcher;
    }
    ~Opened() {
        package.reset();
        QVUninitQuire();
    }
};

void BM_SearchCold(benchmark::State& state) {
    const std::string path = bench_pages::SearchDocument(static_cast<int>(state.range(0)));
    long grown = 0;
    size_t found = 0;
    for (auto _ : state) {
        const long before = ResidentKiB();
        Opened opened(path);
        if (!opened.document) return state.SkipWithError("cannot open the generated document");
        auto searcher = opened.Search();
        found = searcher->GetSearchResults()->size();
        grown = std::max(grown, ResidentKiB() - before);
    }
    state.counters["matches"] = static_cast<double>(found);
    state.counters["cpus"] = CA_UsableCpuCount();
    // Held against 1 s on 8 CPUs and 2 s on one, for 1,000 pages.
    state.counters["goal_ms"] =
        static_cast<double>(state.range(0)) * (CA_UsableCpuCount() >= 8 ? 1.0 : 2.0);
    state.counters["rss_growth_kib"] = static_cast<double>(grown);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_SearchCold)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SearchRepeated(benchmark::State& state) {
    Opened opened(bench_pages::SearchDocument(static_cast<int>(state.range(0))));
    if (!opened.document) return state.SkipWithError("cannot open the generated document");
    auto searcher = opened.Search();
    for (auto _ : state) {
        searcher->SearchInDoc(kKey, 0, -1, nullptr);
        benchmark::DoNotOptimize(searcher->GetSearchResults()->size());
    }
    state.counters["matches"] = static_cast<double>(searcher->GetSearchResults()->size());
}
BENCHMARK(BM_SearchRepeated)->Arg(1000)->Unit(benchmark::kMillisecond);

// Another key, plain or regular, on a searcher that has searched the whole document once:
// only the matching is left to do while the text it kept holds the document
// (KeptTextPageBytes); held against 100 ms for 1,000 pages.
void BM_SearchSecondKey(benchmark::State& state) {
    Opened opened(bench_pages::SearchDocument(static_cast<int>(state.range(0))));
    if (!opened.document) return state.SkipWithError("cannot open the generated document");
    auto searcher = opened.Search();
    const bool regular = state.range(1) != 0;
    bool first = true;
    for (auto _ : state) {
        // Two keys in turn, so that no result is ever cached from the last round.
        if (regular)
            searcher->RegularSearchInDoc(first ? u"SEARCH[A-Z]+" : u"S[A-Z]+KEY", 0, -1, nullptr);
        else
            searcher->SearchInDoc(first ? u"SEARCHKE" : u"EARCHKEY", 0, -1, nullptr);
        first = !first;
        benchmark::DoNotOptimize(searcher->GetSearchResults()->size());
    }
    state.counters["matches"] = static_cast<double>(searcher->GetSearchResults()->size());
    state.counters["cpus"] = CA_UsableCpuCount();
    state.counters["goal_ms"] = 100.0 * static_cast<double>(state.range(0)) / 1000.0;
    state.counters["kept_mib"] =
        static_cast<double>(CA_GetLimit(CA_Limit::KeptTextPageBytes) >> 20);
}
BENCHMARK(BM_SearchSecondKey)
    ->ArgNames({"pages", "regular"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
