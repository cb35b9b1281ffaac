#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Game/GameServer/PlayerManager.h"
#include "Game/GameLogic/PlayerScoreData.h"
#include "support/FakePlayer.h"

using namespace kelo::ruv;
using world::PlayerManager;

namespace {

// A connected player with its own score record.
struct FakePlayer : kzrtest::FakePlayer {
    explicit FakePlayer(int id = 0, std::string name = {}, int team = 0) : kzrtest::FakePlayer(id, std::move(name)) {
        this->team = team;
        connected = true;
        scoreData = &scores;
    }
    world::PlayerScoreData scores;
};

std::vector<std::unique_ptr<FakePlayer>>* g_made = nullptr;

world::IPlayer* makeFake(int id) {
    g_made->push_back(std::make_unique<FakePlayer>(id));
    return g_made->back().get();
}

class PlayerManagerTest : public ::testing::Test {
protected:
    PlayerManagerTest() {
        g_made = &made;
        PlayerManager::setPlayerMaker(&makeFake);
    }
    ~PlayerManagerTest() override {
        PlayerManager::setPlayerMaker(nullptr);
        g_made = nullptr;
    }
    FakePlayer* add(int id, const std::string& name, int team = 1) {
        players.push_back(std::make_unique<FakePlayer>(id, name, team));
        pm.addPlayer(players.back().get());
        return players.back().get();
    }
    static std::vector<int> ids(const world::PlayerList& list) {
        std::vector<int> out;
        for (world::IPlayer* p : list) out.push_back(p->getId());
        return out;
    }

    std::vector<std::unique_ptr<FakePlayer>> players, made;
    PlayerManager pm;
};

} // namespace

TEST_F(PlayerManagerTest, LookUpsByIdNameProfileAndIdText) {
    FakePlayer* a = add(2, "Alice");
    FakePlayer* b = add(5, "alice"); // same name but for case: not entered in the name table
    FakePlayer* c = add(9, "12");
    FakePlayer* dup = add(5, "Dup"); // id taken: the earlier player keeps it
    b->profileId = 77;
    add(12, "twelve");
    EXPECT_EQ(pm.getNumberOfPlayers(), 5);
    EXPECT_EQ(pm.getPlayerFromName("ALICE"), a);
    EXPECT_EQ(pm.getPlayerFromName("alice"), a);
    EXPECT_EQ(pm.getPlayerFromName("nobody"), nullptr);
    EXPECT_EQ(pm.getPlayerFromId(5), b);
    EXPECT_EQ(pm.getPlayerFromName("dup"), dup);
    EXPECT_EQ(pm.getPlayerFromProfileId(77), b);
    EXPECT_EQ(pm.getPlayerFromProfileId(78), nullptr);
    EXPECT_EQ(pm.getActivePlayer(), players.back().get());

    EXPECT_EQ(pm.getNextPlayerFromId(5)->getId(), 9);
    EXPECT_EQ(pm.getNextPlayerFromId(12)->getId(), 2); // wraps to the lowest id
    EXPECT_EQ(pm.getNextPlayerFromId(3), nullptr);

    EXPECT_EQ(pm.getPlayerFromIdString("12"), c);          // by name first
    EXPECT_EQ(pm.getPlayerFromIdString("2"), a);           // then by id
    EXPECT_EQ(pm.getPlayerFromIdString("12a"), nullptr);   // not all digits: name only
    EXPECT_EQ(pm.getPlayerFromIdString("4294967298"), nullptr); // too long for an id: no wrap to 2
    EXPECT_EQ(pm.getPlayerFromIdString("99999999999999999999999"), nullptr);
}

TEST_F(PlayerManagerTest, TeamSquadQueriesShareTheQueryList) {
    FakePlayer* a = add(1, "a", 1);
    FakePlayer* b = add(2, "b", 1);
    FakePlayer* c = add(3, "c", 2);
    FakePlayer* d = add(4, "d", 1);
    a->squadId = 2;
    b->squadId = 2;
    b->commander = true;
    d->squadId = 3;
    d->squadLeader = true;
    d->inviteMask = 1u << 2;
    c->ai = true;
    c->connected = false;
    a->connected = false;

    world::PlayerList& team1 = pm.getPlayers(1);
    EXPECT_EQ(ids(team1), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(ids(pm.getPlayersInSquad(1, 2)), (std::vector<int>{1})); // the commander is left out
    EXPECT_EQ(ids(team1), (std::vector<int>{1})); // the same list, refilled
    EXPECT_EQ(pm.getNrOfPlayersInSquad(1, 2), 2);   // ... but counted here
    EXPECT_EQ(ids(pm.getTeamSquadLeaders(1)), (std::vector<int>{4}));
    EXPECT_EQ(ids(pm.getInvitedPlayers(1, 2)), (std::vector<int>{4}));
    EXPECT_EQ(pm.getNrOfPlayerInTeam(1), 3);
    EXPECT_EQ(pm.getNrOfPlayerInSquads(1), 3);
    EXPECT_EQ(pm.getNrOfActiveSquads(1), 2);
    EXPECT_EQ(pm.getNumberOfHumanPlayers(), 3);
    EXPECT_EQ(pm.getNumberOfAliveHumanPlayers(), 2);
}

TEST_F(PlayerManagerTest, SortsAndTheirTieBreaks) {
    FakePlayer* a = add(1, "a");
    FakePlayer* b = add(2, "b");
    FakePlayer* c = add(3, "c");
    FakePlayer* d = add(4, "d");
    FakePlayer* out = add(5, "out");
    // a and b: equal rank and score, skill 10 and 20.
    a->scores.score = 50;
    a->scores.skillScore = 10;
    a->scores.deaths = 3;
    a->scores.rank = 7;
    b->scores.score = 50;
    b->scores.skillScore = 20;
    b->scores.deaths = 3;
    b->scores.rank = 7;
    // c and d: equal score and skill; fewer deaths first, then the later connection.
    c->scores.score = 40;
    c->scores.skillScore = 5;
    c->scores.deaths = 2;
    c->scores.rank = 7;
    d->scores.score = 40;
    d->scores.skillScore = 5;
    d->scores.deaths = 2;
    d->scores.rank = 7;
    d->timeConnected = 9.0;
    out->scores.score = -1000000; // never beats the starting keys: left out of both sorts
    out->scores.rank = 0;
    EXPECT_EQ(ids(pm.getPlayersSortedByScore()), (std::vector<int>{2, 1, 4, 3}));
    c->scores.deaths = 1;
    d->scores.deaths = 2;
    EXPECT_EQ(ids(pm.getPlayersSortedByScore()), (std::vector<int>{2, 1, 3, 4}));
    // Rank first (unsigned, the unknown rank of all bits set leads), then the lower skill.
    c->scores.rank = 0xFFFFFFFFu;
    EXPECT_EQ(ids(pm.getPlayersSortedByRank()), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(ids(pm.getPlayersSortedByRank(1)), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_TRUE(pm.getPlayersSortedByScore(2).empty());
}

TEST_F(PlayerManagerTest, TeamToAddPlayer) {
    EXPECT_EQ(pm.getTeamToAddPlayer(1.0f, 3.0f), 2);
    EXPECT_EQ(pm.getTeamToAddPlayer(3.0f, 1.0f), 1);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(pm.getTeamToAddPlayer(1.0f, 1.0f));
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
    for (int i = 0; i < 3; ++i) add(i, "t1_" + std::to_string(i), 1);
    for (int i = 3; i < 5; ++i) add(i, "t2_" + std::to_string(i), 2);
    add(9, "spectator", 0); // other teams do not count
    EXPECT_EQ(pm.getTeamToAddPlayer(1.0f, 1.0f), 2);
    add(6, "t2_6", 2);
    EXPECT_EQ(pm.getTeamToAddPlayer(1.0f, 2.0f), 2);
}

TEST_F(PlayerManagerTest, CreatePlayerByClassIdAndNamePrefix) {
    EXPECT_EQ(pm.getClassNameFromPlayerClassID(world::CID_Player), "UnknownPlayerClass");
    pm.registerPlayerClass(world::CID_Player, "Player");
    pm.registerPlayerClass(10, "Alpha");
    world::PlayerClassList classes;
    pm.getPlayerClasses(classes);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].first, 10u);

    add(0, "p0");
    add(1, "p1");
    add(3, "p3");
    world::IPlayer* p = pm.createPlayer("play", "New", -1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getId(), 2); // the lowest free id
    EXPECT_EQ(p->getName(), "New");
    EXPECT_EQ(pm.getPlayerFromName("new"), p);
    EXPECT_EQ(pm.getActivePlayer(), p);
    EXPECT_EQ(pm.createPlayer(world::CID_Player, "Other", 3), nullptr); // id taken
    EXPECT_EQ(pm.getActivePlayer(), p);                                  // ... active kept
    EXPECT_EQ(pm.createPlayer(world::CID_Player, "NEW", 7), nullptr);   // name taken
    EXPECT_EQ(pm.getActivePlayer(), nullptr);
    EXPECT_EQ(pm.createPlayer("zzz", "x", -1), nullptr);
    EXPECT_EQ(pm.createPlayer("", "First", -1)->getId(), 4); // an empty text matches the first class
    PlayerManager::setPlayerMaker(nullptr);
    EXPECT_EQ(pm.createPlayer(world::CID_Player, "Nobody", 20), nullptr);
    EXPECT_EQ(pm.getNumberOfPlayers(), 5);
}

TEST_F(PlayerManagerTest, RenameDeactivateReactivateRemove) {
    FakePlayer* a = add(1, "Alpha");
    FakePlayer* b = add(2, "Bravo");
    FakePlayer* twin = add(3, "bravo"); // never entered in the name table
    EXPECT_FALSE(pm.renamePlayer(a, "BRAVO"));
    EXPECT_EQ(a->name, "Alpha");
    EXPECT_FALSE(pm.renamePlayer(twin, "Charlie")); // does not take Bravo's entry
    EXPECT_EQ(pm.getPlayerFromName("bravo"), b);
    EXPECT_TRUE(pm.renamePlayer(a, "Delta"));
    EXPECT_EQ(a->name, "Delta");
    EXPECT_EQ(pm.getPlayerFromName("delta"), a);
    EXPECT_EQ(pm.getPlayerFromName("alpha"), nullptr);

    pm.setLocalHumanPlayer(1);
    EXPECT_EQ(a->clientSettingsUpdates, 1);
    EXPECT_TRUE(pm.deactivatePlayer(1));
    EXPECT_FALSE(pm.deactivatePlayer(1));
    EXPECT_EQ(pm.getLocalHumanPlayer(), nullptr);
    EXPECT_EQ(pm.getPlayerFromId(1), nullptr);
    EXPECT_EQ(pm.getNumberOfPlayers(), 2);
    EXPECT_EQ(pm.getPlayerFromName("Delta"), a); // still found by name
    EXPECT_TRUE(pm.reactivatePlayer(1));
    EXPECT_FALSE(pm.reactivatePlayer(1));
    EXPECT_EQ(ids(pm.getPlayers()), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(pm.getLocalHumanPlayer(), a); // neither remote nor AI

    pm.removePlayer(twin); // leaves Bravo's entry alone
    EXPECT_EQ(pm.getPlayerFromName("BRAVO"), b);
    pm.removePlayer(b);
    EXPECT_EQ(pm.getPlayerFromName("bravo"), nullptr);
    EXPECT_EQ(pm.getLocalHumanPlayer(), a);
    pm.removePlayer(a);
    EXPECT_EQ(pm.getLocalHumanPlayer(), nullptr);
    EXPECT_EQ(pm.getActivePlayer(), nullptr);
    EXPECT_TRUE(pm.getPlayers().empty());
}

TEST(PlayerManagerStatics, SquadNamesAndInterfaces) {
    EXPECT_STREQ(world::defaultSquadNames[0], "Unassigned");
    EXPECT_STREQ(world::defaultSquadNames[7], "Gamma");
    EXPECT_STREQ(world::defaultSquadNames[26], "Zulu");
    EXPECT_TRUE(PlayerManager::isUint(""));
    EXPECT_FALSE(PlayerManager::isUint("-1"));
    IBase* made = PlayerManager::create(world::IID_IPlayerManager, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->queryInterface(IID_IBase), made);
    EXPECT_EQ(made->queryInterface(7), nullptr);
    made->release();
}
