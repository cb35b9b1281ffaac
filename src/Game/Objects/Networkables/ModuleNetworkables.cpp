#include "Game/Objects/Networkables/ModuleNetworkables.h"

#include "Game/Main/KZREngineSetup.h"
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "Game/Objects/Networkables/SimpleObjectNetworkable.h"

namespace kelo::ruv {

namespace {
const bool networkablesModuleRegistered = [] {
    KZREngineSetup::setModuleFactory("ModuleNetworkables", []() -> IModule* { return new ModuleNetworkables(); });
    return true;
}();
} // namespace

IBase* ModuleNetworkables::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

void ModuleNetworkables::getClassList(std::vector<ClassRegInfo>& classes) {
    using namespace world;
    // 39010 (control points) and 39018 (target objects) are registered with their objects.
    static const std::vector<ClassRegInfo> rows = {
        {CID_SimpleObjectNetworkable, "kelo.kzr.Networkable.SimpleObject", &SimpleObjectNetworkable::create},
    };
    classes.insert(classes.end(), rows.begin(), rows.end());
}

} // namespace kelo::ruv
