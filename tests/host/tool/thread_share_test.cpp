// The threads render's workers share with the encoders of their pages: a page encoded while
// others are drawn leaves them their share of the free threads, the last page gets all left,
// and together they never keep more threads at work than there are.
#include "host/tool/thread_share.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using quire_tool::ThreadShare;

TEST(ThreadShare, EncodersTakeAShareOfTheFreeThreads) {
    struct Case {
        const char* what;
        int threads, workers;
        int ended;     // workers that encoded a page and left before the one asking
        int expected;  // threads that encode the page of the one asking
    };
    const Case cases[] = {
        {"one worker takes them all", 6, 1, 0, 6},
        {"a worker per thread has only its own", 8, 8, 0, 1},
        {"five of fifteen keep the others a share", 15, 5, 0, 3},
        {"the last page gets all that are left", 15, 5, 4, 15},
        {"fewer free threads than drawing workers", 6, 4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThreadShare share(c.threads, c.workers);
        for (int i = 0; i < c.ended; ++i) {
            share.EndEncoding(share.BeginEncoding());
            share.Leave();
        }
        EXPECT_EQ(share.BeginEncoding(), c.expected);
    }
}

TEST(ThreadShare, BorrowedThreadsComeBack) {
    ThreadShare share(10, 2);
    const int first = share.BeginEncoding();  // the other worker still draws
    EXPECT_EQ(first, 5);
    share.EndEncoding(first);
    const int again = share.BeginEncoding();
    EXPECT_EQ(again, first);
    share.EndEncoding(again);
    share.Leave();
    EXPECT_EQ(share.BeginEncoding(), 10);
}

// Workers drawing and encoding at random moments: the threads at work, a worker's own while it
// draws and all an encoder holds, never outnumber those given.
TEST(ThreadShare, NeverMoreAtWorkThanGiven) {
    constexpr int kThreads = 12, kWorkers = 3, kPages = 2000;
    ThreadShare share(kThreads, kWorkers);
    std::atomic<int> atWork{kWorkers}, most{0}, next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            for (int page = next++; page < kPages; page = next++) {
                const int encoders = share.BeginEncoding();
                const int now = atWork += encoders - 1;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::yield();
                atWork -= encoders - 1;
                share.EndEncoding(encoders);
            }
            --atWork;
            share.Leave();
        });
    }
    for (std::thread& t : workers)
        t.join();
    EXPECT_LE(most.load(), kThreads);
    EXPECT_GT(most.load(), kWorkers);  // free threads did get borrowed
    EXPECT_EQ(atWork.load(), 0);
}

}  // namespace
