#pragma once
// The game materials as the terrain sees them: whether a material id is defined and
// whether it behaves as water. The game rules' material manager implements this (it will
// add the rest of its operations here); until it exists the global stays null and every
// material id is taken as it is.
#include "Core/Base.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IMaterialManager = 50350;

class IMaterial {
public:
    virtual bool getHasWaterPhysics() const = 0;

protected:
    ~IMaterial() = default;
};

class IMaterialManager : public IBase {
public:
    // The material of that id, or null when none is defined.
    virtual IMaterial* getMaterialPtr(unsigned int id) = 0;
    // How strongly a hit of material hurts an armour of armourMaterial (1 when the
    // manager defines no damage table).
    virtual float getDamageMod(unsigned int material, unsigned int armourMaterial) {
        (void)material;
        (void)armourMaterial;
        return 1.0f;
    }
};

// The process's material manager (null until the game rules create it).
inline IMaterialManager* materialManager = nullptr;

} // namespace kelo::ruv::world
