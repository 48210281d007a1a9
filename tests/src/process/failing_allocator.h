// This test program replaces operator new: while a FailLargeAllocations lives, every request
// of at least its size throws std::bad_alloc, as when memory runs out in the middle of a call.
#pragma once

#include <cstddef>

namespace quire_test {

class FailLargeAllocations {
public:
    explicit FailLargeAllocations(size_t bytes);
    ~FailLargeAllocations();
    FailLargeAllocations(const FailLargeAllocations&) = delete;
    FailLargeAllocations& operator=(const FailLargeAllocations&) = delete;

    // How many requests were refused so far.
    static size_t Refused();
};

}  // namespace quire_test
