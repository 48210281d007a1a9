// The threads render shares between drawing and encoding: pages encoded at once by workers and
// the threads no worker holds, whole or in bands, each come out as their own pixels; one thread
// alone writes what the whole-image writer does; and however the workers come and go, every one
// of them and every helper gets to the end.
#include "host/tool/encoder_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_png_fast.h"

namespace {

using quire_tool::EncoderPool;

struct Page {
    int32_t width, height;
    std::vector<uint8_t> pixels;
};

// A page of its own look: grey steps of an offset of its own, some past 256 colours.
Page MakePage(int n) {
    Page page{400 + 37 * (n % 5), 300 + 101 * (n % 7), {}};
    page.pixels.resize(size_t(page.width) * page.height * 3);
    const int colours = n % 3 == 0 ? 1000 : 3 + n % 4;
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x) {
            const int v = (x / 3 + y + n) % colours;
            uint8_t* p = &page.pixels[(size_t(y) * page.width + x) * 3];
            p[0] = static_cast<uint8_t>(v + n);
            p[1] = static_cast<uint8_t>(v >> 2);
            p[2] = static_cast<uint8_t>(v >> 4);
        }
    return page;
}

// The file's pixels, as RGB rows; empty when it does not decode.
std::vector<uint8_t> Decoded(const std::vector<uint8_t>& png) {
    std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(png.data(), png.size());
    if (!dib) return {};
    std::vector<uint8_t> rgb;
    for (int y = 0; y < dib->GetHeight(); ++y)
        for (int x = 0; x < dib->GetWidth(); ++x) {
            const uint32_t argb = dib->GetPixel(x, y);
            rgb.insert(rgb.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)});
        }
    return rgb;
}

TEST(EncoderPool, PagesEncodedTogetherComeOutAsTheirOwn) {
    struct Case {
        const char* what;
        int threads, workers, pages;
    };
    const Case cases[] = {
        {"one worker, the rest helping", 6, 1, 4},
        {"a worker per thread", 4, 4, 12},
        {"workers running out of pages at different times", 9, 5, 23},
    };
    std::vector<Page> pages;
    for (int n = 0; n < 23; ++n)
        pages.push_back(MakePage(n));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint8_t>> written(static_cast<size_t>(c.pages));
        std::atomic<int> next{0};
        // Work given to do beside the drawing runs once, on a thread of the pool's own.
        std::atomic<int> besides{0};
        std::atomic<bool> besideOnCaller{false};
        const std::thread::id caller = std::this_thread::get_id();
        {
            EncoderPool pool(c.threads, c.workers, 1, [&] {
                ++besides;
                if (std::this_thread::get_id() == caller) besideOnCaller = true;
            });
            std::vector<std::thread> workers;
            for (int w = 0; w < c.workers; ++w)
                workers.emplace_back([&] {
                    for (int n = next++; n < c.pages; n = next++) {
                        const Page& page = pages[static_cast<size_t>(n)];
                        EXPECT_TRUE(pool.Encode(page.pixels.data(), page.width, page.height,
                                                int64_t{page.width} * 3,
                                                written[static_cast<size_t>(n)]));
                    }
                    pool.Leave();
                });
            for (std::thread& t : workers)
                t.join();
        }
        EXPECT_EQ(besides, c.threads > c.workers ? 1 : 0);
        EXPECT_FALSE(besideOnCaller);
        for (int n = 0; n < c.pages; ++n)
            EXPECT_EQ(Decoded(written[static_cast<size_t>(n)]),
                      pages[static_cast<size_t>(n)].pixels)
                << "page " << n;
    }
}

TEST(EncoderPool, OneThreadWritesTheWholeImageAndARefusedPageFails) {
    const Page page = MakePage(4);
    std::vector<uint8_t> whole, pooled, refused{1};
    ASSERT_TRUE(CA_EncodePngRows(page.pixels.data(), page.width, page.height,
                                 int64_t{page.width} * 3, 3, 1, whole, 1));
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        EncoderPool pool(threads, 1, 1);
        EXPECT_TRUE(pool.Encode(page.pixels.data(), page.width, page.height,
                                int64_t{page.width} * 3, pooled));
        if (threads == 1) EXPECT_EQ(pooled, whole);
        EXPECT_FALSE(pool.Encode(page.pixels.data(), page.width, page.height, 2, refused));
        EXPECT_TRUE(refused.empty());
        pool.Leave();
    }
}

}  // namespace
