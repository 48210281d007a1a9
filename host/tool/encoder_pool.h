// The threads a render keeps at work at once: workers that each draw pages one after another,
// and the PNG bands of the pages drawn, which any thread not drawing takes, from any page. A
// worker done drawing a page works on that page's bands first, then on other pages', until its
// own page is encoded; the threads no worker holds (there were fewer pages than threads, or
// their worker ran out of pages) take bands as they come, oldest page first. So no thread waits
// idle while a page waits to be encoded, and no more threads are at work than given.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CA_PngBands;

namespace quire_tool {

class EncoderPool {
public:
    // threads at work at once, workers of them drawing from the start; the others start here,
    // off the caller's thread, and make ready to deflate at that level while the first pages
    // are drawn. The first of them runs `beside` (which must not throw) before that: work the
    // pages will need, done while they are drawn.
    EncoderPool(int threads, int workers, int level, std::function<void()> beside = {});
    // Waits for the threads started here; every worker must have left.
    ~EncoderPool();
    EncoderPool(const EncoderPool&) = delete;
    EncoderPool& operator=(const EncoderPool&) = delete;

    // A worker's page as PNG, with the help of the threads free. False, png empty, as
    // CA_EncodePngRows fails.
    bool Encode(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride,
                std::vector<uint8_t>& png);
    // A worker with no page left: it takes the other pages' bands until every worker has left.
    void Leave();

private:
    struct Image;
    // Takes bands until own is encoded, or for a thread without a page of its own, until no
    // worker draws and no band is left.
    void Work(Image* own);

    const int threads_;
    const int level_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Image*> images_;  // with bands still to take, oldest first
    int drawing_;                 // workers that have not left
    // The first thread without a worker, which starts the others (helpers_, its own until it
    // is joined).
    std::thread starter_;
    std::vector<std::thread> helpers_;
};

}  // namespace quire_tool
