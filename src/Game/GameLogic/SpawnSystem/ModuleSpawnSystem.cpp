#include "Game/GameLogic/SpawnSystem/ModuleSpawnSystem.h"

#include "Game/GameLogic/GameRuleCommands.h"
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
constexpr const ConsoleType* const* spawnU32Args = cmd::typeList<&gameRuleU32>;

SpawnManager* spawnCommandManager() { return dynamic_cast<SpawnManager*>(spawnManager); }
// The commands work on the active template while it is a spawn-point template.
SpawnPointTemplate* spawnCommandTemplate() {
    return static_cast<SpawnPointTemplate*>(world::getActiveTemplate(CID_SpawnPointTemplate));
}

using SpawnManagerTarget = cmd::Target<&spawnCommandManager>;
using SpawnPointTarget = cmd::Target<&spawnCommandTemplate>;
using SpawnTemplateItf = ISpawnPointTemplate;

constexpr ConsoleDecl spawnCommands[] = {
    cmd::group("SpawnManager", fullAccess, COCDefault).dynamicNames(),
    SpawnManagerTarget::method<&SpawnManager::listSpawnGroups>("listSpawnGroups"),
    cmd::group("ObjectTemplate", fullAccess, COCDefault).dynamicNames(),
    SpawnPointTarget::method<&SpawnTemplateItf::setSpawnPositionOffset>("setSpawnPositionOffset").types(spawnVec3Args),
    SpawnPointTarget::method<&SpawnTemplateItf::setSpawnRotation>("setSpawnRotation").types(spawnVec3Args),
    SpawnPointTarget::method<&SpawnTemplateItf::setSpawnPreventionDelay>("setSpawnPreventionDelay"),
    SpawnPointTarget::prop<&SpawnTemplateItf::getGroup, &SpawnTemplateItf::setGroup>("group")
        .result(&gameRuleU32)
        .types(spawnU32Args),
    SpawnPointTarget::prop<&SpawnTemplateItf::getControlPointId, &SpawnTemplateItf::setControlPointId>("ControlPointId")
        .result(&gameRuleU32)
        .types(spawnU32Args),
    SpawnPointTarget::method<&SpawnTemplateItf::setSpawnAsParaTroper>("setSpawnAsParaTroper"),
    SpawnPointTarget::method<&SpawnTemplateItf::setAIEnterOnSpawn>("setAIEnterOnSpawn"),
    SpawnPointTarget::method<&SpawnTemplateItf::setEnterOnSpawn>("setEnterOnSpawn"),
    SpawnPointTarget::method<&SpawnTemplateItf::setMinSpawnHeight>("setMinSpawnHeight"),
    SpawnPointTarget::method<&SpawnTemplateItf::setMinSpawnHeight>("setMinSpawnHeight"),
    SpawnPointTarget::method<&SpawnTemplateItf::setScatterSpawnPositions>("setScatterSpawnPositions"),
    SpawnPointTarget::method<&SpawnTemplateItf::setOnlyForAI>("setOnlyForAI"),
    SpawnPointTarget::method<&SpawnTemplateItf::setOnlyForHuman>("setOnlyForHuman"),
    SpawnPointTarget::method<&SpawnTemplateItf::setAllowSpawnCloseToVehicle>("setAllowSpawnCloseToVehicle"),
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
