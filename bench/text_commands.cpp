// `quire text` and `quire search` as a user runs them, over the generated documents of 1,000
// and 10,000 pages of about 2,000 characters (bench/textpage_pages.h): the whole command's
// time and peak memory, each beside what it is held against in the same run. Time: 1 s for
// 1,000 pages on 8 CPUs (2 s for search on one), with `quire version` as the start floor.
// Memory: a command's peak at 10,000 pages against its peak at 1,000 (not to grow with the
// page count). Run under taskset to choose the CPUs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench/textpage_pages.h"
#include "bench/tool_process.h"
#include "platform/base/ca_cpus.h"

namespace {

using bench_tool::RunTool;

double StartFloorMs() {
    static const double floor = [] {
        double best = 1e9;
        for (int i = 0; i < 5; ++i)
            best = std::min(best, RunTool({"version"}).ms);
        return best;
    }();
    return floor;
}

// The peak of the command at 1,000 pages, measured once per command.
long PeakAtThousand(const std::vector<std::string>& command) {
    static std::map<std::vector<std::string>, long> peaks;
    auto [it, added] = peaks.try_emplace(command, 0);
    if (added) {
        std::vector<std::string> args = command;
        args.insert(args.begin() + 1, bench_pages::SearchDocument(1000));
        it->second = RunTool(args).peakKiB;
    }
    return it->second;
}

void Measure(benchmark::State& state, std::vector<std::string> command) {
    const int pages = static_cast<int>(state.range(0));
    const std::string path = bench_pages::SearchDocument(pages);
    if (path.empty()) return state.SkipWithError("cannot write the generated document");
    std::vector<std::string> args = command;
    args.insert(args.begin() + 1, path);
    long peak = 0;
    for (auto _ : state) {
        const bench_tool::Run run = RunTool(args);
        if (!run.ok) return state.SkipWithError("the command failed");
        state.SetIterationTime(run.ms / 1000);
        peak = std::max(peak, run.peakKiB);
    }
    const int cpus = CA_UsableCpuCount();
    state.counters["cpus"] = cpus;
    state.counters["start_floor_ms"] = StartFloorMs();
    state.counters["peak_rss_kib"] = static_cast<double>(peak);
    state.counters["peak_rss_kib_1000_pages"] = static_cast<double>(PeakAtThousand(command));
    // Search is held against 2 s on fewer than 8 CPUs; text has its goal on 8 only.
    const bool slower = command.front() == "search" && cpus < 8;
    state.counters["goal_ms"] = static_cast<double>(pages) * (slower ? 2.0 : 1.0);
}

void BM_QuireText(benchmark::State& state) {
    Measure(state, {"text"});
}
BENCHMARK(BM_QuireText)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_QuireSearch(benchmark::State& state) {
    Measure(state, {"search", "SEARCHKEY"});
}
BENCHMARK(BM_QuireSearch)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
