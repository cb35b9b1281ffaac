#include "Memory/Memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kelo::ruv::memory {

namespace {
unsigned int g_maxAllocSize = DefaultMaxAllocSize;

// The module's own error reporter; the engine cannot replace it.
[[noreturn]] void internal_memoryDebugCallback(bool, const char* text) {
    if (text) {
        // Say why before ending the process: nothing else would.
        std::size_t n = std::strlen(text);
        if (::write(2, text, n) < 0 || ::write(2, "\n", 1) < 0) {
        }
    }
    std::abort();
}
} // namespace

void memoryError(bool fatal, const char* text) { internal_memoryDebugCallback(fatal, text); }

void* zq_malloc(unsigned int size, int) {
    if (size == 0) size = 1;
    char text[160];
    if (size > g_maxAllocSize || size > 0x3FFFFFFBu) {
        // The header keeps the gross size in 30 bits; larger blocks cannot be recorded.
        std::snprintf(text, sizeof text, "memory.dll: sanity check: block size %d (%5.2f MB) doesn't seem sane",
                      static_cast<int>(size), static_cast<double>(static_cast<float>(size) * (1.0f / 1048576.0f)));
        memoryError(true, text);
    }
    // The size-class pools serve only a registered main thread, and none is registered.
    const std::uint32_t gross = size + 4;
    void* raw = std::malloc(gross);
    if (!raw) {
        std::snprintf(text, sizeof text, "memory.dll: all alloc attempts failed for size %d", static_cast<int>(size));
        memoryError(false, text);
    }
    const std::uint32_t header = gross << 2; // bits 0 and 1 clear: a system-allocator block
    std::memcpy(raw, &header, 4);
    return static_cast<char*>(raw) + 4;
}

void zq_free(void* p) {
    if (!p) return;
    char* block = static_cast<char*>(p) - 4;
    std::uint32_t header;
    std::memcpy(&header, block, 4);
    if (header & 2u) {
        // A pooled block: pools never activate on this server, so this is a stray pointer.
        char text[96];
        std::snprintf(text, sizeof text, "memory.dll: thread %d is deallocating main thread memory",
                      static_cast<int>(::gettid()));
        memoryError(false, text);
    }
    std::free(block);
}

unsigned int getSizeOfAllocation(void* p) {
    if (!p) return 0;
    std::uint32_t header;
    std::memcpy(&header, static_cast<char*>(p) - 4, 4);
    const std::uint32_t gross = (header & 2u) ? ((header >> 2) & 0x7FFFu) : (header >> 2);
    return gross - 4;
}

void set_max_alloc_size(unsigned int size) { g_maxAllocSize = size; }
unsigned int get_max_alloc_size() { return g_maxAllocSize; }
void reset_max_alloc_size() { g_maxAllocSize = DefaultMaxAllocSize; }

void memory_update_modules(const char*) {}
void nextVisualFrame() {}
void nextPhysicFrame() {}
void register_err_callback(void (*)(bool, const char*)) {}

} // namespace kelo::ruv::memory
