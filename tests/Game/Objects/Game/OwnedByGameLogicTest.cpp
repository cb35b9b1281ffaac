// The server's game logic owns the trigger, ambient-area and artillery managers, keeps the
// rule objects in its own tables, resets them with each round, empties the managers at
// level unload and drives the supply drops each frame.
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/Objects/Game/AmbientEffectArea.h"
#include "Game/Objects/Game/Artillery.h"
#include "Game/Objects/Game/ObjectSpawner.h"
#include "Game/Objects/Game/SupplyDropManager.h"
#include "Game/Objects/Game/TargetObject.h"
#include "Game/Objects/Game/Trigger.h"
#include "GameRuleFixture.h"

namespace gamerules {
namespace {

double g_ownedClock = 0.0;
double ownedClock() { return g_ownedClock; }

class RoundLogic : public ServerGameLogic {
public:
    void markLoaded() { m_levelLoaded = true; }
};

class OwnedByLogic : public GameRuleFixture {
protected:
    OwnedByLogic() {
        SupplyDropManager::clock = &ownedClock;
        logic = new RoundLogic();
        gameLogic = logic;
    }
    ~OwnedByLogic() override {
        manager->deleteAllRegisteredObjects();
        gameLogic = &status;
        logic->release();
        gameRuleLogic = &tables;
        SupplyDropManager::clock = savedClock;
        SupplyDropManager::Instance()->reset();
    }
    RoundLogic* logic = nullptr;
    double (*savedClock)() = SupplyDropManager::clock;
};

TEST(GameLogicManagers, LiveAndDieWithTheLogic) {
    ASSERT_EQ(TriggerManager::m_instance, nullptr);
    auto* logic = new ServerGameLogic();
    EXPECT_NE(TriggerManager::m_instance, nullptr);
    EXPECT_EQ(triggerManager, TriggerManager::m_instance);
    EXPECT_NE(AmbientEffectAreaManager::m_instance, nullptr);
    EXPECT_EQ(ambientEffectAreaManager, AmbientEffectAreaManager::m_instance);
    EXPECT_NE(ArtilleryManager::m_instance, nullptr);
    EXPECT_EQ(artilleryManager, ArtilleryManager::m_instance);
    EXPECT_EQ(gameRuleLogic, logic->getGameRuleView());
    logic->release();
    EXPECT_EQ(TriggerManager::m_instance, nullptr);
    EXPECT_EQ(triggerManager, nullptr);
    EXPECT_EQ(AmbientEffectAreaManager::m_instance, nullptr);
    EXPECT_EQ(ArtilleryManager::m_instance, nullptr);
    EXPECT_EQ(artilleryManager, nullptr);
    EXPECT_EQ(gameRuleLogic, nullptr);
}

TEST_F(OwnedByLogic, RuleObjectsFileThemselvesInTheLogicsTables) {
    simple("jeep");
    auto* st = make<ObjectSpawnerTemplate>(CID_ObjectSpawnerTemplate, "spawner");
    st->setObjectTemplate(0u, "jeep");
    IObject* spawner = place(st);
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(logic->getObjectSpawnerMap().size(), 1u);
    EXPECT_EQ(logic->getObjectSpawnerMap().begin()->second, spawner);
    EXPECT_EQ(&gameRuleLogic->getObjectSpawnerMap(), &logic->getObjectSpawnerMap());

    // Targets are found by their target id: local ids count from -10000.
    auto* tt = make<TargetObjectTemplate>(CID_TargetObjectTemplate, "target");
    auto* first = dynamic_cast<TargetObject*>(place(tt));
    auto* second = dynamic_cast<TargetObject*>(place(tt));
    ASSERT_TRUE(first && second);
    first->setTargetActive(true, false);
    second->setTargetActive(true, false);
    EXPECT_EQ(logic->getTargetObject(static_cast<unsigned int>(-10000)), first);
    EXPECT_EQ(logic->getTargetObject(static_cast<unsigned int>(-9999)), second);
    first->setTargetActive(false, false);
    EXPECT_EQ(logic->getTargetObject(static_cast<unsigned int>(-10000)), nullptr);
    EXPECT_EQ(logic->getTargetObjectMap().size(), 1u);
}

TEST_F(OwnedByLogic, ARoundResetResetsSpawnersAndTheArtillery) {
    simple("jeep");
    auto* st = make<ObjectSpawnerTemplate>(CID_ObjectSpawnerTemplate, "spawner");
    st->setObjectTemplate(0u, "jeep");
    auto* spawner = dynamic_cast<ObjectSpawner*>(place(st));
    ASSERT_NE(spawner, nullptr);
    spawner->setActive(false);
    logic->reset();
    EXPECT_TRUE(spawner->getActive());
    // The artillery's handlers are made again for the new round; unload drops them.
    EXPECT_NE(ArtilleryManager::m_instance->handler(1), nullptr);
    EXPECT_NE(ArtilleryManager::m_instance->handler(2), nullptr);
    logic->unload();
    EXPECT_EQ(ArtilleryManager::m_instance->handler(1), nullptr);
    EXPECT_EQ(ArtilleryManager::m_instance->handler(2), nullptr);
}

TEST_F(OwnedByLogic, UnloadEmptiesTriggersAndRestartsAreaIds) {
    auto* trigger = make<TriggerTemplate>(CID_TriggerTemplate, "trigger");
    trigger->radius = 5.0f;
    auto* area = make<AmbientEffectAreaTemplate>(CID_AmbientEffectAreaTemplate, "area");
    place(trigger);
    auto* a0 = dynamic_cast<AmbientEffectArea*>(place(area));
    auto* a1 = dynamic_cast<AmbientEffectArea*>(place(area));
    ASSERT_TRUE(a0 && a1);
    EXPECT_EQ(a1->getId(), a0->getId() + 1);
    EXPECT_EQ(TriggerManager::m_instance->getTriggerCount(), 1u);
    logic->unload();
    EXPECT_EQ(TriggerManager::m_instance->getTriggerCount(), 0u);
    auto* again = dynamic_cast<AmbientEffectArea*>(place(area));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getId(), 0);
    EXPECT_EQ(AmbientEffectAreaManager::m_instance->getAreaFromId(0), again);
}

TEST_F(OwnedByLogic, EachFrameLandedCratesOutliveTheirTimeAndGo) {
    logic->markLoaded();
    IObject* crate = place(simple("crate"));
    SupplyDropManager* drops = SupplyDropManager::Instance();
    g_ownedClock = 1000.0;
    ASSERT_TRUE(drops->addCrate(static_cast<int>(crate->getId())));
    g_ownedClock = 1299.0;
    logic->update(1.0f / 30.0f);
    EXPECT_TRUE(recordingGame.destroyed.empty());
    g_ownedClock = 1300.5;
    logic->update(1.0f / 30.0f);
    ASSERT_EQ(recordingGame.destroyed.size(), 1u);
    EXPECT_EQ(recordingGame.destroyed[0], crate);
    EXPECT_TRUE(drops->getLandedCrates().empty());
}

} // namespace
} // namespace gamerules
