// Work shared out over threads that start one another, for short runs where starting the
// threads is a large part of the time.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <vector>

// Keeps a thread closed before it began, to be joined once it ends: it still returns through
// this library when it is finally scheduled, so it is never detached. Those done are joined by
// CA_JoinClosedThreadsDone, the rest when the library is unloaded or the process ends, so that
// no thread is left in code a host may unmap.
void CA_KeepClosedThread(pthread_t id);
void CA_JoinClosedThreadsDone();

// Runs work(t) for t in [0, count) on as many threads, the calling thread the first of them.
// Each new thread starts the next two before it works, so that the last one starts after a
// few thread starts rather than after all of them. A new thread often begins milliseconds
// late (the scheduler may queue it behind its starter for the rest of a time slice, and a busy
// machine has no CPU for it): one that has not begun once the calling thread's share is done
// is not waited for. It finds itself closed when it does begin, and ends without touching the
// work (nor starting its children); it is joined later (CA_KeepClosedThread). A thread that
// cannot be had leaves its share, and its children's, to the others.
template <class Work>
class CA_ThreadTree {
public:
    static void Run(size_t count, const Work& work) {
        CA_JoinClosedThreadsDone();
        auto* tree = new CA_ThreadTree(count, work);  // whoever lets go of it last frees it
        tree->WorkAs(0);
        tree->Finish();
        tree->Release();
    }

private:
    enum : int { kUntried, kCreated, kAbsent };  // Slot::created
    enum : int { kWaiting, kWorking, kClosed };  // Slot::state
    struct Slot {
        CA_ThreadTree* tree = nullptr;
        size_t index = 0;
        pthread_t id{};
        std::atomic<int> created{kUntried};  // set by the parent
        std::atomic<int> state{kWaiting};
    };

    CA_ThreadTree(size_t count, const Work& work) : work_(&work), slots_(count) {
        for (size_t t = 0; t < count; ++t) {
            slots_[t].tree = this;
            slots_[t].index = t;
        }
    }
    void Release() {
        if (holders_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    static void* Enter(void* arg) {
        Slot& slot = *static_cast<Slot*>(arg);
        CA_ThreadTree* tree = slot.tree;
        int waiting = kWaiting;
        if (slot.state.compare_exchange_strong(waiting, kWorking)) tree->WorkAs(slot.index);
        tree->Release();
        return nullptr;
    }
    void WorkAs(size_t t) {
        for (size_t child = 2 * t + 1; child <= 2 * t + 2 && child < slots_.size(); ++child) {
            Slot& slot = slots_[child];
            holders_.fetch_add(1, std::memory_order_relaxed);
            // Once the calling thread is done with its share, there is none left to start for.
            const bool started = !closing_.load() && Start(slot);
            if (!started) holders_.fetch_sub(1, std::memory_order_relaxed);  // never the last
            slot.created.store(started ? kCreated : kAbsent);
            slot.created.notify_all();
        }
        (*work_)(t);
    }
    bool Start(Slot& slot) { return pthread_create(&slot.id, nullptr, &Enter, &slot) == 0; }
    // Closes the threads that have not begun and waits for the others. A slot's parent comes
    // before it, and is settled first: a thread that never worked started no children.
    void Finish() {
        closing_.store(true);
        std::vector<char> working(slots_.size(), 0);
        working[0] = 1;
        for (size_t t = 1; t < slots_.size(); ++t) {
            Slot& slot = slots_[t];
            if (!working[(t - 1) / 2]) continue;
            for (int created = slot.created.load(); created == kUntried;
                 created = slot.created.load())
                slot.created.wait(created);
            if (slot.created.load() != kCreated) continue;
            int waiting = kWaiting;
            if (slot.state.compare_exchange_strong(waiting, kClosed))
                CA_KeepClosedThread(slot.id);
            else
                working[t] = 1;
        }
        for (size_t t = 1; t < slots_.size(); ++t)
            if (working[t]) pthread_join(slots_[t].id, nullptr);
    }

    const Work* work_;  // only threads that work use it, and they are waited for
    std::vector<Slot> slots_;
    std::atomic<int> holders_{1};  // the calling thread and each thread started
    std::atomic<bool> closing_{false};
};
