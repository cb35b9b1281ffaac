#include "Game/GameLogic/ScoreSystem/ModuleScoreSystem.h"

#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv::world {

namespace {

// The values the commands show live in the score system's own manager; any other manager
// leaves them inactive.
ScoreManager* scoreCommandTarget() { return dynamic_cast<ScoreManager*>(getScoreManager()); }
using ScoreTarget = cmd::Target<&scoreCommandTarget>;
using ScoreClass = ScoreManager;

constexpr ConsoleDecl scoreCommands[] = {
    cmd::group("ScoreManager", fullAccess, COCDefault).dynamicNames(),
    ScoreTarget::prop<&ScoreClass::getDeath, &ScoreClass::setDeath>("death"),
    ScoreTarget::prop<&ScoreClass::getKill, &ScoreClass::setKill>("kill"),
    ScoreTarget::prop<&ScoreClass::getAmmo, &ScoreClass::setAmmo>("ammo"),
    ScoreTarget::prop<&ScoreClass::getAssistKill, &ScoreClass::setAssistKill>("assistKill"),
    ScoreTarget::prop<&ScoreClass::getInDirectKill, &ScoreClass::setInDirectKill>("inDirectKill"),
    ScoreTarget::prop<&ScoreClass::getTK, &ScoreClass::setTK>("TK"),
    ScoreTarget::prop<&ScoreClass::getHeal, &ScoreClass::setHeal>("heal"),
    ScoreTarget::prop<&ScoreClass::getSoldierRevive, &ScoreClass::setSoldierRevive>("soldierRevive"),
    ScoreTarget::prop<&ScoreClass::getRepair, &ScoreClass::setRepair>("repair"),
    ScoreTarget::prop<&ScoreClass::getVehicleRevive, &ScoreClass::setVehicleRevive>("vehicleRevive"),
    ScoreTarget::prop<&ScoreClass::getFlagCapture, &ScoreClass::setFlagCapture>("flagCapture"),
    ScoreTarget::prop<&ScoreClass::getFlagReturn, &ScoreClass::setFlagReturn>("flagReturn"),
    ScoreTarget::prop<&ScoreClass::getControlPointCapture, &ScoreClass::setControlPointCapture>("controlPointCapture"),
    ScoreTarget::prop<&ScoreClass::getObjective, &ScoreClass::setObjective>("objective"),
    ScoreTarget::prop<&ScoreClass::getDriverPassenger, &ScoreClass::setDriverPassenger>("driverPassenger"),
    ScoreTarget::prop<&ScoreClass::getTeamDamage, &ScoreClass::setTeamDamage>("teamDamage"),
    ScoreTarget::prop<&ScoreClass::getTeamVehicleDamage, &ScoreClass::setTeamVehicleDamage>("teamVehicleDamage"),
    ScoreTarget::prop<&ScoreClass::getHealScoreLimit, &ScoreClass::setHealScoreLimit>("healScoreLimit"),
    ScoreTarget::prop<&ScoreClass::getRepairScoreLimit, &ScoreClass::setRepairScoreLimit>("repairScoreLimit"),
    ScoreTarget::prop<&ScoreClass::getAmmoScoreLimit, &ScoreClass::setAmmoScoreLimit>("ammoScoreLimit"),
    ScoreTarget::prop<&ScoreClass::getTeamDamageLimit, &ScoreClass::setTeamDamageLimit>("teamDamageLimit"),
    ScoreTarget::prop<&ScoreClass::getTeamVehicleDamageLimit, &ScoreClass::setTeamVehicleDamageLimit>("teamVehicleDamageLimit"),
};

} // namespace

IScoreManager* getScoreManager() { return scoreManager; }

ConsoleTable& scoreCommandTable() {
    static ConsoleTable table(scoreCommands);
    return table;
}

IBase* ScoreSystemModule::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

void ScoreSystemModule::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_ScoreManager, "kelo.ruv.world.ScoreManager", &ScoreManager::create});
}

bool ScoreSystemModule::init() {
    scoreCommandTable().registerObjects();
    return true;
}

} // namespace kelo::ruv::world
