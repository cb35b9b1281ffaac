#include "Scene/Object/WindManager.h"

#include <cmath>

namespace kelo::ruv::world {

IWindManager* windManager = nullptr;

IBase* WindManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IWindManager) return this;
    return nullptr;
}

void WindManager::update(float dt) {
    // Step past each affector before updating it: an affector whose lifetime runs out
    // removes itself from the set during its own update.
    for (auto it = m_affectors.begin(); it != m_affectors.end();) {
        IWindAffector* affector = *it;
        ++it;
        affector->update(dt);
    }
}

bool WindManager::reaches(IWindAffector* affector, const Vec3& position, float radius) {
    if (!affector->getIsActive()) return false;
    const float reach = affector->getBoundingRadius() + radius;
    return reach * reach > (affector->getAbsolutePosition() - position).lengthSq();
}

const WindAffectorSet& WindManager::getWindAffectors(const Vec3& position, float radius) {
    m_found.clear();
    for (IWindAffector* affector : m_affectors)
        if (reaches(affector, position, radius)) m_found.insert(affector);
    return m_found;
}

void WindManager::setGlobalWindSpeed(float speed) {
    m_globalSpeed = speed;
    m_globalWind = m_globalDirection * m_globalSpeed;
}

void WindManager::setGlobalWindDirection(const Vec3& direction) {
    m_globalDirection = direction;
    m_globalWind = m_globalDirection * m_globalSpeed;
}

Vec3 WindManager::getWind(const Vec3& position) {
    // The affectors that getWindAffectors(position, 0) would give, in the same order,
    // without filling its set.
    Vec3 wind = m_globalDirection * m_globalSpeed;
    for (IWindAffector* affector : m_affectors)
        if (reaches(affector, position, 0.0f)) wind += affector->getAbsoluteWind(position);
    return wind;
}

float WindManager::getWindSpeed(const Vec3& position) { return getWind(position).length(); }

void WindManager::getWindDirectionAndSpeed(const Vec3& position, Vec3& direction, float& speed) {
    Vec3 sum{0.0f, 0.0f, 0.0f};
    bool any = false;
    for (IWindAffector* affector : m_affectors) {
        if (!reaches(affector, position, 0.0f)) continue;
        any = true;
        Vec3 d;
        float s = 0.0f;
        affector->getAbsoluteWindDirectionAndSpeed(position, d, s);
        sum += d * s;
    }
    // Affectors that cancel out leave the global wind alone.
    if (any && sum.lengthSq() >= 1.1920929e-07f) {
        sum += m_globalDirection * m_globalSpeed;
        speed = sum.length();
        direction = sum / speed;
        return;
    }
    direction = m_globalDirection;
    speed = m_globalSpeed;
}

void WindManager::addWindAffector(IWindAffector* affector) {
    if (affector) m_affectors.insert(affector);
}

void WindManager::removeWindAffector(IWindAffector* affector) { m_affectors.erase(affector); }

} // namespace kelo::ruv::world
