// Golden bytes of the game-rule updates (a player's, the score manager's, a spawn group's):
// written by the server side and compared with the hand-made files, then read back by a
// client copy.
#include <gtest/gtest.h>

#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/PlayerNetState.h"
#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/GameLogic/ScoreSystem/ScoreManagerNetState.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroup.h"
#include "IO/BitStream.h"
#include "support/Golden.h"

namespace rulestategolden {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

io::BitStream& readable(io::BitStream& r, const kzrtest::GoldenBytes& b) {
    r.setData(b.data(), static_cast<unsigned int>(b.size()));
    r.startReading();
    return r;
}

TEST(RuleStateGolden, PlayerUpdate) {
    Player* server = new Player(2);
    Player* client = new Player(2);
    server->setIsConnected(true);
    server->setIsSquadLeader(true);
    server->setTeam(2);
    PlayerScoreData& d = *server->getScoreData();
    d.score = -5;
    d.deaths = 3;
    d.kills = 4;
    d.rplScore = 7;
    d.teamKills = 1;
    unsigned int mask = 0;
    server->updateStateMask(&mask);
    io::BitStream s(64);
    ASSERT_TRUE(server->getNetUpdate(s, nullptr, PNMScore | PNMTeam, io::StatePrecisionGhost));
    EXPECT_TRUE(kzrtest::sameAsGolden("player-update.bin", s.getBuffer(), s.getByteSize()));

    io::BitStream r(64);
    EXPECT_TRUE(client->setNetUpdate(readable(r, kzrtest::goldenFile("player-update.bin")), 0.0f, false, nullptr,
                                     io::StatePrecisionGhost));
    EXPECT_EQ(client->getScoreData()->score, -5);
    EXPECT_EQ(client->getScoreData()->deaths, 3);
    EXPECT_EQ(client->getScoreData()->kills, 4);
    EXPECT_EQ(client->getScoreData()->rplScore, 7);
    EXPECT_EQ(client->getScoreData()->teamKills, 1);
    EXPECT_EQ(client->getTeam(), 2);
    EXPECT_TRUE(client->getIsSquadLeader());
    EXPECT_TRUE(client->getIsConnected());
    server->release();
    client->release();
}

TEST(RuleStateGolden, ScoreManagerUpdate) {
    ScoreManager server, client;
    server.getTeamScore(1).setTickets(150);
    server.getTeamScore(1).setTicketBleed(true);
    server.getTeamScore(1).setTicketState(2);
    unsigned int mask = 0;
    server.updateStateMask(&mask);
    io::BitStream s(64);
    ASSERT_TRUE(server.getNetUpdate(s, nullptr, ScoreMaskTeam1Tickets, 0));
    EXPECT_TRUE(kzrtest::sameAsGolden("score-manager-update.bin", s.getBuffer(), s.getByteSize()));

    io::BitStream r(64);
    EXPECT_TRUE(client.setNetUpdate(readable(r, kzrtest::goldenFile("score-manager-update.bin")), 0.0f, false,
                                    nullptr, 0));
    EXPECT_EQ(client.getTeamScore(1).tickets, 150);
    EXPECT_TRUE(client.getTeamScore(1).ticketBleed);
    EXPECT_EQ(client.getTeamScore(1).ticketState, 2);
}

TEST(RuleStateGolden, SpawnGroupUpdate) {
    // Neither side is a game server here: a group's position is the one it was given.
    SpawnGroup server, client;
    server.setHasSpawnPoints(true);
    server.setTeam(2);
    server.setPos(Vec3(256.0f, 0.0f, -256.0f));
    server.setSquad(3);
    unsigned int mask = 0;
    server.updateStateMask(&mask);
    io::BitStream s(64);
    ASSERT_TRUE(server.getNetUpdate(s, nullptr, 0x3F, 0));
    EXPECT_TRUE(kzrtest::sameAsGolden("spawn-group-update.bin", s.getBuffer(), s.getByteSize()));

    io::BitStream r(64);
    EXPECT_TRUE(client.setNetUpdate(readable(r, kzrtest::goldenFile("spawn-group-update.bin")), 0.0f, false,
                                    nullptr, 0));
    EXPECT_TRUE(client.getHasSpawnPoints());
    EXPECT_EQ(client.getTeam(), 2);
    EXPECT_EQ(client.getSquad(), 3);
    EXPECT_FALSE(client.getOnlyForAI());
}

} // namespace rulestategolden
