#include <gtest/gtest.h>

#include <limits>

#include "Core/LoadStat.h"
#include "Core/System.h"

using namespace kelo::ruv;

namespace {
int g_loadCalls = 0;
int g_incCalls = 0;
int g_countInCallback = 0;
void onLoad() {
    ++g_loadCalls;
    // A file touched while the callback runs counts but calls nothing.
    loadStat->incLoadCounter(1);
    g_countInCallback = static_cast<int>(loadStat->m_loadCounter);
}
void onInc() { ++g_incCalls; }
} // namespace

class LoadStatTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = g_system;
        g_system = &m_system;
        m_system.resetExactTime();
        g_loadCalls = g_incCalls = 0;
        LoadStat::nextCallTime = 0.0;
    }
    void TearDown() override {
        LoadStat::setSecondsBetweenCallbacks(0.5);
        g_system = m_saved;
    }
    System m_system;
    System* m_saved = nullptr;
};

TEST_F(LoadStatTest, WeightedPartsTileTheRange) {
    LoadStat ls;
    EXPECT_EQ(ls.m_loadStartTime, -1.0f);
    NextLoadPart a{10, 2.0f, "terrain"}, b{5, 3.0f, nullptr}, c{1, 5.0f, "objects"}, zero{0, 9.0f, "none"};
    ls.setNextLoadPart(&a);
    EXPECT_FLOAT_EQ(ls.m_partStart, 0.0f);
    EXPECT_FLOAT_EQ(ls.m_partEnd, 0.3f);
    EXPECT_EQ(ls.m_currentPart, "terrain");
    EXPECT_EQ(ls.m_currentFile, "terrain");
    EXPECT_EQ(ls.m_expectedCount, 10u);
    ls.incLoadCounter(4);
    ls.setNextLoadPart(&b);
    EXPECT_FLOAT_EQ(ls.m_partStart, 0.3f);
    EXPECT_FLOAT_EQ(ls.m_partEnd, 0.75f);
    EXPECT_EQ(ls.m_loadCounter, 0u);
    EXPECT_TRUE(ls.m_currentPart.empty());
    EXPECT_TRUE(ls.m_currentFile.empty());
    ls.incLoadCounter(2);
    ls.setNextLoadPart(&zero); // changes nothing
    ls.setNextLoadPart(nullptr);
    EXPECT_FLOAT_EQ(ls.m_partStart, 0.3f);
    EXPECT_EQ(ls.m_loadCounter, 2u);
    EXPECT_EQ(ls.m_expectedCount, 5u);
    ls.setNextLoadPart(&c);
    EXPECT_FLOAT_EQ(ls.m_partStart, 0.75f);
    EXPECT_FLOAT_EQ(ls.m_partEnd, 1.0f); // 1.5 is cut to 1

    NextLoadPart bad{1, std::numeric_limits<float>::quiet_NaN(), nullptr};
    ls.resetLoadStats();
    ls.setNextLoadPart(&bad);
    EXPECT_EQ(ls.m_partEnd, 0.0f);
    EXPECT_EQ(ls.report(), "LoadStat report\nNumberOfNonLinearJumps:0\n");
}

TEST_F(LoadStatTest, CallbacksAtTheInterval) {
    LoadStat ls;
    ls.registerAtIncLoadCallback(&onInc);
    ls.incLoadCounter(3); // no load callback registered: counts only
    EXPECT_EQ(ls.m_loadCounter, 3u);
    EXPECT_EQ(g_incCalls, 0);

    LoadStat* saved = loadStat;
    loadStat = &ls;
    LoadStat::setSecondsBetweenCallbacks(0.5);
    EXPECT_DOUBLE_EQ(LoadStat::getSecondsBetweenCallbacks(), 0.5);
    ls.registerLoadCallback(&onLoad);
    const float start = ls.m_loadStartTime;
    EXPECT_GE(start, 0.0f);
    ls.registerLoadCallback(&onLoad); // the start time is set only the first time
    EXPECT_EQ(ls.m_loadStartTime, start);

    ls.incLoadCounter(1);
    ls.incLoadCounter(1); // within the interval
    EXPECT_EQ(g_loadCalls, 1);
    EXPECT_EQ(g_incCalls, 2);
    EXPECT_EQ(g_countInCallback, 5); // the nested increment counted without a second call

    // Unregistering runs the callback once more (the interval still applies), then resets.
    LoadStat::nextCallTime = 0.0;
    ls.m_loadCounter = 7;
    ls.unregisterLoadCallback();
    EXPECT_EQ(g_loadCalls, 2);
    EXPECT_EQ(ls.m_loadCallback, nullptr);
    EXPECT_EQ(ls.m_loadCounter, 0u);
    EXPECT_FALSE(ls.m_loadFinished);
    loadStat = saved;
}

TEST_F(LoadStatTest, NoSystemNoCallback) {
    LoadStat ls;
    g_system = nullptr;
    ls.registerLoadCallback(&onLoad);
    ls.registerAtIncLoadCallback(&onInc);
    ls.incLoadCounter(1);
    EXPECT_EQ(g_loadCalls, 0);
    EXPECT_EQ(g_incCalls, 0);
    EXPECT_EQ(ls.m_loadCounter, 1u);
}
