#pragma once
// The wind-affector template component ("kelo.ruv.world.TemplateComponent.WindAffector"):
// the kind, direction, speed and falloff of the wind that objects of the template make.
// Wind is felt by clients only; the server keeps the values so that content loads and
// writes back.
#include <string>

#include "IO/IConsoleSaveable.h"
#include "Math/Vector.h"
#include "Scene/Object/IObjectTemplate.h"

namespace kelo::ruv::world {

constexpr unsigned int CID_WindAffectorTemplate = 19381293;
constexpr unsigned int IID_IWindAffectorTemplate = 19381223;

class WindAffectorTemplate : public IObjectTemplateComponent, public io::IConsoleSaveable {
public:
    WindAffectorTemplate();

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_WindAffectorTemplate; }
    unsigned int getInterfaceID() override { return IID_IWindAffectorTemplate; }
    // Wind objects belong to the presentation objects, which the server does not make.
    IBase* createComponent() override { return nullptr; }
    void setTemplate(IObjectTemplate*) override {}
    void* queryImplementation(unsigned int cid) override { return cid == CID_WindAffectorTemplate ? this : nullptr; }
    // The seven "ObjectTemplate.wind..." lines.
    bool makeScript(io::IStream* stream) override;

    // "Directional", "Point", "RadialDir" or "TurbulenceField" in any case; another name
    // changes nothing.
    void setWindType(const std::string& name);
    const std::string& getWindType() const { return m_windTypeName; }
    int getWindTypeEnum() const { return m_windType; }

    // Stored as given.
    bool windIsDynamic = true;
    Vec3 windDirection{0, -1, 0};
    float windSpeed = 0.0f;
    float windFalloff = 10.0f;
    float windRadialFalloff = 1.0f;
    float windBlowTime = -1.0f;

protected:
    virtual ~WindAffectorTemplate() = default;

private:
    unsigned int m_refCount = 1;
    int m_windType = 0;
    std::string m_windTypeName;
};

} // namespace kelo::ruv::world
