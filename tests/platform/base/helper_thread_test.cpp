// A helper thread runs its work off its starter's CPU where the process may use others (and
// off the CPU of the thread it helps, when told), and is joined like any thread.
#include "platform/base/ca_helper_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The process's CPUs for the scope of a test, restored after.
class ProcessCpus {
public:
    ProcessCpus() { sched_getaffinity(getpid(), sizeof saved_, &saved_); }
    ~ProcessCpus() { sched_setaffinity(getpid(), sizeof saved_, &saved_); }
    const cpu_set_t& Saved() const { return saved_; }
    bool Set(const std::vector<int>& cpus) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu : cpus)
            CPU_SET(cpu, &set);
        return sched_setaffinity(getpid(), sizeof set, &set) == 0;
    }

private:
    cpu_set_t saved_;
};

// The CPUs the thread calling it may run on.
std::vector<int> OwnCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

TEST(HelperThread, RunsOffItsStartersCpuWhereThereAreOthers) {
    ProcessCpus cpus;
    std::vector<int> usable;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &cpus.Saved())) usable.push_back(cpu);
    if (usable.size() < 3) GTEST_SKIP() << "fewer than three CPUs to run on";
    // keptOff: the CPU of a thread helped besides the starter's, -1 for none.
    const struct {
        const char* what;
        std::vector<int> process;
        int keptOff;
    } cases[] = {
        {"two CPUs", {usable[0], usable[1]}, -1},
        {"three CPUs", {usable[0], usable[1], usable[2]}, -1},
        {"one CPU", {usable[1]}, -1},
        {"three CPUs, one more kept off", {usable[0], usable[1], usable[2]}, usable[0]},
        {"two CPUs, the other kept off too", {usable[0], usable[1]}, usable[0]},
        {"kept off a CPU the process lacks", {usable[1], usable[2]}, usable[0]},
        {"kept off the starter's own", {usable[0], usable[1], usable[2]}, usable[2]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(cpus.Set(c.process));
        // The starter is held to one CPU of the process's, so that it cannot move while it
        // starts the helper.
        const int starter = c.process.back();
        std::vector<int> helper, starter_after;
        std::thread([&] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(starter, &one);
            ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
            ASSERT_EQ(sched_getcpu(), starter);
            const auto work = [&] { helper = OwnCpus(); };
            if (c.keptOff < 0)
                CA_HelperThread(work).join();
            else
                CA_HelperThread(CA_HelperThread::KeepOff{c.keptOff}, work).join();
            starter_after = OwnCpus();
        }).join();
        // Off the starter's CPU where there is another, then off the one kept off where that
        // leaves another still.
        std::vector<int> expected;
        for (int cpu : c.process)
            if (cpu != starter || c.process.size() == 1) expected.push_back(cpu);
        if (expected.size() > 1 && c.keptOff != starter) std::erase(expected, c.keptOff);
        EXPECT_EQ(helper, expected);
        EXPECT_EQ(starter_after, std::vector<int>{starter});
        // The process keeps the CPUs it had.
        EXPECT_EQ(OwnCpus(), c.process);
    }
}

TEST(HelperThread, RunsMoveOnlyWorkAndJoinsAsAThreadDoes) {
    std::atomic<int> runs{0};
    auto owned = std::make_unique<int>(7);
    {
        std::vector<CA_HelperThread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&runs] { ++runs; });
        threads.emplace_back([&runs, owned = std::move(owned)] { runs += *owned; });
        for (CA_HelperThread& t : threads)
            EXPECT_TRUE(t.joinable());
        threads.front().join();
        EXPECT_FALSE(threads.front().joinable());
        // The others are joined as they go.
    }
    EXPECT_EQ(runs, 11);

    CA_HelperThread moved([&runs] { ++runs; });
    CA_HelperThread into(std::move(moved));
    EXPECT_FALSE(moved.joinable());
    EXPECT_TRUE(into.joinable());
    into = CA_HelperThread();
    EXPECT_FALSE(into.joinable());
    EXPECT_EQ(runs, 12);
    EXPECT_THROW(into.join(), std::system_error);
}

}  // namespace
