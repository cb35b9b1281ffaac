#pragma once
// The game template module's rows for player-controlled objects' seats, exits and camera,
// for ambient effect areas and triggers, and for control points: three tables that the
// module's command list takes at their places. Written once over the template classes:
// PCO the player-controlled-object template (50370), AEA the ambient-effect-area template
// (40004), TRG the trigger template (40005), CP the control-point template (38053, built
// on SupplyGroupsNeeded).
#include <string>

#include "Game/Objects/Base/TemplateCommandSupport.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Game/Objects/Game/CameraShakeTriggers.h"
#include "Game/Objects/Game/GameRuleIds.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

namespace zqrows {

template <class PCO>
void seatAnimationSystem(ConsoleCall& c, PCO& t) {
    if (c.count() == 0) {
        c.ret(std::string(t.getSeatAnimationSystem()));
        return;
    }
    const std::string& path = c.arg<std::string>(0);
    if (acceptContentPath("seatAnimationSystem", path)) t.setSeatAnimationSystem(path);
}
template <class PCO>
void seatInformation(ConsoleCall& c, PCO& t) {
    t.seatInformation(c.arg<std::string>(0), c.arg<Vec3>(1), c.arg<Vec3>(2));
}
template <class PCO>
void setSoldierExitLocation(ConsoleCall& c, PCO& t) {
    t.setSoldierExitLocation(c.arg<Vec3>(0), c.arg<Vec3>(1));
}
template <class TRG>
void chance(ConsoleCall& c, TRG& t) {
    if (c.count() == 0) c.ret(t.chance);
    else t.setChance(c.arg<float>(0));
}
template <class CP>
void team(ConsoleCall& c, CP& t) {
    t.setStartTeam(c.arg<int>(0));
}
template <class CP>
void supplyGroupNeeded(ConsoleCall& c, CP& t) {
    t.addSupplyGroupNeeded(c.arg<int>(0), c.arg<int>(1), c.count() > 2 && c.arg<bool>(2));
}
// A text property through a setter that takes its text by value.
template <auto Get, auto Set, class T>
void textByValue(ConsoleCall& c, T& t) {
    if (c.count() == 0) c.ret(std::string((t.*Get)()));
    else (t.*Set)(c.arg<std::string>(0));
}

} // namespace zqrows

template <class PCO, class AEA, class TRG, class CP>
struct ControllableTemplateRows {
    using Pco = cmd::Target<&activeTemplateAs<PCO, CID_PlayerControlObjectTemplate>>;
    using Area = cmd::Target<&activeTemplateAs<AEA, CID_AmbientEffectAreaTemplate>>;
    using Trigger = cmd::Target<&activeTemplateAs<TRG, CID_TriggerTemplate>>;
    using Cp = cmd::Target<&activeTemplateAs<CP, CID_ControlPointTemplate>>;

    // Seats, exits and camera of player-controlled objects.
    static constexpr ConsoleDecl seatRows[] = {
        cmd::group("ObjectTemplate", fullAccess, COCPlayerControlObject).dynamicNames().fillVectors(),
        Pco::template custom<&zqrows::seatAnimationSystem<PCO>, std::string, std::string>("seatAnimationSystem", 0,
                                                                                           COTSetGet),
        Pco::template prop<&PCO::getSeatParent, &PCO::setSeatParent>("seatParent"),
        Pco::template prop<&PCO::getSeatPosition, &PCO::setSeatPosition>("seatPosition"),
        Pco::template prop<&PCO::getSeatRotation, &PCO::setSeatRotation>("seatRotation"),
        Pco::template custom<&zqrows::seatInformation<PCO>, void, std::string, Vec3, Vec3>("seatInformation"),
        Pco::template prop<&PCO::getSeatLeftRotationLimit, &PCO::setSeatLeftRotationLimit>("seatLeftRotationLimit"),
        Pco::template prop<&PCO::getSeatRightRotationLimit, &PCO::setSeatRightRotationLimit>(
            "seatRightRotationLimit"),
        Pco::template prop<&PCO::hasRestrictedExit>("hasRestrictedExit"),
        Pco::template prop<&PCO::altSoldierExitPosition>("altSoldierExitPosition"),
        Pco::template prop<&PCO::exitSpeedMod>("exitSpeedMod"),
        Pco::template prop<&PCO::disableSpawnPointsOnEnter>("disableSpawnPointsOnEnter"),
        Pco::template prop<&PCO::dontClearTeamOnExit>("dontClearTeamOnExit"),
        Pco::template prop<&PCO::destroyOnExit>("destroyOnExit"),
        Pco::template prop<&PCO::dontAllowExit>("dontAllowExit"),
        Pco::template prop<&PCO::damageForBeingOutSideWorld>("damageForBeingOutSideWorld"),
        Pco::template prop<&PCO::getVehicleCameraShake, &PCO::setVehicleCameraShake>("vehicleCameraShake")
            .range(-1, 3),
        Pco::template prop<&PCO::getVehicleFov, &PCO::setVehicleFov>("vehicleFov"),
        Pco::template custom<&zqrows::setSoldierExitLocation<PCO>, void, Vec3, Vec3>("setSoldierExitLocation"),
        Pco::template prop<&PCO::getSoldierExitPosition, &PCO::setSoldierExitPosition>("soldierExitPosition"),
        Pco::template prop<&PCO::getSoldierExitRotation, &PCO::setSoldierExitRotation>("soldierExitRotation"),
        Pco::template prop<&PCO::toggleWeapon>("toggleWeapon"),
        Pco::template prop<&PCO::cockpitLod>("cockpitLod"),
        Pco::template prop<&PCO::cockpitSubGeom>("cockpitSubGeom"),
    };

    // Ambient effect areas, then triggers.
    static constexpr ConsoleDecl areaTriggerRows[] = {
        cmd::group("ObjectTemplate", fullAccess, COCPlayerControlObject).dynamicNames().fillVectors(),
        Area::template prop<&AEA::radius>("radius"),
        Area::template prop<&AEA::triggerId>("triggerId"),
        Area::template prop<&AEA::playAtEventPosition>("playAtPlayerPosition"),
        Area::template prop<&AEA::playAtEventPosition>("playAtEventPosition"),
        Area::template prop<&AEA::projectOnHeightmap>("projectOnHeightmap"),
        Area::template prop<&AEA::numNetworkedEffects>("numNetworkedEffects"),
        Area::template prop<&AEA::linkedEffectContainer>("linkedEffectContainer"),
        Area::template prop<&AEA::attachToEventObject>("attachToEventObject"),
        Trigger::template prop<&TRG::radius>("radius"),
        Trigger::template prop<&TRG::triggerId>("triggerId"),
        Trigger::template prop<&TRG::events>("events"),
        Trigger::template custom<&zqrows::chance<TRG>, float, float>("chance", 0, COTSetGet),
        Trigger::template prop<&TRG::averageTimeBetweenTests>("averageTimeBetweenTests"),
        Trigger::template prop<&TRG::minimumTimeBetweenTriggering>("minimumTimeBetweenTriggering"),
        Trigger::template prop<&TRG::triggerForEachActivatingPlayer>("triggerForEachActivatingPlayer"),
    };

    // Control points.
    static constexpr ConsoleDecl controlPointRows[] = {
        cmd::group("ObjectTemplate", fullAccess, COCPlayerControlObject).dynamicNames().fillVectors(),
        Cp::template prop<&CP::getRadius, &CP::setRadius>("radius"),
        Cp::template custom<&zqrows::team<CP>, void, int>("team"),
        Cp::template prop<&CP::getStartTeam, &CP::setStartTeam>("startTeam"),
        Cp::template prop<&CP::getTimeToGetControl, &CP::setTimeToGetControl>("timeToGetControl"),
        Cp::template prop<&CP::getTimeToLoseControl, &CP::setTimeToLoseControl>("timeToLoseControl"),
        Cp::template prop<&CP::getDisableIfEnemyInsideRadius, &CP::setDisableIfEnemyInsideRadius>(
            "disableIfEnemyInsideRadius"),
        Cp::template prop<&CP::getDisableWhenLosingControl, &CP::setDisableWhenLosingControl>(
            "disableWhenLosingControl"),
        Cp::template prop<&CP::getLoseControlWhenEnemyClose, &CP::setLoseControlWhenEnemyClose>(
            "loseControlWhenEnemyClose"),
        Cp::template prop<&CP::getLoseControlWhenNotClose, &CP::setLoseControlWhenNotClose>(
            "loseControlWhenNotClose"),
        Cp::template prop<&CP::getAreaValueTeam1, &CP::setAreaValueTeam1>("areaValueTeam1"),
        Cp::template prop<&CP::getAreaValueTeam2, &CP::setAreaValueTeam2>("areaValueTeam2"),
        Cp::template prop<&CP::getEnemyTicketLossWhenCaptured, &CP::setEnemyTicketLossWhenCaptured>(
            "enemyTicketLossWhenCaptured"),
        Cp::template prop<&CP::getUnableToChangeTeam, &CP::setUnableToChangeTeam>("unableToChangeTeam"),
        Cp::template prop<&CP::getOnlyTakeableByTeam, &CP::setOnlyTakeableByTeam>("onlyTakeableByTeam"),
        Cp::template prop<&CP::getMinNrToTakeControl, &CP::setMinNrToTakeControl>("minNrToTakeControl"),
        Cp::template prop<&CP::getIsUnstrategicControlPoint, &CP::setIsUnstrategicControlPoint>(
            "isUnstrategicControlPoint"),
        Cp::template custom<&zqrows::textByValue<&CP::getControlPointName, &CP::setControlPointName, CP>,
                            std::string, std::string>("controlPointName", 0, COTSetGet),
        Cp::template prop<&CP::getControlPointId, &CP::setControlPointId>("controlPointId"),
        Cp::template prop<&CP::getShowOnMinimap, &CP::setShowOnMinimap>("showOnMinimap"),
        Cp::template prop<&CP::getHoistFlag, &CP::setHoistFlag>("hoistFlag"),
        Cp::template custom<&zqrows::textByValue<&CP::getFlagTemplateTeam0, &CP::setFlagTemplateTeam0, CP>,
                            std::string, std::string>("flagTemplateTeam0", 0, COTSetGet),
        Cp::template custom<&zqrows::textByValue<&CP::getFlagTemplateTeam1, &CP::setFlagTemplateTeam1, CP>,
                            std::string, std::string>("flagTemplateTeam1", 0, COTSetGet),
        Cp::template custom<&zqrows::textByValue<&CP::getFlagTemplateTeam2, &CP::setFlagTemplateTeam2, CP>,
                            std::string, std::string>("flagTemplateTeam2", 0, COTSetGet),
        Cp::template prop<&CP::getIsHemisphere, &CP::setIsHemisphere>("isHemisphere"),
        Cp::template prop<&CP::getGroupId, &CP::setGroupId>("supplyGroupId"),
        Cp::template prop<&CP::supplyValueNeededTeam1>("supplyValueNeededTeam1"),
        Cp::template prop<&CP::supplyValueNeededTeam2>("supplyValueNeededTeam2"),
        Cp::template prop<&CP::supplyValueTeam1>("supplyValueTeam1"),
        Cp::template prop<&CP::supplyValueTeam2>("supplyValueTeam2"),
        Cp::template custom<&zqrows::supplyGroupNeeded<CP>, void, int, int, bool>("supplyGroupNeeded", 2),
    };
};

} // namespace kelo::ruv::world
