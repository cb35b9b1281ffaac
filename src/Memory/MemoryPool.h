#pragma once
// A pool of fixed-size blocks carved from one allocation; a full pool chains another of
// the same shape. Registered as "kelo.ruv.MemoryPool.Standard", the default class of
// IID_IMemoryPool; nothing on the server creates one.
#include <cstdint>

#include "Core/IClassManager.h"

namespace kelo::ruv {

class IAllocator : public IBase {
public:
    virtual void* alloc(unsigned int size) = 0;
    virtual void free(void* p) = 0;
    virtual void* alloc(unsigned int size, const char* file, unsigned int line) = 0;
    virtual void free(void* p, const char* file, unsigned int line) = 0;
};

class IMemoryPool : public IAllocator {
public:
    virtual void init(int blockSize, int poolBytes, bool flag) = 0;
};

class MemoryPool : public IMemoryPool {
    KZR_IMPLEMENT_REFCOUNT
public:
    MemoryPool() = default;
    MemoryPool(int blockSize, int poolBytes, bool flag, bool secondFlag);
    ~MemoryPool() override;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) override;
    void* alloc(unsigned int size) override;
    void free(void* p) override;
    void* alloc(unsigned int size, const char*, unsigned int) override { return alloc(size); }
    void free(void* p, const char*, unsigned int) override { free(p); }
    void init(int blockSize, int poolBytes, bool flag) override;

    int getBlockSize() const { return m_blockSize; }
    int getCapacity() const { return m_capacity; }
    int getUsed() const { return m_used; }
    MemoryPool* getNext() const { return m_next; }

private:
    bool owns(const void* p) const;
    void giveBack(void* p); // back on this pool's free list

    int m_blockSize = 4;
    int m_poolBytes = 0;
    bool m_flag = false;
    bool m_secondFlag = false;
    MemoryPool* m_next = nullptr;
    MemoryPool* m_previous = nullptr;
    char* m_memory = nullptr;
    std::uint32_t m_freeHead = 0; // index of the first free block; capacity when none
    int m_used = 0;
    int m_capacity = 0;
};

// Creates a pool of the class (or the default class of IID_IMemoryPool when the class id
// is 0) and initialises it; null when nothing could be created.
IMemoryPool* createMemoryPool(int blockSize, int poolBytes, bool flag, unsigned int cid);

} // namespace kelo::ruv
