// The damage road: the damage to deal, who dies of a hit, kill notices, assists, the
// PlayerKilled event, team-damage penalties.
#include <cmath>
#include <limits>

#include "Game/GameLogic/DamageFixture.h"

namespace gamelogictest {
namespace {

using Damage = DamageFixture;

TEST_F(Damage, DamageToDealFromModifiersAndFriendlyFire) {
    RulesObject* tank = object(vehicleTemplate);
    tank->team = 2;
    RulesObject* soldier = object(soldierTemplate);
    soldier->team = 2;
    ServerSettings* s = ServerSettings::instance();
    struct Case {
        int mod4, mod5, attackerTeam;
        bool splash, skip;
        int soldierFF, vehicleFF, soldierSplashFF, vehicleSplashFF;
        float onTank, onSoldier;
    } cases[] = {
        {0, 0, 1, false, false, 100, 100, 100, 100, 100.0f, 100.0f},
        {1, 0, 1, false, false, 100, 100, 100, 100, 90.0f, 100.0f},
        {0, 1, 1, false, false, 100, 100, 100, 100, 110.0f, 100.0f},
        {1, 1, 1, false, false, 100, 100, 100, 100, 100.0f, 100.0f},
        {0, 0, 2, false, false, 100, 100, 100, 100, 100.0f, 100.0f}, // friendly fire at 100 is unchanged
        {0, 0, 2, false, false, 0, 0, 100, 100, 0.0f, 0.0f},
        {0, 0, 2, false, false, 50, 25, 0, 0, 25.0f, 50.0f},
        {0, 0, 2, true, false, 0, 0, 40, 10, 10.0f, 40.0f},  // splash uses the splash settings
        {0, 0, 2, false, true, 0, 0, 0, 0, 100.0f, 100.0f},  // team rule skipped
        {0, 0, 0, false, false, 0, 0, 0, 0, 100.0f, 100.0f}, // no attacking team
    };
    for (const Case& c : cases) {
        tank->mods[3] = c.mod4;
        tank->mods[4] = c.mod5;
        s->soldierFriendlyFire = c.soldierFF;
        s->vehicleFriendlyFire = c.vehicleFF;
        s->soldierSplashFriendlyFire = c.soldierSplashFF;
        s->vehicleSplashFriendlyFire = c.vehicleSplashFF;
        EXPECT_FLOAT_EQ(GameLogicDamage::calcDamage(tank, 100.0f, c.attackerTeam, c.splash, c.skip), c.onTank);
        EXPECT_FLOAT_EQ(GameLogicDamage::calcDamage(soldier, 100.0f, c.attackerTeam, c.splash, c.skip), c.onSoldier);
    }
}

TEST_F(Damage, SmallAndNonFiniteDamageIsRefused) {
    RulesArmour* armour = nullptr;
    Player* victim = soldierPlayer(1, 1, &armour);
    IObject* soldier = victim->getVehicle();
    Player* attacker = soldierPlayer(2, 2);
    const float refused[] = {0.09f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float d : refused) EXPECT_FALSE(hit(soldier, d, attacker)) << d;
    EXPECT_TRUE(armour->damageCalls.empty());
    EXPECT_FLOAT_EQ(armour->hitPoints, 100.0f);

    hit(soldier, 0.1f, attacker);
    ASSERT_EQ(armour->damageCalls.size(), 1u);
    EXPECT_FLOAT_EQ(armour->damageCalls[0].amount, 0.1f);
    EXPECT_EQ(armour->damageCalls[0].attacker, attacker);

    // Outside play, without a victim or without armour nothing happens.
    EXPECT_FALSE(hit(nullptr, 10.0f, attacker));
    RulesObject* bare = static_cast<RulesObject*>(create(soldierTemplate));
    EXPECT_FALSE(hit(bare, 10.0f, attacker));
    logic->setGameStatus(GSEndGame, false, 0.0f);
    hit(soldier, 10.0f, attacker);
    EXPECT_EQ(armour->damageCalls.size(), 1u);
}

TEST_F(Damage, KillOfASoldierIsReportedOnceThroughManDown) {
    RulesArmour* armour = nullptr;
    Player* victim = soldierPlayer(1, 1, &armour);
    IObject* soldier = victim->getVehicle();
    Player* attacker = soldierPlayer(2, 2);
    IObject* rifle = create(weaponTemplate);

    hit(soldier, 100.0f, attacker, nullptr, -1, false, rifle);
    // KilledByEvent to every client, the same record posted locally, PlayerKilled raised.
    auto notices = rec.killNotices();
    ASSERT_EQ(notices.size(), 1u);
    const KilledByData& k = notices[0].killedBy;
    EXPECT_EQ(notices[0].to, 0xFFFFFFFFu);
    EXPECT_EQ(k.attacker, 2);
    EXPECT_EQ(k.victim, 1);
    EXPECT_TRUE(k.hasAttacker);
    EXPECT_EQ(k.value, 5);
    EXPECT_EQ(k.objectTemplateId, weaponTemplate->getId());
    EXPECT_EQ(k.sourceTemplateId, 0u);
    EXPECT_EQ(k.hitBone, 7);
    ASSERT_EQ(localEvents.count(3), 1);
    auto killed = rulesEvents(python::SEPlayerKilled);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed[0].event.player, victim);
    EXPECT_EQ(killed[0].event.other, attacker);
    EXPECT_EQ(killed[0].event.object, rifle);
    // Lethal but not wrecked: the soldier goes man-down, the player is not killed here.
    EXPECT_TRUE(victim->getIsAlive());
    EXPECT_TRUE(victim->getIsManDown());
    EXPECT_EQ(armour->getStatus(), 1);

    // A further hit that wrecks it kills the player without a second notice or event.
    hit(soldier, 60.0f, attacker);
    EXPECT_EQ(rec.killNotices().size(), 1u);
    EXPECT_EQ(rulesEvents(python::SEPlayerKilled).size(), 1u);
    EXPECT_FALSE(victim->getIsAlive());
    EXPECT_EQ(rulesEvents(python::SEPlayerDeath).size(), 1u);
}

TEST_F(Damage, LethalLimitsOfSoldiersAndVehicles) {
    struct Case {
        bool vehicle;
        float damage;
        bool reported;
    } cases[] = {
        {false, 99.999f, false}, // a soldier left with 0.001 lives
        {false, 100.0f, true},
        {true, 99.999f, true}, // a vehicle left with 0.001 or less is lost
        {true, 99.99f, false},
    };
    int id = 1;
    for (const Case& c : cases) {
        rec.payloads.clear();
        Player* attacker = soldierPlayer(id++, 2);
        Player* victim = human(id++, 1);
        victim->setIsAlive(true);
        RulesArmour* armour = nullptr;
        RulesObject* target = object(c.vehicle ? vehicleTemplate : soldierTemplate, &armour);
        target->occupant = victim;
        target->team = 1;
        rec.enterVehicle(victim, target, !c.vehicle);
        hit(target, c.damage, attacker);
        EXPECT_EQ(rec.killNotices().size(), c.reported ? 1u : 0u) << c.vehicle << " " << c.damage;
        if (c.vehicle) {
            EXPECT_EQ(victim->getIsAlive(), !c.reported);
        }
    }
}

TEST_F(Damage, AssistsOfAKill) {
    RulesArmour* armour = nullptr;
    Player* victim = soldierPlayer(1, 1, &armour);
    Player* attacker = soldierPlayer(2, 2);
    Player* first = soldierPlayer(3, 2);
    Player* second = soldierPlayer(4, 2);
    Player* other = soldierPlayer(5, 2);
    Player* teammate = soldierPlayer(7, 1);
    // Damage records: the first assist player also leads on damage; the attacker's own and a
    // teammate's records do not count.
    armour->fromPlayers = {{first->getWeakPtr(), 30.0f}, {other->getWeakPtr(), 20.0f},
                           {first->getWeakPtr(), 20.0f}, {attacker->getWeakPtr(), 90.0f},
                           {teammate->getWeakPtr(), 99.0f}};
    armour->teamDamagers = {teammate->getWeakPtr()};
    AssistList assists{first->getWeakPtr(), second->getWeakPtr()};

    hit(victim->getVehicle(), 100.0f, attacker, &assists);
    auto killed = rulesEvents(python::SEPlayerKilled);
    ASSERT_EQ(killed.size(), 1u);
    const AssistTable expected{{first, 3}, {second, 2}};
    EXPECT_EQ(killed[0].assists, expected);
    // One notice per entry: the first assist player hears types 3 and 2.
    auto notes = rec.remote(EC_GameLogic, 9);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].to, 3u);
    EXPECT_EQ(notes[0].word(0), 3);
    EXPECT_EQ(notes[1].to, 4u);
    EXPECT_EQ(notes[1].word(0), 2);
    EXPECT_EQ(notes[2].to, 3u);
    EXPECT_EQ(notes[2].word(0), 2);
    EXPECT_TRUE(armour->fromPlayers.empty());
    EXPECT_TRUE(armour->teamDamagers.empty());
}

TEST_F(Damage, DamageLeaderNeedsHalfTheHitPoints) {
    // Records in order (helper index, damage); the expected leader index or -1 for none.
    struct Case {
        std::vector<std::pair<int, float>> records;
        int leader;
    } cases[] = {
        {{{0, 49.9f}}, -1},
        {{{0, 50.0f}}, 0},                           // exactly half qualifies
        {{{0, 30.0f}, {1, 50.0f}, {0, 20.0f}}, 1},   // equal sums: the one reached first
        {{{0, 30.0f}, {1, 20.0f}, {1, 40.0f}}, 1},
    };
    int id = 1;
    for (const Case& c : cases) {
        g_rulesEvents.clear();
        RulesArmour* armour = nullptr;
        Player* victim = soldierPlayer(id++, 1, &armour);
        Player* attacker = soldierPlayer(id++, 2);
        Player* helpers[2] = {soldierPlayer(id++, 2), soldierPlayer(id++, 2)};
        for (const auto& [who, amount] : c.records) armour->fromPlayers.push_back({helpers[who]->getWeakPtr(), amount});
        hit(victim->getVehicle(), 100.0f, attacker);
        const AssistTable expected =
            c.leader < 0 ? AssistTable() : AssistTable{{static_cast<IPlayer*>(helpers[c.leader]), 2}};
        EXPECT_EQ(rulesEvents(python::SEPlayerKilled).at(0).assists, expected) << c.leader;
    }
}

TEST_F(Damage, TeamKillsAndChangedTeams) {
    // A teammate's lethal hit without team kills: no notice, yet PlayerKilled is raised.
    Player* victim = soldierPlayer(1, 1);
    Player* mate = soldierPlayer(2, 1);
    hit(victim->getVehicle(), 100.0f, mate, nullptr, 1, false);
    EXPECT_TRUE(rec.killNotices().empty());
    EXPECT_EQ(rulesEvents(python::SEPlayerKilled).size(), 1u);

    // With team kills on, the notice names the teammate.
    Player* other = soldierPlayer(3, 1);
    hit(other->getVehicle(), 100.0f, mate, nullptr, 1, true);
    ASSERT_EQ(rec.killNotices().size(), 1u);
    EXPECT_EQ(rec.killNotices()[0].killedBy.attacker, 2);

    // An attacker who changed team since firing gets no credit.
    rec.payloads.clear();
    RulesArmour* armour = nullptr;
    Player* third = soldierPlayer(4, 1, &armour);
    Player* turncoat = soldierPlayer(5, 1);
    hit(third->getVehicle(), 100.0f, turncoat, nullptr, 2);
    ASSERT_EQ(rec.killNotices().size(), 1u);
    EXPECT_FALSE(rec.killNotices()[0].killedBy.hasAttacker);
    EXPECT_EQ(armour->damageCalls.at(0).attacker, nullptr);
}

TEST_F(Damage, KillRecordIsWrittenFieldByField) {
    KilledByData d;
    d.attacker = 3;
    d.victim = 4;
    d.hasAttacker = true;
    d.value = 0xBEEF;
    d.sourceTemplateId = 0x01020304;
    d.objectTemplateId = 0xA0B0C0D0;
    d.hitDirection = Vec3(1.0f, -2.0f, 0.5f);
    d.hitBone = 9;
    unsigned char out[GameLogicDamage::KilledByRecordSize];
    GameLogicDamage::writeKilledByRecord(d, out);
    const unsigned char expected[] = {3,    4,    1,    0xEF, 0xBE, 4,    3,    2,    1,    0xD0, 0xC0, 0xB0, 0xA0,
                                      0,    0,    0x80, 0x3F, 0,    0,    0,    0xC0, 0,    0,    0,    0x3F, 9};
    EXPECT_EQ(std::vector<unsigned char>(out, out + sizeof out),
              std::vector<unsigned char>(expected, expected + sizeof expected));
}

TEST_F(Damage, SoldierTeamDamagePenalty) {
    RulesArmour* armour = nullptr;
    Player* victim = soldierPlayer(1, 1, &armour);
    Player* mate = soldierPlayer(2, 1);
    Player* stranger = soldierPlayer(3, 1);
    armour->fromPlayers = {{mate->getWeakPtr(), 10.0f}, {stranger->getWeakPtr(), 5.0f}};

    // Not on the team-damage list: nothing.
    hit(victim->getVehicle(), 1.0f, stranger, nullptr, 1);
    EXPECT_TRUE(rulesEvents(python::SEPlayerTeamDamagePoint).empty());
    EXPECT_TRUE(rec.remote(EC_GameLogic, 11).empty());
    EXPECT_EQ(armour->fromPlayers.size(), 2u);

    armour->teamDamagers = {mate->getWeakPtr()};
    hit(victim->getVehicle(), 1.0f, mate, nullptr, 1);
    auto points = rulesEvents(python::SEPlayerTeamDamagePoint);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].event.player, mate);
    EXPECT_EQ(points[0].event.object, victim->getVehicle());
    auto sent = rec.remote(EC_GameLogic, 11);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].to, 2u); // attacker first, then victim
    EXPECT_EQ(sent[1].to, 1u);
    EXPECT_EQ(sent[0].bytes.size(), 12u);
    EXPECT_EQ(sent[0].word(0), 0);
    EXPECT_EQ(sent[0].word(1), 1);
    EXPECT_EQ(sent[0].word(2), 2);
    EXPECT_TRUE(armour->teamDamagers.empty());
    ASSERT_EQ(armour->fromPlayers.size(), 1u);
    EXPECT_EQ(armour->fromPlayers.front().player.get(), stranger);
}

TEST_F(Damage, VehicleTeamDamagePenalty) {
    scores->setTeamVehicleDamageLimit(25.0f);
    RulesArmour* armour = nullptr;
    RulesObject* tank = object(vehicleTemplate, &armour, 400.0f);
    tank->defaultTeam = 2;
    Player* driver = human(1, 2);
    Player* mate = soldierPlayer(2, 2);

    // Empty vehicle of default team 2: compared with the default team, victim id -1.
    armour->fromPlayersInVehicle = {{mate->getWeakPtr(), 60.0f}, {mate->getWeakPtr(), 39.0f}};
    hit(tank, 1.0f, mate, nullptr, 2);
    EXPECT_TRUE(rulesEvents(python::SEPlayerTeamDamagePoint).empty());
    armour->fromPlayersInVehicle.push_back({mate->getWeakPtr(), 1.0f});
    hit(tank, 1.0f, mate, nullptr, 2);
    ASSERT_EQ(rulesEvents(python::SEPlayerTeamDamagePoint).size(), 1u);
    auto sent = rec.remote(EC_GameLogic, 11);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, 2u);
    EXPECT_EQ(sent[0].word(0), 1);
    EXPECT_EQ(sent[0].word(1), -1);
    EXPECT_TRUE(armour->fromPlayersInVehicle.empty());

    // With a driver of team 1 an attacker of team 2 is no team damager.
    tank->occupant = driver;
    driver->setTeam(1);
    driver->setIsAlive(true);
    armour->fromPlayersInVehicle = {{mate->getWeakPtr(), 200.0f}};
    hit(tank, 1.0f, mate, nullptr, 2);
    EXPECT_EQ(rulesEvents(python::SEPlayerTeamDamagePoint).size(), 1u);
}

TEST_F(Damage, KillAllPlayersAtEndOfRound) {
    Player* a = soldierPlayer(1, 1);
    Player* b = soldierPlayer(2, 2);
    logic->endGame(1, 3);
    EXPECT_FALSE(a->getIsAlive());
    EXPECT_FALSE(b->getIsAlive());
    EXPECT_EQ(a->getVehicle(), nullptr);
    EXPECT_TRUE(rulesEvents(python::SEPlayerDeath).empty());
}

} // namespace
} // namespace gamelogictest
