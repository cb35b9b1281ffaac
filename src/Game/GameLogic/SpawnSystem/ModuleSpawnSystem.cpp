#include "Game/GameLogic/SpawnSystem/ModuleSpawnSystem.h"

#include "Game/GameLogic/SpawnSystem/SpawnManager.h"
#include "Game/GameLogic/SpawnSystem/SpawnPointTemplate.h"
#include "IO/Console/ConsoleBinding.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv {

namespace {

// The vector argument under the name the spawn-point commands declare.
const ConsoleType spawnVec3Arg{"Math::Vec3",           consoleTypeVec3.storage,    consoleTypeVec3.parse,
                               consoleTypeVec3.format, consoleTypeVec3.toNumber,   consoleTypeVec3.fromNumber,
                               consoleTypeVec3.integral};
constexpr const ConsoleType* const* spawnVec3Args = cmd::typeList<&spawnVec3Arg>;

SpawnManager* spawnCommandManager() { return dynamic_cast<SpawnManager*>(spawnManager); }
// The commands work on the active template while it is a spawn-point template.
SpawnPointTemplate* spawnCommandTemplate() {
    return static_cast<SpawnPointTemplate*>(world::getActiveTemplate(CID_SpawnPointTemplate));
}

using Manager = cmd::Target<&spawnCommandManager>;
using Point = cmd::Target<&spawnCommandTemplate>;
using T = ISpawnPointTemplate;

constexpr ConsoleDecl spawnCommands[] = {
    cmd::group("SpawnManager", fullAccess, COCDefault).dynamicNames(),
    Manager::method<&SpawnManager::listSpawnGroups>("listSpawnGroups"),
    cmd::group("ObjectTemplate", fullAccess, COCDefault).dynamicNames(),
    Point::method<&T::setSpawnPositionOffset>("setSpawnPositionOffset").types(spawnVec3Args),
    Point::method<&T::setSpawnRotation>("setSpawnRotation").types(spawnVec3Args),
    Point::method<&T::setSpawnPreventionDelay>("setSpawnPreventionDelay"),
    Point::prop<&T::getGroup, &T::setGroup>("group"),
    Point::prop<&T::getControlPointId, &T::setControlPointId>("ControlPointId"),
    Point::method<&T::setSpawnAsParaTroper>("setSpawnAsParaTroper"),
    Point::method<&T::setAIEnterOnSpawn>("setAIEnterOnSpawn"),
    Point::method<&T::setEnterOnSpawn>("setEnterOnSpawn"),
    Point::method<&T::setMinSpawnHeight>("setMinSpawnHeight"),
    Point::method<&T::setMinSpawnHeight>("setMinSpawnHeight"),
    Point::method<&T::setScatterSpawnPositions>("setScatterSpawnPositions"),
    Point::method<&T::setOnlyForAI>("setOnlyForAI"),
    Point::method<&T::setOnlyForHuman>("setOnlyForHuman"),
    Point::method<&T::setAllowSpawnCloseToVehicle>("setAllowSpawnCloseToVehicle"),
};

} // namespace

ConsoleTable& spawnCommandTable() {
    static ConsoleTable table(spawnCommands);
    return table;
}

IBase* SpawnSystemModule::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

void SpawnSystemModule::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_SpawnPointTemplate, "kelo.zq.SpawnPoint", &createInstanceOf<SpawnPointTemplate>});
    classes.push_back({CID_SpawnManager, "kelo.zq.SpawnManager", &SpawnManager::create});
}

bool SpawnSystemModule::init() {
    spawnCommandTable().registerObjects();
    if (world::objectTemplateManager) world::objectTemplateManager->registerTemplateClass(CID_SpawnPointTemplate, "SpawnPoint");
    return true;
}

} // namespace kelo::ruv
