// The threads drawing may keep busy besides the ones that draw. A page is drawn in order on
// one thread, but some of its work stands apart from that order (filling the device, making
// glyph masks, reading seals) and can go to helper threads. How many there may be at once,
// over every page the process draws, is what the host allows (its thread count, at most the
// CPUs the process may use) less one for the drawing itself: with one thread allowed, nothing
// runs anywhere but on the drawing thread.
//
//   CA_RunOnHelpers(wanted, [&] { for (size_t i = next++; i < jobs.size(); i = next++) ...; });
#pragma once
#pragma GCC visibility push(default)

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/ca_helper_thread.h"

// Caps the threads at work at once, the drawing thread included; 0 or less gives back the
// default, the CPUs the process may use.
void CA_SetDrawingThreads(int threads);
// The cap now: at least 1, never more than the CPUs usable.
int CA_DrawingThreads();

// A claim on helper threads, held while they work: up to `wanted` of the free ones, none when
// none is free. Given back when the claim ends.
class CA_HelperClaim {
public:
    explicit CA_HelperClaim(int wanted);
    ~CA_HelperClaim();
    CA_HelperClaim(const CA_HelperClaim&) = delete;
    CA_HelperClaim& operator=(const CA_HelperClaim&) = delete;
    int Count() const { return count_; }

private:
    int count_ = 0;
};

// Runs `work` on the calling thread and on up to `helpers` helper threads at once, and
// returns once every run of it returned. Each run shares out the work it finds left; what
// throws in a helper is dropped, so that work must leave nothing undone that the caller
// relies on. Returns how many helpers ran it.
int CA_RunOnHelpers(int helpers, const std::function<void()>& work);

// Work done ahead on up to `helpers` helper threads while the caller goes on, on as many as
// are free; with none free, not done at all, and whoever needs its result makes it as before.
// Each run shares out the work it finds left, and gives its helper back as soon as it is
// over; the first helper starts the others, off the caller's CPU too. Wait (or the end of the
// object) returns once every run is over. What a run throws is dropped.
class CA_WorkAhead {
public:
    explicit CA_WorkAhead(std::function<void()> work, int helpers = 1);
    ~CA_WorkAhead();
    CA_WorkAhead(const CA_WorkAhead&) = delete;
    CA_WorkAhead& operator=(const CA_WorkAhead&) = delete;
    // Whether a helper took the work.
    bool Started() const { return !threads_.empty(); }
    void Wait();

private:
    std::vector<CA_HelperThread> threads_;
};

#pragma GCC visibility pop
