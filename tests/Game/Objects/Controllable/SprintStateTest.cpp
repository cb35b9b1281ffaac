// Sprint stamina: how long a sprint lasts, how long a reserve takes to come back, and which
// requests start and stop one.
#include <gtest/gtest.h>

#include "Game/Objects/Controllable/SprintState.h"

namespace ctltest {
namespace {

using kelo::ruv::SprintState;
constexpr float tick = 1.0f / 30.0f;

SprintState soldierSprint() {
    SprintState s;
    s.setConstants(20.0f, 30.0f, 0.2f); // the soldier template's defaults
    return s;
}

TEST(SprintStateTest, AFullReserveLastsTwentySecondsAndRecoversToTheLimitInSix) {
    SprintState s = soldierSprint();
    int ticks = 0;
    for (; ticks < 1000; ++ticks) {
        s.handleTMSprint(false);
        const int r = s.handleUpdate(false, tick);
        if (ticks == 0) {
            EXPECT_EQ(r, 42);
        }
        if (r == 43) break;
    }
    EXPECT_NEAR(ticks, 600, 1);
    EXPECT_EQ(s.getStamina(), 0.0f);
    int recover = 0;
    for (; recover < 1000; ++recover) {
        s.handleTMSprint(false);
        if (s.handleUpdate(false, tick) == 42) break;
    }
    EXPECT_NEAR(recover, 180, 1);
}

TEST(SprintStateTest, RequestsDecideStartAndStop) {
    SprintState s = soldierSprint();
    s.handleTMSprint(false);
    EXPECT_EQ(s.handleUpdate(false, tick), 42);
    EXPECT_EQ(s.handleUpdate(false, tick), 43); // no request in the next tick
    for (int i = 0; i < 5; ++i) {
        s.handleTMSprint(true); // 41 only continues
        EXPECT_EQ(s.handleUpdate(false, tick), 71);
        EXPECT_FALSE(s.getIsSprinting());
    }
    s.handleTMSprint(false);
    EXPECT_EQ(s.handleUpdate(true, tick), 71); // blocked
    s.handleTMSprint(false);
    EXPECT_EQ(s.handleUpdate(false, tick), 42);
    s.handleTMSprint(true);
    EXPECT_EQ(s.handleUpdate(false, tick), 71);
    EXPECT_TRUE(s.getIsSprinting());
}

TEST(SprintStateTest, ConstantsNotYetSetNeverSprintAndRefillAtOnce) {
    SprintState s;
    s.setStamina(0.1f);
    s.handleTMSprint(false);
    EXPECT_EQ(s.handleUpdate(false, tick), 71);
    EXPECT_EQ(s.getStamina(), 1.0f); // recover time 0 refills in one update
    SprintState t = soldierSprint();
    t.setStamina(1.5f);
    EXPECT_EQ(t.getStamina(), 1.5f);
    t.handleUpdate(false, tick);
    EXPECT_EQ(t.getStamina(), 1.0f);
    // A time that is not finite does not poison the reserve.
    t.handleUpdate(false, std::nanf(""));
    EXPECT_EQ(t.getStamina(), 1.0f);
}

} // namespace
} // namespace ctltest
