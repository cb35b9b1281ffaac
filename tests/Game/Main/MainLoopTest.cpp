#include <gtest/gtest.h>

#include <chrono>

#include "Core/ClassManager.h"
#include "Core/System.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/IGame.h"
#include "Game/Main/KZREngine.h"
#include "Scene/Object/Vars.h"
#include "support/FakePlayer.h"
#include "support/NullGame.h"

using namespace kelo::ruv;

namespace {

class FakeGame : public test::NullGame {
public:
    void shutdown() override { ++shutdowns; }
    bool update(int t, float dt) override {
        ++updates;
        ticks += t;
        lastTickLength = dt;
        return keepRunning;
    }
    int getSimulationRate() override { return 100; }
    bool getAbortLoadLevel() const override { return abortLoad; }

    int updates = 0;
    int ticks = 0;
    float lastTickLength = 0.0f;
    int shutdowns = 0;
    bool keepRunning = true;
    bool abortLoad = false;
};

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

class MainLoop : public testing::Test {
protected:
    void SetUp() override {
        if (!g_system) g_system = new System();
        static bool clockStarted = false;
        if (!clockStarted) {
            // As the io module does at start-up: the exact time starts at 0.
            g_system->resetExactTime();
            clockStarted = true;
        }
        g_system->setSimulationRate(100);
    }
    void TearDown() override {
        game = nullptr;
        g_system->setSimulationRate(100);
    }
};

} // namespace

TEST_F(MainLoop, PacesPassesAtThirtyHertzAndEndsOnQuit) {
    KZREngine engine(nullptr);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(engine.mainLoop());
    const double took = secondsSince(start);
    EXPECT_GT(took, 0.25); // 9 passes of 1/30 s = 0.3 s: a loaded machine may run late, never early
    EXPECT_LT(took, 30.0); // it does pace, not wait for ever (the rate itself is benchmarked)

    engine.quitNextFrame();
    EXPECT_FALSE(engine.mainLoop());
    EXPECT_FALSE(engine.mainLoop());
}

TEST_F(MainLoop, QuitDuringAPassEndsThatPass) {
    KZREngine engine(nullptr);
    FakeGame g;
    game = &g;
    g.keepRunning = true;
    ASSERT_TRUE(engine.mainLoop());
    engine.quitNextFrame();
    EXPECT_FALSE(engine.mainLoop());
}

TEST_F(MainLoop, GameStepsWithTheFixedTickLength) {
    KZREngine engine(nullptr);
    FakeGame g;
    game = &g;
    engine.mainLoop(); // the first pass drops the backlog since the clock started
    g.ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 12; ++i) engine.mainLoop();
    const double took = secondsSince(start);
    EXPECT_GT(g.updates, 0);
    EXPECT_EQ(g.lastTickLength, 0.033333335f);
    // One tick per 1/30 s of simulation time, give or take the passes at either end: never
    // more than the time allows, and each paced pass lasts at least 1/30 s. (A loaded
    // machine that stalls a pass loses ticks past the per-pass maximum, so no closer bound.)
    EXPECT_LE(g.ticks, took * 30.0 + 4.0);
    EXPECT_GE(g.ticks, 12 - 4);
    EXPECT_EQ(g.shutdowns, 0);
}

TEST_F(MainLoop, FrozenSimulationStopsTheGameButNotTheLoop) {
    KZREngine engine(nullptr);
    FakeGame g;
    game = &g;
    g_system->setSimulationRate(0);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(engine.mainLoop());
    EXPECT_EQ(g.updates, 0);
    EXPECT_FLOAT_EQ(engine.getFrameTime(), 0.00001f);
    // The ring keeps the unclamped frame times.
    for (float f : engine.getFrameTimeRing()) EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(engine.getAverageFPS(), 1.0f);
}

TEST_F(MainLoop, AGameThatEndsOrAbortsItsLoadIsShutDown) {
    KZREngine engine(nullptr);
    FakeGame g;
    game = &g;
    g.keepRunning = false;
    for (int i = 0; i < 4 && game; ++i) engine.mainLoop();
    EXPECT_EQ(game, nullptr);
    EXPECT_EQ(g.shutdowns, 1);

    FakeGame h;
    h.abortLoad = true;
    game = &h;
    engine.mainLoop();
    EXPECT_EQ(game, nullptr);
    EXPECT_EQ(h.shutdowns, 1);
    EXPECT_EQ(h.updates, 0);
}

TEST_F(MainLoop, SleepOverheadTunableShapesTheSleep) {
    KZREngine engine(nullptr);
    // An overhead longer than the frame: no sleeping at all.
    Vars::set("server-sleep-overhead-time", "0.5");
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) engine.mainLoop();
    EXPECT_LT(secondsSince(start), 0.2);
    // A negative overhead from a script must not stall the loop.
    Vars::set("server-sleep-overhead-time", "-1");
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) engine.mainLoop();
    EXPECT_LT(secondsSince(start), 0.5);
    Vars::set("server-sleep-overhead-time", "0.005");
}

TEST_F(MainLoop, AverageFramesPerSecondFromTheRing) {
    KZREngine engine(nullptr);
    EXPECT_EQ(engine.getAverageFPS(), 1.0f); // all zeros
    for (int i = 0; i < 5; ++i) engine.mainLoop();
    // Five entries of about 1/30 s among 100: a rate far above the true one.
    EXPECT_GT(engine.getAverageFPS(), 300.0f);
}

TEST_F(MainLoop, PlayersGetTheirFrameUpdateWhileAGameRuns) {
    KZREngine engine(nullptr);
    world::PlayerManager players;
    playerManager = &players;
    // The first player's update removes the second, which must not be reached after.
    struct Remover : kzrtest::FakePlayer {
        using FakePlayer::FakePlayer;
        void handleFrameUpdate(float dt) override {
            FakePlayer::handleFrameUpdate(dt);
            if (victim) players->removePlayer(victim);
            victim = nullptr;
        }
        world::IPlayer* victim = nullptr;
        world::IPlayerManager* players = nullptr;
    } a(1, "a");
    kzrtest::FakePlayer b(2, "b"), c(3, "c");
    a.victim = &b;
    a.players = &players;
    for (world::IPlayer* p : {static_cast<world::IPlayer*>(&a), static_cast<world::IPlayer*>(&b),
                              static_cast<world::IPlayer*>(&c)})
        players.addPlayer(p);

    ASSERT_TRUE(engine.mainLoop()); // no game: no player updates
    EXPECT_EQ(a.frameUpdates, 0);
    FakeGame g;
    game = &g;
    ASSERT_TRUE(engine.mainLoop());
    EXPECT_EQ(a.frameUpdates, 1);
    EXPECT_EQ(b.frameUpdates, 0);
    EXPECT_EQ(c.frameUpdates, 1);
    EXPECT_FLOAT_EQ(c.frameTime, engine.getFrameTime());
    g_system->setSimulationRate(0);
    ASSERT_TRUE(engine.mainLoop());
    EXPECT_EQ(c.frameUpdates, 1);
    playerManager = nullptr;
}
