/*
 * Pins glibc's mapping threshold at 512 KiB and its trim threshold at 128 KiB when two or more
 * CPUs are usable.
 */
#include "host/tool/page_stream_heap.h"

#include <malloc.h>

#include "quire/quire.h"

namespace quire_tool {

void KeepHeapToPagesInHand() {
    if (CA_UsableCpuCount() < 2) return;
    mallopt(M_MMAP_THRESHOLD, 512 << 10);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
}

}  // namespace quire_tool
