#pragma once
// The physics system singleton: gravity (-14.73 along world y), the air-density zero height
// (1000) and a wind that nothing changes, so the nodes' drag always sees still air.
#include "Physics/IPhysicsSystem.h"
#include "Physics/PhysicsIds.h"

namespace kelo::ruv::world {

class BasicPhysicsSystem : public IPhysicsSystem {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void update(float) override {}
    void setGravity(float gravity) override { m_gravity = gravity; }
    float getGravity() override { return m_gravity; }
    void setWind(const Vec3& wind) override { m_setWind = wind; }
    Vec3 getWind() override { return m_wind; }
    void setAirDensityZeroAtHeight(float height) override { m_airDensityZeroHeight = height; }
    float getAirDensityZeroAtHeight() override { return m_airDensityZeroHeight; }
    std::string listProperties() override;

private:
    float m_gravity = -14.73f;
    Vec3 m_setWind;
    Vec3 m_wind;
    float m_airDensityZeroHeight = 1000.0f;
};

} // namespace kelo::ruv::world
