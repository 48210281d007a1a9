// Runs of the quire tool as whole processes, for the benchmarks of whole commands.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench_tool {

struct Process {
    double ms = -1;      // wall time; -1 when it failed
    double peakMiB = 0;  // its largest resident set
};

// One run of the tool, its output thrown away; failed unless it exits 0.
inline Process Spawn(std::vector<std::string> args) {
    args.insert(args.begin(), QUIRE_TOOL);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    Process run;
    const auto began = std::chrono::steady_clock::now();
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    rusage usage{};
    if (!spawned || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return run;
    run.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

// The run of median time among a few: one whole process is too short for one reading.
inline Process Median(const std::vector<std::string>& args, int runs) {
    std::vector<Process> all;
    for (int i = 0; i < runs; ++i) {
        all.push_back(Spawn(args));
        if (all.back().ms < 0) return all.back();
    }
    std::sort(all.begin(), all.end(),
              [](const Process& a, const Process& b) { return a.ms < b.ms; });
    return all[all.size() / 2];
}

}  // namespace bench_tool
