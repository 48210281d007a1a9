// The threads a command keeps at work at once, shared by workers that each draw pages one after
// another and by the encoders of the pages they drew. A worker holds one thread from its start
// to its end; when it encodes a page, it borrows on top of its own a share of the threads no
// one holds (those of workers that have ended, or that there were no pages for). Each worker
// still drawing is kept an equal share of what is free, so the page drawn last, on which the
// whole command waits, is encoded by every thread left.
#pragma once

#include <mutex>

namespace quire_tool {

class ThreadShare {
public:
    // threads at work at once, workers of them drawing from the start.
    ThreadShare(int threads, int workers);
    ThreadShare(const ThreadShare&) = delete;
    ThreadShare& operator=(const ThreadShare&) = delete;

    // A worker done drawing a page: the threads, its own among them, that encode it.
    int BeginEncoding();
    // The page is encoded: the borrowed threads go back, and the worker draws again.
    void EndEncoding(int threads);
    // A worker with no page left gives its thread to the others' encoders.
    void Leave();

private:
    std::mutex mutex_;
    int free_;
    int drawing_;
};

}  // namespace quire_tool
