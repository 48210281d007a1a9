/*
 * Keeps a mutex-guarded count of free threads and drawing workers, from which each encoder
 * borrows.
 */
#include "host/tool/thread_share.h"

#include <algorithm>

namespace quire_tool {

ThreadShare::ThreadShare(int threads, int workers)
    : free_(std::max(0, threads - workers)), drawing_(workers) {}

int ThreadShare::BeginEncoding() {
    std::lock_guard<std::mutex> lock(mutex_);
    --drawing_;
    // Eight threads, two workers: six are free, the first encoder borrows 6/2, the second 3/1.
    const int borrowed = free_ / (drawing_ + 1);
    free_ -= borrowed;
    return 1 + borrowed;
}

void ThreadShare::EndEncoding(int threads) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_ += threads - 1;
    ++drawing_;
}

void ThreadShare::Leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    --drawing_;
    ++free_;
}

}  // namespace quire_tool
