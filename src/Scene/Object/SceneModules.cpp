#include "Scene/Object/SceneModules.h"

#include "IO/Console/ConsoleBinding.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/PortalManager.h"
#include "Scene/Object/SceneClasses.h"

namespace kelo::ruv::world {

namespace {

bool isModuleInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer;
}

IObjectManager* objectManagerTarget() { return objectManager; }
PortalManager* portalManagerTarget() { return dynamic_cast<PortalManager*>(portalManager); }
using Terrain = cmd::Target<&objectManagerTarget>;
using Portal = cmd::Target<&portalManagerTarget>;

constexpr ConsoleDecl objectCommands[] = {
    cmd::group("Terrain", fullAccess, COCDefault).dynamicNames(),
    Terrain::method<&IObjectManager::refreshTerrainSampling>("refreshTerrainSampling"),
};

constexpr ConsoleDecl portalCommands[] = {
    cmd::group("Portal", fullAccess, COCDefault).dynamicNames(),
    Portal::prop<&PortalManager::getShowStats, &PortalManager::setShowStats>("showStats"),
    Portal::prop<&PortalManager::getDebugLevel, &PortalManager::setDebugLevel>("debugLevel"),
};

ConsoleTable& objectTable() {
    static ConsoleTable table(objectCommands);
    return table;
}
ConsoleTable& portalTable() {
    static ConsoleTable table(portalCommands);
    return table;
}

} // namespace

IBase* ObjectModule::queryInterface(unsigned int iid) { return isModuleInterface(iid) ? this : nullptr; }
void ObjectModule::getClassList(std::vector<ClassRegInfo>& classes) { appendObjectModuleClasses(classes); }
bool ObjectModule::init() {
    objectTable().registerObjects();
    return true;
}
void ObjectModule::close() { objectTable().unregisterObjects(); }

IBase* ObjTemplPortalModule::queryInterface(unsigned int iid) { return isModuleInterface(iid) ? this : nullptr; }
void ObjTemplPortalModule::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_PortalManager, "kelo.ruv.world.PortalManager.Standard", &createInstanceOf<PortalManager>});
}
void ObjTemplPortalModule::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    singletons.push_back({"PortalManager", reinterpret_cast<void**>(&portalManager), IID_IPortalManager,
                          CID_PortalManager, SF_CreateOnInit});
}
bool ObjTemplPortalModule::init() {
    portalTable().registerObjects();
    return true;
}
void ObjTemplPortalModule::close() { portalTable().unregisterObjects(); }

IBase* ObjTemplBaseModule::queryInterface(unsigned int iid) { return isModuleInterface(iid) ? this : nullptr; }
void ObjTemplBaseModule::getClassList(std::vector<ClassRegInfo>& classes) { appendTemplateBaseClasses(classes); }

} // namespace kelo::ruv::world
