#include "platform/base/ca_thread_tree.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

class ClosedThreads {
public:
    static ClosedThreads& Get() {
        static ClosedThreads closed;
        return closed;
    }
    void Keep(pthread_t id) {
        try {
            std::lock_guard<std::mutex> lock(mutex_);
            ids_.push_back(id);
        } catch (...) {
            pthread_join(id, nullptr);  // no room to keep it: wait for it here
        }
    }
    void JoinThoseDone() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase_if(ids_, [](pthread_t id) { return pthread_tryjoin_np(id, nullptr) == 0; });
    }
    ~ClosedThreads() {
        for (pthread_t id : ids_)
            pthread_join(id, nullptr);
    }

private:
    std::mutex mutex_;
    std::vector<pthread_t> ids_;
};

}  // namespace

void CA_KeepClosedThread(pthread_t id) {
    ClosedThreads::Get().Keep(id);
}

void CA_JoinClosedThreadsDone() {
    ClosedThreads::Get().JoinThoseDone();
}

struct CA_ThreadCrew::Block {
    // Slot::created: whether the parent started the thread. The parent claims a slot
    // (kStarting) before it starts its thread, and the closing crew claims those left
    // unclaimed (kAbsent): whoever claims a slot settles it, so a closing crew never waits for
    // a parent the scheduler has not yet run.
    enum : int { kUnclaimed, kStarting, kCreated, kAbsent };
    enum : int { kUnbegun, kBegun, kWorking, kDone, kClosed };  // Slot::state
    enum : int { kWaiting, kRoused, kGo, kGone };               // go
    struct Slot {
        Block* block = nullptr;
        size_t index = 0;
        pthread_t id{};
        std::atomic<int> created{kUnclaimed};
        std::atomic<int> state{kUnbegun};
    };

    Block(size_t count, void (*warm_with)()) : slots(count), warm(warm_with) {
        for (size_t t = 0; t < count; ++t) {
            slots[t].block = this;
            slots[t].index = t;
        }
    }
    void Release() {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    static void* Enter(void* arg) {
        Slot& slot = *static_cast<Slot*>(arg);
        Block* block = slot.block;
        int unbegun = kUnbegun;
        if (slot.state.compare_exchange_strong(unbegun, kBegun)) block->Begin(slot);
        block->Release();
        return nullptr;
    }
    void Begin(Slot& slot) {
        StartChildren(slot.index);
        if (warm) warm();
        AwaitWork();
        int begun = kBegun;
        if (go.load() == kGo && slot.index < active &&
            slot.state.compare_exchange_strong(begun, kWorking)) {
            call(work, slot.index);
            // The work is not touched after this: the crew need not wait for the exit.
            slot.state.store(kDone);
            slot.state.notify_all();
        }
    }
    // Asleep until roused; then awake, giving way to whatever else its CPU has to run, for as
    // long as the work takes to come after that: the work need not wake a sleeping thread,
    // which on an idle CPU may take longer than its share.
    void AwaitWork() {
        for (int now = go.load(); now == kWaiting; now = go.load())
            go.wait(now);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4);
        while (go.load() == kRoused && std::chrono::steady_clock::now() < until)
            sched_yield();
        for (int now = go.load(); now == kRoused; now = go.load())
            go.wait(now);
    }
    void StartChildren(size_t t) {
        for (size_t child = 2 * t + 1; child <= 2 * t + 2 && child < slots.size(); ++child) {
            Slot& slot = slots[child];
            int unclaimed = kUnclaimed;
            if (closing.load() || !slot.created.compare_exchange_strong(unclaimed, kStarting))
                continue;
            holders.fetch_add(1, std::memory_order_relaxed);
            const bool started = pthread_create(&slot.id, nullptr, &Enter, &slot) == 0;
            if (!started) holders.fetch_sub(1, std::memory_order_relaxed);  // never the last
            slot.created.store(started ? kCreated : kAbsent);
            slot.created.notify_all();
        }
    }
    // Closes the threads that are not working and waits for the others' work; none is joined
    // here (CA_KeepClosedThread).
    void Finish() {
        closing.store(true);
        std::vector<size_t> working;
        for (size_t t = 1; t < slots.size(); ++t) {
            Slot& slot = slots[t];
            int created = kUnclaimed;
            if (slot.created.compare_exchange_strong(created, kAbsent)) continue;
            for (; created == kStarting; created = slot.created.load())
                slot.created.wait(created);
            if (created != kCreated) continue;
            int state = kUnbegun;
            if (slot.state.compare_exchange_strong(state, kClosed) ||
                (state == kBegun && slot.state.compare_exchange_strong(state, kClosed)))
                CA_KeepClosedThread(slot.id);
            else
                working.push_back(t);
        }
        for (size_t t : working) {
            std::atomic<int>& state = slots[t].state;
            for (int now = state.load(); now == kWorking; now = state.load())
                state.wait(now);
            CA_KeepClosedThread(slots[t].id);
        }
    }

    std::vector<Slot> slots;
    void (*const warm)();
    std::atomic<int> holders{1};  // the crew and each thread started
    std::atomic<bool> closing{false};
    std::atomic<int> go{kWaiting};
    // Set before go turns to kGo; only threads that work use them, and they are waited for.
    size_t active = 0;
    void (*call)(const void*, size_t) = nullptr;
    const void* work = nullptr;
    bool spent = false;  // the crew's own
};

CA_ThreadCrew::CA_ThreadCrew(size_t count, void (*warm)())
    : block_(new Block(std::max<size_t>(count, 1), warm)) {
    CA_JoinClosedThreadsDone();
    block_->StartChildren(0);
}

CA_ThreadCrew::~CA_ThreadCrew() {
    if (!block_->spent) {
        block_->go.store(Block::kGone);
        block_->go.notify_all();
        block_->Finish();
    }
    block_->Release();
}

void CA_ThreadCrew::Rouse() {
    int waiting = Block::kWaiting;
    if (block_->go.compare_exchange_strong(waiting, Block::kRoused)) block_->go.notify_all();
}

size_t CA_ThreadCrew::Size() const {
    return block_->slots.size();
}

bool CA_ThreadCrew::Spent() const {
    return block_->spent;
}

void CA_ThreadCrew::RunShares(size_t count, void (*call)(const void*, size_t), const void* work) {
    if (count == 0) return;
    if (block_->spent) {
        // A crew works once: another run has threads of its own.
        CA_ThreadCrew again(count);
        again.RunShares(count, call, work);
        return;
    }
    Block& block = *block_;
    block.spent = true;
    block.active = std::min(count, block.slots.size());
    block.call = call;
    block.work = work;
    block.go.store(Block::kGo);
    block.go.notify_all();
    try {
        call(work, 0);
    } catch (...) {
        block.Finish();
        throw;
    }
    block.Finish();
}
