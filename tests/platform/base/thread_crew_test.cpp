// A crew runs every share of its work once, threads started ahead warm up before they work,
// and a crew that goes without work, or with less than it has threads for, runs nothing more.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/base/ca_thread_tree.h"

namespace {

thread_local bool warmed = false;

void Warm() {
    warmed = true;
}

// How often each share ran, and whether each share on a thread of the crew found it warm.
struct Shares {
    explicit Shares(size_t count) : runs(count), cold(0) {}
    std::vector<std::atomic<int>> runs;
    std::atomic<int> cold;
};

TEST(ThreadCrew, RunsEachShareOnceWarmWhereverTheThreadsStood) {
    struct Case {
        size_t crew;
        size_t shares;
        int wait_ms;    // between the start and the work: threads ready, or some not yet begun
        int roused_ms;  // -1: not roused; else roused this long before the work (awake, or
                        // asleep again after a long wait)
    };
    const Case cases[] = {{1, 1, 0, -1},  {2, 2, 0, -1},  {7, 7, 0, 0},   {15, 15, 5, -1},
                          {15, 15, 5, 1}, {15, 15, 0, 8}, {15, 4, 5, -1}, {15, 4, 5, 0},
                          {15, 1, 0, -1}, {4, 15, 0, -1}, {4, 9, 5, 1},   {31, 31, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.crew) + " threads, " + std::to_string(c.shares) +
                     " shares, " + std::to_string(c.wait_ms) + " ms, roused " +
                     std::to_string(c.roused_ms));
        for (int round = 0; round < 20; ++round) {
            Shares shares(std::max(c.crew, c.shares));
            const pthread_t caller = pthread_self();
            CA_ThreadCrew crew(c.crew, &Warm);
            EXPECT_EQ(crew.Size(), c.crew);
            if (c.wait_ms) std::this_thread::sleep_for(std::chrono::milliseconds(c.wait_ms));
            if (c.roused_ms >= 0) {
                crew.Rouse();
                std::this_thread::sleep_for(std::chrono::milliseconds(c.roused_ms));
            }
            EXPECT_FALSE(crew.Spent());
            crew.Run(c.shares, [&](size_t t) {
                ++shares.runs[t];
                if (t > 0 && (pthread_equal(pthread_self(), caller) || !warmed)) ++shares.cold;
                if (t == 0 && !pthread_equal(pthread_self(), caller)) ++shares.cold;
                // Time for the ready threads to come to their shares.
                if (t == 0 && (c.wait_ms || c.roused_ms > 0))
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            });
            EXPECT_TRUE(crew.Spent());
            // No share past those asked for, nor past the crew's threads (the caller's work
            // spreads itself over whoever comes).
            for (size_t t = 0; t < shares.runs.size(); ++t)
                ASSERT_LE(shares.runs[t].load(), t < std::min(c.crew, c.shares) ? 1 : 0)
                    << "share " << t;
            EXPECT_EQ(shares.runs[0].load(), 1);
            EXPECT_EQ(shares.cold.load(), 0);
        }
    }
}

TEST(ThreadCrew, SharesThatBeganAreDoneWhenRunReturns) {
    // Work that spreads itself over whoever comes, as the heads do: whatever joined is finished
    // by the time Run returns, and every piece is taken once.
    for (int round = 0; round < 50; ++round) {
        constexpr size_t kPieces = 4000;
        std::vector<std::atomic<int>> taken(kPieces);
        std::atomic<size_t> next{0};
        std::atomic<int> inside{0};
        CA_ThreadCrew crew(15, round % 2 ? &Warm : nullptr);
        crew.Run(15, [&](size_t) {
            ++inside;
            for (size_t p = next++; p < kPieces; p = next++)
                ++taken[p];
            --inside;
        });
        EXPECT_EQ(inside.load(), 0);
        for (size_t p = 0; p < kPieces; ++p)
            ASSERT_EQ(taken[p].load(), 1) << "piece " << p;
    }
}

TEST(ThreadCrew, CrewThatGoesWithoutWorkLeavesAtOnce) {
    // Its threads, begun or not, ready or warming, are closed, not waited for; they are
    // joined by a later crew, or at the latest when the process ends.
    for (int round = 0; round < 20; ++round) {
        CA_ThreadCrew crew(15, &Warm);
        if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (round % 4 >= 2) crew.Rouse();
    }
    CA_JoinClosedThreadsDone();
}

TEST(ThreadCrew, SecondRunAndThrowingCallerShareRunEachShareAtMostOnce) {
    CA_ThreadCrew crew(6, &Warm);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::vector<std::atomic<int>> runs(6);
        crew.Run(6, [&](size_t t) { ++runs[t]; });
        EXPECT_EQ(runs[0].load(), 1);
        for (size_t t = 1; t < runs.size(); ++t)
            EXPECT_LE(runs[t].load(), 1) << "share " << t;
    }
    std::vector<std::atomic<int>> runs(6);
    CA_ThreadCrew throwing(6);
    EXPECT_THROW(throwing.Run(6,
                              [&](size_t t) {
                                  ++runs[t];
                                  if (t == 0) throw std::runtime_error("caller's share");
                              }),
                 std::runtime_error);
    for (size_t t = 0; t < runs.size(); ++t)
        EXPECT_LE(runs[t].load(), 1) << "share " << t;
}

}  // namespace
