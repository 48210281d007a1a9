#include "platform/render/glyph_mask_warmup.h"

#include <algorithm>
#include <exception>
#include <latch>
#include <numeric>
#include <tuple>

#include "platform/render/drawing_threads.h"
#include "platform/render/render_drawer.h"
#include "platform/render/render_resources.h"

namespace {

// Fewer masks than this per thread are made sooner by the drawing itself than by a thread
// started for them.
constexpr size_t kMasksPerThread = 16;

auto Fields(const CA_GlyphMaskRequest& r) {
    return std::tie(r.font, r.glyph, r.weight, r.italic, r.linear[0], r.linear[1], r.linear[2],
                    r.linear[3], r.phaseX, r.phaseY);
}

}  // namespace

CA_GlyphMaskWarmup::CA_GlyphMaskWarmup(COFD_Document* document, uint32_t switches)
    : document_(document), switches_(switches) {}

CA_GlyphMaskWarmup::~CA_GlyphMaskWarmup() {
    Finish();
}

void CA_GlyphMaskWarmup::Add(const COFD_PageBlock* block, const CCA_Matrix& toDevice) {
    if (!block) return;
    CA_PageDrawer drawer(nullptr, document_, nullptr, switches_);
    drawer.CollectMasks(block, toDevice, requests_);
}

int CA_GlyphMaskWarmup::TakeMissing() {
    Finish();
    CA_RenderResources* resources = CA_RenderResources::For(document_);
    // The first request of each key, in the order they were noted.
    std::vector<size_t> order(requests_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto key = [&](size_t i) { return Fields(requests_[i]); };
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return key(a) < key(b); });
    order.erase(std::unique(order.begin(), order.end(),
                            [&](size_t a, size_t b) { return key(a) == key(b); }),
                order.end());
    std::sort(order.begin(), order.end());
    missing_.clear();
    for (size_t i : order) {
        const CA_GlyphMaskRequest& r = requests_[i];
        if (resources->LacksGlyphMask(r.font, r.glyph, r.weight, r.italic, r.linear, r.phaseX,
                                      r.phaseY))
            missing_.push_back(r);
    }
    requests_.clear();
    next_ = 0;
    faces_.clear();
    for (const CA_GlyphMaskRequest& r : missing_)
        if (std::find(faces_.begin(), faces_.end(), r.font->Face().get()) == faces_.end())
            faces_.push_back(r.font->Face().get());
    nextFace_ = 0;
    read_ = std::make_unique<std::latch>(static_cast<std::ptrdiff_t>(faces_.size()));
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(CA_DrawingThreads()),
                                             missing_.size() / kMasksPerThread));
}

void CA_GlyphMaskWarmup::MakeMissing() {
    CA_RenderResources* resources = CA_RenderResources::For(document_);
    // First the outlines, one thread to a face: a face reads one glyph at a time, and threads
    // queuing on it would hold up the drawing's own reads. Then the masks, once every outline
    // is read; one the drawing made meanwhile is passed over.
    for (size_t f = nextFace_++; f < faces_.size(); f = nextFace_++) {
        try {
            for (const CA_GlyphMaskRequest& r : missing_)
                if (r.font->Face().get() == faces_[f])
                    resources->GlyphPath(r.font, r.glyph, r.weight, r.italic);
        } catch (const std::exception&) {
        }
        read_->count_down();
    }
    read_->wait();
    for (size_t i = next_++; i < missing_.size(); i = next_++) {
        const CA_GlyphMaskRequest& r = missing_[i];
        // A mask that cannot be made here is made, or its failure met, by the drawing.
        try {
            if (auto job = resources->PrepareGlyphMask(r.font, r.glyph, r.weight, r.italic,
                                                       r.linear, r.phaseX, r.phaseY))
                CA_RenderResources::MakeGlyphMask(*job);
        } catch (const std::exception&) {
        }
    }
}

bool CA_GlyphMaskWarmup::Start() {
    const int wanted = TakeMissing();
    if (wanted < 2) return false;
    // The drawing thread is the first of the threads wanted.
    ahead_ = std::make_unique<CA_WorkAhead>([this] { MakeMissing(); }, wanted - 1);
    return true;
}

void CA_GlyphMaskWarmup::MakeAll() {
    const int wanted = TakeMissing();
    CA_RunOnHelpers(wanted - 1, [this] { MakeMissing(); });
}

void CA_GlyphMaskWarmup::Finish() {
    ahead_.reset();
}
