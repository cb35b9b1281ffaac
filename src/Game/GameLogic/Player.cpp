#include "Game/GameLogic/Player.h"

#include <cmath>
#include <string>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Core/ISettingsRepostitory.h"
#include "Core/System.h"
#include "Core/WorldPref.h"
#include "Game/Common/PlayerAction.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameLogic/PlayerNetState.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/IGame.h"
#include "Game/Main/SingletonServer.h"
#include "IO/Input/Input.h"
#include "IO/Stream.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

namespace {

constexpr unsigned int CID_FreeCameraTemplate = 38027;
// Player ids reserve the network ids above them for their free cameras.
constexpr int FreeCameraNetIdBase = 257;

bool aiPresent() { return ai::aiInstance && ai::aiInstance->isInitialized(); }

void touch(IPlayer* p) {
    if (SingletonServer::m_iNametagManager) SingletonServer::m_iNametagManager->addTouchItem(p);
}

double exactTime() { return g_system ? g_system->getExactTime() : 0.0; }

bool isFreeCamera(IObject* o) {
    return o && o->getTemplate() && o->getTemplate()->getClassID() == CID_FreeCameraTemplate;
}

// A weakly held object that is gone or cached away reads as absent.
IObject* live(WeakPtr<IObject>& w) {
    IObject* o = w.get();
    if (o && o->hasFlags(OFCached)) {
        w.reset();
        return nullptr;
    }
    return o;
}

} // namespace

void Player::install() { PlayerManager::setPlayerMaker(&Player::make); }

IPlayer* Player::make(int id) { return new Player(id); }

Player::Player(int id) : m_id(id) {
    m_actionBuffer = std::make_unique<ActionBuffer>();
    basePriority = -1.0f;
    if (aiPresent() && eventManager) eventManager->postEvent(EC_AI, 12, static_cast<IPlayer*>(this), 0.0f);
    for (int team = 0; team < 2; ++team)
        for (int kit = 0; kit <= 6; ++kit) m_chosenUnlocks[team][kit] = 0;
    allocateFreeCamera();
}

Player::~Player() {
    if (aiPresent() && eventManager) eventManager->postEvent(EC_AI, 13, static_cast<IPlayer*>(this), 0.0f);
    if (IObject* camera = m_freeCamera.get()) {
        if (game) game->destroyObject(camera);
    }
    detachWeakPtr();
}

IBase* Player::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IPersistant || iid == IID_IPlayer) return static_cast<IPlayer*>(this);
    if (iid == io::IID_IConsoleSaveable) return static_cast<io::IConsoleSaveable*>(this);
    if (iid == io::IID_INetworkable) return static_cast<io::INetworkable*>(this);
    return nullptr;
}

unsigned int Player::getClassID() { return CID_Player; }

void Player::setName(const std::string& name) {
    if (m_renaming) {
        m_name = name;
        return;
    }
    if (playerManager) {
        IPlayer* holder = playerManager->getPlayerFromName(name);
        if (holder) {
            if (holder == this) m_name = name;
            return;
        }
        if (playerManager->getPlayerFromId(m_id) == this) {
            m_renaming = true;
            playerManager->renamePlayer(this, name);
            m_renaming = false;
        }
    }
    m_name = name;
}

void Player::handleFrameUpdate(float dt) {
    m_crossHairFade -= 3.0f * dt;
    if (m_crossHairFade <= 0.0001f) m_crossHairFade = 0.0f;
    if (m_fov < m_endFov) {
        m_fov += m_fovSpeed * dt;
        if (m_fov > m_endFov) m_fov = m_endFov;
    } else if (m_fov > m_endFov) {
        m_fov -= m_fovSpeed * dt;
        if (m_fov < m_endFov) m_fov = m_endFov;
    }
}

void Player::handleInput(io::PlayerInput&, float, unsigned int) {}

IObject* Player::getVehicle() { return live(m_vehicle); }

IObject* Player::getDefaultVehicle() { return live(m_defaultVehicle); }

bool Player::setVehicle(IObject* vehicle, int inputId) {
    IObject* current = getVehicle();
    if (vehicle == current && inputId == m_inputId) return true;
    if (!vehicle && !current) return true;
    if (vehicle && !current && !isFreeCamera(vehicle))
        KZR_LOG << "trying to set " << (vehicle->getTemplate() ? vehicle->getTemplate()->getName() : std::string())
                << " without first having a freeCamera as vehicle";
    if (vehicle && isFreeCamera(current) && game) game->exitVehicle(this, true, true);
    if (vehicle) {
        m_vehicle = vehicle->getWeakPtr();
    } else {
        if (current && current == getDefaultVehicle()) m_defaultVehicle.reset();
        m_vehicle.reset();
        m_camera = nullptr;
    }
    m_inputId = inputId;
    return true;
}

void Player::setIsAIPlayer(bool on) {
    if (on != m_isAI) {
        if (on) {
            m_actionBuffer.reset();
            m_aiInput = std::make_unique<io::PlayerInput>();
        } else {
            m_actionBuffer = std::make_unique<ActionBuffer>();
            m_aiInput.reset();
        }
    }
    m_isAI = on;
}

void Player::setIsAlive(bool alive) {
    if (!alive) m_isManDown = false;
    m_isAlive = alive;
    m_tracePlayerId = -1;
}

void Player::setIsConnected(bool on) {
    m_isConnected = on;
    if (on) m_timeConnected = exactTime();
}

void Player::setViewDistance(float) {
    KZR_LOG << "Cannot change view distance on player. Set globally in KZRRender.";
}

float Player::getViewDistance() const {
    return settings ? static_cast<float>(settings->intGet("GSViewDistance", 500)) : 500.0f;
}

void Player::setFov(float fov, float time) {
    if (!m_camera) return;
    if (fov == m_endFov) return;
    if (time != 0.0f) {
        m_endFov = fov;
        m_fovSpeed = std::fabs(fov - m_fov) / time;
    } else {
        m_fov = m_endFov = fov;
    }
}

void Player::setDefaultVehicle(IObject* soldier) {
    if (soldier) m_defaultVehicle = soldier->getWeakPtr();
    else m_defaultVehicle.reset();
}

void Player::setFreeCameraEnabled(bool on) {
    if (m_overheadCameraEnabled && on) return;
    m_freeCameraEnabled = on;
}

void Player::setOverheadCameraEnabled(bool on) {
    m_overheadCameraEnabled = on;
    if (!on) m_topDownView = false;
}

void Player::setTeam(int team) {
    if (team == m_team) return;
    int data[2] = {m_id, team};
    if (eventManager) eventManager->postEvent(EC_GameLogic, 8, data, 0.0f);
    m_team = team;
    m_spawnGroup = 0;
    touch(this);
}

float Player::getTimeToSpawn() const {
    const double now = static_cast<double>(WorldPref::getTickCount());
    const double t = (static_cast<double>(m_spawnAtTick) - now) / 30.0;
    return t > 0.0 ? static_cast<float>(t) : 0.0f;
}

void Player::setIsManDown(bool down) {
    if (down != m_isManDown) touch(this);
    m_isManDown = down;
    if (down) m_manDownAtTick = WorldPref::getTickCount();
}

void Player::setIsCommander(bool on) {
    if (on) {
        m_commanderReapplyWait = 0.0;
    } else if (m_isCommander) {
        m_lastTimeCommander = exactTime();
        if (gameLogic && gameLogic->isServer() && game)
            if (ISquadManager* squads = game->getSquadManager()) squads->setCommanderToSoldierMode(m_id);
    }
    m_isCommander = on;
}

void Player::reset() {
    m_fireCounter = 0;
    resetStats();
    setVehicle(nullptr, -1);
    setDefaultVehicle(nullptr);
    m_camera = nullptr;
    m_spawnGroup = 0;
    m_inviteMask = 0;
    m_isInsideCP = false;
    m_kitTimeStamp = 0.0;
    m_isCommander = false;
}

void Player::resetStats() {
    m_timeOutsideWorld = 0.0f;
    m_score.reset();
}

void Player::setFiringState(bool on) {
    if (on && !m_firing) ++m_fireCounter;
    m_firing = on;
}

bool Player::getAndResetReloadState() {
    const bool r = m_reload;
    m_reload = false;
    return r;
}

void Player::setHitIndicator(bool on) {
    if (on) m_crossHairFade = 1.0f;
    m_hitIndicator = on;
}

bool Player::getHitIndicator() {
    const bool h = m_hitIndicator;
    m_hitIndicator = false;
    return h;
}

void Player::updateHitFromDirection(const Vec3& d) {
    m_hitFromDirection = (d.x == 0.0f && d.z == 0.0f) ? 0.0f : std::atan2(d.x, d.z);
    m_hitFromDirectionCounter = 2;
}

void Player::doAddTouchItem(IPlayer* player) { touch(player ? player : this); }

int Player::getChosenUnlockLevel(int kit, int team) const {
    if (team != 1 && team != 2) return 0;
    auto it = m_chosenUnlocks[team - 1].find(kit);
    return it == m_chosenUnlocks[team - 1].end() ? 0 : it->second;
}

void Player::setChosenUnlockLevel(int kit, int team, int level) {
    if (team == 1 || team == 2) m_chosenUnlocks[team - 1][kit] = level;
}

int Player::getUnlockLevel(int, int) const {
    // The kit template's unlock key joins with the kit templates; until then no unlock is
    // recorded against a kit.
    return 0;
}

bool Player::isUnlocked(int kit, int team, int level) const { return getUnlockLevel(kit, team) >= level && level <= 0; }

void Player::setUnlocks(UnlockMaps* levels) {
    if (!levels) return;
    m_unlocks[0] = levels[0];
    m_unlocks[1] = levels[1];
}

bool Player::getIsTalking() const { return exactTime() - m_lastTalkTime <= m_stopTalkingThreshold; }

void Player::setIsMuted(bool muted) {
    m_isMuted = muted;
    if (muted) setIsTalking(false);
}

void Player::setIsTalking(bool on) { m_lastTalkTime = on ? exactTime() : 0.0; }

void Player::allocateFreeCamera() {
    if (m_id == -1 || m_freeCamera.get() || !objectTemplateManager) return;
    IObjectTemplate* t = objectTemplateManager->getTemplate("MultiPlayerFreeCamera");
    if (!t) return;
    IObject* camera = t->createObject();
    if (!camera) return;
    m_freeCamera = camera->getWeakPtr();
    (void)FreeCameraNetIdBase;
}

bool Player::getIsThisASpam() const {
    // The server's radio spam limit (server info); without one nothing counts as spam.
    return false;
}

int Player::getKitAndUnlockLevelNetworkValue() const {
    return (m_kit & 0xF) | ((getChosenUnlockLevel(m_kit, m_team) & 0xF) << 4);
}

void Player::update(float) {
    if (!m_isAlive && m_isInsideCP) setIsInsideCP(false);
}

bool Player::makeScript(io::IStream* stream) {
    if (!stream) return false;
    std::string className;
    if (playerManager) className = playerManager->getClassNameFromPlayerClassID(CID_Player);
    // Names hold blanks and a renamed player's name is client text: quoted, without the
    // characters that would end or split the line.
    std::string name;
    for (char c : m_name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != 0x7F) name += c;
    std::string text = "Player.create " + className + " \"" + name + "\"\n";
    if (testFlags(PFIsAi.mask(), 0)) text += "Player.isAi 1\n";
    if (testFlags(PFIsNetwork.mask(), 0)) text += "Player.isNetwork 1\n";
    return stream->write(text.data(), static_cast<unsigned int>(text.size())) == text.size();
}

} // namespace kelo::ruv::world
