#pragma once
// Allocator for standard containers that cross the boundary between the program and an
// engine library: both sides allocate and release through HeapAlloc / HeapFree.
#include <cstddef>

#include "Core/DynamicLibrary.h"

namespace kelo::ruv {

template <class T>
class DllStlAllocator {
public:
    using value_type = T;

    DllStlAllocator() = default;
    template <class U>
    DllStlAllocator(const DllStlAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(HeapAlloc(static_cast<unsigned long>(n * sizeof(T)))); }
    void deallocate(T* p, std::size_t) { HeapFree(p); }

    template <class U>
    bool operator==(const DllStlAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const DllStlAllocator<U>&) const { return false; }
};

} // namespace kelo::ruv
