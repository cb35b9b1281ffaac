// The server's round cycle: begin-round states, the time limit and the not-enough-players
// rule, the end of a round and map rotation.
#include "Game/GameLogic/GameLogicFixture.h"
#include "Game/GameEvents/AwardEvents.h"
#include "Game/Python/ScriptEvent.h"

namespace gamelogictest {
namespace {

class RoundCycle : public GameLogicFixture {
protected:
    RoundCycle() {
        ServerSettings* s = ServerSettings::instance();
        s->numPlayersNeededToStart = 2;
        s->startDelay = 3;
        s->timeLimit = 0;
        s->roundsPerMap = 3;
        s->endDelay = 10;
        s->endOfRoundDelay = 15;
        s->notEnoughPlayersRestartDelay = 5.0f;
        loaded();
    }
    std::vector<Sent> beginRounds() const { return server.of(GEBeginRound); }
};

TEST_F(RoundCycle, WaitsForPlayersThenCountsDownAndStarts) {
    human(1);
    ticks(1); // pre-game: playing
    ticks(1); // not started -> waiting
    ASSERT_EQ(beginRounds().size(), 1u);
    EXPECT_EQ(beginRounds()[0].a, BRSWaitingForPlayers);
    EXPECT_EQ(beginRounds()[0].b, 0);
    EXPECT_TRUE(logic->getSpawningAllowed());
    ticks(20);
    EXPECT_EQ(logic->getBeginRoundState(), BRSWaitingForPlayers);

    human(2);
    g_scriptCalls.clear();
    ticks(1);
    ASSERT_EQ(beginRounds().size(), 2u);
    EXPECT_EQ(beginRounds()[1].a, BRSCountDown);
    // The reset of the round set the world tick back to 0.
    EXPECT_EQ(static_cast<unsigned int>(beginRounds()[1].b), 0u + 30u * 3u);
    EXPECT_FALSE(logic->getSpawningAllowed());
    EXPECT_EQ(scriptCount(python::SEReset), 1);

    // 3 s of countdown at 1/30 s a tick: 90 ticks reach 0 (not below), the next ends it.
    ticks(1); // pre-game again, then playing
    int countdownTicks = 0;
    while (logic->getBeginRoundState() == BRSCountDown && countdownTicks < 200) {
        ticks(1);
        ++countdownTicks;
    }
    EXPECT_GE(countdownTicks, 90);
    EXPECT_LE(countdownTicks, 92);
    ASSERT_EQ(beginRounds().size(), 3u);
    EXPECT_EQ(beginRounds()[2].a, BRSStarted);
    EXPECT_EQ(static_cast<unsigned int>(beginRounds()[2].b), logic->getRoundStartTick() + 21600u);
    EXPECT_TRUE(logic->getSpawningAllowed());
}

TEST_F(RoundCycle, TimeLimitAndTooFewPlayersRaiseTheScriptEventEveryTick) {
    ServerSettings::instance()->timeLimit = 1; // 30 ticks
    human(1);
    human(2);
    ticks(3); // waiting, then count down
    for (int i = 0; i < 500 && logic->getBeginRoundState() != BRSStarted; ++i) ticks(1);
    g_scriptCalls.clear();
    ticks(30);
    EXPECT_EQ(scriptCount(python::SETimeLimitReached), 0);
    ticks(3);
    EXPECT_EQ(scriptCount(python::SETimeLimitReached), 3); // start + 30 < now from the 31st tick on

    ServerSettings::instance()->timeLimit = 100;
    players.getPlayers().back()->setIsConnected(false);
    IPlayer* leaving = players.getPlayers().back();
    players.removePlayer(leaving);
    leaving->release();
    g_scriptCalls.clear();
    ticks(5 * 30 + 1);
    EXPECT_EQ(scriptCount(python::SETimeLimitReached), 0);
    ticks(3);
    EXPECT_EQ(scriptCount(python::SETimeLimitReached), 3);
}

TEST_F(RoundCycle, RoundsOfAMapEndInRestartsThenTheNextMapLoads) {
    MapList* list = MapList::instance();
    for (int i = 0; i < 5; ++i) list->appendEntry("map" + std::to_string(i), "gpm_cq", 0, true);
    list->setCurrentMap(0, true);
    human(1);
    ticks(2);
    std::vector<int> roundsLeft;
    for (int round = 0; round < 3; ++round) {
        logic->endGame(1, 3);
        EXPECT_EQ(logic->getGameStatus(), GSEndGame);
        roundsLeft.push_back(server.of(GEEndOfRound).back().a);
        ticks(1);
        const float delay = logic->getEndOfRoundLeft();
        EXPECT_FLOAT_EQ(delay + 1.0f / 30.0f, round == 2 ? 25.0f : 15.0f);
        for (int i = 0; i < 2000 && logic->getGameStatus() == GSEndGame; ++i) ticks(1);
    }
    EXPECT_EQ(roundsLeft, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(server.loaded, (std::vector<std::string>{"map1"}));
    EXPECT_EQ(logic->getRoundsPlayed(), 0);

    logic->setNextLevel(7);
    logic->runNextLevel();
    for (int i = 0; i < 2000 && logic->getGameStatus() == GSEndGame; ++i) ticks(1);
    EXPECT_EQ(server.loaded.back(), "map2");
    EXPECT_EQ(logic->getCurrentLevel(), 2);
    EXPECT_EQ(logic->getNextLevel(), 3); // next level is -1 again
}

TEST_F(RoundCycle, EndlessRoundsAndAnEmptyMapListNeverLoadAMap) {
    human(1);
    ticks(2);
    ServerSettings::instance()->roundsPerMap = -1;
    for (int round = 0; round < 4; ++round) {
        logic->endGame(0, 0);
        for (int i = 0; i < 2000 && logic->getGameStatus() == GSEndGame; ++i) ticks(1);
    }
    ServerSettings::instance()->roundsPerMap = 1;
    logic->endGame(2, 1);
    for (int i = 0; i < 40 * 30; ++i) ticks(1);
    EXPECT_EQ(logic->getGameStatus(), GSEndGame); // nothing to load: the round stays over
    EXPECT_TRUE(server.loaded.empty());
    EXPECT_EQ(server.unloads, 0);
    EXPECT_EQ(logic->getNextLevel(), -1);
}

TEST_F(RoundCycle, EndGameKillsEveryPlayerAndKeepsTheFirstWinner) {
    Player* p = human(1);
    p->setIsAlive(true);
    ticks(2);
    logic->endGame(1, 2);
    EXPECT_FALSE(p->getIsAlive());
    logic->endGame(2, 3);
    EXPECT_EQ(scores->getWinner(), 1);
    EXPECT_EQ(scores->getTeamScore(1).roundsWon, 1);
    EXPECT_EQ(scores->getTeamScore(2).roundsWon, 0);
}

TEST_F(RoundCycle, PauseHoldsTheEndOfRoundCountdownAndReturnsToIt) {
    human(1);
    ticks(2);
    logic->endGame(1, 2);
    ticks(3);
    const float left = logic->getEndOfRoundLeft();
    server.sent.clear();
    logic->setPause(false); // not paused: nothing happens, nothing is sent
    EXPECT_TRUE(server.sent.empty());

    logic->togglePause();
    EXPECT_TRUE(logic->getPause());
    logic->setPause(true); // already paused: no change
    ticks(30);
    EXPECT_EQ(logic->getEndOfRoundLeft(), left);
    logic->togglePause();
    EXPECT_EQ(logic->getGameStatus(), GSEndGame);
    ASSERT_EQ(server.of(GEPostRemote).size(), 2u);
    EXPECT_EQ(server.of(GEPostRemote)[0].a, GSPaused);
    EXPECT_EQ(server.of(GEPostRemote)[1].a, GSEndGame);
    ticks(1);
    EXPECT_LT(logic->getEndOfRoundLeft(), left);
}

TEST_F(RoundCycle, UnlocksGoToThePlayerAndItsClient) {
    Player* p = human(1);
    std::map<int, int> maps[2];
    maps[0][2] = 1;
    maps[1][5] = 2;
    logic->setUnlocks(p, maps);
    ASSERT_NE(p->getUnlocks(), nullptr);
    EXPECT_EQ(p->getUnlocks()[0].at(2), 1);
    EXPECT_EQ(p->getUnlocks()[1].at(5), 2);
    EXPECT_EQ(p->getUnlocks()[0].size(), 1u); // the event's filled keys stay out of the player's maps
    ASSERT_EQ(server.of(GEUnlock).size(), 1u);
    EXPECT_EQ(server.of(GEUnlock)[0].to, static_cast<unsigned int>(p->getId()));
    logic->setUnlocks(nullptr, maps); // no player: nothing
    EXPECT_EQ(server.of(GEUnlock).size(), 1u);
}

TEST_F(RoundCycle, CreateObjectPlacesItAheadOfTheOnlyPlayersVehicle) {
    scenetest::TestTemplate* crate = makeTemplate("crate");
    logic->createObject("crate");
    EXPECT_TRUE(server.created.empty()); // no player at all: the player would have no vehicle
    Player* p = human(1);
    IObject* vehicle = create(crate);
    vehicle->setAbsolutePosition(Vec3(10.0f, 0.0f, 5.0f));
    p->setVehicle(vehicle, 0);
    p->setFreeCameraEnabled(false); // the viewpoint is the vehicle, not the free camera
    logic->createObject("no_such_template");
    EXPECT_TRUE(server.created.empty());
    logic->createObject("crate");
    ASSERT_EQ(server.created.size(), 1u);
    const Vec3 made = server.created[0]->getAbsolutePosition();
    EXPECT_FLOAT_EQ(made.x, 10.0f);
    EXPECT_FLOAT_EQ(made.z, 15.0f);
    human(2); // two players and no local one: nothing
    logic->createObject("crate");
    EXPECT_EQ(server.created.size(), 1u);
}

} // namespace
} // namespace gamelogictest
