#include "Game/GameLogic/GameLogic.h"

#include <algorithm>

#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "Core/WorldPref.h"
#include "Game/Common/NetworkManager.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameLogic/GameLogicDamage.h"
#include "Game/GameLogic/ICommanderTools.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/IGame.h"
#include "Game/Main/SingletonServer.h"
#include "Game/Objects/Game/GameTemplateIds.h"
#include "IO/Console/Console.h"
#include "Game/Objects/Game/IControlPoint.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv {

bool GameLogic::m_eventsRegistered = false;

namespace {

int g_debugMissiles = 0;
int g_debugReplenish = 0;

// The game-logic events, registered once per process in this order (16 is not used).
struct GameLogicEventName {
    unsigned int id;
    const char* name;
};
const GameLogicEventName gameLogicEvents[] = {
    {1, "ECGameLogicGLGameStatus"},
    {2, "ECGameLogicGLControlPointChangedTeam"},
    {3, "ECGameLogicGLKilledBy"},
    {4, "ECGameLogicGLLowOnTickets"},
    {5, "ECGameLogicGLFailedToChangePosition"},
    {6, "ECGameLogicGLReset"},
    {7, "ECGameLogicGLStartApplyForCommander"},
    {8, "ECGameLogicGLChangedTeam"},
    {9, "ECGameLogicGLAssistKill"},
    {13, "ECGameLogicGLTinnitus"},
    {11, "ECGameLogicGLTeamDamage"},
    {10, "ECGameLogicGLReplenish"},
    {12, "ECGameLogicGLConquest"},
    {14, "ECGameLogicGLRevive"},
    {15, "ECGameLogicGLGameEventLocal"},
    {17, "ECGameLogicGLUAV"},
    {18, "ECGameLogicGLScan"},
};

// The controller id of a control point: its template's control point id, else the
// object's own id.
unsigned int controlPointKey(world::IObject* o) {
    if (world::IObjectTemplate* t = o->getTemplate())
        if (auto* cp = static_cast<world::IControlPointTemplate*>(t->queryInterface(world::IID_IControlPointTemplate)))
            return static_cast<unsigned int>(cp->getControlPointId());
    return o->getId();
}

int controlPointGroup(world::IObject* o) {
    if (world::IObjectTemplate* t = o->getTemplate())
        if (auto* cp = static_cast<world::IControlPointTemplate*>(t->queryInterface(world::IID_IControlPointTemplate)))
            return cp->getGroupId();
    return 0;
}

} // namespace

GameLogic::GameLogic() {
    createGameRuleManagers();
    if (eventManager) {
        eventManager->registerEventHandler(EC_Core, this, 10000);
        eventManager->registerEventHandler(EC_Game, this, 0);
        eventManager->registerEventHandler(EC_GameLogic, this, 0);
        if (!m_eventsRegistered) {
            m_eventsRegistered = true;
            for (const GameLogicEventName& e : gameLogicEvents) eventManager->registerEvent(EC_GameLogic, e.id, e.name);
        }
    }
}

GameLogic::~GameLogic() {
    if (eventManager) {
        eventManager->unregisterEventHandler(EC_Game, this);
        eventManager->unregisterEventHandler(EC_Core, this);
        eventManager->unregisterEventHandler(EC_GameLogic, this);
    }
    deleteGameRuleManagers();
    if (gameLogic == this) gameLogic = nullptr;
}

IBase* GameLogic::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IGameLogic ? static_cast<IGameLogic*>(this) : nullptr;
}

bool GameLogic::init() { return true; }

void GameLogic::setTeamName(int team, const std::string& name) {
    m_teamByName[name] = team;
    m_teamNames[team] = name;
}

const std::string& GameLogic::getTeamName(int team) const {
    auto it = m_teamNames.find(team);
    return it == m_teamNames.end() ? emptyString() : it->second;
}

int GameLogic::getTeamFromName(const std::string& name) const {
    auto it = m_teamByName.find(name);
    return it == m_teamByName.end() ? 0 : it->second;
}

void GameLogic::setKit(int team, int kit, const std::string& kitTemplate, const std::string& soldierSkin) {
    // Teams 0 to 2 only: a key of another team could stand for a kit of one of them.
    if (team < 0 || team > 2) {
        KZR_INFO << "GameLogic.setKit: no team " << team;
        return;
    }
    const int key = kitKey(team, kit);
    m_kitTemplates[key] = kitTemplate;
    m_soldierSkins[key] = soldierSkin;
    m_kitTemplateCache.erase(key); // the next look-up finds the new template
}

const world::IObjectTemplate* GameLogic::getKitTemplate(int team, int kit) {
    const int key = kitKey(team, kit);
    if (auto it = m_kitTemplateCache.find(key); it != m_kitTemplateCache.end()) return it->second;
    auto name = m_kitTemplates.find(key);
    if (name == m_kitTemplates.end()) return nullptr;
    const world::IObjectTemplate* t =
        world::objectTemplateManager ? world::objectTemplateManager->getTemplate(name->second) : nullptr;
    m_kitTemplateCache[key] = t;
    return t;
}

std::string GameLogic::getKitTemplateString(int team, int kit) const {
    auto it = m_kitTemplates.find(kitKey(team, kit));
    return it == m_kitTemplates.end() ? std::string() : it->second;
}

std::string GameLogic::getSoldierSkin(int team, int kit) const {
    auto it = m_soldierSkins.find(kitKey(team, kit));
    return it == m_soldierSkins.end() ? std::string() : it->second;
}

float GameLogic::getTimeToNextStateChange() const {
    const unsigned int now = WorldPref::getTickCount();
    return m_nextStateChangeAtTick > now ? static_cast<float>(m_nextStateChangeAtTick - now) / 30.0f : 0.0f;
}

void GameLogic::addPreStoredTemplate(unsigned int templateId, unsigned int count, unsigned int maxCount) {
    unsigned int& stored = m_preStored[templateId];
    stored += count;
    if (maxCount != 0 && stored > maxCount) stored = maxCount;
}

void GameLogic::createPreStoredObjects() {
    if (settings && settings->boolGet("GSUseObjectCache", true) && io::networkManager) {
        m_startPreStoredNetId = io::networkManager->regressNetworkableIds();
        for (const auto& [id, count] : m_preStored) {
            const world::IObjectTemplate* t =
                world::objectTemplateManager ? world::objectTemplateManager->getTemplate(id) : nullptr;
            if (!t || !game) continue;
            for (unsigned int i = 0; i < count; ++i) game->createAndDestroyObject(t);
        }
        if (world::objectManager) world::objectManager->destroyObjects();
        m_endPreStoredNetId = io::networkManager->regressNetworkableIds();
    }
    m_preStored.clear();
}

void GameLogic::setMaximumLevelViewDistance(float distance) {
    float d = distance == distance ? distance : 20.0f;
    d = std::clamp(d, 20.0f, 3000.0f);
    if (settings) settings->intSet("GSViewDistance", static_cast<int>(d));
}

float GameLogic::getMaximumLevelViewDistance() const {
    return settings ? static_cast<float>(settings->intGet("GSViewDistance", 850)) : 850.0f;
}

// The fog lives in the settings ("GSFogStartEndAndBase"); a renderer's post-production
// would take it too, but the server has none.
void GameLogic::setFogStartEndAndBase(const Vec4& fog) {
    m_fog = fog;
    if (settings) settings->Vec4Set("GSFogStartEndAndBase", fog);
}

const Vec4& GameLogic::getFogStartEndAndBase() const {
    static const Vec4 none{};
    return settings ? settings->Vec4Get("GSFogStartEndAndBase", none) : m_fog;
}

void GameLogic::setActiveCombatArea(float a, float b, float c, float d) {
    setUseActiveCombatArea(true);
    m_activeCombatArea[0] = a;
    m_activeCombatArea[1] = b;
    m_activeCombatArea[2] = c;
    m_activeCombatArea[3] = d;
}

void GameLogic::getActiveCombatArea(float* a, float* b, float* c, float* d) const {
    if (a) *a = m_activeCombatArea[0];
    if (b) *b = m_activeCombatArea[1];
    if (c) *c = m_activeCombatArea[2];
    if (d) *d = m_activeCombatArea[3];
}

void GameLogic::addControlPoint(world::IObject* controlPoint, int group) {
    if (!controlPoint) return;
    const unsigned int key = controlPointKey(controlPoint);
    m_controlPoints.emplace(key, controlPoint);
    m_controlPointGroups[group].insert(static_cast<int>(key));
}

void GameLogic::removeControlPoint(world::IObject* controlPoint) {
    if (!controlPoint) return;
    const unsigned int key = controlPointKey(controlPoint);
    auto it = m_controlPoints.find(key);
    if (it == m_controlPoints.end()) return;
    m_controlPoints.erase(it);
    auto g = m_controlPointGroups.find(controlPointGroup(controlPoint));
    if (g != m_controlPointGroups.end()) g->second.erase(static_cast<int>(key));
}

bool GameLogic::getControlPointsInGroup(std::vector<world::IObject*>& out, int group) {
    for (int id : m_controlPointGroups[group]) {
        world::IObject* cp = getControlPoint(static_cast<unsigned int>(id));
        if (!cp) {
            KZR_LOG << "Control point not found even though its in group " << group;
            return false;
        }
        out.push_back(cp);
    }
    return true;
}

void GameLogic::addFlag(world::IObject* o) { if (o) m_flags.emplace(o->getId(), o); }
void GameLogic::removeFlag(world::IObject* o) { if (o) m_flags.erase(o->getId()); }
void GameLogic::addPco(world::IObject* o) { if (o) m_pcos.emplace(o->getId(), o); }
void GameLogic::removePco(world::IObject* o) { if (o) m_pcos.erase(o->getId()); }
void GameLogic::addProjectile(world::IObject* o) { if (o) m_projectiles.emplace(o->getId(), o); }
void GameLogic::removeProjectile(world::IObject* o) { if (o) m_projectiles.erase(o->getId()); }
void GameLogic::addObjectSpawner(world::IObject* o) { if (o) m_objectSpawners.emplace(o->getId(), o); }
void GameLogic::removeObjectSpawner(world::IObject* o) { if (o) m_objectSpawners.erase(o->getId()); }
void GameLogic::addSupplyDepot(world::IObject* o) { if (o) m_supplyDepots.emplace(o->getId(), o); }
void GameLogic::removeSupplyDepot(world::IObject* o) { if (o) m_supplyDepots.erase(o->getId()); }

void GameLogic::addRemoteControlledObject(world::IRemoteControlledObject* o) {
    if (!o || !o->getObject()) return;
    m_remoteControlled.emplace(o->getObject()->getId(), o);
    refreshArtillery(o);
}

void GameLogic::removeRemoteControlledObject(world::IRemoteControlledObject* o) {
    if (!o || !o->getObject()) return;
    m_remoteControlled.erase(o->getObject()->getId());
    refreshArtillery(o);
}

world::IRemoteControlledObject* GameLogic::getRemoteControlledObject(unsigned int id) const {
    auto it = m_remoteControlled.find(id);
    return it == m_remoteControlled.end() ? nullptr : it->second;
}

void GameLogic::setTeamLanguage(int team, const std::string& language) {
    if (team == 1 || team == 2) m_teamLanguages[team - 1] = language;
}

const std::string& GameLogic::getTeamLanguage(int team) const {
    return team == 1 || team == 2 ? m_teamLanguages[team - 1] : emptyString();
}

void GameLogic::setTeamFlag(int team, const std::string& flag) {
    if (static_cast<unsigned int>(team) <= 2u) m_teamFlags[team] = flag;
}

const std::string& GameLogic::getTeamFlag(int team) const {
    return static_cast<unsigned int>(team) <= 2u ? m_teamFlags[team] : emptyString();
}

void GameLogic::resetPlayerFreeCameraPosition(world::IPlayer* player) {
    if (!player) return;
    world::IObject* camera = player->getFreeCamera();
    if (!camera) return;
    camera->setAbsolutePosition(getBeforeSpawnCameraPosition());
}

void GameLogic::setBeforeSpawnCamera(const Vec3& position, const Vec3& direction) {
    m_beforeSpawnCameraPosition = position;
    m_beforeSpawnCameraDirection = direction;
    if (playerManager) resetPlayerFreeCameraPosition(playerManager->getLocalHumanPlayer());
}

void GameLogic::storeVoipServerInfo(bool enabled, unsigned long address, unsigned short relayPort,
                                    unsigned short clientPort, int quality) {
    m_voipEnabled = enabled;
    m_voipAddress = static_cast<unsigned int>(address);
    m_voipRelayPort = relayPort;
    m_voipClientPort = clientPort;
    m_voipQuality = quality;
}

void GameLogic::getVoipServerInfo(bool& enabled, unsigned int& address, unsigned short& relayPort,
                                  unsigned short& clientPort, int& quality) const {
    enabled = m_voipEnabled;
    address = m_voipAddress;
    relayPort = m_voipRelayPort;
    clientPort = m_voipClientPort;
    quality = m_voipQuality;
}

void GameLogic::setDebugMissiles(int v) { g_debugMissiles = v; }
int GameLogic::getDebugMissiles() const { return g_debugMissiles; }
void GameLogic::setDebugReplenish(int v) { g_debugReplenish = v; }
int GameLogic::getDebugReplenish() const { return g_debugReplenish; }

void GameLogic::handleEvent(EventCategory category, unsigned int id, EventNode*, void* data) {
    if (category != EC_Core) return;
    switch (id) {
    case 2:
        if (io::mainConsole) io::mainConsole->runFullAccess("GameLogicInit.con");
        break;
    case 3:
        if (SingletonServer::m_iNametagManager) SingletonServer::m_iNametagManager->init(getTeamName(1), getTeamName(2));
        createPreStoredObjects();
        break;
    case 14:
        m_loadAborted = true;
        break;
    default:
        (void)data;
        break;
    }
}

bool GameLogic::killPlayer(world::IPlayer* player, bool flagA, bool flagB) {
    if (!player) return false;
    player->setIsAlive(false);
    // {player id (int32), flagB (one byte)}, little-endian, 8 bytes.
    const auto id = static_cast<std::uint32_t>(player->getId());
    unsigned char record[8] = {static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8),
                               static_cast<unsigned char>(id >> 16), static_cast<unsigned char>(id >> 24),
                               static_cast<unsigned char>(flagB ? 1 : 0), 0, 0, 0};
    if (isServer() && game)
        game->sendGameEventToAllConnected(new PostRemoteEvent(EC_Network, 10, false, record, 8, 0.0f));
    if (eventManager) eventManager->postEvent(EC_Game, 8, record, 0.0f);
    world::IObject* atDeath = player->getVehicle();
    if (atDeath && atDeath->getTemplate() && atDeath->getTemplate()->getClassID() == world::zqcid::LadderContainer)
        if (world::IPlayerControlObject* ladder = playerControlOf(atDeath)) ladder->exit();
    // Leave every seat down to the free camera; a vehicle that does not let the player
    // out ends the walk rather than looping.
    world::IObject* freeCamera = player->getFreeCamera();
    world::IObject* stop = nullptr;
    for (int guard = 0; guard < 16; ++guard) {
        world::IObject* v = player->getVehicle();
        stop = v;
        if (!v || v == freeCamera || !game) break;
        game->exitVehicle(player, false, flagA);
        if (player->getVehicle() == v) break;
        stop = player->getVehicle();
    }
    player->setDefaultVehicle(nullptr);
    const int status = getGameStatus();
    if (status == GSEndGame || status == GSRestart) return true;
    // The last living attacker other than the player is traced by its camera.
    if (world::IArmorGLComp* armour = armourOf(stop)) {
        world::IPlayer* last = armour->getLastHitPlayer();
        if (last && last->getIsAlive() && last != player) player->setTracePlayerId(last->getId());
    }
    return true;
}

void GameLogic::killAllPlayers() {
    if (!playerManager) return;
    const world::PlayerList players = playerManager->getPlayers();
    for (world::IPlayer* p : players) killPlayer(p, false, true);
}

void GameLogic::resetAllPlayers() {
    if (!playerManager) return;
    for (world::IPlayer* p : playerManager->getPlayers()) p->reset();
}

void GameLogic::resetAllObjects() {
    resetGameRuleObjects();
    if (world::objectManager) world::objectManager->destroyObjects();
}

void GameLogic::destroyAllControlPoints() {
    const GameObjectMap copy = m_controlPoints;
    for (auto& [id, cp] : copy)
        if (game) game->destroyObject(cp);
}

} // namespace kelo::ruv
