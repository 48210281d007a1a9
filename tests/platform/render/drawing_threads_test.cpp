// Helper threads for drawing: never more at once than the host allows less the drawing
// thread, none with one thread allowed, and every claim given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/base/ca_cpus.h"
#include "platform/render/drawing_threads.h"

namespace {

// Sets the process-wide cap on drawing threads, takes helpers through a claim, a shared run or
// work ahead, and compares the counts with CA_DrawingThreads() - 1, as the calling thread fills
// one of the allowed places. Claiming 1 << 20 helpers tells how many are free, because a claim is
// cut down to what is left. The cap outlives a test, so TearDown puts it back to 0, which allows
// every usable CPU. Claims are given back when their objects go, so the inner blocks decide what
// later counts see.
class DrawingThreads : public testing::Test {
protected:
    void TearDown() override { CA_SetDrawingThreads(0); }
};

TEST_F(DrawingThreads, ClaimsStayWithinWhatTheHostAllows) {
    const int usable = CA_UsableCpuCount();
    struct Case {
        int set;
        int threads;  // what the cap then is
    };
    // On 8 usable CPUs the caps come out as 1, 2, 4, 8, 8 and 8: a larger value is cut to the CPU
    // count, and zero or less means that count.
    const Case cases[] = {{1, 1},
                          {2, std::min(2, usable)},
                          {4, std::min(4, usable)},
                          {1 << 20, usable},
                          {0, usable},
                          {-3, usable}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        CA_SetDrawingThreads(c.set);
        EXPECT_EQ(CA_DrawingThreads(), c.threads);
        {
            CA_HelperClaim first(1);
            CA_HelperClaim rest(1 << 20);
            EXPECT_EQ(first.Count() + rest.Count(), c.threads - 1);
            // With a cap of 4, first took 1 and rest the 2 left, so this claim gets zero instead
            // of waiting for one.
            CA_HelperClaim none(1);
            EXPECT_EQ(none.Count(), 0);
        }
        // Given back: the next claim finds them free again.
        CA_HelperClaim again(1 << 20);
        EXPECT_EQ(again.Count(), c.threads - 1);
    }
}

TEST_F(DrawingThreads, WorkRunsWhereItIsAllowedToAndAllOfItIsDone) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        CA_SetDrawingThreads(threads);
        std::mutex mutex;
        std::set<std::thread::id> ran;
        std::atomic<int> next{0}, done{0};
        const int helpers = CA_RunOnHelpers(8, [&] {
            {
                std::lock_guard lock(mutex);
                ran.insert(std::this_thread::get_id());
            }
            // The runs share one counter, so each index below 400 is taken by exactly one of them,
            // and a run stops at its first index past the end.
            for (int i = next++; i < 400; i = next++)
                ++done;
        });
        EXPECT_EQ(done, 400);
        EXPECT_EQ(helpers, CA_DrawingThreads() - 1);
        EXPECT_TRUE(ran.count(std::this_thread::get_id()));
        EXPECT_LE(static_cast<int>(ran.size()), CA_DrawingThreads());
        if (threads == 1) {
            EXPECT_EQ(ran.size(), 1u);
        }
        CA_HelperClaim all(1 << 20);
        EXPECT_EQ(all.Count(), CA_DrawingThreads() - 1) << "a claim was not given back";
    }
}

TEST_F(DrawingThreads, WhatTheCallersRunThrowsLeavesNoHelperBehind) {
    CA_SetDrawingThreads(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> helperRuns{0};
    EXPECT_THROW(CA_RunOnHelpers(3,
                                 [&] {
                                     // Caller and helpers both throw, and an exception that left a
                                     // thread's function uncaught would end the process, so the
                                     // helpers' ones have to be held back.
                                     if (std::this_thread::get_id() == caller)
                                         throw std::runtime_error("caller");
                                     ++helperRuns;
                                     throw std::runtime_error("helper");
                                 }),
                 std::runtime_error);
    // Every helper was joined before the throw went on.
    EXPECT_EQ(helperRuns, CA_DrawingThreads() - 1);
}

TEST_F(DrawingThreads, WorkAheadRunsOnlyOnAFreeHelper) {
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        CA_SetDrawingThreads(threads);
        const bool helperFree = CA_DrawingThreads() > 1;
        std::atomic<bool> ran{false};
        std::thread::id where;
        std::promise<void> go;
        std::shared_future<void> released = go.get_future().share();
        {
            // The work waits on its own copy of released until go is set, so the helper is still
            // busy while the claim below is tried.
            CA_WorkAhead ahead([&, released] {
                released.wait();
                where = std::this_thread::get_id();
                ran = true;
            });
            EXPECT_EQ(ahead.Started(), helperFree);
            if (helperFree) {
                EXPECT_EQ(CA_HelperClaim(1).Count(), 0) << "its helper is held";
            }
            // Has to come before Wait(), which would otherwise wait for work that is itself
            // waiting for go.
            go.set_value();
            ahead.Wait();
            // Without a free helper the work is not run at all, not even by the caller in Wait().
            EXPECT_EQ(ran, helperFree);
            if (helperFree) {
                EXPECT_NE(where, std::this_thread::get_id());
            }
        }
        EXPECT_EQ(CA_HelperClaim(1 << 20).Count(), CA_DrawingThreads() - 1);
    }
}

TEST_F(DrawingThreads, WorkAheadOnSeveralHelpersRunsOnAllTheFreeOnesAtOnce) {
    if (CA_UsableCpuCount() < 4) GTEST_SKIP() << "fewer than four CPUs to run on";
    // Of the 3 helpers a cap of 4 gives, runs is the smaller of asked and 3 - held: one held
    // leaves 2 for the 3 asked.
    const struct {
        const char* what;
        int held;  // helpers another claim holds meanwhile
        int asked;
        int runs;
    } cases[] = {
        {"all free", 0, 3, 3},
        {"one held elsewhere", 1, 3, 2},
        {"none free", 3, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CA_SetDrawingThreads(4);
        CA_HelperClaim other(c.held);
        ASSERT_EQ(other.Count(), c.held);
        std::mutex mutex;
        std::set<std::thread::id> where;
        std::atomic<int> running{0};
        std::atomic<bool> met{false};
        {
            CA_WorkAhead ahead(
                [&] {
                    {
                        std::lock_guard lock(mutex);
                        where.insert(std::this_thread::get_id());
                    }
                    // Every run waits until all of them run: they are at work at once.
                    ++running;
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    // If fewer runs start than expected, running never reaches c.runs; the time
                    // limit then ends the wait with met still false instead of hanging the test.
                    while (running < c.runs && std::chrono::steady_clock::now() < until)
                        std::this_thread::yield();
                    if (running >= c.runs) met = true;
                },
                c.asked);
            EXPECT_EQ(ahead.Started(), c.runs > 0);
            ahead.Wait();
        }
        EXPECT_EQ(static_cast<int>(where.size()), c.runs);
        EXPECT_EQ(where.count(std::this_thread::get_id()), 0u);
        EXPECT_EQ(met.load(), c.runs > 0);
        // Every claim is given back once the work is over.
        EXPECT_EQ(CA_HelperClaim(1 << 20).Count(), 3 - c.held);
    }
}

}  // namespace
