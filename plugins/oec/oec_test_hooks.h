// The test build's call log, fault injection and handle count. The hooks are exported
// (OECTest_*) only from the test variants and reached through dlsym; the plug-in that ships
// has none of them.
#pragma once

#include <cstdint>

#ifdef OEC_TEST_HOOKS
namespace oec::test {
// A fault's code when one is set for the entry point, else 0.
int Enter(const char* name);
int Result(const char* name, int result);
void HandleMade(uint64_t handle);
void HandleGone(uint64_t handle);
}  // namespace oec::test
#define OEC_TEST_ENTER(name)                            \
    const char* oec_entry_name = name;                  \
    if (int fault = oec::test::Enter(oec_entry_name)) { \
        oec::test::Result(oec_entry_name, fault);       \
        return fault;                                   \
    }
#define OEC_TEST_RESULT(r) oec::test::Result(oec_entry_name, (r))
#define OEC_TEST_HANDLE_MADE(h) oec::test::HandleMade(h)
#define OEC_TEST_HANDLE_GONE(h) oec::test::HandleGone(h)
#else
#define OEC_TEST_ENTER(name) (void)0
#define OEC_TEST_RESULT(r) (r)
#define OEC_TEST_HANDLE_MADE(h) (void)0
#define OEC_TEST_HANDLE_GONE(h) (void)0
#endif
