// Triggers, their manager and ambient effect areas: round-robin checks, the first timed test,
// the dead time, shots and explosions, links to areas, and the area's event.
#include "Core/WorldPref.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/Objects/Game/AmbientEffectArea.h"
#include "Game/Objects/Game/Trigger.h"
#include "GameRuleFixture.h"

namespace gamerules {
namespace {

class Triggers : public GameRuleFixture {
protected:
    Triggers() {
        WorldPref::resetTickCount(1000);
        trigger = make<TriggerTemplate>(CID_TriggerTemplate, "trigger");
        trigger->radius = 10;
        trigger->triggerId = 3;
        trigger->events = TriggerOnTime;
        trigger->setChance(1);
        trigger->minimumTimeBetweenTriggering = 0;
        area = make<AmbientEffectAreaTemplate>(CID_AmbientEffectAreaTemplate, "area");
        area->triggerId = 3;
        area->numNetworkedEffects = 1;
        area->projectOnHeightmap = false;
        vehicle = make<PcoLikeTemplate>(CID_PcoLikeTemplate, "vehicle");
    }
    ~Triggers() override { manager->deleteAllRegisteredObjects(); }
    Trigger* placeTrigger(const Vec3& at) { return dynamic_cast<Trigger*>(place(trigger, at)); }
    PcoObject* occupiedVehicle(const Vec3& at, int playerId = 1) {
        auto* v = dynamic_cast<PcoObject*>(place(vehicle, at));
        v->occupant = addPlayer(playerId, 1);
        return v;
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            WorldPref::incTickCount(1);
            manager->updateObjectsInGrid();
            triggers.handleUpdate(1.0f / 30.0f, 0);
        }
    }
    std::size_t events() const { return recordingGame.allConnected.size(); }

    AmbientEffectAreaManager areas;
    TriggerManager triggers;
    TriggerTemplate* trigger = nullptr;
    AmbientEffectAreaTemplate* area = nullptr;
    PcoLikeTemplate* vehicle = nullptr;
};

TEST_F(Triggers, LinksDropTriggersWithoutAreasOrRadius) {
    place(area, Vec3(0, 0, 0));
    Trigger* linked = placeTrigger(Vec3(0, 0, 0));
    auto* lonely = make<TriggerTemplate>(CID_TriggerTemplate, "lonely");
    lonely->radius = 10;
    lonely->triggerId = 99;
    place(lonely, Vec3(100, 0, 0));
    auto* zero = make<TriggerTemplate>(CID_TriggerTemplate, "flat");
    zero->triggerId = 3;
    place(zero);
    EXPECT_EQ(triggers.getTriggerCount(), 3u);
    triggers.setupTriggerLinks();
    EXPECT_EQ(triggers.getTriggerCount(), 1u);
    EXPECT_EQ(linked->getEffectors().size(), 1u);
    EXPECT_TRUE(log.contains("has no radius"));
}

TEST_F(Triggers, QuietTriggersAreScannedThreeATickAndTheFirstTestNeverFires) {
    place(area);
    // Created first, so last in the list: the scan reaches it in the third tick of 7 triggers.
    Trigger* watched = placeTrigger(Vec3(0, 0, 0));
    for (int i = 1; i < 7; ++i) placeTrigger(Vec3(100.0f * i, 0, 0));
    triggers.setupTriggerLinks();
    occupiedVehicle(Vec3(2, 0, 0));
    tick(2);
    EXPECT_FALSE(triggers.isActive(watched));
    tick();
    EXPECT_TRUE(triggers.isActive(watched));
    EXPECT_EQ(events(), 0u); // first timed test
    tick();
    EXPECT_EQ(events(), 1u); // chance 1, no dead time: every later test fires
    tick();
    EXPECT_EQ(events(), 2u);

    // Dead time of 1 s: nothing until 30 ticks after the last firing.
    trigger->minimumTimeBetweenTriggering = 1;
    tick(29);
    EXPECT_EQ(events(), 2u);
    tick();
    EXPECT_EQ(events(), 3u);
}

TEST_F(Triggers, ChanceZeroNeverFiresAndMoveNeedsSpeed) {
    place(area);
    Trigger* t = placeTrigger(Vec3());
    triggers.setupTriggerLinks();
    occupiedVehicle(Vec3(1, 0, 0));
    trigger->setChance(0);
    tick(50);
    EXPECT_TRUE(triggers.isActive(t));
    EXPECT_EQ(events(), 0u);
    trigger->setChance(1);
    trigger->events = TriggerOnMove; // standing still (no physics node): never
    tick(50);
    EXPECT_EQ(events(), 0u);
}

TEST_F(Triggers, ShotsNeedAnActiveTriggerExplosionsDoNot) {
    place(area);
    trigger->events = TriggerOnFire | TriggerOnExplosion;
    Trigger* t = placeTrigger(Vec3());
    triggers.setupTriggerLinks();
    IObject* shot = place(simple("bullet"), Vec3(3, 0, 0));
    triggers.handleEvent(TriggerOnFire, shot);
    EXPECT_EQ(events(), 0u);
    triggers.handleEvent(TriggerOnExplosion, shot);
    EXPECT_EQ(events(), 1u);
    triggers.handleEvent(TriggerOnTime, shot); // other kinds are ignored
    triggers.handleEvent(TriggerOnExplosion, nullptr);
    EXPECT_EQ(events(), 1u);
    occupiedVehicle(Vec3(1, 0, 0));
    tick();
    ASSERT_TRUE(triggers.isActive(t));
    triggers.handleEvent(TriggerOnFire, shot);
    EXPECT_EQ(events(), 2u);
    IObject* far = place(simple("far_bullet"), Vec3(30, 0, 0));
    triggers.handleEvent(TriggerOnExplosion, far);
    EXPECT_EQ(events(), 2u);
}

TEST_F(Triggers, AreaEventCarriesIdIndexOffsetAndObject) {
    area->playAtEventPosition = true;
    auto* a = dynamic_cast<AmbientEffectArea*>(place(area, Vec3(10, 0, 10)));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(areas.getAreaFromId(a->getId()), a);
    a->trigger(nullptr, Vec3(12, 1, 10));
    ASSERT_EQ(events(), 1u);
    auto* e = dynamic_cast<AmbientEffectAreaEvent*>(recordingGame.allConnected[0]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_areaId, a->getId());
    EXPECT_EQ(e->m_effectIndex, 0);
    EXPECT_EQ(e->m_position, Vec3(2, 1, 0));
    EXPECT_EQ(e->m_object, 0);

    // Not networked: the placement is computed but nothing is sent.
    area->numNetworkedEffects = 0;
    a->trigger(nullptr, Vec3());
    EXPECT_EQ(events(), 1u);

    // Ids restart at 0 after the level is unloaded.
    areas.removeAll();
    EXPECT_EQ(areas.getAreaFromId(a->getId()), nullptr);
    auto* next = dynamic_cast<AmbientEffectArea*>(place(area));
    EXPECT_EQ(next->getId(), 0);
}

TEST_F(Triggers, RandomDiscWithRadiusZeroIsTheCentre) {
    area->radius = 0;
    auto* a = dynamic_cast<AmbientEffectArea*>(place(area, Vec3(5, 0, 5)));
    a->trigger(addPlayer(4, 2), Vec3(100, 0, 0));
    ASSERT_EQ(events(), 1u);
    EXPECT_EQ(dynamic_cast<AmbientEffectAreaEvent*>(recordingGame.allConnected[0])->m_position, Vec3());
}

} // namespace
} // namespace gamerules
