// The server's actions on one player: kill and respawn times, suicide, team and kit
// choices, kit pickup, entry points, spawned objects and the hit indicator.
#include "Game/GameLogic/DamageFixture.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Game/Objects/Controllable/Item.h"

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

// A soldier that holds items, recording what it picks up and drops.
class KitCarrier : public RulesObject, public IItemContainerObject {
public:
    using RulesObject::RulesObject;
    void addRef() override { RulesObject::addRef(); }
    unsigned int getRef() override { return RulesObject::getRef(); }
    void release() override { RulesObject::release(); }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IItemContainerObject) return static_cast<IItemContainerObject*>(this);
        return RulesObject::queryInterface(iid);
    }
    bool addItem(IObject*, int) override { return true; }
    IObject* getItem(int) override { return nullptr; }
    IObject* removeItem(int) override { return nullptr; }
    bool removeItem(IObject*) override { return true; }
    int getItemContainerType() const override { return 0; }
    void handlePickupOnItem(IPlayer*, IObject* item) override { picked.push_back(item); }
    void handleDropOnItem(IPlayer*, IObject* item) override { dropped.push_back(item); }
    std::vector<IObject*> picked, dropped;
};

TEST_F(Actions, KitPickupAndDrop) {
    RulesTemplate* kitTemplate = rulesTemplate("kit_t", CID_KitTemplate);
    IObject* kit = create(kitTemplate);
    IObject* rifle = create(weaponTemplate);
    auto* carrier = new KitCarrier(soldierTemplate);
    Player* p = human(4, 1);

    logic->handlePickup(kit, p, carrier, true);
    logic->handlePickup(rifle, p, carrier, true);
    EXPECT_EQ(carrier->picked, (std::vector<IObject*>{kit, rifle}));
    std::vector<Payload> pickups;
    for (const Payload& e : rec.payloads)
        if (e.type == GEHandlePickup) pickups.push_back(e);
    EXPECT_EQ(pickups.size(), 2u);
    auto kits = rulesEvents(python::SEPickupKit);
    ASSERT_EQ(kits.size(), 1u); // only kits are told to the scripts
    EXPECT_EQ(kits[0].event.player, p);
    EXPECT_EQ(kits[0].event.object, kit);

    logic->handleDrop(kit, p, carrier, true);
    EXPECT_EQ(carrier->dropped, std::vector<IObject*>{kit});
    EXPECT_EQ(std::count_if(rec.payloads.begin(), rec.payloads.end(),
                            [](const Payload& e) { return e.type == GEHandleDrop; }),
              1);
    // No container, no item or no player: nothing happens.
    rec.payloads.clear();
    logic->handlePickup(kit, p, nullptr, true);
    logic->handleDrop(kit, nullptr, carrier, true);
    logic->handlePickup(nullptr, p, carrier, true);
    EXPECT_TRUE(rec.payloads.empty());
    EXPECT_EQ(rulesEvents(python::SEPickupKit).size(), 1u);
    carrier->release();
}

TEST_F(Actions, EntryPointsAtMostOncePerSecond) {
    RulesArmour* armour = nullptr;
    RulesObject* soldier = nullptr;
    Player* p = soldierPlayer(1, 1, &armour, &soldier);
    const Mat4 near = scenetest::translation(1.0f, 0.0f, 0.0f);
    auto* seat = static_cast<RulesObject*>(create(rulesTemplate("jeep_t", CID_PlayerControlObjectTemplate), &near));
    seat->entryPoint = true;
    seat->updateFlags(OFCollision, 0);
    manager->updateObjectsInGrid();

    WorldPref::resetWorldTime(100.0);
    logic->toggleEntryPoint(p, true);
    ASSERT_EQ(p->getVehicle(), seat);
    // Back on foot at once: a second use within 1.0 s is ignored.
    rec.enterVehicle(p, soldier, true);
    WorldPref::resetWorldTime(100.9);
    logic->toggleEntryPoint(p, true);
    EXPECT_EQ(p->getVehicle(), soldier);
    WorldPref::resetWorldTime(101.0);
    logic->toggleEntryPoint(p, true);
    EXPECT_EQ(p->getVehicle(), seat);

    // Leaving a seat that does not let the player out reports the failed exit.
    seat->mayExit = false;
    WorldPref::resetWorldTime(103.0);
    logic->toggleEntryPoint(p, false);
    EXPECT_EQ(p->getVehicle(), seat);
    EXPECT_EQ(rec.failedExits, std::vector<int>{1});
    seat->mayExit = true;
    logic->toggleEntryPoint(p, false);
    EXPECT_NE(p->getVehicle(), seat);

    // A man-down soldier neither enters nor leaves.
    rec.enterVehicle(p, soldier, true);
    armour->hitPoints = -5.0f;
    WorldPref::resetWorldTime(110.0);
    logic->toggleEntryPoint(p, true);
    EXPECT_EQ(p->getVehicle(), soldier);
    logic->toggleEntryPoint(nullptr, true);
    WorldPref::resetWorldTime(0.0);
}

} // namespace
} // namespace gamelogictest
