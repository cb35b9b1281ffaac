#include "Memory/RecycledBlocks.h"

#include <cstdlib>
#include <new>

namespace kelo::ruv::memory {

#if defined(__SANITIZE_ADDRESS__)
#define KZR_RECYCLE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZR_RECYCLE_BLOCKS 0
#endif
#endif
#ifndef KZR_RECYCLE_BLOCKS
#define KZR_RECYCLE_BLOCKS 1
#endif

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargestRecycled = 1024;
constexpr std::size_t kClasses = kLargestRecycled / kGranule;
constexpr unsigned int kMostKeptPerClass = 4096;

struct FreeBlock {
    FreeBlock* next;
};

// One thread's lists; the blocks go back to the system allocator when the thread ends.
struct RecycledLists {
    FreeBlock* head[kClasses] = {};
    unsigned int count[kClasses] = {};
    ~RecycledLists() {
        for (FreeBlock*& h : head)
            while (h) {
                FreeBlock* next = h->next;
                std::free(h);
                h = next;
            }
    }
};

thread_local RecycledLists lists;

std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

} // namespace

void* recycledAlloc(std::size_t size) {
    if (KZR_RECYCLE_BLOCKS && size != 0 && size <= kLargestRecycled) {
        const std::size_t c = classOf(size);
        if (FreeBlock* b = lists.head[c]) {
            lists.head[c] = b->next;
            --lists.count[c];
            return b;
        }
        // Blocks of a class are all of the class's full size, so any of them fits later.
        if (void* p = std::malloc((c + 1) * kGranule)) return p;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void recycledFree(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (KZR_RECYCLE_BLOCKS && size != 0 && size <= kLargestRecycled) {
        const std::size_t c = classOf(size);
        if (lists.count[c] < kMostKeptPerClass) {
            auto* b = static_cast<FreeBlock*>(p);
            b->next = lists.head[c];
            lists.head[c] = b;
            ++lists.count[c];
            return;
        }
    }
    std::free(p);
}

} // namespace kelo::ruv::memory
