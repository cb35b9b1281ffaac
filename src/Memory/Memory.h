#pragma once
// The engine's allocation layer. On this server it is almost all inert: ordinary
// allocation goes to the system allocator, the per-frame and module hooks are empty, and
// zq_malloc (reached only from MemoryPool) always takes its blocks from malloc, each with
// a 32-bit header word in front that records the gross size.
namespace kelo::ruv::memory {

constexpr unsigned int DefaultMaxAllocSize = 16777216; // 16 MiB

// A block of at least size bytes (0 counts as 1); the second argument is ignored. A size
// above the allocation limit, or a failed allocation, is a memory error (ends the process).
void* zq_malloc(unsigned int size, int = 0);
void zq_free(void* p);
// The request size of a zq_malloc block; 0 for null.
unsigned int getSizeOfAllocation(void* p);

void set_max_alloc_size(unsigned int size);
unsigned int get_max_alloc_size();
void reset_max_alloc_size();

// Hooks the engine calls; they have nothing to do here.
void memory_update_modules(const char* name);
void nextVisualFrame();
void nextPhysicFrame();
void register_err_callback(void (*callback)(bool, const char*));

// Reports a memory error: the text goes to the error stream and the process ends.
[[noreturn]] void memoryError(bool fatal, const char* text);

class Malloc {
public:
    static void* malloc(unsigned int size) { return zq_malloc(size, 0); }
    static void free(void* p) { zq_free(p); }
};

} // namespace kelo::ruv::memory
