#include "Game/Objects/Game/ControlPoint.h"

#include <cmath>
#include <cstring>

#include "Core/Debug.h"
#include "Core/WorldPref.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/Objects/Game/ControlPointTemplate.h"
#include "Game/Objects/Game/GameRuleSupport.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Game/Objects/Game/ObjectSpawner.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"
#include "Game/Python/ScriptEvent.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

namespace {
// The control point's network state class.
constexpr unsigned int ControlPointStateClassId = 39010;

void raiseThroughScripts(IObject* point, int reached) {
    python::PyRef args = python::buildArgs(point, reached);
    if (python::PythonHost* host = python::pythonHost()) host->handleEvent(python::SEControlPointChangedOwner, args.get());
}
} // namespace

void (*raiseControlPointChangedOwner)(IObject* point, int reached) = &raiseThroughScripts;

ControlPoint::ControlPoint(const ControlPointTemplate* tmpl)
    : Bundle(tmpl), m_template(tmpl), m_team(tmpl->getStartTeam()) {
    const bool server = rules::isServer();
    if (!server && !tmpl->getUnableToChangeTeam()) m_team = -1;
    if (server) updateFlags(OFHasUpdate, 0);
    updateFlags(OFVisible | OFAlive | OFInGrid, OFDisabled);
}

ControlPoint::~ControlPoint() = default;

IBase* ControlPoint::queryInterface(unsigned int iid) {
    if (iid == IID_IControlPoint) return static_cast<IControlPoint*>(this);
    if (iid == IID_IControlPointNetState) return static_cast<IControlPointNetState*>(this);
    return Bundle::queryInterface(iid);
}

void ControlPoint::init() {
    Bundle::init();
    exemptFromReset = 1;
    if (gameRuleLogic) gameRuleLogic->addControlPoint(this, m_template->getGroupId());
    addFlags();
    if (rules::isServer()) updateFlags(OFVisible | OFAlive | OFInGrid, OFDisabled);
}

void ControlPoint::destroy(bool removeFromParent) {
    if (gameRuleLogic) gameRuleLogic->removeControlPoint(this);
    Bundle::destroy(removeFromParent);
}

void ControlPoint::initNetworkableComp() {
    if (!objectTemplate || objectTemplate->getNetworkableInfo().empty()) return;
    // Without its network state the point lives on unreplicated.
    if (!setNetworkableComp(this, ControlPointStateClassId)) KZR_LOG << "Failed to create ControlPointNetworkable";
}

int ControlPoint::getControlerId() const { return m_template->getControlPointId(); }

// The counter ------------------------------------------------------------------------------------

void ControlPoint::handleUpdate(float dt, unsigned int) {
    if (!rules::isServer() || rules::gameStatus() != GSPlaying) return;
    if (std::fabs(m_rate) <= RateDeadZone) return;
    takeOverCounter += m_rate * dt;
    if (takeOverCounter > 1.0f) {
        takeOverCounter = 1.0f;
        m_rate = 0.0f;
        raiseControlPointChangedOwner(this, 1);
    } else if (takeOverCounter < 0.0f) {
        takeOverCounter = 0.0f;
        m_rate = 0.0f;
        raiseControlPointChangedOwner(this, 0);
    }
    updateFlagPosition();
}

void ControlPoint::setTakeOverChangePerSecond(float rate) {
    if (!std::isfinite(rate)) {
        KZR_LOG << "Control point " << getControlerId() << ": take-over rate that is not a number refused";
        return;
    }
    if (rate != 0.0f && ((takeOverCounter >= 1.0f && rate > 0.0f) || (takeOverCounter <= 0.0f && rate < 0.0f))) return;
    m_rate = rate;
    m_rateChangeTime = WorldPref::getWorldTime();
}

float ControlPoint::getTimeUntilTakeOver() {
    if (m_rate == 0.0f) return -1.0f;
    if (rules::isServer()) return (1.0f - takeOverCounter) / std::fabs(m_rate);
    const float elapsed = static_cast<float>(WorldPref::getWorldTime() - m_rateChangeTime);
    return (1.0f - (takeOverCounter + elapsed * m_rate)) / std::fabs(m_rate);
}

// Owner ------------------------------------------------------------------------------------------

void ControlPoint::sendOwnerNotices(int newTeam) {
    if (rules::gameStatus() != GSPlaying || m_team == -1 || !rules::logicIsServer() || !playerManager) return;
    unsigned char payload[8];
    const std::int32_t id = getControlerId(), player = m_player;
    std::memcpy(payload, &id, 4); // little-endian host
    std::memcpy(payload + 4, &player, 4);
    if (newTeam == 0 && m_team != 0) {
        for (IPlayer* p : playerManager->getPlayers(m_team)) rules::sendNotice(p, NoticeLost, payload, 8, true);
    } else if (m_team == 0) {
        for (IPlayer* p : playerManager->getPlayers())
            rules::sendNotice(p, p && p->getTeam() == newTeam ? NoticeTaken : NoticeLost, payload, 8, true);
    }
}

void ControlPoint::setTeam(unsigned int team) {
    if (team > 2) {
        KZR_LOG << "Control point " << getControlerId() << ": team " << static_cast<int>(team)
                << " refused (0, 1 or 2)";
        return;
    }
    const int newTeam = static_cast<int>(team);
    sendOwnerNotices(newTeam);
    m_team = newTeam;
    if (!rules::isServer()) return;
    m_rate = 0.0f;
    if (!gameRuleLogic) return;
    const int id = getControlerId();
    gameRuleLogic->setSpawnGroupTeams(id, newTeam);
    for (const auto& [key, object] : gameRuleLogic->getObjectSpawnerMap()) {
        auto* spawner = object ? static_cast<IObjectSpawner*>(object->queryInterface(IID_IObjectSpawner)) : nullptr;
        if (spawner && spawner->getControlPointId() == id) spawner->setTeam(newTeam);
    }
}

void ControlPoint::reset() {
    setTeam(static_cast<unsigned int>(m_template->getStartTeam()));
    takeOverCounter = m_team != 0 ? 1.0f : 0.0f;
    m_rate = 0.0f;
    neutralAtReset = m_team == 0;
    setFlag(m_team, true);
    const ObjectBox& box = getFullBoundingBox();
    m_poleHeight = box.max.y;
    updateFlagPosition();
}

unsigned int ControlPoint::getAreaValueTeam1() { return neutralAtReset ? m_template->getAreaValueTeam1() : 0; }
unsigned int ControlPoint::getAreaValueTeam2() { return neutralAtReset ? m_template->getAreaValueTeam2() : 0; }

bool ControlPoint::getAllowCaptureByTeam(int team) {
    return team == 1 || team == 2 ? m_allowCapture[team - 1] : false;
}

void ControlPoint::setAllowCaptureByTeam(int team, bool allow) {
    if (team == 1 || team == 2) m_allowCapture[team - 1] = allow;
}

bool ControlPoint::getShowOnMinimap() { return m_template->getShowOnMinimap(); }

bool ControlPoint::getSupplyGroupsNeeded(int team, std::vector<SupplyGroup>& groups) {
    const std::vector<SupplyGroup>* own = m_template->supplyGroupsOf(team);
    if (!own) return false;
    groups = *own;
    return true;
}

// Flags ------------------------------------------------------------------------------------------

void ControlPoint::addFlags() {
    for (int i = 0; i < 3; ++i) {
        std::string name = m_template->flagTemplateOf(i);
        if (name.empty() && gameRuleLogic) name = gameRuleLogic->getTeamFlag(i);
        IObjectTemplate* t = objectTemplateManager && !name.empty() ? objectTemplateManager->getTemplate(name) : nullptr;
        IObject* flag = t ? t->createObject() : nullptr;
        m_flags[i] = flag;
        if (!flag) continue;
        flag->init();
        addChild(flag);
        flag->setRelativePosition(Vec3(0.0f, m_template->getHoistMinMax().y * m_poleHeight, 0.0f));
    }
    setFlag(m_team, true);
}

void ControlPoint::removeFlags() {
    for (IObject*& flag : m_flags) {
        if (!flag) continue;
        removeChild(flag);
        flag->destroy(true);
        flag = nullptr;
    }
}

void ControlPoint::refreshFlags() {
    removeFlags();
    addFlags();
}

void ControlPoint::setFlag(int index, bool force) {
    if (index == m_flagIndex && !force) return;
    for (IObject* flag : m_flags)
        if (flag) flag->updateFlags(OFDisabled, 0);
    if (index < 0 || index > 2) return;
    if (m_flags[index]) m_flags[index]->updateFlags(0, OFDisabled);
    m_flagIndex = index;
    updateFlagPosition();
}

void ControlPoint::updateFlagPosition() {
    if (!rules::isServer() && m_poleHeight == 3.0f) m_poleHeight = getFullBoundingBox().max.y;
    IObject* shown = m_flagIndex >= 0 && m_flagIndex < 3 ? m_flags[m_flagIndex] : nullptr;
    if (!shown) return;
    const Vec2 hoist = m_template->getHoistMinMax();
    const float c = takeOverCounter < 0.0f ? 0.0f : (takeOverCounter > 1.0f ? 1.0f : takeOverCounter);
    shown->setRelativePosition(Vec3(0.0f, m_poleHeight * (hoist.x + c * (hoist.y - hoist.x)), 0.0f));
}

} // namespace kelo::ruv::world
