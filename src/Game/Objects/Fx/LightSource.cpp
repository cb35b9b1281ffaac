#include "Game/Objects/Fx/LightSource.h"

#include <cmath>

#include "Core/Debug.h"

namespace kelo::ruv::world {

namespace {

constexpr float Epsilon = 1.1920929e-07f;

} // namespace

void LightSource::setDirection(const Vec3& direction) {
    Vec3 d = direction;
    const float l2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (l2 < Epsilon) {
        d = Vec3(0.0f, 0.0f, 0.0f);
    } else if (std::fabs(l2 - 1.0f) >= Epsilon) {
        const float l = std::sqrt(l2);
        d = Vec3(d.x / l, d.y / l, d.z / l);
    }
    m_direction = d;
    m_changed = true;
}

// Values above the cap are logged with the light's name and stored as the cap; the light
// goes on.
float LightSource::capped(float value, float cap, const char* text) {
    if (value > cap) {
        KZR_LOG << "Light " << getName() << text;
        return cap;
    }
    return value;
}

void LightSource::setAttenuationRange1(float range) {
    m_attenuation1 = capped(range, 100.0f, " attenuation1 >100, capped to 100.");
    m_changed = true;
}
void LightSource::setAttenuationRange2(float range) {
    m_attenuation2 = capped(range, 100.0f, " attenuation2 >100, capped to 100.");
    m_changed = true;
}
void LightSource::setConeAngle1(float degrees) {
    m_coneAngle1 = capped(degrees, 180.0f, " coneAngle1>180, capped to 180.");
    m_changed = true;
}
void LightSource::setConeAngle2(float degrees) {
    m_coneAngle2 = capped(degrees, 180.0f, " coneAngle2 >180, capped to 180.");
    m_changed = true;
}
void LightSource::setFov(float degrees) {
    m_fov = capped(degrees, 180.0f, " fov >180, capped to 180.");
    m_changed = true;
}

void LightSource::setAsSkyLight() {
    // The sky light is the renderer's light manager's ("LightManager"); the server registers
    // none, so nothing takes the light.
}

} // namespace kelo::ruv::world
