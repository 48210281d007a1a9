#include "platform/render/drawing_threads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/base/ca_cpus.h"

namespace {

std::atomic<int> g_threads{0};  // 0: the CPUs usable
// Helper threads at work now, over every page the process draws.
std::atomic<int> g_helpers{0};

void RunDroppingFailures(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
    }
}

}  // namespace

void CA_SetDrawingThreads(int threads) {
    g_threads = std::max(0, threads);
}

int CA_DrawingThreads() {
    const int usable = CA_UsableCpuCount();
    const int set = g_threads.load();
    return set > 0 ? std::min(set, usable) : usable;
}

CA_HelperClaim::CA_HelperClaim(int wanted) {
    int busy = g_helpers.load();
    int take = 0;
    do {
        take = std::min(wanted, CA_DrawingThreads() - 1 - busy);
    } while (take > 0 && !g_helpers.compare_exchange_weak(busy, busy + take));
    count_ = std::max(0, take);
}

CA_HelperClaim::~CA_HelperClaim() {
    g_helpers -= count_;
}

int CA_RunOnHelpers(int helpers, const std::function<void()>& work) {
    CA_HelperClaim claim(helpers);
    // Room for every helper first: nothing may throw once one of them runs.
    std::vector<CA_HelperThread> threads;
    threads.reserve(static_cast<size_t>(claim.Count()));
    for (int i = 0; i < claim.Count(); ++i) {
        try {
            threads.emplace_back([&work] { RunDroppingFailures(work); });
        } catch (const std::system_error&) {
            break;
        }
    }
    // The caller's own run may throw; the helpers are joined all the same.
    struct Joiner {
        std::vector<CA_HelperThread>& threads;
        ~Joiner() {
            for (CA_HelperThread& t : threads)
                t.join();
        }
    } joiner{threads};
    work();
    return static_cast<int>(threads.size());
}

CA_WorkAhead::CA_WorkAhead(std::function<void()> work, int helpers) {
    std::vector<std::unique_ptr<CA_HelperClaim>> claims;
    claims.reserve(static_cast<size_t>(std::max(0, helpers)));
    for (int i = 0; i < helpers; ++i) {
        auto claim = std::make_unique<CA_HelperClaim>(1);
        if (claim->Count() == 0) break;
        claims.push_back(std::move(claim));
    }
    if (claims.empty()) return;
    const auto shared = std::make_shared<const std::function<void()>>(std::move(work));
    // Starting a thread costs its starter a clone, more under load: the first helper starts
    // the others, kept off the caller's CPU as it is, and the caller goes on at once.
    const int callerCpu = sched_getcpu();
    threads_.reserve(1);
    try {
        threads_.emplace_back([shared, callerCpu, claims = std::move(claims)]() mutable {
            std::vector<CA_HelperThread> others;
            try {
                others.reserve(claims.size() - 1);
                for (size_t i = 1; i < claims.size(); ++i)
                    others.emplace_back(CA_HelperThread::KeepOff{callerCpu},
                                        [shared, claim = std::move(claims[i])]() mutable {
                                            RunDroppingFailures(*shared);
                                            claim.reset();
                                        });
            } catch (const std::exception&) {
                // Fewer helpers share the work.
            }
            // Claims of helpers not started go back before the work.
            claims.resize(1);
            RunDroppingFailures(*shared);
            claims.clear();
            for (CA_HelperThread& t : others)
                t.join();
        });
    } catch (const std::system_error&) {
        // None started: whoever needs the result makes it.
    }
}

CA_WorkAhead::~CA_WorkAhead() {
    Wait();
}

void CA_WorkAhead::Wait() {
    for (CA_HelperThread& t : threads_)
        t.join();
    threads_.clear();
}
