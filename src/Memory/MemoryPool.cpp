#include "Memory/MemoryPool.h"

#include <cstring>

#include "Memory/Memory.h"

namespace kelo::ruv {

MemoryPool::MemoryPool(int blockSize, int poolBytes, bool flag, bool secondFlag) : m_secondFlag(secondFlag) {
    init(blockSize, poolBytes, flag);
}

MemoryPool::~MemoryPool() {
    if (m_next) m_next->release();
    memory::zq_free(m_memory);
}

IBase* MemoryPool::create(unsigned int iid, IBase* outer) { return createInstanceOf<MemoryPool>(iid, outer); }

IBase* MemoryPool::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IMemoryPool) return this;
    return nullptr;
}

void MemoryPool::init(int blockSize, int poolBytes, bool flag) {
    if (m_memory) return; // blocks are handed out: the shape is fixed
    // Blocks hold at least a 32-bit free-list link.
    if (blockSize < 4) blockSize = 4;
    if (blockSize > 0x7FFFFFF0) blockSize = 0x7FFFFFF0;
    m_blockSize = (blockSize + 3) & ~3;
    m_poolBytes = poolBytes > 0 ? poolBytes : 0;
    m_flag = flag;
    m_capacity = m_poolBytes / m_blockSize;
}

bool MemoryPool::owns(const void* p) const {
    const char* c = static_cast<const char*>(p);
    return m_memory && c >= m_memory &&
           c < m_memory + static_cast<std::size_t>(m_capacity) * static_cast<std::size_t>(m_blockSize);
}

void* MemoryPool::alloc(unsigned int size) {
    // A request that no block holds, or a pool that holds no block, goes to the allocator.
    if (size > static_cast<unsigned int>(m_blockSize) || m_capacity == 0) return memory::Malloc::malloc(size);
    if (m_used < m_capacity) {
        if (!m_memory) {
            m_memory = static_cast<char*>(memory::zq_malloc(
                static_cast<unsigned int>(m_capacity) * static_cast<unsigned int>(m_blockSize), 0));
            for (int i = 0; i < m_capacity; ++i) {
                const std::uint32_t next = static_cast<std::uint32_t>(i + 1);
                std::memcpy(m_memory + static_cast<std::size_t>(i) * m_blockSize, &next, 4);
            }
            m_freeHead = 0;
        }
        char* block = m_memory + static_cast<std::size_t>(m_freeHead) * m_blockSize;
        std::memcpy(&m_freeHead, block, 4);
        ++m_used;
        return block;
    }
    if (!m_next) {
        m_next = new MemoryPool(m_blockSize, m_poolBytes, m_flag, m_secondFlag);
        m_next->m_previous = this;
    }
    return m_next->alloc(size);
}

void MemoryPool::giveBack(void* p) {
    char* block = static_cast<char*>(p);
    std::memcpy(block, &m_freeHead, 4);
    m_freeHead = static_cast<std::uint32_t>((block - m_memory) / m_blockSize);
    --m_used;
}

void MemoryPool::free(void* p) {
    if (!p) return;
    for (MemoryPool* pool = this; pool; pool = pool->m_next) {
        if (pool->owns(p)) {
            pool->giveBack(p);
            return;
        }
    }
    memory::Malloc::free(p);
}

IMemoryPool* createMemoryPool(int blockSize, int poolBytes, bool flag, unsigned int cid) {
    if (!classManager) return nullptr;
    IBase* object = cid != 0 ? classManager->createInstance(cid, IID_IMemoryPool, nullptr)
                             : classManager->createInstance(IID_IMemoryPool, nullptr);
    auto* pool = static_cast<IMemoryPool*>(object);
    if (pool) pool->init(blockSize, poolBytes, flag);
    return pool;
}

} // namespace kelo::ruv
