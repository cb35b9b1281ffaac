#include "Game/Objects/Vehicle/ModuleWorldObjTemplVehicle.h"

#include "Game/Objects/Vehicle/EngineTemplate.h"
#include "Game/Objects/Vehicle/EngineTemplateRows.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Input/InputConstants.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

namespace {

// Vehicle parts whose template class is not part of the server yet: known to the class
// manager, made as null.
IBase* partNotBuiltYet(unsigned int, IBase*) { return nullptr; }

bool getAlwaysPlaySound() { return EngineTemplateData::m_alwaysPlaySound; }
void setAlwaysPlaySound(bool on) { EngineTemplateData::m_alwaysPlaySound = on; }

// The engine's rows open the module's commands; Sound.startEngines closes them.
constexpr ConsoleDecl soundCommands[] = {
    cmd::group("Sound", fullAccess, COCDefault),
    cmd::Global::prop<&getAlwaysPlaySound, &setAlwaysPlaySound>("startEngines"),
    cmd::group("ObjectTemplate", fullAccess, COCSound).dynamicNames(),
};

struct PartName {
    unsigned int cid;
    const char* name;
};
constexpr PartName partTypeNames[] = {
    {38001, "Bundle"}, {38006, "Engine"}, {38008, "FloatingBundle"}, {38017, "Spring"},
    {38019, "Wing"},   {38062, "LandingGear"}, {38091, "Rotor"},     {38025, "ForceObject"},
};

struct VehicleTables {
    ConsoleTable engine{EngineTemplateRows<EngineTemplate>::rows};
    ConsoleTable sound{soundCommands};
};
VehicleTables& vehicleTables() {
    static VehicleTables tables;
    return tables;
}

} // namespace

IBase* GameLogicObjTemplVehicleModule::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IClassServer || iid == IID_IModule ? this : nullptr;
}

void GameLogicObjTemplVehicleModule::getClassList(std::vector<ClassRegInfo>& classes) {
    static const std::vector<ClassRegInfo> rows = {
        {38006, "kelo.ruv.world.ObjectTemplate.Engine", &createInstanceOf<EngineTemplate>},
        {38008, "kelo.ruv.world.ObjectTemplate.FloatingBundle", &partNotBuiltYet},
        {38017, "kelo.ruv.world.ObjectTemplate.Spring", &partNotBuiltYet},
        {38019, "kelo.ruv.world.ObjectTemplate.Wing", &partNotBuiltYet},
        {38062, "kelo.ruv.world.ObjectTemplate.LandingGear", &partNotBuiltYet},
        {38091, "kelo.ruv.world.ObjectTemplate.Rotor", &partNotBuiltYet},
        {38025, "kelo.ruv.world.ObjectTemplate.ForceObject", &partNotBuiltYet},
    };
    classes.insert(classes.end(), rows.begin(), rows.end());
}

bool GameLogicObjTemplVehicleModule::init() {
    vehicleTables().engine.registerObjects();
    vehicleTables().sound.registerObjects();
    for (const EngineTypeConstant& c : engineTypeConstants) io::addConstantHelper(c.name, c.value);
    if (objectTemplateManager)
        for (const PartName& t : partTypeNames) objectTemplateManager->registerTemplateClass(t.cid, t.name);
    return true;
}

void GameLogicObjTemplVehicleModule::close() {
    vehicleTables().sound.unregisterObjects();
    vehicleTables().engine.unregisterObjects();
}

} // namespace kelo::ruv::world
