// Whole quire commands as a user meets them, each a fresh process: start-up (quire version)
// and info over the generated documents of 1,000 and 10,000 pages. Each prints the floor it
// is held against: start-up for version, start-up plus 2 ms (1,000 pages) or 15 ms (10,000)
// for info. Run pinned to a few cores (taskset) and note the machine's load beside them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/textpage_pages.h"
#include "bench/tool_process.h"

namespace {

// The median wall time of a few runs of a command, in milliseconds; -1 when one failed.
double MedianRun(const std::vector<std::string>& args, int runs = 21) {
    const bench_tool::Run run = bench_tool::MedianRun(args, runs);
    return run.ok ? run.ms : -1;
}

double StartMs() {
    static const double start = MedianRun({"version"});
    return start;
}

void BM_Version(benchmark::State& state) {
    double ms = 0;
    for (auto _ : state)
        ms = MedianRun({"version"});
    if (ms < 0) return state.SkipWithError("quire version failed");
    state.counters["ms"] = ms;
}
BENCHMARK(BM_Version)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Info(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const std::string path = bench_pages::SearchDocument(pages);
    if (path.empty()) return state.SkipWithError("cannot write the generated document");
    const double start = StartMs();
    double ms = 0;
    for (auto _ : state)
        ms = MedianRun({"info", path}, 11);
    if (ms < 0 || start < 0) return state.SkipWithError("quire info failed");
    state.counters["ms"] = ms;
    state.counters["start_ms"] = start;
    state.counters["floor_ms"] = start + (pages <= 1000 ? 2.0 : 15.0);
}
BENCHMARK(BM_Info)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
