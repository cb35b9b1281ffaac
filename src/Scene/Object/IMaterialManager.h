#pragma once
// The game materials as the terrain, the physics and the material scripts see them: whether
// a material id is defined and how it behaves, and the pairs of materials with their
// damage and effects. The game rules' material manager implements this; until it exists the
// global stays null and every material id is taken as it is.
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

class Material;

// A pair of materials (attacking, defending): the damage modifier of hits of the one on the
// other (-1: none set) and the decal, effect and sound templates played when they meet,
// each under an index chosen by the player of the effect (0: the pair's default).
class IMMCell {
public:
    virtual void setDamageMod(float mod) = 0;
    virtual float getDamageMod() const = 0;
    // A null template is stored as an empty entry.
    virtual void setDecalTemplate(int index, IObjectTemplate* t) = 0;
    virtual void setEffectTemplate(int index, IObjectTemplate* t) = 0;
    // A null template clears the template of an existing entry.
    virtual void setSoundTemplate(int index, IObjectTemplate* t) = 0;

protected:
    ~IMMCell() = default;
};

// Material ids run from 0 to MaxMaterialId; NoMaterialId names none.
constexpr unsigned int MaxMaterialId = 9999;
constexpr unsigned int NoMaterialId = 10001;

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

    // What the material scripts select: the attacking and the defending id (NoMaterialId
    // until chosen). setAttMaterial creates a material with its initial values under a new
    // id; setDefMaterial creates nothing. Ids above MaxMaterialId change nothing.
    virtual unsigned int getAttMaterial() const { return NoMaterialId; }
    virtual void setAttMaterial(unsigned int) {}
    virtual unsigned int getDefMaterial() const { return NoMaterialId; }
    virtual void setDefMaterial(unsigned int) {}
    // The attacking id's material, else material 0 (for a non-zero id), else null.
    virtual Material* getActiveMaterial() { return nullptr; }
    // The existing cell of the current pair, or null (also while an id is above
    // MaxMaterialId); creates nothing.
    virtual IMMCell* getCell() { return nullptr; }
    // Selects the pair and returns its cell, made empty when missing; null (and nothing
    // selected) when an id is above MaxMaterialId.
    virtual IMMCell* getCreateCell(unsigned int att, unsigned int def) {
        (void)att;
        (void)def;
        return nullptr;
    }
    // The same for the current pair.
    virtual IMMCell* getCreateCurrentCell() { return nullptr; }
};

// The process's material manager (null until the game rules create it).
inline IMaterialManager* materialManager = nullptr;

} // namespace kelo::ruv::world
