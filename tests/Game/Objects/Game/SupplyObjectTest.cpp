// Supply objects: heal storage use and emptiness, the team from the closest control point,
// and the landing flag.
#include "Game/Objects/Game/SupplyDropManager.h"
#include "Game/Objects/Game/SupplyObject.h"
#include "GameRuleFixture.h"

namespace gamerules {
namespace {

class SupplyObjects : public GameRuleFixture {
protected:
    SupplyObjects() {
        st = make<SupplyObjectTemplate>(CID_SupplyObjectTemplate, "medic_box");
        soldierT = make<PcoLikeTemplate>(CID_PcoLikeTemplate, "soldier");
    }
    ~SupplyObjects() override { SupplyDropManager::Release(); }
    // A wounded soldier of the team at the position, with repairable armour.
    RepairableArmor* woundedAt(int id, int team, const Vec3& at) {
        kzrtest::FakePlayer* p = addPlayer(id, team);
        IObject* soldier = place(soldierT, at);
        auto* armor = new RepairableArmor;
        armor->hitPoints = 10;
        armor->maxHitPoints = 1000;
        soldier->setComponent(IID_IArmorGLComp, static_cast<IArmorGLComp*>(armor));
        p->defaultVehicle = soldier;
        p->vehicle = soldier;
        return armor;
    }
    SupplyObjectTemplate* st = nullptr;
    PcoLikeTemplate* soldierT = nullptr;
};

TEST_F(SupplyObjects, HealStorageDrainsTwoPerRoundAndEmptiesAtTwo) {
    st->healSpeed = 10;
    st->healStorageSize = 100;
    auto* box = dynamic_cast<SupplyObject*>(place(st));
    ASSERT_NE(box, nullptr);
    RepairableArmor* near = woundedAt(1, 1, Vec3(1, 0, 0));
    RepairableArmor* far = woundedAt(2, 1, Vec3(10, 0, 0));
    box->update(0.2f);
    EXPECT_EQ(near->healed, std::vector<float>({2.0f}));
    EXPECT_TRUE(far->healed.empty());
    EXPECT_EQ(box->getHealStorage(), 98.0f);
    for (int i = 0; i < 48; ++i) box->update(0.2f);
    EXPECT_EQ(box->getHealStorage(), 2.0f);
    EXPECT_TRUE(box->hasEmptyHealStorage());
    const std::size_t healed = near->healed.size();
    box->update(0.2f);
    EXPECT_EQ(near->healed.size(), healed);
    EXPECT_EQ(box->getArmorInfo(), "2.0/-1.0/0.0 team:0");
}

TEST_F(SupplyObjects, TeamFromClosestPointAndDestroyedBoxesDoNothing) {
    st->healSpeed = 10;
    st->team = 2;
    st->teamFromClosestCP = true;
    auto* box = dynamic_cast<SupplyObject*>(place(st));
    RepairableArmor* other = woundedAt(1, 1, Vec3(1, 0, 0));
    box->update(0.2f); // no control point within 9999: team 0 serves everyone
    EXPECT_EQ(box->getTeam(), 0);
    EXPECT_EQ(other->healed.size(), 1u);

    auto* armor = new StatusArmor;
    armor->status = 2;
    box->setComponent(IID_IArmorGLComp, armor);
    box->update(0.2f);
    EXPECT_EQ(other->healed.size(), 1u);
}

TEST_F(SupplyObjects, MobileCrateLandsOnCollision) {
    st->setHasMobilePhysics(true);
    auto* box = dynamic_cast<SupplyObject*>(place(st));
    EXPECT_FALSE(box->getSuppliesLanded());
    box->handleCollision(nullptr, Vec3(), Vec3(), Vec3(), 0, 0, nullptr, nullptr);
    EXPECT_TRUE(box->getSuppliesLanded());
}

} // namespace
} // namespace gamerules
