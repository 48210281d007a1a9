// Memory for whole-page buffers (bitmaps, their PNG rows). The first touch of fresh memory
// costs a page fault per 4 KiB, which for a page at print resolution takes longer than
// drawing much of it; large buffers are therefore laid on huge-page boundaries and offered to
// the kernel as huge pages, a fault per 2 MiB. Where the kernel has none to give, they are
// ordinary memory.
#pragma once

#include <cstddef>

// A buffer of that many bytes, cleared when `zeroed` is set, to be released with std::free;
// null when there is no memory.
void* CA_AllocatePixels(size_t bytes, bool zeroed);
