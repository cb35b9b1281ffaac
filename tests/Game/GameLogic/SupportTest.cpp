// Healing, repairing, giving ammunition and reviving: what changes, who earns points.
#include <limits>

#include "Game/GameLogic/DamageFixture.h"
#include "Scene/Object/IWeaponObject.h"

namespace gamelogictest {
namespace {

// A weapon that takes every refill offered.
class ThirstyWeapon : public scenetest::TestObjectAs<IWeaponObject, IID_IWeaponObject> {
public:
    explicit ThirstyWeapon(const IObjectTemplate* t) : TestObjectAs(t) {}
    float reloadAmmoPercent(float, bool) override { return 0.0f; }
};

class Support : public DamageFixture {
protected:
    Support() {
        scores->setHealScoreLimit(100.0f);
        scores->setRepairScoreLimit(100.0f);
        scores->setAmmoScoreLimit(100.0f);
    }
};

TEST_F(Support, HealingPointsAccumulateToTheLimit) {
    RulesArmour* armour = nullptr;
    Player* patient = soldierPlayer(1, 1, &armour);
    armour->maxHitPoints = 200.0f;
    Player* medic = soldierPlayer(2, 1);
    IObject* body = patient->getVehicle();

    armour->hitPoints = 10.0f;
    EXPECT_TRUE(logic->heal(body, 120.0f, medic, 0, 0, nullptr, false, false));
    EXPECT_FLOAT_EQ(armour->hitPoints, 130.0f);
    EXPECT_TRUE(rulesEvents(python::SEPlayerHealPoint).empty());
    armour->hitPoints = 10.0f;
    EXPECT_TRUE(logic->heal(body, 120.0f, medic, 0, 0, nullptr, false, false));
    auto points = rulesEvents(python::SEPlayerHealPoint);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].event.player, medic);
    EXPECT_EQ(points[0].event.object, body);
    EXPECT_FLOAT_EQ(medic->getScoreData()->healScoreAmount, 20.0f);
    auto replenish = rec.remote(EC_GameLogic, 10);
    ASSERT_EQ(replenish.size(), 1u);
    EXPECT_EQ(replenish[0].to, 2u);
    EXPECT_EQ(replenish[0].word(0), 0);

    // Full: no change, false, no points.
    armour->hitPoints = 200.0f;
    EXPECT_FALSE(logic->heal(body, 50.0f, medic, 0, 0, nullptr, false, false));
    EXPECT_FLOAT_EQ(medic->getScoreData()->healScoreAmount, 20.0f);

    // Healing oneself or an enemy: true, but no points.
    Player* enemy = soldierPlayer(3, 2);
    armour->hitPoints = 10.0f;
    EXPECT_TRUE(logic->heal(body, 50.0f, patient, 0, 0, nullptr, false, false));
    EXPECT_TRUE(logic->heal(body, 50.0f, enemy, 0, 0, nullptr, false, false));
    EXPECT_FLOAT_EQ(patient->getScoreData()->healScoreAmount, 0.0f);
    EXPECT_FLOAT_EQ(enemy->getScoreData()->healScoreAmount, 0.0f);

    // Refused outright: NaN or nothing to give, outside play.
    EXPECT_FALSE(logic->heal(body, std::numeric_limits<float>::quiet_NaN(), medic, 0, 0, nullptr, false, false));
    EXPECT_FALSE(logic->heal(body, 0.0f, medic, 0, 0, nullptr, false, false));
    EXPECT_FALSE(logic->heal(nullptr, 10.0f, medic, 0, 0, nullptr, false, false));
    logic->setGameStatus(GSPreGame, false, 0.0f);
    EXPECT_FALSE(logic->heal(body, 10.0f, medic, 0, 0, nullptr, false, false));
}

TEST_F(Support, RepairingAnEmptyFriendlyVehicle) {
    RulesArmour* armour = nullptr;
    RulesObject* tank = object(vehicleTemplate, &armour, 100.0f);
    tank->team = 1;
    armour->hitPoints = 10.0f;
    Player* engineer = soldierPlayer(1, 1);
    EXPECT_TRUE(logic->heal(tank, 90.0f, engineer, 0, 0, nullptr, false, false));
    EXPECT_FLOAT_EQ(engineer->getScoreData()->repairScoreAmount, 90.0f);
    EXPECT_EQ(engineer->getHealRepairedAtTick(), 0u);
    // Nobody's own vehicle is repaired from inside unless allowed.
    armour->hitPoints = 10.0f;
    rec.enterVehicle(engineer, tank, false);
    EXPECT_FALSE(logic->heal(tank, 20.0f, engineer, 0, 0, nullptr, false, false));
    EXPECT_TRUE(logic->heal(tank, 20.0f, engineer, 0, 0, nullptr, false, true));
    EXPECT_EQ(rulesEvents(python::SEPlayerRepairPoint).size(), 1u);
}

TEST_F(Support, AmmunitionGivenAndRefused) {
    RulesObject* tank = object(vehicleTemplate);
    tank->team = 1;
    auto* gun = new ThirstyWeapon(weaponTemplate);
    tank->weapons = {gun};
    Player* gunner = human(1, 1);
    gunner->setIsAlive(true);
    tank->occupant = gunner;
    Player* supplier = soldierPlayer(2, 1);

    // At most 100 per call: 150 gives 100 points, reaching the limit at once.
    WorldPref::resetTickCount(40);
    EXPECT_TRUE(logic->replenishAmmo(tank, 150.0f, supplier, 0, 0, nullptr, false));
    EXPECT_EQ(rulesEvents(python::SEPlayerGiveAmmoPoint).size(), 1u);
    EXPECT_FLOAT_EQ(supplier->getScoreData()->ammoScoreAmount, 0.0f);
    EXPECT_EQ(supplier->getGaveAmmoAtTick(), 40u);
    ASSERT_EQ(rec.remote(EC_GameLogic, 10).size(), 1u);
    EXPECT_EQ(rec.remote(EC_GameLogic, 10)[0].word(0), 2);

    // A failed call clears the giver's tick, also for a check.
    tank->ammoStatus = 15;
    EXPECT_FALSE(logic->replenishAmmo(tank, 10.0f, supplier, 0, 0, nullptr, true));
    EXPECT_EQ(supplier->getGaveAmmoAtTick(), 0u);
    supplier->setGaveAmmoAtTick(40, true);
    EXPECT_FALSE(logic->replenishAmmo(tank, -1.0f, supplier, 0, 0, nullptr, false));
    EXPECT_EQ(supplier->getGaveAmmoAtTick(), 0u);
    tank->ammoStatus = 14;
    EXPECT_TRUE(logic->replenishAmmo(tank, 10.0f, supplier, 0, 0, nullptr, true));
    gun->release();
}

TEST_F(Support, ReviveAndPaddlesOnTheLiving) {
    RulesArmour* armour = nullptr;
    RulesObject* reviverBody = nullptr;
    Player* patient = soldierPlayer(1, 1, &armour);
    Player* medic = soldierPlayer(2, 1, nullptr, &reviverBody);
    reviverBody->weapon = create(weaponTemplate);
    IObject* body = patient->getVehicle();
    armour->hitPoints = -10.0f;
    patient->setIsManDown(true);
    patient->setSpawnAtTick(900);

    EXPECT_TRUE(logic->resurrect(nullptr, body, 0.0f, 30.0f, 40.0f, medic, 0, 0));
    EXPECT_FLOAT_EQ(armour->hitPoints, 40.0f);
    EXPECT_FALSE(patient->getIsManDown());
    EXPECT_EQ(patient->getSpawnAtTick(), 0u);
    auto revived = rulesEvents(python::SEPlayerRevived);
    ASSERT_EQ(revived.size(), 1u);
    EXPECT_EQ(revived[0].event.player, patient);
    EXPECT_EQ(revived[0].event.other, medic);
    // The reviver's client is asked to shout "get_up" on the local channel.
    auto shout = rec.remote(EC_Engine, 51);
    ASSERT_EQ(shout.size(), 1u);
    EXPECT_EQ(shout[0].to, 2u);
    ASSERT_EQ(shout[0].bytes.size(), 36u);
    EXPECT_STREQ(reinterpret_cast<const char*>(shout[0].bytes.data()), "get_up");
    EXPECT_EQ(shout[0].word(8), 9);

    // On a living enemy the paddles deal at most its hit points.
    RulesArmour* enemyArmour = nullptr;
    Player* enemy = soldierPlayer(3, 2, &enemyArmour);
    enemyArmour->hitPoints = 30.0f;
    EXPECT_TRUE(logic->resurrect(nullptr, enemy->getVehicle(), 50.0f, 30.0f, 40.0f, medic, 0, 0));
    ASSERT_EQ(enemyArmour->damageCalls.size(), 1u);
    EXPECT_FLOAT_EQ(enemyArmour->damageCalls[0].amount, 30.0f);
    EXPECT_EQ(enemyArmour->lastWeapon, reviverBody->weapon);

    // A destroyed soldier, or one revived too little, stays down.
    armour->hitPoints = -100.0f;
    EXPECT_FALSE(logic->resurrect(nullptr, body, 0.0f, 30.0f, 40.0f, medic, 0, 0));
    armour->hitPoints = -40.0f;
    EXPECT_FALSE(logic->resurrect(nullptr, body, 0.0f, 30.0f, 40.0f, medic, 0, 0));
    EXPECT_EQ(rulesEvents(python::SEPlayerRevived).size(), 1u);
}

} // namespace
} // namespace gamelogictest
