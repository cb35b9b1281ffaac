#include <gtest/gtest.h>

#include <cmath>

#include "Math/Controller.h"
#include "Math/MathBase.h"

using namespace kelo::ruv;

TEST(PController, StepsTowardsTheTarget) {
    float target = 10.0f;
    const struct {
        float start, gain;
        int ticks;
        float expected;
    } cases[] = {
        {0, 0.1f, 1, 1},       {0, 0.1f, 3, 3},     {9.5f, 0.1f, 1, 9.55f}, {9.5f, 1, 1, 10},
        {9.5f, 2, 1, 10},      {0, 0.5f, 4, 10},    {9.999995f, 0.1f, 1, 9.999995f}, // below 0.00001: no change
        {20, 0.1f, 1, 19},     {20, 5, 1, 10},      {0, -0.1f, 1, -1},      // a negative gain moves away
    };
    for (const auto& c : cases) {
        PController p(&target, c.gain);
        EXPECT_EQ(p.getCurrent(), 10.0f); // starts at the target's value
        p.setCurrent(c.start);
        p.update(c.ticks);
        EXPECT_EQ(p.getCurrent(), c.expected) << c.start << " gain " << c.gain << " ticks " << c.ticks;
    }
}

TEST(PController, SmallValuesAndNoTarget) {
    float target = 0.00005f;
    PController p(&target, 10.0f);
    p.setCurrent(0.0f);
    p.update(1); // lands on 0.00005, below 0.0001: zeroed
    EXPECT_EQ(p.getCurrent(), 0.0f);

    target = 5.0f;
    p.setCurrent(0.00009f);
    p.update(0); // no step, but the tiny value is zeroed
    EXPECT_EQ(p.getCurrent(), 0.0f);
    p.setCurrent(3.0f);
    p.update(0);
    EXPECT_EQ(p.getCurrent(), 3.0f);

    PController none;
    EXPECT_EQ(none.getTarget(), nullptr);
    EXPECT_EQ(none.getCurrent(), 0.0f);
    none.setCurrent(0.00001f);
    none.update(5); // no target: nothing at all
    EXPECT_EQ(none.getCurrent(), 0.00001f);
}

TEST(SmoothInOut, CriticallyDamped) {
    const struct {
        float current, target, smoothTime, dt, value, velocity;
    } cases[] = {
        {10, 0, 1, 0.1f, 9.8273659f, -3.2757888f},
        {0, 10, 1, 0.1f, 0.1726341f, 3.2757888f},
        {1, 0, 0.5f, 0.016f, 0.9980979f, -0.2401439f},
    };
    for (const auto& c : cases) {
        float velocity = 0;
        EXPECT_NEAR(smooth_in_out(c.current, c.target, &velocity, c.smoothTime, c.dt), c.value, 1e-6f);
        EXPECT_NEAR(velocity, c.velocity, 1e-6f);
    }
    // Repeated calls approach the target (past it only by what the 0.0001 dead zones leave
    // to the velocity) and settle exactly on it.
    float value = 0, velocity = 0;
    for (int i = 0; i < 400; ++i) {
        value = smooth_in_out(value, 10, &velocity, 0.5f, 1.0f / 30);
        ASSERT_LE(value, 10.0001f);
    }
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(velocity, 0.0f);
    // A zero smoothing time gives a non-finite result, never a crash.
    velocity = 0;
    EXPECT_FALSE(std::isfinite(smooth_in_out(1, 0, &velocity, 0, 0.1f)));
}

TEST(MathModuleHooks, InitAndClose) {
    EXPECT_TRUE(initMath());
    closeMath();
}
