#include <gtest/gtest.h>

#include "Core/EventManager.h"
#include "Core/System.h"
#include "Game/Common/GameEvent.h"
#include "Game/Game.h"
#include "Game/GameServer/PlayerManager.h"
#include "IO/Network/INetworkable.h"
#include "support/FakePlayer.h"

using namespace kelo::ruv;

namespace {

// The game root with the server's slots left empty; destroyPlayer removes the player.
class TestGame : public Game {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IGame ? this : nullptr; }
    bool init() override { return true; }
    void shutdown() override {}
    bool unload() override { return true; }
    bool update(int, float) override { return true; }
    void radioMessage(TargetChannel, const std::string&, world::IPlayer*, unsigned int, bool, bool) override {}
    void recordDemo(DemoRecorder*) override {}
    void stopRecording() override {}
    bool isPlayingDemo() override { return false; }
    void setSimulationRate(int) override {}
    int getSimulationRate() override { return 100; }
    void destroyPlayer(world::IPlayer* p) override {
        ++destroyed;
        if (playerManager) playerManager->removePlayer(p);
    }
    int destroyed = 0;
};

class ScoreNetworkable : public io::INetworkable {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void init(void*) override { ++inits; }
    unsigned int getGhostStateMask() const override { return 0; }
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    bool getBaseLine(io::BaseLineData&) override { return true; }
    void predict(float) override {}
    int inits = 0;
};

ScoreNetworkable g_score;
unsigned int g_addedId = 0, g_removedId = 0;

} // namespace

TEST(GameRoot, FreshStateAccessorsAndVersion) {
    if (!g_system) g_system = new System();
    TestGame g;
    EXPECT_EQ(g.getCurrentChannel(), TCGlobal);
    EXPECT_EQ(g.getCurrentType(), 1);
    EXPECT_EQ(g.getCurrentFlags(), 0);
    g.setCurrentFlags(6);
    g.setCurrentChannel(TCTeam);
    EXPECT_EQ(g.getCurrentFlags(), 6);
    EXPECT_FALSE(g.load());
    EXPECT_FALSE(g.loadPath("x"));
    EXPECT_FALSE(g.getAbortLoadLevel());
    EXPECT_EQ(g.getCurrentInputIndex(), 0);
    g.getMapInfo().setMapName("harbour");
    g.getMapInfo().setMaxNumberOfPlayers(32);
    EXPECT_EQ(g.getCurrentMapName(), "harbour");
    EXPECT_EQ(g.getCurrentMapMaxPlayers(), 32);
    g.setCurrentMapSize(2048);
    EXPECT_EQ(g.getCurrentMapSize(), 2048u);
    EXPECT_FALSE(g.destroyObject(nullptr));
    g.createAndDestroyObject(nullptr);
    EXPECT_EQ(getKZRVersion(), "KZR build 1.0.2446.12");
    g.getDeltaTime();
    EXPECT_LT(g.getDeltaTime(), 0.5f);
    EXPECT_GE(g.getDeltaTime(), 0.0f);
}

TEST(GameRoot, EventsRegisterOncePerProcess) {
    EventManager events;
    IEventManager* kept = eventManager;
    eventManager = &events;
    { TestGame first; }
    const int highest = gameEventRegistry.getHighestId();
    EXPECT_GE(highest, 1);
    EXPECT_EQ(gameEventRegistry.getEventName(1), "ChallengeEvent");
    TestGame second; // registers nothing again
    EXPECT_TRUE(Game::registerGameEvents());
    EXPECT_EQ(gameEventRegistry.getHighestId(), highest);
    eventManager = kept;
}

TEST(GameRoot, StaticNetworkableAndPlayers) {
    TestGame g;
    g.registerStaticNetworkables(); // no hooks: skipped quietly
    Game::StaticNetworkables hooks;
    hooks.scoreManagerNetworkable = []() -> io::INetworkable* { return &g_score; };
    hooks.add = [](io::INetworkable* n, unsigned int id) {
        g_addedId = id;
        n->netId = static_cast<std::uint16_t>(id);
    };
    hooks.remove = [](unsigned int id) { g_removedId = id; };
    Game::setStaticNetworkables(hooks);
    g.registerStaticNetworkables();
    EXPECT_EQ(g_addedId, 513u);
    EXPECT_EQ(g_score.inits, 1);
    EXPECT_LT(g_score.basePriority, 0.0f);
    g.unregisterStaticNetworkables();
    EXPECT_EQ(g_removedId, 513u);
    EXPECT_EQ(g_score.netId, 0);
    Game::setStaticNetworkables({});

    world::PlayerManager players;
    playerManager = &players;
    kzrtest::FakePlayer a(1, "a"), b(2, "b");
    players.addPlayer(&a);
    players.addPlayer(&b);
    g.destroyAllPlayers();
    EXPECT_EQ(g.destroyed, 2);
    EXPECT_TRUE(players.getPlayers().empty());
    playerManager = nullptr;
}
