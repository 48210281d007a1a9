// Whole quire commands as a user meets them, each a fresh process: start-up (quire version)
// and info over the generated documents of 1,000 and 10,000 pages. Each prints the floor it
// is held against: start-up for version, start-up plus 2 ms (1,000 pages) or 15 ms (10,000)
// for info. Run pinned to a few cores (taskset) and note the machine's load beside them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/textpage_pages.h"

extern char** environ;

namespace {

// Runs the tool with its output thrown away; the wall time in milliseconds, or -1.
double RunTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string tool = QUIRE_TOOL;
    argv.push_back(tool.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The median of a few runs of a command: one whole process is too short for one reading.
double MedianRun(const std::vector<std::string>& args, int runs = 21) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double t = RunTool(args);
        if (t < 0) return -1;
        times.push_back(t);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[static_cast<size_t>(runs / 2)];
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
