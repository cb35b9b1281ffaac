#pragma once
// The standard wind manager: a global wind and a set of registered affectors, ordered by
// address. Main thread only; the wind queries share one result set and are not re-entrant.
#include "Scene/Object/IWindManager.h"

namespace kelo::ruv::world {

class WindManager : public IWindManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    WindManager() = default;
    ~WindManager() override = default;
    WindManager(const WindManager&) = delete;
    WindManager& operator=(const WindManager&) = delete;

    IBase* queryInterface(unsigned int iid) override;
    void init() {}

    void update(float dt) override;
    const WindAffectorSet& getAllWindAffectors() override { return m_affectors; }
    const WindAffectorSet& getWindAffectors(const Vec3& position, float radius) override;
    float getGlobalWindSpeed() override { return m_globalSpeed; }
    void setGlobalWindSpeed(float speed) override;
    const Vec3& getGlobalWindDirection() override { return m_globalDirection; }
    void setGlobalWindDirection(const Vec3& direction) override;
    const Vec3& getGlobalWind() override { return m_globalWind; }
    float getWindSpeed(const Vec3& position) override;
    Vec3 getWindDirection(const Vec3&) override { return m_globalDirection; }
    void getWindDirectionAndSpeed(const Vec3& position, Vec3& direction, float& speed) override;
    Vec3 getWind(const Vec3& position) override;
    void addWindAffector(IWindAffector* affector) override;
    void removeWindAffector(IWindAffector* affector) override;

private:
    // Active, and its sphere reaches the query sphere (strictly).
    static bool reaches(IWindAffector* affector, const Vec3& position, float radius);

    WindAffectorSet m_affectors;
    WindAffectorSet m_found;
    float m_globalSpeed = 0.0f;
    Vec3 m_globalDirection{0.0f, 0.0f, 1.0f};
    Vec3 m_globalWind{0.0f, 0.0f, 0.0f};
};

} // namespace kelo::ruv::world
