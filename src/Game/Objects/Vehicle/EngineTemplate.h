#pragma once
// The engine template ("Engine", class 38006): a rotational bundle with the engine's drive,
// gear, heat, propeller, flight and car-drive values (EngineTemplateData). Engine objects
// come with the vehicle parts' physics; until then the template makes no object, and a
// vehicle is built without its engine part.
#include "Game/Objects/Base/RotationalBundleTemplate.h"
#include "Game/Objects/Vehicle/EngineTemplateData.h"
#include "Physics/IWheelDrive.h"

namespace kelo::ruv::world {

class EngineTemplate : public RotationalBundleTemplate, public EngineTemplateData, public IEngineTemplateInfo {
public:
    void addRef() override { RotationalBundleTemplate::addRef(); }
    unsigned int getRef() override { return RotationalBundleTemplate::getRef(); }
    void release() override { RotationalBundleTemplate::release(); }
    // The collision pass asks an engine's template for its type (a helicopter's wreck test).
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IEngineTemplateInfo) return static_cast<IEngineTemplateInfo*>(this);
        return RotationalBundleTemplate::queryInterface(iid);
    }
    int getEngineType() const override { return EngineTemplateData::getEngineType(); }
    unsigned int getClassID() override { return CID_EngineTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_EngineTemplate ? this : RotationalBundleTemplate::queryImplementation(cid);
    }
    IObject* createObject() override { return nullptr; }
    // The rotational bundle's lines, then the drive, gear and heat values as the engine
    // commands read them back ("ObjectTemplate.setEngineType c_ETTank", ...).
    bool makeScript(io::IStream* stream) override;
};

} // namespace kelo::ruv::world
