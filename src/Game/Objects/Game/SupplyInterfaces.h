#pragma once
// What supply depots, supply objects and artillery ask of weapons and armour beyond their
// general interfaces. A weapon or armour component answers these through queryInterface;
// one that does not is neither resupplied nor repaired.
#include "Core/Base.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_ISuppliedWeapon = 39140;
constexpr unsigned int IID_IRepairableArmor = 39141;

class ISuppliedWeapon : public IBase {
public:
    virtual int getAmmoType() = 0;
    // Offers whole rounds; returns the part the weapon did not take.
    virtual int reloadAmmo(int amount, bool flag) = 0;
    // Offers a share of a full load (percent); returns the part not taken.
    virtual float reloadAmmoPercent(float amount, bool flag) = 0;
};

class IRepairableArmor : public IBase {
public:
    virtual void heal(float amount) = 0;
};

} // namespace kelo::ruv::world
