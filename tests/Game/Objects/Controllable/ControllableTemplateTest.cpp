// The templates of seats, soldiers, items, item containers, kits and kit parts: defaults,
// setters with their clamps, shared animation systems and what each writes back.
#include <gtest/gtest.h>

#include "ControllableFixture.h"
#include "IO/Stream.h"

namespace ctltest {
namespace {

class ControllableTemplateTest : public ControllableFixture {};

// The template's own lines, after what a bundle template of the same name writes.
std::string linesAfterBundle(PlayerControlObjectTemplate* t) {
    Mem all;
    EXPECT_TRUE(t->makeScript(all.s));
    Mem bundle;
    EXPECT_TRUE(t->BundleTemplate::makeScript(bundle.s));
    return all.text().substr(bundle.text().size());
}

TEST_F(ControllableTemplateTest, PcoSettersKeepTheirRules) {
    PlayerControlObjectTemplate* t = pcoTemplate("jeep_seat");
    t->setPcoFlags(2);
    t->setPcoFlags(4);
    EXPECT_EQ(t->getPcoFlags(), 6);
    const struct {
        float given, stored;
    } obstruction[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {std::nanf(""), 0.0f}};
    for (const auto& c : obstruction) {
        t->setListenerObstruction(c.given);
        EXPECT_EQ(t->getListenerObstruction(), c.stored) << c.given;
    }
    t->addTargetObjectTypeToWatch(4);
    t->addTargetObjectTypeToWatch(4);
    EXPECT_TRUE(t->watchesTargetObjectType(4));
    EXPECT_EQ(t->targetObjectTypesToWatch.size(), 1u);
    // The template answers as a controllable template, through the interface too.
    templates->setActiveObjectTemplate(t);
    EXPECT_EQ(getActiveTemplate(CID_PlayerControlObjectTemplate), t);
    EXPECT_EQ(getActiveTemplate(CID_BundleTemplate), static_cast<BundleTemplate*>(t));
    auto* face = static_cast<IPlayerControlObjectTemplate*>(t->queryInterface(IID_IPlayerControlObjectTemplate));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getPcoFlags(), 6);
}

TEST_F(ControllableTemplateTest, SeatPlaceKeepsPositionAndRotationApart) {
    PlayerControlObjectTemplate* a = pcoTemplate("a_seat");
    PlayerControlObjectTemplate* b = pcoTemplate("b_seat");
    a->setSeatPosition(Vec3(1, 2, 3));
    a->setSeatRotation(Vec3(90, 0, 0));
    b->seatInformation("turret_base", Vec3(0, 1.5f, 0.25f), Vec3(0, 30, 0));
    EXPECT_EQ(a->getSeatPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(a->getSeatRotation().x, 90.0f, 1e-3f);
    EXPECT_NEAR(b->getSeatRotation().y, 30.0f, 1e-3f);
    EXPECT_NEAR(b->getSeatRotation().x, 0.0f, 1e-3f);
    EXPECT_EQ(b->getSeatParent(), "turret_base");
    EXPECT_EQ(b->getSeatPosition(), Vec3(0, 1.5f, 0.25f));
}

TEST_F(ControllableTemplateTest, SeatAnimationSystemIsKeptForTheSamePathInAnyCase) {
    PlayerControlObjectTemplate* t = pcoTemplate("gunner");
    t->setSeatAnimationSystem("Anims/Gunner.inc");
    t->setSeatAnimationSystem("anims/GUNNER.inc");
    EXPECT_EQ(animations.loads, 1);
    EXPECT_EQ(t->getSeatAnimationSystem(), "Anims/Gunner.inc");
    t->setSeatAnimationSystem("");
    EXPECT_EQ(t->getSeatAnimationSystem(), "");
    EXPECT_EQ(animations.holders("anims/gunner.inc"), 0u);
    t->setSeatAnimationSystem("missing.inc");
    EXPECT_EQ(t->getSeatAnimationSystemTemplate(), nullptr);
}

TEST_F(ControllableTemplateTest, PcoDefaultsWriteOnlyTheBundleLines) {
    PlayerControlObjectTemplate* t = pcoTemplate("plain_seat");
    EXPECT_EQ(linesAfterBundle(t), "");
    // Values without a script line are not written either.
    t->setPcoFlags(8);
    t->setNameTagOffset(Vec3(0, 2, 0));
    t->exitSpeedMod = 2.0f;
    t->setVehicleCameraShake(CstHitShake);
    EXPECT_EQ(linesAfterBundle(t), "");
}

TEST_F(ControllableTemplateTest, PcoWritesItsLinesInOrder) {
    PlayerControlObjectTemplate* t = pcoTemplate("tank_driver");
    t->setPcoId(2);
    t->addPcoPosId(1);
    t->addPcoPosId(3);
    t->setSoldierExitLocation(Vec3(1, 0, 0), Vec3());
    t->dontAllowExit = true;
    t->regulatePitchInput = io::PIPitch;
    t->regulatePitch = Vec2(0.5f, 2.0f);
    t->noVertRegAngle = 30.0f;
    t->seatInformation("hull", Vec3(0, 1, 0), Vec3());
    t->setSeatAnimationSystem("Anims/Driver.inc");
    t->addTargetObjectTypeToWatch(3);
    t->addTargetObjectTypeToWatch(1);
    t->sprintLimit = 0.25f;
    t->setVehicleCategory(VCAir);
    t->setVehicleType(VTFighter);
    t->disableInputWhileDucking = false;
    t->setListenerObstruction(0.5f);
    t->crewKitIndex = 2;
    t->setMaintainCameraOnEnter(true);
    t->boundingRadiusModifierWhenOccupied = 1.5f;
    EXPECT_EQ(linesAfterBundle(t),
              "ObjectTemplate.pcoId 2\n"
              "ObjectTemplate.addPcoPosId 1\n"
              "ObjectTemplate.addPcoPosId 3\n"
              "ObjectTemplate.setSoldierExitLocation 1/0/0 0/0/0\n"
              "ObjectTemplate.dontAllowExit 1\n"
              "ObjectTemplate.regulatePitchInput PIPitch\n"
              "ObjectTemplate.regulatePitch 0.5/2\n"
              "ObjectTemplate.noVertRegAngle 30\n"
              "ObjectTemplate.seatInformation hull 0/1/0 0/0/0\n"
              "ObjectTemplate.seatAnimationSystem Anims/Driver.inc\n"
              "ObjectTemplate.addTargetObjectTypeToWatch 1\n"
              "ObjectTemplate.addTargetObjectTypeToWatch 3\n"
              "ObjectTemplate.sprintLimit 0.25\n"
              "ObjectTemplate.vehicleCategory VCAir\n"
              "ObjectTemplate.setVehicleType VTFighter\n"
              "ObjectTemplate.disableInputWhileDucking 0\n"
              "ObjectTemplate.listenerObstruction 0.5\n"
              "ObjectTemplate.crewKitIndex 2\n"
              "ObjectTemplate.maintainCameraOnEnter 1\n"
              "ObjectTemplate.boundingRadiusModifierWhenOccupied 1.5\n");
}

TEST_F(ControllableTemplateTest, SoldierTemplateDefaults) {
    SoldierTemplate* t = soldierTemplate("us_light_soldier");
    EXPECT_EQ(t->getInventorySize(), 6);
    EXPECT_EQ(t->getSprintRecoverTime(), 30.0f);
    EXPECT_EQ(t->getSprintDissipationTime(), 20.0f);
    EXPECT_EQ(t->getSprintLimit(), 0.2f);
    EXPECT_EQ(t->getSprintLossAtJump(), 0.0f);
    EXPECT_EQ(t->getRagdollLandedDelay(), 4.0f);
    EXPECT_EQ(t->getManDownCameraOffsetInDof(), 0.06f);
    EXPECT_EQ(t->getManDownCameraOffsetInUp(), 0.05f);
    EXPECT_EQ(t->getNameTagOffset(), Vec3(0, 0.7f, 0));
    EXPECT_EQ(t->getRidingWithDistMod(), 1.0f);
    EXPECT_EQ(t->getPoseCameraPosition(3), Vec3(0, 0.3f, 0));
    EXPECT_EQ(t->getCollisionGroups() & 0x10, 0x10u);
    EXPECT_EQ(t->getFallingWeaponTemplate(), nullptr);
    t->setListenerObstruction(0.7f);
    EXPECT_EQ(t->getListenerObstruction(), 0.0f);
    // A soldier template is no controllable template.
    templates->setActiveObjectTemplate(t);
    EXPECT_EQ(getActiveTemplate(CID_PlayerControlObjectTemplate), nullptr);
    EXPECT_EQ(getActiveTemplate(CID_SoldierTemplate), t);
    auto* face = static_cast<ISoldierTemplate*>(t->queryInterface(IID_ISoldierTemplate));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getInventorySize(), 6);
}

TEST_F(ControllableTemplateTest, SoldierPoseCameraKeepsOnlyTheHeight) {
    SoldierTemplate* t = soldierTemplate("soldier");
    t->poseCameraPosition(1, Vec3(0.5f, 1.6f, 0.2f));
    EXPECT_EQ(t->getPoseCameraPosition(1), Vec3(0, 1.6f, 0));
    for (int pose : {-1, 4}) {
        t->poseCameraPosition(pose, Vec3(0, 9, 0));
        EXPECT_TRUE(log.contains("poseCameraPosition for pose " + std::to_string(pose) + " ignored"));
    }
    EXPECT_EQ(t->getPoseCameraPosition(0), Vec3());
    EXPECT_EQ(t->getPoseCameraPosition(3), Vec3(0, 0.3f, 0));
    t->setInventorySize(1000);
    EXPECT_EQ(t->getInventorySize(), SoldierTemplate::MaxInventorySize);
}

TEST_F(ControllableTemplateTest, SoldierTemplateFindsTheFallingWeaponAndDoesNotSave) {
    IObjectTemplate* falling = simple("fallingWeapon");
    SoldierTemplate* t = soldierTemplate("soldier");
    EXPECT_EQ(t->getFallingWeaponTemplate(), falling);
    EXPECT_EQ(falling->getFlags() & 0x40, 0x40u);
    // Collision bones need a third-person skeleton; without one nothing happens.
    t->setSkeletonCollisionBone("head", 1, Vec3(), 0.1f, 0.1f);
    EXPECT_FALSE(log.contains("bone not found"));
    Mem out;
    EXPECT_FALSE(t->makeScript(out.s));
    EXPECT_EQ(out.text(), "");
    EXPECT_TRUE(log.contains(DT_Log, "SoldierTemplate doesn't have makeScript implemented. Save failed..."));
}

TEST_F(ControllableTemplateTest, SoldierTemplatesShareAnimationSystems) {
    SoldierTemplate* a = soldierTemplate("a_soldier");
    SoldierTemplate* b = soldierTemplate("b_soldier");
    a->animationSystem3P("Anims/Soldier3p.inc");
    b->animationSystem3P("Anims/Soldier3p.inc");
    EXPECT_EQ(a->getView(1).animationSystem, b->getView(1).animationSystem);
    EXPECT_EQ(animations.holders("anims/soldier3p.inc"), 2u);
    templates->deleteTemplate(a);
    EXPECT_EQ(animations.holders("anims/soldier3p.inc"), 1u);
    EXPECT_EQ(animations.getPath(b->getView(1).animationSystem), "Anims/Soldier3p.inc");
    b->animationSystem1P("missing1p.inc");
    EXPECT_EQ(b->getView(0).animationSystem, nullptr);
}

TEST_F(ControllableTemplateTest, KitTemplateDefaultsAndRestoreRate) {
    KitTemplate* t = kitTemplate("us_assault");
    EXPECT_EQ(t->kitType, KTNone);
    EXPECT_EQ(t->timeToLiveAfterDeath, 30.0f);
    EXPECT_EQ(t->defaultWeaponIndex, 3);
    EXPECT_EQ(t->kitGeometryIndex, 0);
    EXPECT_EQ(t->dropGeometryIndex, 1);
    EXPECT_EQ(t->unlockIndex, -1);
    EXPECT_EQ(t->sprintStaminaDissipationFactor, 1.0f);
    EXPECT_EQ(t->getAbilityRestoreRate(), -1.0f);
    EXPECT_EQ(t->getItemIndex(), -1);
    t->setAbilityRestoreRate(0.15f);
    EXPECT_FLOAT_EQ(t->getAbilityRestorePerTick(), 0.005f);
    t->setAbilityRestoreRate(0.5f);
    EXPECT_LT(t->getAbilityRestoreRate(), 0.2f);
    EXPECT_GT(t->getAbilityRestoreRate(), 0.1999f);
    t->setAbilityRestoreRate(std::nanf(""));
    EXPECT_LT(t->getAbilityRestoreRate(), 0.2f);
    // A kit answers as a kit and as an item template.
    templates->setActiveObjectTemplate(t);
    EXPECT_EQ(getActiveTemplate(CID_KitTemplate), t);
    EXPECT_EQ(getActiveTemplate(CID_ItemTemplate), static_cast<ItemTemplate*>(t));
    Mem out;
    EXPECT_FALSE(t->makeScript(out.s));
    EXPECT_EQ(out.text(), "");
}

TEST_F(ControllableTemplateTest, KitTemplateFindsItsUnlocks) {
    itemTemplate("beta_Rifle", 3);
    itemTemplate("beta_Pistol", 2);
    itemTemplate("beta_Sniper", 3);
    ItemContainerTemplate* slot = slotTemplate("beta_unlock2", 2);
    slot->addTemplate("beta_Sniper");
    slot->replaceItem("beta_Rifle");
    slot->replaceItem("beta_Rifle");
    KitTemplate* kit = kitTemplate("beta_Assault");
    EXPECT_EQ(kit->getHighestUnlockLevel(), 0);
    for (const char* part : {"beta_Pistol", "no_such_part", "beta_Rifle", "beta_unlock2"}) kit->addTemplate(part);
    EXPECT_EQ(kit->getHighestUnlockLevel(), 2);
    EXPECT_EQ(kit->getFirstUnlockItem(0), templates->getTemplate("beta_Rifle")->queryInterface(IID_IItemTemplate));
    EXPECT_EQ(kit->getFirstUnlockItem(2), templates->getTemplate("beta_Sniper")->queryInterface(IID_IItemTemplate));
    EXPECT_EQ(kit->getFirstUnlockItem(1), nullptr);
    EXPECT_EQ(slot->replacedItemNames, (std::list<std::string>{"beta_Rifle", "beta_Rifle"}));
}

TEST_F(ControllableTemplateTest, KitPartTemplateBonesAndTeamGeometries) {
    KitPartTemplate* a = kitPartTemplate("helmet");
    KitPartTemplate* b = kitPartTemplate("backpack");
    EXPECT_EQ(a->getBoneName(), "");
    a->setBoneName("Spine3");
    b->setBoneName("SPINE3");
    EXPECT_EQ(a->getBoneNameIndex(), b->getBoneNameIndex());
    EXPECT_EQ(b->getBoneName(), "Spine3");
    a->setTeamGeometry(0, "helmet_a");
    a->setTeamGeometry(1, "helmet_b");
    a->setTeamGeometry(1, "helmet_c");
    EXPECT_EQ(*a->getTeamGeometry(1), "helmet_b");
    EXPECT_EQ(*a->getTeamGeometry(2), "helmet_a");
    EXPECT_EQ(b->getTeamGeometry(1), nullptr);
    EXPECT_EQ(a->rank, 1);
    EXPECT_EQ(a->kitPartIndex, -1);
}

} // namespace
} // namespace ctltest
