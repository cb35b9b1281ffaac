// The player-manager functions: counts, ids in the manager's order, ids in use and the
// score-event switch.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/GameServer/PlayerManager.h"
#include "Game/Python/HostFunctions.h"
#include "HostFixture.h"
#include "support/FakePlayer.h"

using namespace kelo::ruv;

namespace pytest {

class PlayersTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        playerManager = &players;
        start();
        exec("import host");
    }
    void TearDown() override {
        host().shutdown();
        players.removePlayer(&seven);
        players.removePlayer(&two);
        playerManager = nullptr;
        python::g_enableScoreEvents = true;
        HostTest::TearDown();
    }
    world::PlayerManager players;
    kzrtest::FakePlayer seven{7, "seven"}, two{2, "two"};
};

TEST_F(PlayersTest, CountsIdsAndTheScoreEventSwitch) {
    EXPECT_EQ(eval("(host.pmgr_getNumberOfPlayers(), host.pmgr_getPlayers(), host.pmgr_isIndexValid(7))"),
              "(0, (), 0)");
    players.addPlayer(&seven);
    players.addPlayer(&two);
    EXPECT_EQ(eval("(host.pmgr_getNumberOfPlayers(), host.pmgr_getPlayers())"), "(2, (7, 2))");
    EXPECT_EQ(eval("(host.pmgr_isIndexValid(7), host.pmgr_isIndexValid(999), host.pmgr_isIndexValid(-1))"),
              "(1, 0, 0)");
    EXPECT_EQ(error("host.pmgr_isIndexValid(2**31)"), "RuntimeError: expected an integer");

    EXPECT_TRUE(python::g_enableScoreEvents);
    EXPECT_EQ(eval("host.pmgr_enableScoreEvents(0)"), "None");
    EXPECT_FALSE(python::g_enableScoreEvents);
    exec("host.pmgr_enableScoreEvents(1)");
    EXPECT_TRUE(python::g_enableScoreEvents);
    exec("host.pmgr_enableScoreEvents(-3)");
    EXPECT_FALSE(python::g_enableScoreEvents);
}

} // namespace pytest
