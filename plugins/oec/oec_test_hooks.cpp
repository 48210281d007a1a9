/*
 * Keeps one process-wide record of injected faults, logged results and live handles for the test
 * build. OEC_TEST_ENTER asks Enter for a fault and, when there is one, logs it through Result and
 * returns it, so an injected failure appears in the log beside the real results. The OECTest_*
 * functions set the faults and read the record under the same mutex.
 */
#include "oec_test_hooks.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace oec::test {
namespace {

struct State {
    std::mutex mutex;
    std::map<std::string, int> faults;
    std::string log;
    std::set<uint64_t> live;
};

State& Hooks() {
    static State state;
    return state;
}

}  // namespace

int Enter(const char* name) {
    State& s = Hooks();
    std::lock_guard hold(s.mutex);
    auto it = s.faults.find(name);
    return it == s.faults.end() ? 0 : it->second;
}

// Hands result back unchanged, so that OEC_TEST_RESULT can wrap a returned value.
int Result(const char* name, int result) {
    State& s = Hooks();
    std::lock_guard hold(s.mutex);
    s.log += name;
    s.log += '=';
    s.log += std::to_string(result);
    s.log += '\n';
    return result;
}

void HandleMade(uint64_t handle) {
    State& s = Hooks();
    std::lock_guard hold(s.mutex);
    s.live.insert(handle);
}

void HandleGone(uint64_t handle) {
    State& s = Hooks();
    std::lock_guard hold(s.mutex);
    s.live.erase(handle);
}

}  // namespace oec::test

extern "C" {

// Every later call of the entry point returns code and does nothing; 0 clears the fault.
__attribute__((visibility("default"))) void OECTest_SetFault(const char* entry, int code) {
    oec::test::State& s = oec::test::Hooks();
    std::lock_guard hold(s.mutex);
    if (code == 0)
        s.faults.erase(entry);
    else
        s.faults[entry] = code;
}

// The calls since the last clear, one "name=result" line each; two-call rule.
__attribute__((visibility("default"))) int OECTest_GetCallLog(char* out, uint32_t* length) {
    oec::test::State& s = oec::test::Hooks();
    std::lock_guard hold(s.mutex);
    if (!length) return -1;
    // No terminating zero is counted or written: a log of "A=0\n" needs 4 bytes. A buffer that is
    // too short leaves *length as it was.
    if (out && *length < s.log.size()) return -1;
    if (out) std::memcpy(out, s.log.data(), s.log.size());
    *length = static_cast<uint32_t>(s.log.size());
    return 0;
}

// Live handles survive a reset: one made earlier still counts until it is released.
__attribute__((visibility("default"))) void OECTest_Reset() {
    oec::test::State& s = oec::test::Hooks();
    std::lock_guard hold(s.mutex);
    s.log.clear();
    s.faults.clear();
}

// Handles made and not yet released.
__attribute__((visibility("default"))) int OECTest_LiveHandles() {
    oec::test::State& s = oec::test::Hooks();
    std::lock_guard hold(s.mutex);
    return static_cast<int>(s.live.size());
}

}  // extern "C"
