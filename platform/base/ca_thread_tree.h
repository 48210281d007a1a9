// Work shared out over threads that start one another, for short runs where starting the
// threads is a large part of the time.
#pragma once

#include <pthread.h>

#include <cstddef>

// Keeps a thread closed before it began, to be joined once it ends: it still returns through
// this library when it is finally scheduled, so it is never detached. Those done are joined by
// CA_JoinClosedThreadsDone, the rest when the library is unloaded or the process ends, so that
// no thread is left in code a host may unmap.
void CA_KeepClosedThread(pthread_t id);
void CA_JoinClosedThreadsDone();

// Threads for one run of work, the thread that hands it out the first of them. Each thread
// starts the next two, so that the last one starts after a few thread starts rather than after
// all of them. They can be started ahead of the work, while the caller does something else:
// each then makes itself ready for it (warm) and waits.
//
// A new thread often begins milliseconds late (the scheduler may queue it behind its starter
// for the rest of a time slice, and a busy machine has no CPU for it): one that is not working
// once the calling thread's share is done is not waited for. It finds itself closed, and ends
// without touching the work (nor starting its children once it sees the crew closing). So does
// every thread of a crew that goes before its work comes. A thread that has done its share is
// not waited for either, only its share. All are joined later (CA_KeepClosedThread). A thread
// that cannot be had leaves its share, and its children's, to the others.
class CA_ThreadCrew {
public:
    // count members, the calling thread one of them: count - 1 threads are started. warm, when
    // given, is run by each thread before it waits for the work.
    explicit CA_ThreadCrew(size_t count, void (*warm)() = nullptr);
    ~CA_ThreadCrew();
    CA_ThreadCrew(const CA_ThreadCrew&) = delete;
    CA_ThreadCrew& operator=(const CA_ThreadCrew&) = delete;

    // The work comes soon: the threads wake now and wait for it awake (yielding their CPUs),
    // for a few milliseconds at most, after which they sleep again.
    void Rouse();
    size_t Size() const;
    // Whether Run was called: a crew works once.
    bool Spent() const;
    // Runs work(t) for t in [0, min(count, Size())), work(0) on the calling thread; returns once
    // every share that began is done. Threads past count are closed.
    template <class Work>
    void Run(size_t count, const Work& work) {
        RunShares(count, &Call<Work>, &work);
    }

private:
    struct Block;
    template <class Work>
    static void Call(const void* work, size_t t) {
        (*static_cast<const Work*>(work))(t);
    }
    void RunShares(size_t count, void (*call)(const void*, size_t), const void* work);

    Block* block_;  // shared with the threads; whoever lets go of it last frees it
};
