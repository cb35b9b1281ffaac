#pragma once
// The game materials as the terrain sees them: whether a material id is defined and
// whether it behaves as water. The game rules' material manager implements this (it will
// add the rest of its operations here); until it exists the global stays null and every
// material id is taken as it is.
#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IMaterialManager = 50350;

class IMaterial {
public:
    virtual bool getHasWaterPhysics() const = 0;
    // Touching the material sends the toucher the start message and yields no contact.
    virtual bool getIsBarbwire() const { return false; }

protected:
    ~IMaterial() = default;
};

class IObjectTemplate;

// A sound of a material pair as collisions play it.
class ISoundObject {
public:
    virtual void setSoundFlags(int flags) = 0;
    virtual void playAt(const Vec3& position, int mode) = 0;

protected:
    ~ISoundObject() = default;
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
    // The material's friction, elasticity and resistance (of material 0 when the id has
    // none, 1.0 when neither exists).
    virtual float getFrictionForMaterial(unsigned int) { return 1.0f; }
    virtual float getElasticityForMaterial(unsigned int) { return 1.0f; }
    virtual float getResistanceForMaterial(unsigned int) { return 1.0f; }
    // The sound and the effect template of a material pair (falling back to the pair
    // (material1, 0)), or null.
    virtual ISoundObject* getSound(unsigned int, unsigned int, int, bool) { return nullptr; }
    virtual const IObjectTemplate* getEffectTemplate(unsigned int, unsigned int, int) { return nullptr; }
};

// The process's material manager (null until the game rules create it).
inline IMaterialManager* materialManager = nullptr;

} // namespace kelo::ruv::world
