#pragma once
// One game material as the material scripts set it: how it rubs, bounces and slows, how
// projectiles go through it, and its surface flags. Plain values with their initial settings.
#include <string>

#include "Scene/Object/IMaterialManager.h"

namespace kelo::ruv::world {

class Material : public IMaterial {
public:
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }
    float getFriction() const { return m_friction; }
    void setFriction(float v) { m_friction = v; }
    float getElasticity() const { return m_elasticity; }
    void setElasticity(float v) { m_elasticity = v; }
    float getResistance() const { return m_resistance; }
    void setResistance(float v) { m_resistance = v; }
    float getProjectileCollisionHardness() const { return m_projectileCollisionHardness; }
    void setProjectileCollisionHardness(float v) { m_projectileCollisionHardness = v; }
    float getDamageLoss() const { return m_damageLoss; }
    void setDamageLoss(float v) { m_damageLoss = v; }
    float getMinDamageLoss() const { return m_minDamageLoss; }
    void setMinDamageLoss(float v) { m_minDamageLoss = v; }
    float getMaxDamageLoss() const { return m_maxDamageLoss; }
    void setMaxDamageLoss(float v) { m_maxDamageLoss = v; }
    float getPenetrationDeviation() const { return m_penetrationDeviation; }
    void setPenetrationDeviation(float v) { m_penetrationDeviation = v; }
    bool getOverrideNeverPenetrate() const { return m_overrideNeverPenetrate; }
    void setOverrideNeverPenetrate(bool on) { m_overrideNeverPenetrate = on; }
    bool getHasWaterPhysics() const override { return m_hasWaterPhysics; }
    void setHasWaterPhysics(bool on) { m_hasWaterPhysics = on; }
    // Barbed wire is kept as set but reported as off: no material acts as barbed wire.
    bool getIsBarbwire() const override { return false; }
    void setIsBarbwire(bool on) { m_isBarbwire = on; }
    bool getIsOneSided() const { return m_isOneSided; }
    void setIsOneSided(bool on) { m_isOneSided = on; }
    bool getIsSeeThrough() const { return m_isSeeThrough; }
    void setIsSeeThrough(bool on) { m_isSeeThrough = on; }

private:
    std::string m_name;
    int m_type = 1;
    float m_friction = 1.0f;
    float m_elasticity = 0.0f;
    float m_resistance = 0.01f;
    float m_projectileCollisionHardness = 0.0f;
    float m_damageLoss = -1.0f;
    float m_minDamageLoss = 0.0f;
    float m_maxDamageLoss = 100000.0f;
    float m_penetrationDeviation = 0.1f;
    bool m_overrideNeverPenetrate = false;
    bool m_hasWaterPhysics = false;
    bool m_isBarbwire = false;
    bool m_isOneSided = false;
    bool m_isSeeThrough = false;
};

} // namespace kelo::ruv::world
