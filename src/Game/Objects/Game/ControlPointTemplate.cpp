#include "Game/Objects/Game/ControlPointTemplate.h"

#include "Core/Debug.h"
#include "Game/Objects/Game/ControlPoint.h"
#include "Game/Objects/Game/ScriptLines.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

ControlPointTemplate::ControlPointTemplate() {
    setNetworkableInfo("ControlPointInfo");
    updateFlags(TFIsNotSaveable | TFPreCache, 0);
    // The point's own materials; mapMaterial is closed to scripts afterwards.
    SimpleObjectTemplate::mapMaterial(0, "Rock_or_concrete", 78);
    SimpleObjectTemplate::mapMaterial(1, "Metal_solid", 21);
}

IBase* ControlPointTemplate::queryInterface(unsigned int iid) {
    if (iid == IID_IControlPointTemplate) return static_cast<IControlPointTemplate*>(this);
    return BundleTemplate::queryInterface(iid);
}

void* ControlPointTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_ControlPointTemplate) return this;
    return BundleTemplate::queryImplementation(cid);
}

IObject* ControlPointTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new ControlPoint(this);
}

void ControlPointTemplate::preCache() {
    ObjectTemplate::preCache();
    if (!objectTemplateManager || !objectManager) return;
    // One flag of each team is made and dropped at once, which loads its resources ahead
    // of play.
    for (int team = 0; team < 3; ++team) {
        std::string name = flagTemplateOf(team);
        if (name.empty() && gameRuleLogic) name = gameRuleLogic->getTeamFlag(team);
        IObjectTemplate* t = name.empty() ? nullptr : objectTemplateManager->getTemplate(name);
        IObject* flag = t ? t->createObject() : nullptr;
        if (!flag) continue;
        flag->init();
        flag->forceDestroy();
    }
}

void ControlPointTemplate::setStartTeam(int team) {
    if (team < 0 || team > 2) {
        KZR_LOG << "Control point template " << getName() << ": team " << team << " refused (0, 1 or 2)";
        return;
    }
    m_startTeam = team;
}

int ControlPointTemplate::getSupplyValueNeeded(int team) const {
    return team == 1 ? supplyValueNeededTeam1 : (team == 2 ? supplyValueNeededTeam2 : -1);
}

int ControlPointTemplate::getSupplyValue(int team) const {
    return team == 1 ? supplyValueTeam1 : (team == 2 ? supplyValueTeam2 : -1);
}

std::list<int> ControlPointTemplate::getSupplyGroupNeeded(int team) const {
    std::list<int> ids;
    if (const std::vector<SupplyGroup>* groups = supplyGroupsOf(team))
        for (const SupplyGroup& g : *groups) ids.push_back(g.id);
    return ids;
}

const std::string& ControlPointTemplate::flagTemplateOf(int team) const {
    static const std::string none;
    return team >= 0 && team <= 2 ? m_flagTemplate[team] : none;
}

namespace {
// A name with a blank is written in double quotes so that it reads back as one argument.
std::string cpScriptName(const std::string& name) {
    return name.find_first_of(" \t") == std::string::npos ? name : "\"" + name + "\"";
}
} // namespace

bool ControlPointTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    script::Lines l;
    if (m_radius != 1.0f) l.num("radius", m_radius);
    if (m_startTeam != 0) l.num("team", m_startTeam);
    if (m_controlPointId != -1) l.num("controlPointId", m_controlPointId);
    if (m_areaValueTeam1 != 0) l.num("areaValueTeam1", m_areaValueTeam1);
    if (m_areaValueTeam2 != 0) l.num("areaValueTeam2", m_areaValueTeam2);
    if (m_enemyTicketLossWhenCaptured != 0) l.num("enemyTicketLossWhenCaptured", m_enemyTicketLossWhenCaptured);
    if (m_timeToGetControl != 10.0f) l.num("timeToGetControl", m_timeToGetControl);
    if (m_timeToLoseControl != 10.0f) l.num("timeToLoseControl", m_timeToLoseControl);
    if (m_disableIfEnemyInsideRadius) l.flag("disableIfEnemyInsideRadius", true);
    if (m_disableWhenLosingControl) l.flag("disableWhenLosingControl", true);
    if (!m_loseControlWhenEnemyClose) l.flag("loseControlWhenEnemyClose", false);
    if (m_loseControlWhenNotClose) l.flag("loseControlWhenNotClose", true);
    if (m_minNrToTakeControl != 1) l.num("minNrToTakeControl", m_minNrToTakeControl);
    if (m_unableToChangeTeam) l.flag("unableToChangeTeam", true);
    if (!m_showOnMinimap) l.flag("showOnMinimap", false);
    if (m_isUnstrategicControlPoint) l.flag("isUnstrategicControlPoint", true);
    if (m_isHemisphere) l.flag("isHemisphere", true);
    if (m_groupId != -1) l.num("supplyGroupId", m_groupId);
    for (int team = 1; team <= 2; ++team) {
        for (const SupplyGroup& g : *supplyGroupsOf(team))
            l.add("supplyGroupNeeded", script::num(team) + " " + script::num(g.id) + " " + (g.flag ? "1" : "0"));
        const int needed = getSupplyValueNeeded(team), value = getSupplyValue(team);
        if (needed != 0) l.num(team == 1 ? "supplyValueNeededTeam1" : "supplyValueNeededTeam2", needed);
        if (value != 0) l.num(team == 1 ? "supplyValueTeam1" : "supplyValueTeam2", value);
    }
    if (!m_hoistFlag) l.flag("hoistFlag", false);
    static const char* const flagKeys[3] = {"flagTemplateTeam0", "flagTemplateTeam1", "flagTemplateTeam2"};
    for (int i = 0; i < 3; ++i)
        if (!m_flagTemplate[i].empty()) l.add(flagKeys[i], m_flagTemplate[i]);
    // Written after the lines above so that a read-back template keeps them too.
    if (!m_controlPointName.empty()) l.add("controlPointName", cpScriptName(m_controlPointName));
    if (m_onlyTakeableByTeam != 0) l.num("onlyTakeableByTeam", m_onlyTakeableByTeam);
    if (m_hoistMinMax != Vec2(0.2f, 0.9f)) l.add("hoistMinMax", script::pair(m_hoistMinMax.x, m_hoistMinMax.y));
    return l.writeTo(stream);
}

} // namespace kelo::ruv::world
