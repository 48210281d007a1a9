#include "platform/base/ca_pixel_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

void* CA_AllocatePixels(size_t bytes, bool zeroed) {
    // Below two huge pages the alignment would cost more than the faults saved; calloc takes
    // zero pages from the kernel as they are.
    if (bytes < 2 * kHugePage || bytes > SIZE_MAX - kHugePage)
        return zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    // Whole huge pages, so that no other allocation shares the last one.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory) return zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
#ifdef MADV_HUGEPAGE
    // Advice refused (no transparent huge pages) leaves ordinary pages.
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    if (zeroed) std::memset(memory, 0, bytes);
    return memory;
}
