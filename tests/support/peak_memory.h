// How much memory a piece of work takes at its peak, measured from outside: the work runs in
// a child process, whose highest resident set the kernel keeps, so that what libraries
// allocate with malloc counts as much as what the library does.
#pragma once

#include <cstdint>
#include <functional>

namespace quire_test {

// Bytes the work added to the process at its peak: the child's highest resident set less
// what it inherited. -1 when the child could not run, crashed or exited with a failure.
int64_t PeakMemoryAddedBy(const std::function<void()>& work);

// What the address sanitizer itself holds on to (freed blocks in quarantine, redzones), to be
// allowed on top of a budget in its builds; 0 in others.
int64_t SanitizerMemorySlack();

}  // namespace quire_test
