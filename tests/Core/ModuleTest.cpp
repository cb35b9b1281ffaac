#include <gtest/gtest.h>

#include "Core/ClassManager.h"
#include "Core/Debug.h"
#include "Core/DebugCounterManager.h"
#include "Core/EventManager.h"
#include "Core/LoadStat.h"
#include "Core/Module.h"
#include "Core/Profiler.h"
#include "Core/System.h"
#include "Memory/MemoryPool.h"

using namespace kelo::ruv;

TEST(CoreModule, ClassesSingletonsAndEvents) {
    System system;
    System* savedSystem = g_system;
    IClassManager* savedCm = classManager;
    g_system = &system;
    auto* cm = new ClassManager;
    classManager = cm;

    IModule* m = Module::create();
    EXPECT_EQ(m->queryInterface(IID_IBase), m);
    EXPECT_EQ(m->queryInterface(IID_IModule), m);
    EXPECT_EQ(m->queryInterface(IID_IClassServer), m);
    EXPECT_EQ(m->queryInterface(2), nullptr);
    EXPECT_EQ(m->getRef(), 1u);
    std::vector<ClassRegInfo> classes;
    m->getClassList(classes);
    m->getClassList(classes);
    EXPECT_EQ(classes.size(), 8u); // the same rows on every call

    cm->registerServer(m);
    // Published objects and the tables, by exact name.
    EXPECT_EQ(cm->getSingleton("System"), &system);
    EXPECT_EQ(cm->getSingletonAs("System", IID_IBase), &system);
    EXPECT_EQ(cm->getSingleton("DebugOn"), debugOn); // the switches, not the variable
    EXPECT_EQ(cm->getSingleton("DebugModules"), debugModules);
    EXPECT_EQ(cm->getSingleton("ZqGlobal_callback"), zqGlobal_callback);
    EXPECT_EQ(cm->getSingleton("ZqGlobal_callbackData"), zqGlobal_callbackData);
    EXPECT_EQ(cm->getSingleton("LoadStat"), loadStat);
    EXPECT_EQ(cm->getSingleton("MainConsoleObjects"), nullptr); // no console in this program
    EXPECT_EQ(cm->getSingleton("systEM"), nullptr);
    // Created at registration: two separate event managers and the profiler.
    ASSERT_NE(eventManager, nullptr);
    ASSERT_NE(frameEventManager, nullptr);
    EXPECT_NE(eventManager, frameEventManager);
    EXPECT_EQ(cm->getSingleton("EventManager"), eventManager);
    ASSERT_NE(profiler, nullptr);
    EXPECT_FALSE(profiler->getEnable());
    EXPECT_EQ(debugCounterManager, nullptr); // waits for initSingletons

    cm->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
    cm->initSingletons();
    ASSERT_NE(debugCounterManager, nullptr);
    IMemoryPool* pool = createMemoryPool(8, 64, false, 0);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(static_cast<MemoryPool*>(pool)->getCapacity(), 8);
    pool->release();
    IBase* byName = cm->createInstance(std::string("KELO.RUV.EVENTMANAGER"), IID_IEventManager, nullptr);
    ASSERT_NE(byName, nullptr);
    byName->release();

    EXPECT_TRUE(m->init());
    EXPECT_EQ(profilerClient, profiler);
    // Every core event id but 1 (settings) is taken now; 5 by the debug counter manager.
    EXPECT_TRUE(eventManager->registerEvent(EC_Core, 1, "ECCoreCEChangedSetting"));
    EXPECT_TRUE(eventManager->registerEvent(EC_Core, 17, "free"));
    EXPECT_TRUE(frameEventManager->registerEvent(EC_Core, 2, "frame events are separate"));
    EXPECT_DEATH(eventManager->registerEvent(EC_Core, 16, "x"),
                 "Event 16 in cat 5 already registed as ECCoreCEPeakWinMessages");
    EXPECT_DEATH(eventManager->registerEvent(EC_Core, 5, "x"),
                 "Event 5 in cat 5 already registed as ECCoreCEDrawDebugCounters");

    m->close();
    cm->unregisterServer(m);
    EXPECT_EQ(eventManager, nullptr);
    EXPECT_EQ(frameEventManager, nullptr);
    EXPECT_EQ(profiler, nullptr);
    EXPECT_EQ(debugCounterManager, nullptr);
    EXPECT_NE(loadStat, nullptr); // a published object stays
    profilerClient = nullptr;
    m->release();
    delete cm;
    classManager = savedCm;
    g_system = savedSystem;
}
