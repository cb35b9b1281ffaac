#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "Core/ClassManager.h"
#include "Memory/Memory.h"
#include "Memory/MemoryPool.h"

using namespace kelo::ruv;

TEST(Memory, HeaderTaggedBlocks) {
    void* p = memory::zq_malloc(0);
    ASSERT_NE(p, nullptr);
    std::uint32_t header;
    std::memcpy(&header, static_cast<char*>(p) - 4, 4);
    EXPECT_EQ(header, 5u << 2); // gross size 5, from the system allocator
    EXPECT_EQ(memory::getSizeOfAllocation(p), 1u);
    static_cast<char*>(p)[0] = 'x';
    memory::zq_free(p);
    memory::zq_free(nullptr);
    EXPECT_EQ(memory::getSizeOfAllocation(nullptr), 0u);

    void* q = memory::Malloc::malloc(100);
    EXPECT_EQ(memory::getSizeOfAllocation(q), 100u);
    memory::Malloc::free(q);
}

TEST(Memory, AllocationLimit) {
    EXPECT_EQ(memory::get_max_alloc_size(), 16777216u);
    memory::set_max_alloc_size(1000);
    EXPECT_EQ(memory::get_max_alloc_size(), 1000u);
    void* p = memory::zq_malloc(1000); // equal to the limit passes
    EXPECT_NE(p, nullptr);
    memory::zq_free(p);
    memory::reset_max_alloc_size();
    EXPECT_EQ(memory::get_max_alloc_size(), 16777216u);
    // The hooks do nothing.
    memory::memory_update_modules("x");
    memory::nextVisualFrame();
    memory::nextPhysicFrame();
    memory::register_err_callback(nullptr);
}

TEST(MemoryDeathTest, OverTheLimitEndsTheProcess) {
    EXPECT_DEATH(memory::zq_malloc(16777217),
                 "memory.dll: sanity check: block size 16777217 \\(16.00 MB\\) doesn't seem sane");
    EXPECT_DEATH(
        {
            memory::set_max_alloc_size(0xFFFFFFFFu);
            memory::zq_malloc(0xFFFFFFFFu);
        },
        "doesn't seem sane");
}

TEST(MemoryPool, BlocksChainAndReturn) {
    MemoryPool* pool = static_cast<MemoryPool*>(MemoryPool::create(IID_IMemoryPool, nullptr));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->queryInterface(IID_IBase), pool);
    EXPECT_EQ(pool->queryInterface(40006), nullptr);
    pool->init(10, 100, false);
    EXPECT_EQ(pool->getBlockSize(), 12);
    EXPECT_EQ(pool->getCapacity(), 8);

    std::set<void*> blocks;
    for (int i = 0; i < 8; ++i) blocks.insert(pool->alloc(10));
    EXPECT_EQ(blocks.size(), 8u);
    EXPECT_EQ(pool->getNext(), nullptr);
    void* ninth = pool->alloc(10, __FILE__, __LINE__);
    ASSERT_NE(pool->getNext(), nullptr); // a second pool was chained
    EXPECT_EQ(pool->getNext()->getUsed(), 1);
    EXPECT_EQ(blocks.count(ninth), 0u);
    for (void* b : blocks) std::memset(b, 0xAB, 12);

    void* first = *blocks.begin();
    pool->free(first);
    EXPECT_EQ(pool->getUsed(), 7);
    EXPECT_EQ(pool->alloc(4), first); // reused
    pool->free(ninth, __FILE__, __LINE__);
    EXPECT_EQ(pool->getNext()->getUsed(), 0);

    void* big = pool->alloc(64); // larger than a block: from the allocator
    EXPECT_EQ(memory::getSizeOfAllocation(big), 64u);
    pool->free(big);
    pool->free(nullptr);
    for (void* b : blocks) pool->free(b);
    pool->release();
}

TEST(MemoryPool, DegenerateShapes) {
    MemoryPool tiny(0, 3, false, false); // no block fits: everything from the allocator
    EXPECT_EQ(tiny.getBlockSize(), 4);
    EXPECT_EQ(tiny.getCapacity(), 0);
    void* p = tiny.alloc(4);
    ASSERT_NE(p, nullptr);
    tiny.free(p);
    MemoryPool negative(-5, -100, true, true);
    EXPECT_EQ(negative.getCapacity(), 0);
}

TEST(MemoryPool, CreatedThroughTheDefaultClass) {
    IClassManager* saved = classManager;
    EXPECT_EQ(createMemoryPool(8, 64, false, 0), nullptr); // no registry
    ClassManager cm;
    classManager = &cm;
    EXPECT_EQ(createMemoryPool(8, 64, false, 0), nullptr); // no class registered yet
    classManager = saved;
}
