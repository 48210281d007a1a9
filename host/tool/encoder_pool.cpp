#include "host/tool/encoder_pool.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "quire/quire.h"

namespace quire_tool {

namespace {

// How long a thread waits on its CPU for steps about to be ready, before it sleeps: longer
// than a band takes to deflate.
constexpr std::chrono::milliseconds kSpinFor{3};

}  // namespace

struct EncoderPool::Image {
    CA_PngBands* bands;
    int visiting = 0;  // threads between picking it and being done with their step
};

EncoderPool::EncoderPool(int threads, int workers, int level, std::function<void()> beside)
    : threads_(std::max(1, threads)), level_(level), drawing_(workers) {
    const int helpers = threads_ - workers;
    if (helpers <= 0) return;
    // Starting a thread costs the starter a clone and more under load: the first helper starts
    // the others, so that the caller goes on to its first page at once.
    const auto help = [this] {
        CA_PngBands::PrepareThread(level_);
        Work(nullptr);
    };
    try {
        starter_ = std::thread([this, helpers, help, beside = std::move(beside)] {
            for (int i = 1; i < helpers; ++i) {
                try {
                    helpers_.emplace_back(help);
                } catch (const std::system_error&) {
                    break;  // fewer threads take the bands
                }
            }
            if (beside) beside();
            help();
        });
    } catch (const std::system_error&) {
        // The workers encode on their own.
    }
}

EncoderPool::~EncoderPool() {
    if (starter_.joinable()) starter_.join();
    for (std::thread& t : helpers_)
        t.join();
}

bool EncoderPool::Encode(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride,
                         std::vector<uint8_t>& png) {
    bool alone = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        alone = drawing_ == threads_;
    }
    // While every thread draws pages of its own, none would take a band: the whole image at
    // once costs less. The writer keeps buffers as large as the page for each thread that calls
    // it, until the thread ends, so a thread of its own writes it and takes them along.
    if (alone) {
        bool ok = false;
        // Nothing thrown may leave the writer's thread; out of memory is a page not encoded.
        const auto whole = [&] {
            try {
                ok = CA_EncodePngRows(pixels, width, height, stride, 3, level_, png, 1);
            } catch (const std::bad_alloc&) {
                png.clear();
            }
        };
        try {
            std::thread(whole).join();
        } catch (const std::system_error&) {
            whole();
        }
        return ok;
    }
    CA_PngBands bands(pixels, width, height, stride, 3, level_,
                      CA_PngBands::BandsFor(width, height));
    Image image{&bands};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        images_.push_back(&image);
    }
    changed_.notify_all();
    Work(&image);
    return bands.Finish(png);
}

void EncoderPool::Leave() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --drawing_;
    }
    changed_.notify_all();
    Work(nullptr);
}

void EncoderPool::Work(Image* own) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<std::chrono::steady_clock::time_point> spinUntil;
    for (;;) {
        if (own ? own->visiting == 0 && own->bands->Done() : drawing_ == 0 && images_.empty())
            break;
        Image* next = own && own->bands->Ready() ? own : nullptr;
        for (size_t i = 0; !next && i < images_.size(); ++i)
            if (images_[i]->bands->Ready()) next = images_[i];
        if (!next) {
            // Steps that are not ready yet soon will be: the colours being found, which every
            // deflate waits for, or the last bands of a thread's own page. A thread that slept
            // meanwhile gives up its CPU, and on a busy machine it wakes long after the bands
            // it could have taken; it waits on its CPU instead, a while at most.
            if (own || !images_.empty()) {
                const auto now = std::chrono::steady_clock::now();
                if (!spinUntil) spinUntil = now + kSpinFor;
                if (now < *spinUntil) {
                    lock.unlock();
                    std::this_thread::yield();
                    lock.lock();
                    continue;
                }
            }
            changed_.wait(lock);
            spinUntil.reset();
            continue;
        }
        spinUntil.reset();
        ++next->visiting;
        lock.unlock();
        next->bands->Work();
        lock.lock();
        --next->visiting;
        if (next->bands->Taken())
            images_.erase(std::remove(images_.begin(), images_.end(), next), images_.end());
        changed_.notify_all();
    }
    if (own) images_.erase(std::remove(images_.begin(), images_.end(), own), images_.end());
}

}  // namespace quire_tool
