/*
 * Routes the replaced operator new forms through one size check, so a test can make large requests
 * fail while smaller ones still succeed. The threshold is process-wide, set by a guard object's
 * constructor, cleared by its destructor and read on whichever thread allocates. Throwing forms
 * turn a null into std::bad_alloc; nothrow forms return it.
 */
#include "tests/src/process/failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations made during static initialization already read 0.
std::atomic<size_t> g_failFrom{0};  // 0: nothing fails
// Not reset between guards: the count runs on for the whole process.
std::atomic<size_t> g_refused{0};

void* Allocate(size_t size, size_t alignment) {
    const size_t from = g_failFrom.load(std::memory_order_relaxed);
    // With a threshold of 1024, a request for 1024 bytes is refused and one for 1023 goes on.
    if (from != 0 && size >= from) {
        g_refused.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    // malloc(0) may return null, which AllocateOrThrow would take for exhausted memory.
    if (size == 0) size = 1;
    // Forms without an alignment pass 0 and end here.
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    void* p = nullptr;
    return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

void* AllocateOrThrow(size_t size, size_t alignment) {
    void* p = Allocate(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace quire_test {

FailLargeAllocations::FailLargeAllocations(size_t bytes) {
    g_failFrom.store(bytes);
}
FailLargeAllocations::~FailLargeAllocations() {
    // Clears rather than restores, so guards must not overlap.
    g_failFrom.store(0);
}
size_t FailLargeAllocations::Refused() {
    return g_refused.load();
}

}  // namespace quire_test

void* operator new(size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new[](size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new(size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<size_t>(a));
}
void* operator new[](size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<size_t>(a));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<size_t>(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<size_t>(a));
}
// free accepts null and memory from both malloc and posix_memalign, so the deletes need no size or
// alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
