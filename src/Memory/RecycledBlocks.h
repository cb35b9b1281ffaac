#pragma once
// Recycled blocks for the classes that a round makes and deletes by the thousand (world
// objects, physics nodes, collision responses). A vehicle is some forty objects, each with a
// node and a response; made and deleted in batches they outrun the system allocator's small
// per-size caches and every allocation goes to its slow path. Freed blocks are kept on
// per-thread lists by 16-byte size class (up to 1 KiB, at most 4096 blocks a class) and
// handed out again; other sizes go to the system allocator. Sanitizer builds keep the
// system allocator, so that a use after free is still reported.
#include <cstddef>

namespace kelo::ruv::memory {

void* recycledAlloc(std::size_t size);
void recycledFree(void* p, std::size_t size) noexcept;

// The class-level operators of a class whose objects are made and deleted often. Deletion
// through a base pointer needs a virtual destructor (the sized delete gets the real size).
#define KZR_RECYCLED_ALLOCATION                                                                     \
    static void* operator new(std::size_t size) { return ::kelo::ruv::memory::recycledAlloc(size); } \
    static void operator delete(void* p, std::size_t size) noexcept {                               \
        ::kelo::ruv::memory::recycledFree(p, size);                                                 \
    }

} // namespace kelo::ruv::memory
