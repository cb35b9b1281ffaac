#include <gtest/gtest.h>

#include <chrono>

#include "Core/System.h"
#include "Core/Timer.h"
#include "Core/WorldPref.h"

using namespace kelo::ruv;

TEST(System, Basics) {
    System s;
    EXPECT_EQ(s.getSimulationRate(), 100);
    EXPECT_FLOAT_EQ(s.getSimulationRatio(), 1.0f);
    s.setSimulationRate(50);
    EXPECT_FLOAT_EQ(s.getSimulationRatio(), 0.5f);
    EXPECT_EQ(s.queryInterface(IID_IBase), &s);
    EXPECT_EQ(s.queryInterface(42454), nullptr);
    s.increaseFpuErrorCount();
    s.increaseFpuErrorCount();
    EXPECT_EQ(s.getFpuErrorCount(), 2);
    s.resetFpuErrorCount();
    EXPECT_EQ(s.getFpuErrorCount(), 0);
}

TEST(System, FixedStepsAndRates) {
    System s;
    s.resetExactTime();
    EXPECT_GT(s.getProcessorCyclesPerSecond(), 0);
    EXPECT_EQ(s.getExactTime(), 0.0);
    s.advanceExactTime(1000000u);
    EXPECT_DOUBLE_EQ(s.getExactTime(), 1.0);

    s.resetExactTime();
    for (int i = 0; i < 30; ++i) s.advanceExactTime(33333u);
    EXPECT_DOUBLE_EQ(s.getExactTime(), 0.99999);

    // Rate 33: fractions of a microsecond are carried (33, 66, 99, then 132 -> one tick).
    s.resetExactTime();
    s.setSimulationRate(33);
    for (int i = 0; i < 3; ++i) {
        s.advanceExactTime(1u);
        EXPECT_EQ(s.getExactTime(), 0.0) << i;
    }
    s.advanceExactTime(1u);
    EXPECT_DOUBLE_EQ(s.getExactTime(), 1e-6);

    // A negative rate stops the clock rather than wrapping it.
    s.setSimulationRate(-100);
    s.advanceExactTime(1000u);
    EXPECT_DOUBLE_EQ(s.getExactTime(), 1e-6);
}

TEST(System, RealTimeAdvanceAndWallClock) {
    System s;
    s.resetExactTime();
    s.sleep(20);
    EXPECT_GE(s.getWallClockTime(), 0.019);
    s.advanceExactTime();
    EXPECT_GE(s.getExactTime(), 0.019);
    EXPECT_LT(s.getExactTime(), 5.0);
    // Half rate runs at about half speed.
    s.resetExactTime();
    s.setSimulationRate(50);
    s.sleep(40);
    s.advanceExactTime();
    EXPECT_GE(s.getExactTime(), 0.019);
    EXPECT_LT(s.getExactTime(), s.getWallClockTime());
}

TEST(System, SleepOfZeroOrLessReturnsAtOnce) {
    System s;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(s.sleep(0), 0);
    EXPECT_EQ(s.sleep(-1500), 0);
    // Well below the 1.5 s a sleep of the magnitude would take, well above a loaded machine's delays.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(s.sleep(15), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(15));
}

TEST(WorldPref, MapSizeTimeAndTicks) {
    struct {
        float in;
        int out;
    } sizes[] = {{100.9f, 100}, {-2.5f, -2}, {4096.0f, 4096}, {1e20f, 2147483647}, {-1e20f, -2147483647 - 1},
               {2147483520.0f, 2147483520}, {2147483648.0f, 2147483647}};
    for (const auto& c : sizes) {
        WorldPref::setWorldMapSizeX(c.in);
        WorldPref::setWorldMapSizeZ(c.in);
        EXPECT_EQ(WorldPref::getWorldMapIntSizeX(), c.out) << c.in;
        EXPECT_EQ(WorldPref::getWorldMapIntSizeZ(), c.out) << c.in;
        EXPECT_EQ(WorldPref::getWorldMapSizeX(), c.in);
    }
    WorldPref::setWorldMapSizeX(4096.0f);
    WorldPref::setWorldMapSizeZ(4096.0f);

    WorldPref::resetWorldTime(1.0);
    WorldPref::advanceTime(0.25);
    EXPECT_DOUBLE_EQ(WorldPref::getWorldTime(), 1.25);
    EXPECT_DOUBLE_EQ(WorldPref::getFrameTime(), 0.25);
    WorldPref::advanceTime(-0.1);
    EXPECT_DOUBLE_EQ(WorldPref::getWorldTime(), 1.25);
    EXPECT_DOUBLE_EQ(WorldPref::getFrameTime(), 0.25);

    WorldPref::resetTickCount(0);
    EXPECT_EQ(WorldPref::getWorldTime(), 0.0);
    EXPECT_EQ(WorldPref::incTickCount(3), 3u);
    EXPECT_DOUBLE_EQ(WorldPref::getWorldTime(), 0.1);
    WorldPref::resetTickCount(30);
    EXPECT_DOUBLE_EQ(WorldPref::getWorldTime(), 1.0);
    EXPECT_DOUBLE_EQ(WorldPref::getTickTime(), 1.0 / 30.0);
    WorldPref::resetTickCount(0);
    WorldPref::resetWorldTime(0.0);
}

TEST(Timer, ResetUpdateAndCounter) {
    EXPECT_EQ(PerformanceCounter::getFrequency(), 1000000);
    Timer t;
    t.reset(2.5);
    EXPECT_GE(t.getTime(), 2.5);
    EXPECT_LT(t.getTime(), 3.5); // the time since the reset, however slow the machine
    const std::int64_t c0 = PerformanceCounter::getCount();
    while (PerformanceCounter::getCount() - c0 < 5000) {
    }
    t.update();
    EXPECT_GE(t.getDeltaTime(), 0.005);
    EXPECT_GE(t.getTime(), 2.505);
}
