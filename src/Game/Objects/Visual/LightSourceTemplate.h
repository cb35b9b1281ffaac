#pragma once
// The object template of lights ("LightSource", class 38087): their kind, flags, colours,
// ranges, cone and projector settings as content scripts set them. Lights are drawn by
// clients only; the server keeps the template so that the content loads and writes back.
#include <string>

#include "Math/Vector.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"

namespace kelo::ruv::world {

constexpr unsigned int CID_LightSourceTemplate = 38087;

class LightSourceTemplate : public ObjectTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    LightSourceTemplate();

    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_LightSourceTemplate; }
    void* queryImplementation(unsigned int cid) override;
    // No binary form.
    bool writeBinary(io::IStream*) override { return false; }
    bool readBinary(io::IStream*) override { return false; }
    // A light object (the data the server keeps of it).
    IObject* createObject() override;

    // "Directional", "Point", "Spot" or "SpotProjector" in any case; another name changes
    // nothing. The name is kept as written.
    void setLightType(const std::string& name);
    const std::string& getLightType() const { return m_lightTypeName; }
    int getLightTypeEnum() const { return m_lightType; }

    // Normalised when stored (a zero vector stays zero).
    void setDirection(const Vec3& d);
    const Vec3& getDirection() const { return m_direction; }
    // Ranges above 100 and angles above 180 are capped, with a log line.
    void setAttenuationRange1(float v);
    float getAttenuationRange1() const { return m_attenuationRange1; }
    void setAttenuationRange2(float v);
    float getAttenuationRange2() const { return m_attenuationRange2; }
    void setConeAngle1(float v);
    float getConeAngle1() const { return m_coneAngle1; }
    void setConeAngle2(float v);
    float getConeAngle2() const { return m_coneAngle2; }
    void setFov(float v);
    float getFov() const { return m_fov; }
    // Clamped to 0..1.
    void setFlicker(float v);
    float getFlicker() const { return m_flicker; }
    // An empty name or the one held changes nothing.
    void setProjectorTexture(const std::string& name);
    const std::string& getProjectorTexture() const { return m_projectorTexture; }

    // Stored as given.
    bool isDynamic = false;
    bool castsStaticShadow = false;
    bool castsDynamicShadow = false;
    bool selfShadows = false;
    bool selfLights = true;
    bool supportsPerVertex = true;
    bool supportsPerPixel = false;
    bool supportsGlow = true;
    bool supportsEmitter = true;
    bool affectLightmappedObjects = true;
    int affectingType = 0;
    Vec3 color{1, 1, 1};
    Vec3 specColor{1, 1, 1};
    Vec3 scale{1, 1, 1};
    float hdrIntensity = 1.0f;
    bool enabled = true;
    float projectorFov = 1.0471976f;
    float projectorAspect = 1.0f;
    float projectorNear = 0.001f;
    float projectorFar = 5.0f;
    bool projectorApplyMask = false;
    Vec3 projectorExplicitMask{1, 1, 1};
    bool objectShadows = true;
    float shadowIntensity = 0.85f;
    float softness = 0.0f;
    float intensity = 0.7f;
    // The light's geometry name, read and written only by its `geometry` command.
    std::string geometry;

private:
    float capped(float value, float cap, const char* what) const;

    int m_lightType = 1;
    std::string m_lightTypeName;
    Vec3 m_direction{0, 0, 1};
    float m_attenuationRange1 = 4.0f;
    float m_attenuationRange2 = 5.0f;
    float m_coneAngle1 = 20.0f;
    float m_coneAngle2 = 22.5f;
    float m_fov = 8.0f;
    float m_flicker = 0.0f;
    std::string m_projectorTexture;
};

} // namespace kelo::ruv::world
