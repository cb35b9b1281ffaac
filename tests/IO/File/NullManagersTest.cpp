#include <gtest/gtest.h>

#include "IO/File/NullCacheManager.h"
#include "IO/File/NullResourceManager.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

TEST(NullResourceManager, KeepsOnlyItsMemoryLimit) {
    auto* manager = static_cast<IResourceManager*>(NullResourceManager::create(IID_IResourceManager, nullptr));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getRef(), 1u);
    EXPECT_EQ(manager->getMemoryLimit(), 50000u);
    manager->setMemoryLimit(1);
    EXPECT_EQ(manager->getMemoryLimit(), 1u);
    manager->setInstantLoading(true);
    EXPECT_FALSE(manager->getInstantLoading());
    manager->update(0.1f);
    manager->unloadAll();
    EXPECT_EQ(manager->queryInterface(IID_IBase), manager);
    EXPECT_EQ(manager->queryInterface(IID_ICacheManager), nullptr);
    EXPECT_EQ(NullResourceManager::create(IID_IResourceManager, manager), nullptr);
    manager->release();
}

TEST(NullCacheManager, CachesNothing) {
    auto* manager = static_cast<ICacheManager*>(NullCacheManager::create(IID_ICacheManager, nullptr));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->create("a.dat"), nullptr);
    EXPECT_EQ(manager->open("a.dat"), nullptr);
    EXPECT_FALSE(manager->isCached("a.dat"));
    manager->invalidate("a.dat");
    manager->invalidateAll();
    manager->setFileSystem(nullptr);
    EXPECT_EQ(manager->queryInterface(IID_ICacheManager), manager);
    EXPECT_EQ(manager->queryInterface(IID_IResourceManager), nullptr);
    EXPECT_EQ(NullCacheManager::create(IID_IResourceManager, nullptr), nullptr);
    manager->release();
}
