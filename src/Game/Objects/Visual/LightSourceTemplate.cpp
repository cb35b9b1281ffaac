#include "Game/Objects/Visual/LightSourceTemplate.h"

#include <cmath>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "Game/Objects/Fx/LightSource.h"

namespace kelo::ruv::world {

namespace {
const char* const lightSourceTypeNames[] = {"Directional", "Point", "Spot", "SpotProjector"};
constexpr float epsilon = 1.1920929e-7f;
} // namespace

LightSourceTemplate::LightSourceTemplate() { updateFlags(TFCreateNotInGrid, 0); }

IObject* LightSourceTemplate::createObject() { return new LightSource(this); }

IBase* LightSourceTemplate::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IObjectTemplate) return static_cast<IObjectTemplate*>(this);
    if (iid == io::IID_IConsoleSaveable) return static_cast<io::IConsoleSaveable*>(this);
    return nullptr;
}

void* LightSourceTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_LightSourceTemplate) return this;
    return ObjectTemplate::queryImplementation(cid);
}

void LightSourceTemplate::setLightType(const std::string& name) {
    for (int i = 0; i < 4; ++i) {
        if (!equalsIgnoreCase(name, lightSourceTypeNames[i])) continue;
        m_lightType = i;
        m_lightTypeName = name;
        // A projector's geometry would be made here; no class offers one on the server.
        return;
    }
}

void LightSourceTemplate::setDirection(const Vec3& d) {
    m_direction = d;
    const float l = d.x * d.x + d.y * d.y + d.z * d.z;
    if (std::fabs(l - 1.0f) < epsilon) return;
    if (std::fabs(l) < epsilon) {
        m_direction = Vec3(0, 0, 0);
        return;
    }
    const float s = std::sqrt(l);
    m_direction = Vec3(d.x / s, d.y / s, d.z / s);
}

// A content value beyond its cap is logged and capped; the load goes on.
float LightSourceTemplate::capped(float value, float cap, const char* what) const {
    if (!(value > cap)) return value;
    KZR_LOG << "Light " << getName() << " " << what << " >" << cap << ", capped to " << cap << ".";
    return cap;
}

void LightSourceTemplate::setAttenuationRange1(float v) { m_attenuationRange1 = capped(v, 100.0f, "attenuation1"); }
void LightSourceTemplate::setAttenuationRange2(float v) { m_attenuationRange2 = capped(v, 100.0f, "attenuation2"); }
void LightSourceTemplate::setConeAngle1(float v) { m_coneAngle1 = capped(v, 180.0f, "coneAngle1"); }
void LightSourceTemplate::setConeAngle2(float v) { m_coneAngle2 = capped(v, 180.0f, "coneAngle2"); }
void LightSourceTemplate::setFov(float v) { m_fov = capped(v, 180.0f, "fov"); }

void LightSourceTemplate::setFlicker(float v) { m_flicker = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

void LightSourceTemplate::setProjectorTexture(const std::string& name) {
    if (name.empty() || name == m_projectorTexture) return;
    m_projectorTexture = name;
}

} // namespace kelo::ruv::world
