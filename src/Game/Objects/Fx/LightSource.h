#pragma once
// A light placed in the world: the data half that the server keeps (the renderer is not
// part of the server). Its direction is kept normalised, attenuation ranges are capped at
// 100 and angles at 180 degrees, each cap logged with the light's name.
#include "Scene/Object/Object.h"

namespace kelo::ruv::world {

class LightSource : public Object {
public:
    explicit LightSource(const IObjectTemplate* tmpl) : Object(tmpl) {}

    unsigned int getClassID() override { return CID_LightSource; }
    void setAbsoluteTransformation(const Mat4& m) override {
        Object::setAbsoluteTransformation(m);
        m_changed = true;
    }

    // A squared length within 2^-23 of 1 stays as it is, one below 2^-23 becomes 0/0/0, any
    // other vector is divided by its length.
    void setDirection(const Vec3& direction);
    const Vec3& getDirection() const { return m_direction; }
    void setScale(const Vec3& scale) { m_scale = scale; }
    const Vec3& getScale() const { return m_scale; }
    void setColor(const Vec3& color) { m_color = color; }
    const Vec3& getColor() const { return m_color; }
    void setHDRIntensity(float intensity) { m_hdrIntensity = intensity; }
    float getHDRIntensity() const { return m_hdrIntensity; }
    void setAttenuationRange1(float range);
    float getAttenuationRange1() const { return m_attenuation1; }
    void setAttenuationRange2(float range);
    float getAttenuationRange2() const { return m_attenuation2; }
    void setConeAngle1(float degrees);
    float getConeAngle1() const { return m_coneAngle1; }
    void setConeAngle2(float degrees);
    float getConeAngle2() const { return m_coneAngle2; }
    void setFov(float degrees);
    float getFov() const { return m_fov; }
    // Hands the light to the renderer's light manager; the server has none.
    void setAsSkyLight();

    // Whether a light value changed since the flag was last cleared.
    bool getChanged() const { return m_changed; }
    void clearChanged() { m_changed = false; }

private:
    float capped(float value, float cap, const char* text);

    Vec3 m_direction{0.0f, 0.0f, 0.0f};
    Vec3 m_scale{1.0f, 1.0f, 1.0f};
    Vec3 m_color{1.0f, 1.0f, 1.0f};
    float m_hdrIntensity = 1.0f;
    float m_attenuation1 = 0.0f;
    float m_attenuation2 = 0.0f;
    float m_coneAngle1 = 0.0f;
    float m_coneAngle2 = 0.0f;
    float m_fov = 0.0f;
    bool m_changed = true;
};

} // namespace kelo::ruv::world
