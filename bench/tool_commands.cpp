// Whole quire commands as a user meets them, each a fresh process: start-up (quire version)
// and info over the generated documents of 1,000 and 10,000 pages. Each prints the floor it
// is held against, timed in the same run: for version, a program that does nothing linked to
// the libraries the tool maps (bench_start_floor; goal within 1.3 times it), for info, start-up
// plus 2 ms (1,000 pages) or 15 ms (10,000). Run pinned to a few cores (taskset) and note the
// machine's load beside them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/textpage_pages.h"

extern char** environ;

namespace {

// Runs a program with its output thrown away (standard error to err_path when one is
// given, with the extra environment); the wall time in milliseconds, or -1.
double Run(const std::string& program, const std::vector<std::string>& args,
           const std::string& err_path = "/dev/null", const std::vector<std::string>& env = {}) {
    std::vector<std::string> copies = {program};
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_copies = env;
    std::vector<char*> envp;
    for (std::string& e : env_copies)
        envp.push_back(e.data());
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The median of a few runs of a command: one whole process is too short for one reading.
double MedianRun(const std::string& program, const std::vector<std::string>& args, int runs = 21) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double t = Run(program, args);
        if (t < 0) return -1;
        times.push_back(t);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[static_cast<size_t>(runs / 2)];
}

// The names of the shared objects a run maps, as the dynamic loader reports them.
std::set<std::string> MappedLibraries(const std::string& program,
                                      const std::vector<std::string>& args) {
    const std::string log =
        (std::filesystem::temp_directory_path() / ("tool_commands_ld_" + std::to_string(getpid())))
            .string();
    std::set<std::string> names;
    if (Run(program, args, log, {"LD_DEBUG=files"}) >= 0) {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find("file=");
            const size_t end = line.find(" [0];  generating link map");
            if (at != std::string::npos && end != std::string::npos && end > at + 5)
                names.insert(std::filesystem::path(line.substr(at + 5, end - at - 5)).filename());
        }
    }
    std::filesystem::remove(log);
    return names;
}

double StartMs() {
    static const double start = MedianRun(QUIRE_TOOL, {"version"});
    return start;
}

void BM_Version(benchmark::State& state) {
    const std::set<std::string> tool = MappedLibraries(QUIRE_TOOL, {"version"});
    const std::set<std::string> floor = MappedLibraries(QUIRE_START_FLOOR, {});
    if (tool.empty() || tool != floor)
        return state.SkipWithError("the start floor does not map what quire version maps");
    double ms = 0, floor_ms = 0;
    for (auto _ : state) {
        ms = MedianRun(QUIRE_TOOL, {"version"});
        floor_ms = MedianRun(QUIRE_START_FLOOR, {});
    }
    if (ms < 0 || floor_ms < 0) return state.SkipWithError("quire version failed");
    state.counters["ms"] = ms;
    state.counters["floor_ms"] = floor_ms;
    state.counters["goal_ms"] = floor_ms * 1.3;
    state.counters["libraries"] = static_cast<double>(tool.size());
}
BENCHMARK(BM_Version)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Info(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const std::string path = bench_pages::SearchDocument(pages);
    if (path.empty()) return state.SkipWithError("cannot write the generated document");
    const double start = StartMs();
    double ms = 0;
    for (auto _ : state)
        ms = MedianRun(QUIRE_TOOL, {"info", path}, 11);
    if (ms < 0 || start < 0) return state.SkipWithError("quire info failed");
    state.counters["ms"] = ms;
    state.counters["start_ms"] = start;
    state.counters["goal_ms"] = start + (pages <= 1000 ? 2.0 : 15.0);
}
BENCHMARK(BM_Info)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
