// Items and kits as world objects: what items copy from their templates, the unlock slots
// that replace a kit's default parts, the ability reserve and a dropped kit's time to live.
#include <gtest/gtest.h>

#include "ControllableFixture.h"

namespace ctltest {
namespace {

class KitTest : public ControllableFixture {
protected:
    // A kit "beta_Assault" with a pistol (2) and a rifle (3), and a slot of level 2 whose
    // sniper rifle (3) replaces the rifle.
    KitTemplate* assaultKit() {
        kitItemTemplate("beta_Pistol", 2);
        kitItemTemplate("beta_Rifle", 3);
        kitItemTemplate("beta_Sniper", 3);
        ItemContainerTemplate* slot = slotTemplate("beta_unlock2", 2);
        slot->addTemplate("beta_Sniper");
        slot->replaceItem("BETA_rifle");
        KitTemplate* kit = kitTemplate("beta_Assault");
        for (const char* part : {"beta_Pistol", "beta_Rifle", "beta_unlock2"}) kit->addTemplate(part);
        return kit;
    }
    static std::vector<std::string> childNames(IObject* o) {
        std::vector<std::string> names;
        for (IObject* c = o ? o->getChild() : nullptr; c; c = c->getNextSibling()) names.push_back(c->getTemplate()->getName());
        return names;
    }
};

TEST_F(KitTest, ItemsCopyTheirTemplateAndKeepTheirTeam) {
    ItemTemplate* t = itemTemplate("ammo_box", 4);
    t->setItemType(7);
    t->setTeam(2);
    auto* item = dynamic_cast<Item*>(place(t));
    ASSERT_NE(item, nullptr);
    t->setItemType(9);
    EXPECT_EQ(item->getItemType(), 7);
    item->setTeam(1);
    EXPECT_EQ(item->getTeam(), 2);
    t->setTeamChange(true);
    item->setTeam(1);
    EXPECT_EQ(item->getTeam(), 1);
    EXPECT_EQ(item->getItemIndex(), 4);
    const std::uint32_t flags = item->flags;
    EXPECT_FALSE(item->enableItem());
    EXPECT_EQ(item->flags, flags);
    item->disableItem();
    EXPECT_TRUE(item->hasFlags(OFDisabled));
    EXPECT_TRUE(item->enableItem());
    EXPECT_FALSE(item->hasFlags(OFDisabled));
}

TEST_F(KitTest, UnlockSlotReplacesTheDefaultPartAtItsLevel) {
    auto* kit = dynamic_cast<Kit*>(place(assaultKit()));
    ASSERT_NE(kit, nullptr);
    ASSERT_NE(kit->getRecycleBin(), nullptr);
    const std::vector<std::string> level1 = {"beta_Pistol", "beta_Rifle", "beta_unlock2", "recycle bin"};
    kit->setChosenUnlockLevel(1);
    kit->updateUnlockStatus();
    std::vector<std::string> names = childNames(kit);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, level1);
    EXPECT_EQ(childNames(kit->getRecycleBin()), std::vector<std::string>{"beta_Sniper"});
    kit->setChosenUnlockLevel(2);
    kit->updateUnlockStatus();
    names = childNames(kit);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"beta_Pistol", "beta_Sniper", "beta_unlock2", "recycle bin"}));
    EXPECT_EQ(childNames(kit->getRecycleBin()), std::vector<std::string>{"beta_Rifle"});
}

TEST_F(KitTest, AbilityReserveRestoresPerTickUpToOne) {
    KitTemplate* none = kitTemplate("no_ability");
    auto* a = dynamic_cast<Kit*>(place(none));
    EXPECT_EQ(a->getCurrentAbility(), -1.0f);
    a->updateAbility();
    EXPECT_EQ(a->getCurrentAbility(), -1.0f);
    KitTemplate* medic = kitTemplate("medic");
    medic->setAbilityRestoreRate(0.15f);
    auto* b = dynamic_cast<Kit*>(place(medic));
    EXPECT_EQ(b->getCurrentAbility(), 1.0f);
    b->updateAbility();
    EXPECT_EQ(b->getCurrentAbility(), 1.0f);
    EXPECT_FALSE(b->taxAbility(1.5f));
    EXPECT_TRUE(b->taxAbility(0.5f));
    for (int i = 0; i < 50; ++i) b->updateAbility();
    EXPECT_NEAR(b->getCurrentAbility(), 0.75f, 1e-4f);
    for (int i = 0; i < 100; ++i) b->updateAbility();
    EXPECT_EQ(b->getCurrentAbility(), 1.0f);
}

TEST_F(KitTest, ADroppedKitGoesAfterItsTimeToLiveUnlessTakenAgain) {
    KitTemplate* t = assaultKit();
    t->timeToLiveAfterDeath = 2.0f;
    auto* kit = dynamic_cast<Kit*>(place(t));
    kit->disableItem();
    EXPECT_TRUE(kit->enableItem());
    EXPECT_FALSE(kit->enableItem()); // already lying there
    manager->updateObjects(1.9f, UFT_Normal, 1);
    EXPECT_FALSE(kit->isObjectDestroyed());
    manager->updateObjects(0.2f, UFT_Normal, 1);
    EXPECT_TRUE(kit->isObjectDestroyed());

    auto* again = dynamic_cast<Kit*>(place(t));
    again->disableItem();
    again->enableItem();
    manager->updateObjects(1.0f, UFT_Normal, 1);
    again->disableItem(); // taken up before its time ran out
    manager->updateObjects(5.0f, UFT_Normal, 1);
    EXPECT_FALSE(again->isObjectDestroyed());
}

TEST_F(KitTest, KitWithoutPartsOrWithDuplicateIndexesIsReported) {
    place(kitTemplate("empty_kit"));
    EXPECT_TRUE(log.contains("empty_kit has no parts"));
    kitItemTemplate("knife_a", 1);
    kitItemTemplate("knife_b", 1);
    KitTemplate* twice = kitTemplate("twice_kit");
    twice->addTemplate("knife_a");
    twice->addTemplate("knife_b");
    twice->addTemplate("no_such_part");
    auto* kit = dynamic_cast<Kit*>(place(twice));
    EXPECT_TRUE(log.contains("knife_b has the item index 1 of an earlier part"));
    EXPECT_TRUE(log.contains("twice_kit addBundleChilds() template not found:no_such_part"));
    std::vector<std::string> names = childNames(kit);
    EXPECT_EQ(std::count(names.begin(), names.end(), "knife_a"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "knife_b"), 0);
}

} // namespace
} // namespace ctltest
