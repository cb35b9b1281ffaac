#include <gtest/gtest.h>

#include "Game/Utility/TickCalculator.h"

using kelo::ruv::TickCalculator;

TEST(TickCalculator, CountsWholeSinglePrecisionTicksAndKeepsTheRemainder) {
    TickCalculator tc(10, 30.0f);
    EXPECT_FLOAT_EQ(tc.getTickLength(), 0.033333335f);
    EXPECT_EQ(tc.compute(0.02), 0);
    EXPECT_EQ(tc.getLastTickTime(), 0.0);
    EXPECT_EQ(tc.compute(0.05), 1);
    EXPECT_EQ(tc.getLastTickTime(), static_cast<double>(0.033333335f));
    EXPECT_EQ(tc.getNextTickTime(), 2.0 * static_cast<double>(0.033333335f));
    // Two single-precision ticks need 0.06666667 s; only 0.066666665 s have passed.
    EXPECT_EQ(tc.compute(0.1), 1);
    EXPECT_EQ(tc.getPrevNextTickTime(), 2.0 * static_cast<double>(0.033333335f));
}

TEST(TickCalculator, DropsABacklogAboveTheMaximum) {
    TickCalculator tc(10, 30.0f);
    EXPECT_EQ(tc.compute(1.0), 10);
    EXPECT_EQ(tc.getLastTickTime(), 1.0);
    EXPECT_EQ(tc.getPrevNextTickTime(), 1.0);
    EXPECT_EQ(tc.getNextTickTime(), 1.0);
    EXPECT_EQ(tc.compute(1.01), 0);
    EXPECT_EQ(tc.compute(1.04), 1);
}

TEST(TickCalculator, EarlierTimesAndHugeJumpsAreHarmless) {
    TickCalculator tc(10, 30.0f);
    ASSERT_EQ(tc.compute(0.5), 10);
    EXPECT_EQ(tc.compute(0.2), 0);
    EXPECT_EQ(tc.getLastTickTime(), 0.5);
    // A clock jump of years returns at once with the maximum.
    EXPECT_EQ(tc.compute(1e12), 10);
    EXPECT_EQ(tc.getLastTickTime(), 1e12);
}
