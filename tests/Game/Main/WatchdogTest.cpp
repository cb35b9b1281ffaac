#include <gtest/gtest.h>

#include <cstdint>

#include "Core/IEventManager.h"
#include "Game/Main/CheckServerAliveThread.h"
#include "Game/Main/KZREngine.h"

using namespace kelo::ruv;

namespace {
void announceStatus(KZREngine& engine, std::int32_t status) {
    engine.handleEvent(EC_GameLogic, 1, nullptr, &status);
}
} // namespace

TEST(Watchdog, FiresOnlyWhenTheCounterStandsStillDuringARound) {
    KZREngine engine(nullptr);
    CheckServerAliveThread dog(&engine);
    // No game logic: only the main loop moves the counter.
    EXPECT_FALSE(dog.check()); // the first check only records
    EXPECT_TRUE(dog.check());
    engine.markAsStillRunning();
    EXPECT_FALSE(dog.check());

    // Outside a round (pre-game) every check moves the counter itself.
    announceStatus(engine, 3);
    EXPECT_FALSE(dog.check());
    EXPECT_FALSE(dog.check());

    // While a round is played, a stalled loop is caught.
    announceStatus(engine, 1);
    EXPECT_TRUE(dog.check());
    engine.markAsStillRunning();
    EXPECT_FALSE(dog.check());

    // Long loads keep the server alive through the load callback.
    atIncLoadCallback();
    EXPECT_FALSE(dog.check());
}

TEST(Watchdog, StopsPromptlyAndACrashEndsTheProcessWithSegv) {
    KZREngine engine(nullptr);
    CheckServerAliveThread dog(&engine, 60000);
    ASSERT_TRUE(dog.start("CheckServerAliveThread", Thread::PriorityNormal));
    // The engine's stop flag ends the thread without waiting out its interval.
    engine.setWatchdogStop(true);
    EXPECT_TRUE(dog.stop());
    EXPECT_EXIT(crashWithCoreDump(), testing::KilledBySignal(SIGSEGV), "");
}
