// The counting global operator new of the benchmark programs that report allocations.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_benchAllocations{0};
}

std::uint64_t kzrbench::allocationCount() { return g_benchAllocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) {
    g_benchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// These pair malloc with free. GCC takes a `new` expression for its own operator and, once
// this delete is inlined after it, reports free on a pointer from new
// (-Wmismatched-new-delete); here both come from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
