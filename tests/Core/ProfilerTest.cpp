#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "Core/Profiler.h"
#include "Core/System.h"

using namespace kelo::ruv;

TEST(Profiler, IdleOperations) {
    IBase* b = Profiler::create(IID_IProfilerClient, nullptr);
    ASSERT_NE(b, nullptr);
    auto* p = static_cast<IProfilerClient*>(b);
    EXPECT_EQ(p->queryInterface(IID_IBase), p);
    EXPECT_EQ(p->queryInterface(880301), p);
    EXPECT_EQ(p->queryInterface(840000), nullptr);
    EXPECT_EQ(Profiler::create(IID_IProfilerClient, b), nullptr);
    EXPECT_EQ(Profiler::create(12, nullptr), nullptr);

    EXPECT_FALSE(p->getEnable());
    p->setEnable(true);
    EXPECT_FALSE(p->getEnable());
    EXPECT_FALSE(p->getEnablePageFaults());
    p->setEnablePageFaults(true);
    EXPECT_TRUE(p->getEnablePageFaults());
    unsigned int id = 7;
    p->startTimer(id, "frame", 0.1f);
    EXPECT_EQ(id, 7u);
    p->getTimerIdByName("frame", id);
    EXPECT_EQ(id, 7u);
    p->stopTimer(id);
    p->startGlobalTimer();
    p->stopGlobalTimer();
    p->pauseVTune(false);
    const char* file = "kzr_profiler_report_should_not_exist.xml";
    EXPECT_TRUE(p->reportToFile(file));
    EXPECT_NE(access(file, F_OK), 0);
    p->release();
}

TEST(Profiler, CreationRestartsTheExactTime) {
    System s;
    System* saved = g_system;
    g_system = &s;
    s.resetExactTime();
    s.advanceExactTime(5000000u);
    EXPECT_DOUBLE_EQ(s.getExactTime(), 5.0);
    Profiler p;
    EXPECT_EQ(s.getExactTime(), 0.0);
    g_system = saved;
}
