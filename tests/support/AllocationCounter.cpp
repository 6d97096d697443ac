/*
 * Replaces the global `operator new` and `delete` forms with wrappers around `malloc` and `free`
 * that keep two process-wide counters. One counts allocations made on threads that switched
 * counting on. The other tracks live heap bytes from every thread, measured with
 * `malloc_usable_size`. The array and nothrow forms go through the same two helpers, so all of
 * them update the same totals, which tests read through the `testsupport` functions.
 */
#include "tests/support/AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
std::atomic<long long> liveBytes{0};
// Thread-local, so allocations are counted only on a thread that switched counting on itself.
thread_local bool counting = false;

void* allocate(std::size_t size) {
    if (counting)
        allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request allocates one byte, so `new` still gets a usable non-null pointer.
    void* p = std::malloc(size == 0 ? 1 : size);
    // Usable size is added instead of the requested size, so `release` subtracts exactly the same
    // amount for the same pointer.
    if (p)
        liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)),
                            std::memory_order_relaxed);
    return p;
}

void release(void* p) {
    if (p)
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)),
                            std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

namespace testsupport {

void countAllocationsOnThisThread(bool on) {
    counting = on;
}

long allocationCount() {
    return allocations.load();
}

long long liveHeapBytes() {
    return liveBytes.load();
}

}  // namespace testsupport

// GCC sees free() on memory from operator new once both are inlined here and
// warns, although both sides of this pair are malloc and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
// Delegates to scalar `new`, so a failed array allocation also throws `bad_alloc`.
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
