#include "Game/GameLogic/ScoreSystem/ModuleScoreSystem.h"

#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv::world {

namespace {

// The values the commands show live in the score system's own manager; any other manager
// leaves them inactive.
ScoreManager* scoreCommandTarget() { return dynamic_cast<ScoreManager*>(getScoreManager()); }
using Score = cmd::Target<&scoreCommandTarget>;
using S = ScoreManager;

constexpr ConsoleDecl scoreCommands[] = {
    cmd::group("ScoreManager", fullAccess, COCDefault).dynamicNames(),
    Score::prop<&S::getDeath, &S::setDeath>("death"),
    Score::prop<&S::getKill, &S::setKill>("kill"),
    Score::prop<&S::getAmmo, &S::setAmmo>("ammo"),
    Score::prop<&S::getAssistKill, &S::setAssistKill>("assistKill"),
    Score::prop<&S::getInDirectKill, &S::setInDirectKill>("inDirectKill"),
    Score::prop<&S::getTK, &S::setTK>("TK"),
    Score::prop<&S::getHeal, &S::setHeal>("heal"),
    Score::prop<&S::getSoldierRevive, &S::setSoldierRevive>("soldierRevive"),
    Score::prop<&S::getRepair, &S::setRepair>("repair"),
    Score::prop<&S::getVehicleRevive, &S::setVehicleRevive>("vehicleRevive"),
    Score::prop<&S::getFlagCapture, &S::setFlagCapture>("flagCapture"),
    Score::prop<&S::getFlagReturn, &S::setFlagReturn>("flagReturn"),
    Score::prop<&S::getControlPointCapture, &S::setControlPointCapture>("controlPointCapture"),
    Score::prop<&S::getObjective, &S::setObjective>("objective"),
    Score::prop<&S::getDriverPassenger, &S::setDriverPassenger>("driverPassenger"),
    Score::prop<&S::getTeamDamage, &S::setTeamDamage>("teamDamage"),
    Score::prop<&S::getTeamVehicleDamage, &S::setTeamVehicleDamage>("teamVehicleDamage"),
    Score::prop<&S::getHealScoreLimit, &S::setHealScoreLimit>("healScoreLimit"),
    Score::prop<&S::getRepairScoreLimit, &S::setRepairScoreLimit>("repairScoreLimit"),
    Score::prop<&S::getAmmoScoreLimit, &S::setAmmoScoreLimit>("ammoScoreLimit"),
    Score::prop<&S::getTeamDamageLimit, &S::setTeamDamageLimit>("teamDamageLimit"),
    Score::prop<&S::getTeamVehicleDamageLimit, &S::setTeamVehicleDamageLimit>("teamVehicleDamageLimit"),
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
