#pragma once
// Fakes of the replication tests: a weapon with its ammunition values and a vehicle (a
// player-control object) that holds up to three active weapons.
#include <vector>

#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IWeaponObject.h"
#include "Scene/Object/SceneFixture.h"

namespace replicationtest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

class FakeWeapon : public scenetest::TestObjectAs<IWeaponObject, IID_IWeaponObject> {
public:
    explicit FakeWeapon(const IObjectTemplate* t) : TestObjectAs(t) {}
    int getMagSize() override { return magSize; }
    int getMaxNrOfMags() override { return maxMags; }
    int getCurrentNrOfMags() override { return mags; }
    int getAmmoInMag(int) override { return ammo; }
    int getFireRate() override { return fireRate; }
    float getHeat() override { return heat; }
    bool getUsesHeat() override { return usesHeat; }
    int getFlags() override { return flags; }
    int getZoom() override { return zoom; }
    void setAmmoInMag(int, int a) override { ammo = a; }
    void setFireRate(int r) override { fireRate = r; }
    void setHeat(float h) override { heat = h; }
    void setCurrentNrOfMags(int m) override { mags = m; }
    void setFlags(int f) override { flags = f; }
    void setStateSync(const WeaponState& s) override {
        synced = s;
        ++syncs;
    }

    int magSize = 30, maxMags = 5, mags = 3, ammo = 0, fireRate = 0, flags = 0, zoom = 0;
    float heat = 0.0f;
    bool usesHeat = false;
    WeaponState synced;
    int syncs = 0;
};

class FakeVehicle : public scenetest::TestObjectAs<IPlayerControlObject, IID_IPlayerControlObject> {
public:
    explicit FakeVehicle(const IObjectTemplate* t) : TestObjectAs(t) {}
    const std::vector<IObject*>& getWeapons() override { return weapons; }
    IObject* getActiveWeapon(int slot) override { return slot >= 0 && slot < 3 ? active[slot] : nullptr; }
    void removeChildVehicle(IObject*) override {}
    void arm(int slot, FakeWeapon* w) {
        active[slot] = w;
        weapons.push_back(w);
    }

    std::vector<IObject*> weapons;
    IObject* active[3] = {};
};

} // namespace replicationtest
