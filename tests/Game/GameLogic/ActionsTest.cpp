// The server's actions on one player: kill and respawn times, suicide, team and kit
// choices, kit pickup, entry points, spawned objects and the hit indicator.
#include "Game/GameLogic/DamageFixture.h"

namespace gamelogictest {
namespace {

using Actions = DamageFixture;

TEST_F(Actions, SpawnTimeAfterAKillCountsTimeManDown) {
    ServerSettings::instance()->spawnTime = 5.0f;
    // Seconds man-down before the kill (-1: not man-down), seconds to respawn after it.
    const struct {
        int downSeconds;
        unsigned int respawnTicks;
    } cases[] = {{-1, 150}, {2, 90}, {6, 0}, {5, 0}};
    int id = 1;
    for (const auto& c : cases) {
        Player* p = soldierPlayer(id++, 1);
        WorldPref::resetTickCount(1000);
        if (c.downSeconds >= 0) p->setIsManDown(true);
        WorldPref::resetTickCount(1000 + 30u * static_cast<unsigned int>(std::max(c.downSeconds, 0)));
        const unsigned int now = WorldPref::getTickCount();
        EXPECT_TRUE(logic->killPlayer(p, true, false));
        EXPECT_EQ(p->getSpawnAtTick(), now + c.respawnTicks) << c.downSeconds;
        EXPECT_FALSE(p->getIsManDown());
        EXPECT_FALSE(p->getIsAlive());
    }
    // A dead player is not killed again and keeps its spawn time.
    Player* dead = static_cast<Player*>(players.getPlayerFromId(1));
    const unsigned int at = dead->getSpawnAtTick();
    g_rulesEvents.clear();
    EXPECT_FALSE(logic->killPlayer(dead, true, false));
    EXPECT_EQ(dead->getSpawnAtTick(), at);
    EXPECT_TRUE(g_rulesEvents.empty());
    EXPECT_FALSE(logic->killPlayer(nullptr, true, false));
}

TEST_F(Actions, PlayerDeathOnlyFromAKillThatAsksForIt) {
    Player* a = soldierPlayer(1, 1);
    Player* b = soldierPlayer(2, 1);
    Player* c = soldierPlayer(3, 1);
    IObject* soldier = a->getVehicle();
    EXPECT_TRUE(logic->killPlayer(a, true, false));
    auto deaths = rulesEvents(python::SEPlayerDeath);
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].event.player, a);
    EXPECT_EQ(deaths[0].event.vehicle, soldier);
    EXPECT_EQ(a->getVehicle(), nullptr);

    logic->killPlayer(b, false, true);
    WorldPref::resetTickCount(500);
    EXPECT_TRUE(logic->reSpawnPlayer(c));
    EXPECT_EQ(c->getSpawnAtTick(), 650u);
    EXPECT_FALSE(c->getIsAlive());
    EXPECT_EQ(rulesEvents(python::SEPlayerDeath).size(), 1u);
    EXPECT_FALSE(logic->reSpawnPlayer(nullptr));
    // The clients hear of each death: id 10 of the network category with {id, flagB}.
    auto dead = rec.remote(EC_Network, 10);
    ASSERT_EQ(dead.size(), 3u);
    EXPECT_EQ(dead[1].word(0), 2);
    EXPECT_EQ(dead[1].bytes.at(4), 1);
}

TEST_F(Actions, SuicideWithoutLocalPlayerIsALogLine) {
    kzrtest::LogCapture log;
    logic->suicide();
    EXPECT_TRUE(log.contains(DT_Log, "No local player found."));
    EXPECT_TRUE(g_rulesEvents.empty());
}

TEST_F(Actions, TeamChoice) {
    Player* p = human(1, 2);
    for (int team : {0, 3, -1, 1000}) {
        EXPECT_FALSE(logic->selectTeam(p, team)) << team;
        EXPECT_EQ(p->getTeam(), 2);
    }
    EXPECT_TRUE(rulesEvents(python::SEPlayerChangeTeams).empty());
    // Also the team the player is on already raises the event.
    for (int team : {1, 1, 2}) EXPECT_TRUE(logic->selectTeam(p, team));
    EXPECT_EQ(p->getTeam(), 2);
    auto changes = rulesEvents(python::SEPlayerChangeTeams);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].event.player, p);
    EXPECT_FALSE(changes[0].event.flag);
    EXPECT_FALSE(logic->selectTeam(nullptr, 1));
}

TEST_F(Actions, KitChoiceNeedsATableEntry) {
    logic->setKit(1, 3, "kit_medic", "skin");
    Player* p = human(1, 1);
    p->setKit(2);
    EXPECT_TRUE(logic->selectKitAndUnlockLevel(p, 3, 1));
    EXPECT_EQ(p->getKit(), 3);
    for (int kit : {4, 15, -1, 1 << 20}) {
        EXPECT_FALSE(logic->selectKitAndUnlockLevel(p, kit, 0)) << kit;
        EXPECT_EQ(p->getKit(), 3);
    }
    // The table is per team.
    p->setTeam(2);
    EXPECT_FALSE(logic->selectKitAndUnlockLevel(p, 3, 0));
    EXPECT_FALSE(logic->selectKitAndUnlockLevel(nullptr, 3, 0));
}

TEST_F(Actions, SpawnedObjectsAndHitIndicator) {
    const auto& three = logic->spawnMultipleObjects(weaponTemplate, 3);
    ASSERT_EQ(three.size(), 3u);
    for (IObject* o : three) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->getAbsolutePosition().lengthSq(), 0.0f);
    }
    const auto& one = logic->spawnMultipleObjects(weaponTemplate, 1);
    EXPECT_EQ(&one, &three);
    EXPECT_EQ(one.size(), 1u);
    EXPECT_TRUE(logic->spawnMultipleObjects(weaponTemplate, -4).empty());
    EXPECT_NE(logic->spawnObject(weaponTemplate, Vec3(1, 2, 3), Vec3(), 0), nullptr);
    EXPECT_EQ(logic->spawnObject("rifle_t", Vec3(), Vec3(), 0), nullptr);

    Player* p = human(1, 1);
    ServerSettings::instance()->hitIndicator = false;
    logic->triggerSpecialGameEvent(static_cast<SpecialGameEventType>(1), p);
    EXPECT_FALSE(p->getHitIndicator());
    ServerSettings::instance()->hitIndicator = true;
    logic->triggerSpecialGameEvent(static_cast<SpecialGameEventType>(2), p);
    EXPECT_FALSE(p->getHitIndicator());
    logic->triggerSpecialGameEvent(static_cast<SpecialGameEventType>(1), p);
    EXPECT_TRUE(p->getHitIndicator());
    logic->triggerSpecialGameEvent(static_cast<SpecialGameEventType>(1), nullptr);
}

} // namespace
} // namespace gamelogictest
