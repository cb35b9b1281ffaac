// The soldier: entering and leaving, going down and being revived, its inventory, kit and
// weapons, and the script events it raises.
#include <gtest/gtest.h>

#include <cmath>

#include "SoldierFixture.h"

namespace ctltest {
namespace {

class SoldierTest : public SoldierFixture {};

Mat4 facing(float x, float z) {
    Mat4 m = Mat4::getIdentity();
    m.m[2][0] = x;
    m.m[2][2] = z;
    m.m[0][0] = z;
    m.m[0][2] = -x;
    return m;
}

TEST_F(SoldierTest, EnterTakesTheHeadingAndTheSprintConstants) {
    const struct {
        float x, z, yaw;
    } cases[] = {{1, 0, 90}, {-1, 0, -90}, {0, 1, 0}, {0, -1, -180}};
    for (const auto& c : cases) {
        Soldier* s = spawn(facing(c.x, c.z));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->enter(&player));
        EXPECT_NEAR(s->getYaw(), c.yaw, 1e-3f) << c.x << " " << c.z;
        EXPECT_EQ(player.getVehicle(), s);
        EXPECT_EQ(s->getOccupingPlayer(), &player);
        s->exit();
        EXPECT_EQ(player.getVehicle(), nullptr);
        EXPECT_FALSE(s->isOccupied());
    }
    EXPECT_FALSE(spawn()->enter(nullptr));
}

TEST_F(SoldierTest, APlayerThatRefusesLeavesTheSoldierEmpty) {
    struct Refusing : kzrtest::FakePlayer {
        bool setVehicle(IObject*, int) override { return false; }
    } refusing;
    Soldier* s = spawn();
    EXPECT_FALSE(s->enter(&refusing));
    EXPECT_FALSE(s->isOccupied());
    EXPECT_EQ(s->getOccupingPlayer(), nullptr);
}

TEST_F(SoldierTest, GoingDownSetsTheRespawnTickOnlyOnFoot) {
    Soldier* s = occupied();
    armor->status = 1;
    player.ai = true;
    s->handleMessage(TemplateMessage(24), nullptr, false);
    EXPECT_TRUE(player.getIsManDown());
    EXPECT_EQ(rules.spawnAtTick, 1300u);
    EXPECT_EQ(rules.specialistCalls, 1);
    EXPECT_TRUE(s->getDieAnimationPending());
    s->handleMessage(TemplateMessage(25), nullptr, false);
    EXPECT_FALSE(s->getDieAnimationPending());

    // A player sitting in a vehicle is not made man down, but the body still dies.
    Soldier* other = occupied();
    kzrtest::FakePlayer driver{8, "driver"};
    Soldier* driven = spawn();
    driven->enter(&driver);
    driver.defaultVehicle = other; // the player's own soldier is elsewhere
    armor->status = 1;
    rules.spawnAtTick = 0;
    driven->handleMessage(TemplateMessage(24), nullptr, false);
    EXPECT_FALSE(driver.getIsManDown());
    EXPECT_EQ(rules.spawnAtTick, 0u);
    EXPECT_TRUE(driven->getDieAnimationPending());
}

TEST_F(SoldierTest, InventoryRefusesBadPlacesAndNonItems) {
    Soldier* s = occupied();
    const int size = s->getInventorySize();
    EXPECT_EQ(size, 6);
    EXPECT_EQ(s->removeItem(size), nullptr);
    EXPECT_TRUE(log.contains("RQX: removeItem() wrong index:6"));
    EXPECT_EQ(s->getItem(0), nullptr);
    EXPECT_EQ(s->removeItem(0), nullptr);
    IObject* notItem = place(simple("crate"));
    EXPECT_FALSE(s->addItem(notItem, 2));
    EXPECT_TRUE(log.contains("RQX: addItem(), not an item: crate"));
    TestWeapon* pistol = weapon("pistol", 2);
    EXPECT_TRUE(s->addItem(pistol, -1)); // its own index
    EXPECT_EQ(s->getItem(2), pistol);
    TestWeapon* other = weapon("other_pistol", 2);
    EXPECT_FALSE(s->addItem(other, 2));
    EXPECT_TRUE(log.contains("RQX: force remove item! check that the Kits are correct!!"));
    EXPECT_EQ(s->getItem(2), pistol);
    EXPECT_FALSE(s->addItem(other, 9));
    EXPECT_TRUE(log.contains("illegal item index, item->getItemIndex() = 9"));
    EXPECT_EQ(s->getWeapons(0), std::vector<IObject*>{pistol});
    EXPECT_EQ(s->removeItem(2), pistol);
    EXPECT_TRUE(s->getWeapons().empty());
}

TEST_F(SoldierTest, SelectingItems) {
    Soldier* s = occupied();
    TestWeapon* knife = weapon("knife", 1);
    TestWeapon* rifle = weapon("rifle", 3);
    s->addItem(knife, 1);
    s->addItem(rifle, 3);
    EXPECT_TRUE(s->enableItem(3));
    EXPECT_EQ(s->getActiveItemIndex(), 3);
    EXPECT_EQ(rifle->getParent(), s);
    EXPECT_TRUE(s->enableItem(3)); // already selected: nothing is disabled
    EXPECT_TRUE(rifle->isEnabled());
    EXPECT_TRUE(s->enableItem(4)); // an empty place keeps the selection
    EXPECT_EQ(s->getActiveItemIndex(), 3);
    EXPECT_TRUE(s->enableItem(1));
    EXPECT_FALSE(rifle->isEnabled());
    EXPECT_EQ(s->getActiveItemIndex(), 1);
}

TEST_F(SoldierTest, AmmunitionStatusSummarisesRefillableWeapons) {
    const struct {
        std::vector<std::array<int, 3>> weapons; // mags, max mags, ammo in the first mag
        int status;
    } cases[] = {{{{4, 8, 0}}, 5}, {{{8, 8, 30}, {4, 8, 30}}, 11}, {{}, 15}, {{{0, 8, 0}}, 0}};
    for (const auto& c : cases) {
        Soldier* s = occupied();
        int index = 1;
        for (const auto& w : c.weapons) {
            TestWeapon* t = weapon("gun" + std::to_string(index), index);
            t->mags = w[0];
            t->maxMags = w[1];
            t->ammoInMag = w[2];
            ASSERT_TRUE(s->addItem(t, index++));
        }
        EXPECT_EQ(s->calcAmmoStatus(), c.status);
        s->handleUpdate(tick, 0);
        EXPECT_EQ(s->getAmmoStatus(), c.status);
    }
}

TEST_F(SoldierTest, KitPickUpSelectsItsWeaponAndDropRaisesTheScriptEvent) {
    weaponTemplate("us_Knife", 1);
    weaponTemplate("us_Rifle", 3);
    KitTemplate* kt = kitTemplate("us_Assault");
    kt->addTemplate("us_Knife");
    kt->addTemplate("us_Rifle");
    Soldier* s = occupied();
    auto* kit = dynamic_cast<Kit*>(place(kt));
    ASSERT_TRUE(s->pickupKit(&player, kit));
    EXPECT_EQ(s->getKit(), kit);
    EXPECT_EQ(kit->getParent(), s);
    EXPECT_EQ(s->getActiveItemIndex(), 3);
    IObject* rifle = s->getItem(3);
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(s->getActiveWeapon(0), rifle);
    EXPECT_EQ(rules.events, std::vector<std::string>{"PlayerChangeWeapon none us_Rifle"});
    EXPECT_EQ(kit->getOwnerId(), 7);

    s->setActiveWeapon(s->getItem(1), 0);
    EXPECT_EQ(rules.events.back(), "PlayerChangeWeapon us_Rifle us_Knife");
    EXPECT_EQ(s->getPreviousWeapon(), rifle);

    EXPECT_TRUE(s->dropKit());
    EXPECT_EQ(rules.events.back(), "DropKit us_Assault");
    EXPECT_EQ(s->getKit(), nullptr);
    EXPECT_EQ(kit->getParent(), nullptr);
    EXPECT_EQ(rifle->getParent(), kit);
    EXPECT_EQ(s->getActiveItemIndex(), -1);
    EXPECT_TRUE(s->getWeapons().empty());
    EXPECT_EQ(s->getActiveWeapon(0), nullptr);
    EXPECT_TRUE(kit->isEnabled());
    EXPECT_EQ(kit->getOwnerId(), -1);
}

TEST_F(SoldierTest, DownedPlayersKitIsDroppedByTheRules) {
    weaponTemplate("us_Rifle", 3);
    KitTemplate* kt = kitTemplate("us_Assault");
    kt->addTemplate("us_Rifle");
    Soldier* s = occupied();
    Kit* kit = dynamic_cast<Kit*>(place(kt));
    s->pickupKit(&player, kit);
    s->handleUpdate(tick, 0);
    EXPECT_TRUE(rules.drops.empty());
    player.manDown = true;
    s->handleUpdate(tick, 0);
    EXPECT_EQ(rules.drops, std::vector<IObject*>{kit});
}

TEST_F(SoldierTest, WeaponsWithAnUnknownFireInputStayOutOfTheGroups) {
    Soldier* s = occupied();
    TestWeapon* odd = weapon("odd", 2);
    odd->fireInput = io::PIAction;
    s->addItem(odd, 2);
    EXPECT_TRUE(log.contains("Unknown weapon fire button for weapon, button : "));
    EXPECT_EQ(s->getWeapons().size(), 1u);
    for (int g = 0; g < 3; ++g) EXPECT_TRUE(s->getWeapons(g).empty());
}

} // namespace
} // namespace ctltest
