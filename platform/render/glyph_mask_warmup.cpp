#include "platform/render/glyph_mask_warmup.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <tuple>

#include "platform/base/ca_cpus.h"
#include "platform/render/render_drawer.h"
#include "platform/render/render_resources.h"

namespace {

// Fewer masks than this per thread are made sooner by the drawing itself than by a thread
// started for them.
constexpr size_t kMasksPerThread = 16;

// Threads making masks now, in every warmup of the process: pages drawn side by side share
// the CPUs rather than each starting a thread per CPU.
std::atomic<int> g_helpers{0};

auto Fields(const CA_GlyphMaskRequest& r) {
    return std::tie(r.font, r.glyph, r.weight, r.italic, r.linear[0], r.linear[1], r.linear[2],
                    r.linear[3], r.phaseX, r.phaseY);
}

}  // namespace

CA_GlyphMaskWarmup::CA_GlyphMaskWarmup(COFD_Document* document, uint32_t switches)
    : document_(document), switches_(switches) {}

CA_GlyphMaskWarmup::~CA_GlyphMaskWarmup() = default;

void CA_GlyphMaskWarmup::Add(const COFD_PageBlock* block, const CCA_Matrix& toDevice) {
    if (!block) return;
    CA_PageDrawer drawer(nullptr, document_, nullptr, switches_);
    drawer.CollectMasks(block, toDevice, requests_);
}

bool CA_GlyphMaskWarmup::Run() {
    CA_RenderResources* resources = CA_RenderResources::For(document_);
    std::sort(requests_.begin(), requests_.end(),
              [](const auto& a, const auto& b) { return Fields(a) < Fields(b); });
    requests_.erase(
        std::unique(requests_.begin(), requests_.end(),
                    [](const auto& a, const auto& b) { return Fields(a) == Fields(b); }),
        requests_.end());
    // Outlines are read here, on the document's thread: faces read one glyph at a time.
    std::vector<CA_GlyphMaskJob> jobs;
    for (const CA_GlyphMaskRequest& r : requests_) {
        if (auto job = resources->PrepareGlyphMask(r.font, r.glyph, r.weight, r.italic, r.linear,
                                                   r.phaseX, r.phaseY))
            jobs.push_back(*job);
    }
    requests_.clear();
    const int wanted = static_cast<int>(
        std::min<size_t>(static_cast<size_t>(CA_UsableCpuCount()), jobs.size() / kMasksPerThread));
    if (wanted < 2) return false;
    // The calling thread makes masks too; helpers only as far as CPUs are free of them.
    int helpers = 0;
    // Room for every helper first: nothing may throw once one of them runs.
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(wanted - 1));
    int busy = g_helpers.load();
    do {
        helpers = std::min(wanted - 1, CA_UsableCpuCount() - 1 - busy);
    } while (helpers > 0 && !g_helpers.compare_exchange_weak(busy, busy + helpers));
    // No CPU free: the masks are made by the drawing, but the next page may find one.
    if (helpers <= 0) return true;
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // A mask that cannot be made here is made, or its failure met, by the drawing.
        try {
            for (size_t i = next++; i < jobs.size(); i = next++)
                CA_RenderResources::MakeGlyphMask(jobs[i]);
        } catch (const std::exception&) {
        }
    };
    for (int i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& t : threads)
        t.join();
    g_helpers -= helpers;
    return true;
}
