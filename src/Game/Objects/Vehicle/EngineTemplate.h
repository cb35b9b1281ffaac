#pragma once
// The engine template ("Engine", class 38006): a rotational bundle with the engine's drive,
// gear, heat, propeller, flight and car-drive values (EngineTemplateData). Engine objects
// come with the vehicle parts' physics; until then the template makes no object, and a
// vehicle is built without its engine part.
#include "Game/Objects/Base/RotationalBundleTemplate.h"
#include "Game/Objects/Vehicle/EngineTemplateData.h"

namespace kelo::ruv::world {

class EngineTemplate : public RotationalBundleTemplate, public EngineTemplateData {
public:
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
