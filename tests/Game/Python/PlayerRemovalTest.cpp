// The player manager tells the scripts of a removed player, on the server only.
#include "Game/GameServer/PlayerManager.h"
#include "HostFixture.h"
#include "support/FakePlayer.h"

namespace pyremovaltest {

using namespace kelo::ruv;

namespace {

class RemovalLogic : public pytest::FakeGameLogic {
public:
    bool isServer() const override { return server; }
    bool server = true;
};

} // namespace

class PlayerRemovalTest : public pytest::HostTest {};

TEST_F(PlayerRemovalTest, PlayerManagerTellsTheScriptsOfARemovedPlayerOnTheServer) {
    write("python/kzr/__init__.py", "removed = []\n"
                                    "def playerConvFunc(i):\n"
                                    "    removed.append(i)\n"
                                    "    return i\n");
    start();
    RemovalLogic rules;
    gameLogic = &rules;
    world::PlayerManager players;
    kzrtest::FakePlayer first(5, "first"), second(6, "second");
    players.addPlayer(&first);
    players.addPlayer(&second);
    players.removePlayer(&first);
    rules.server = false;
    players.removePlayer(&second);
    EXPECT_EQ(eval("__import__('kzr').removed"), "[5]");
    gameLogic = &logic;
}

} // namespace pyremovaltest
