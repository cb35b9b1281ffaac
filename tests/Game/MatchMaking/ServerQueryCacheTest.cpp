// The query cache: its texts, its 64-record table and what lies outside it.
#include <gtest/gtest.h>

#include <cstring>

#include "FakeQuerySource.h"
#include "Game/MatchMaking/Server/ServerQueryCache.h"
#include "Game/Utility/BuildNrUtil.h"

using namespace kelo::ruv;

namespace {

TEST(ServerQueryCacheTest, BeforeTheFirstRefreshOnlyBuildAndSystemAreSet) {
    ServerQueryCache c;
    EXPECT_STREQ(c.getServerKey(SQK_BuildNumber), BuildNrUtil::getBuildNrString());
    EXPECT_STREQ(c.getServerKey(SQK_OS), "linux");
    EXPECT_STREQ(c.getServerKey(SQK_ServerName), "");
    EXPECT_STREQ(c.getServerKey(SQK_Dedicated), "");
    EXPECT_EQ(c.getNumPlayers(), 0);
    EXPECT_STREQ(c.getPlayerKey(0, PQK_Name), "");
    // The process's cache exists from static initialisation on.
    ASSERT_NE(serverQueryCache, nullptr);
    EXPECT_STREQ(serverQueryCache->getServerKey(SQK_OS), "linux");
}

TEST(ServerQueryCacheTest, OutsideTheTablesIsNull) {
    ServerQueryCache c;
    EXPECT_EQ(c.getServerKey(static_cast<ServerQueryKey>(39)), nullptr);
    EXPECT_EQ(c.getServerKey(static_cast<ServerQueryKey>(-1)), nullptr);
    EXPECT_NE(c.getServerKey(static_cast<ServerQueryKey>(38)), nullptr);
    EXPECT_EQ(c.getPlayerKey(64, PQK_Name), nullptr);
    EXPECT_EQ(c.getPlayerKey(-1, PQK_Name), nullptr);
    EXPECT_EQ(c.getPlayerKey(0, static_cast<PlayerQueryKey>(7)), nullptr);
    EXPECT_NE(c.getPlayerKey(63, PQK_ProfileId), nullptr);
}

TEST(ServerQueryCacheTest, RefreshFormatsEveryEntry) {
    kzrtest::FakeQuerySource src;
    ServerQueryValues& v = src.values;
    v.serverName = "Alpha";
    v.mapName = "dunes";
    v.gameMode = "gpm_cq";
    v.modName = "kzr";
    v.connectedClients = 5;
    v.maxPlayers = 32;
    v.passwordSet = true;
    v.soldierFriendlyFire = 99;
    v.tkPunishEnabled = false;
    v.spawnTime = 5.0f;
    v.teamRatioPercent = 100.0f;
    v.gamePort = 17000;
    v.team1Name = "Red";
    ServerQueryCache c;
    c.update();
    const std::pair<ServerQueryKey, const char*> expected[] = {
        {SQK_ServerName, "Alpha"}, {SQK_MapName, "dunes"},        {SQK_GameMode, "gpm_cq"},
        {SQK_NumClients, "5"},     {SQK_MaxPlayers, "32"},        {SQK_Password, "1"},
        {SQK_Dedicated, "1"},      {SQK_FriendlyFire, "0"},       {SQK_TKMode, "No Punish"},
        {SQK_SpawnTime, "5.000000"}, {SQK_TeamRatio, "100.000000"}, {SQK_GamePort, "17000"},
        {SQK_Team1, "Red"},        {SQK_GlobalUnlocks, "1"},      {SQK_Ranked, "0"},
        {SQK_OS, "linux"},
    };
    for (auto [key, text] : expected) EXPECT_STREQ(c.getServerKey(key), text) << key;
    v.soldierFriendlyFire = 100;
    v.tkPunishEnabled = true;
    c.update();
    EXPECT_STREQ(c.getServerKey(SQK_FriendlyFire), "1");
    EXPECT_STREQ(c.getServerKey(SQK_TKMode), "Punish");
}

TEST(ServerQueryCacheTest, ListsTheBest64AndKeepsOldRecordsAboveTheCount) {
    kzrtest::FakeQuerySource src;
    src.makePlayers(70);
    ServerQueryCache c;
    c.update();
    EXPECT_EQ(c.getNumPlayers(), 64);
    EXPECT_STREQ(c.getPlayerKey(0, PQK_Name), "p0");
    EXPECT_STREQ(c.getPlayerKey(63, PQK_Name), "p63");
    EXPECT_STREQ(c.getPlayerKey(1, PQK_Score), "999");
    EXPECT_STREQ(c.getPlayerKey(1, PQK_Kills), "49");
    EXPECT_STREQ(c.getPlayerKey(1, PQK_Ping), "21");
    EXPECT_STREQ(c.getPlayerKey(1, PQK_ProfileId), "9001");

    src.makePlayers(4);
    c.update();
    EXPECT_EQ(c.getNumPlayers(), 4);
    EXPECT_STREQ(c.getPlayerKey(7, PQK_Name), "p7");
}

} // namespace
