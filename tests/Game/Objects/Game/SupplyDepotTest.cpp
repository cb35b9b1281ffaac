// Supply depots: hand-outs at the row's rate in whole rounds, stocks and their limits, who is
// served (team, range, seated soldiers) and repairs charged for the missing hit points only.
#include "Game/Objects/Game/SupplyDepot.h"
#include "GameRuleFixture.h"

namespace gamerules {
namespace {

class Depots : public GameRuleFixture {
protected:
    Depots() {
        dt = make<SupplyDepotTemplate>(CID_SupplyDepotTemplate, "depot");
        soldierT = make<PcoLikeTemplate>(CID_PcoLikeTemplate, "soldier");
        weaponT = make<WeaponLikeTemplate>(CID_WeaponLikeTemplate, "rifle");
    }
    SupplyDepot* depot(const Vec3& at = Vec3()) { return dynamic_cast<SupplyDepot*>(place(dt, at)); }
    // A live player of the team on foot at the position, with one weapon of ammo type 1.
    SuppliedWeapon* soldierAt(int id, int team, const Vec3& at, PcoObject** out = nullptr) {
        kzrtest::FakePlayer* p = addPlayer(id, team);
        auto* soldier = dynamic_cast<PcoObject*>(place(soldierT, at));
        auto* weapon = dynamic_cast<SuppliedWeapon*>(place(weaponT, at));
        soldier->weapons.push_back(weapon);
        p->defaultVehicle = soldier;
        p->vehicle = soldier;
        if (out) *out = soldier;
        return weapon;
    }
    SupplyDepotTemplate* dt = nullptr;
    PcoLikeTemplate* soldierT = nullptr;
    WeaponLikeTemplate* weaponT = nullptr;
};

TEST_F(Depots, RateOneHandsOutARoundEverySecondPass) {
    dt->addAmmoType(1, -1, 1, 0);
    SupplyDepot* d = depot();
    SuppliedWeapon* w = soldierAt(1, 2, Vec3(1, 0, 0));
    std::vector<int> handOuts;
    for (int pass = 0; pass < 6; ++pass) {
        d->update(0.5f);
        handOuts.push_back(d->getAmmoHandOut()[0]);
    }
    EXPECT_EQ(handOuts, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(w->offers, (std::vector<int>{1, 1, 1}));         // offered on every second pass
    EXPECT_EQ(d->getAmmoStock()[0], -1.0f);
}

TEST_F(Depots, StocksLimitAndRegenerate) {
    dt->addAmmoType(1, 0, 10, 0); // empty and never refilled: nothing
    dt->addAmmoType(1, 3, 10, 1); // 5 rounds a pass, 3 in stock
    SupplyDepot* d = depot();
    SuppliedWeapon* w = soldierAt(1, 1, Vec3());
    d->update(0.5f);
    EXPECT_EQ(d->getAmmoHandOut()[0], 0);
    ASSERT_EQ(w->offers.size(), 1u);
    EXPECT_EQ(w->offers[0], 3); // trunc(stock) offered, stock becomes what was not taken
    EXPECT_EQ(d->getAmmoStock()[1], 0.0f);
    d->update(1.0f); // regenerates 1 and hands it out
    EXPECT_EQ(w->offers.back(), 1);
    d->reset();
    EXPECT_EQ(d->getAmmoStock()[1], 3.0f);
}

TEST_F(Depots, WhoIsServed) {
    dt->addAmmoType(1, -1, 2, 0);
    dt->team = 1;
    SupplyDepot* d = depot();
    SuppliedWeapon* own = soldierAt(1, 1, Vec3(1.5f, 0, 0));
    SuppliedWeapon* enemy = soldierAt(2, 2, Vec3(1, 0, 0));
    SuppliedWeapon* far = soldierAt(3, 1, Vec3(3, 0, 0));
    PcoObject* seatedSoldier = nullptr;
    SuppliedWeapon* seated = soldierAt(4, 1, Vec3(0.5f, 0, 0), &seatedSoldier);
    IObject* truck = place(simple("truck"), Vec3(0.5f, 0, 0));
    truck->addChild(seatedSoldier);
    fakePlayers[1]->alive = true;
    d->update(1.0f);
    EXPECT_EQ(own->offers.size(), 1u);
    EXPECT_TRUE(enemy->offers.empty());
    EXPECT_TRUE(far->offers.empty());
    EXPECT_TRUE(seated->offers.empty()); // a ground depot does not reach into vehicles

    // A depot of team 0 serves every team.
    dt->team = 0;
    SupplyDepot* neutral = depot(Vec3(100, 0, 0));
    SuppliedWeapon* other = soldierAt(5, 2, Vec3(100, 0, 1));
    neutral->update(1.0f);
    EXPECT_EQ(other->offers.size(), 1u);
}

TEST_F(Depots, RepairChargesOnlyTheMissingHitPoints) {
    simple("jeep");
    dt->addVehicleType("jeep", 100, 30, 0);
    dt->workOnVehicles = true;
    SupplyDepot* d = depot();
    auto* vehicleT = make<PcoLikeTemplate>(CID_PcoLikeTemplate, "jeep_pco");
    IObject* jeep = place(templates->getTemplate("jeep"), Vec3(1, 0, 0));
    (void)vehicleT;
    auto* armor = new RepairableArmor;
    armor->hitPoints = 91.0f;
    jeep->setComponent(IID_IArmorGLComp, static_cast<IArmorGLComp*>(armor));
    // A plain simple object is no player-controlled object, but the table holds what the game
    // logic lists: here the jeep.
    tables.pcos.emplace(int(jeep->getId()), jeep);
    d->update(0.5f);
    ASSERT_EQ(armor->healed.size(), 1u);
    EXPECT_EQ(armor->healed[0], 30.0f);           // the full amount is passed on
    EXPECT_EQ(d->getVehicleStock()[0], 100.0f - 9); // trunc(30 - trunc(30 - 9)) = 9 charged
}

} // namespace
} // namespace gamerules

namespace gamerules {
namespace {

TEST_F(Depots, CarrierWithoutModifierTwoHandsOutNoAmmunition) {
    dt->addAmmoType(1, -1, 2, 0);
    auto* truck = dynamic_cast<PcoObject*>(place(soldierT, Vec3(0, 0, 0)));
    SupplyDepot* d = depot();
    truck->addChild(d);
    SuppliedWeapon* w = soldierAt(1, 1, Vec3(1, 0, 0));
    d->update(1.0f);
    EXPECT_TRUE(w->offers.empty());
    truck->mods[1] = 1;
    d->update(1.0f);
    EXPECT_EQ(w->offers.size(), 1u);
}

} // namespace
} // namespace gamerules
