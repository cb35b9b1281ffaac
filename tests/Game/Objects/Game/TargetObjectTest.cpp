// Target objects: ids, activation and the table, time to live, wrecks and empty vehicles.
#include "Core/WorldPref.h"
#include "Game/Objects/Game/TargetObject.h"
#include "GameRuleFixture.h"

namespace gamerules {
namespace {

class Targets : public GameRuleFixture {
protected:
    Targets() {
        WorldPref::resetTickCount(500);
        tt = make<TargetObjectTemplate>(CID_TargetObjectTemplate, "heat");
    }
    TargetObject* target(IObject* parent = nullptr) {
        auto* t = dynamic_cast<TargetObject*>(place(tt));
        if (parent) parent->addChild(t);
        return t;
    }
    void tickTo(TargetObject* t, unsigned int tick) {
        WorldPref::resetTickCount(tick);
        t->handleUpdate(1.0f / 30.0f, 0);
    }
    TargetObjectTemplate* tt = nullptr;
};

TEST_F(Targets, LocalIdsAndTheRuleSwitchesANewTargetOn) {
    TargetObject* a = target();
    TargetObject* b = target();
    a->handleMessage(TMGameRuleUpdate, nullptr, false);
    b->handleMessage(TMGameRuleUpdate, nullptr, false);
    EXPECT_EQ(a->getTargetObjectId(), -10000);
    EXPECT_EQ(b->getTargetObjectId(), -9999);
    EXPECT_TRUE(a->getTargetActive());
    EXPECT_FALSE(a->isHeld());
    EXPECT_EQ(tables.targets.at(-10000), a);
    a->destroy(true);
    EXPECT_EQ(tables.targets.count(-10000), 0u);
}

TEST_F(Targets, DefaultLifeIs151Ticks) {
    TargetObject* t = target();
    t->setTargetActive(true, false);
    EXPECT_TRUE(t->flags & OFHasUpdate);
    tickTo(t, 500 + 151);
    EXPECT_TRUE(t->getTargetActive());
    tickTo(t, 500 + 152);
    EXPECT_FALSE(t->getTargetActive());
    EXPECT_TRUE(t->isHeld());
    // Held off: the rule does not switch it on again.
    t->handleMessage(TMTargetRecheck, nullptr, false);
    EXPECT_FALSE(t->getTargetActive());

    tt->setTimeToLive(-1);
    TargetObject* forever = target();
    forever->setTargetActive(true, false);
    EXPECT_FALSE(forever->flags & OFHasUpdate);
    tickTo(forever, 100000);
    EXPECT_TRUE(forever->getTargetActive());
}

TEST_F(Targets, WreckSwitchesOffDestroyedDoesNot) {
    tt->disableWhenWreck = true;
    IObject* tank = place(simple("tank"));
    auto* armor = new StatusArmor;
    tank->setComponent(IID_IArmorGLComp, armor);
    TargetObject* t = target(tank);
    t->handleMessage(TMGameRuleUpdate, nullptr, false);
    EXPECT_TRUE(t->getTargetActive());
    armor->status = 2;
    t->handleMessage(TMTargetRecheck, nullptr, false);
    EXPECT_TRUE(t->getTargetActive());
    armor->status = 1;
    t->handleMessage(TMTargetRecheck, nullptr, false);
    EXPECT_FALSE(t->getTargetActive());
    EXPECT_FALSE(t->isHeld());
}

TEST_F(Targets, EmptyVehicleSwitchesOffAfterItsDelay) {
    tt->disableWhenEmptyVehicle = true;
    tt->disableWhenEmptyVehicleDelay = 10;
    auto* jeep = dynamic_cast<PcoObject*>(place(make<PcoLikeTemplate>(CID_PcoLikeTemplate, "jeep")));
    jeep->occupant = addPlayer(1, 1);
    TargetObject* t = target(jeep);
    t->handleMessage(TMGameRuleUpdate, nullptr, false);
    ASSERT_TRUE(t->getTargetActive());
    jeep->occupant = nullptr;
    WorldPref::resetTickCount(1000);
    t->handleMessage(TMTargetRecheck, nullptr, false); // empty since 1000
    WorldPref::resetTickCount(1300);
    t->handleMessage(TMTargetRecheck, nullptr, false);
    EXPECT_TRUE(t->getTargetActive());
    WorldPref::resetTickCount(1301);
    t->handleMessage(TMTargetRecheck, nullptr, false);
    EXPECT_FALSE(t->getTargetActive());
    jeep->occupant = fakePlayers[0].get();
    t->handleMessage(TMTargetRecheck, nullptr, false);
    EXPECT_TRUE(t->getTargetActive());
}

} // namespace
} // namespace gamerules
