#include "Game/Objects/Controllable/PlayerControlObject.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Core/Debug.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameLogic/SpawnSystem/ISpawnPoint.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Controllable/Kit.h"
#include "Game/Objects/Controllable/PlayerControlObjectTemplate.h"
#include "Game/Objects/Controllable/PlayerControlObjectUtilities.h"
#include "Game/Objects/Game/GameRuleIds.h"
#include "Game/Objects/Game/ObjectSpawnerTemplate.h"
#include "IO/Input/Input.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/IResponsePhysics.h"
#include "Scene/Object/IArmorGLCompTemplate.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/IWeaponObject.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

// The class id of a seat's state class.
constexpr unsigned int pcoNetworkableClass = 39007;

namespace {

IPlayerControlObject* pcoViewOf(IObject* o) {
    return o ? static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject)) : nullptr;
}
IWeaponObject* pcoWeaponOf(IObject* o) {
    return o ? static_cast<IWeaponObject*>(o->queryInterface(IID_IWeaponObject)) : nullptr;
}
IObject* pcoRootOf(IObject* o) {
    while (o && o->getParent()) o = o->getParent();
    return o;
}
bool pcoOnServer() { return !gameLogicState || gameLogicState->isServer(); }

int pcoWeaponGroup(int fireInput) {
    switch (fireInput) {
    case io::PIFire: return 0;
    case io::PIAltFire: return 1;
    case io::PIFlareFire: return 2;
    default: return -1;
    }
}

} // namespace

PlayerControlObject::PlayerControlObject(const PlayerControlObjectTemplate* tmpl)
    : Bundle(tmpl), m_template(tmpl), m_pcoId(tmpl->getPcoId()), m_exitPosition(tmpl->altSoldierExitPosition) {}

PlayerControlObject::~PlayerControlObject() = default;

IBase* PlayerControlObject::queryInterface(unsigned int iid) {
    if (iid == IID_IPlayerControlObject) return static_cast<IPlayerControlObject*>(this);
    return Bundle::queryInterface(iid);
}

// Life ----------------------------------------------------------------------------------------------

void PlayerControlObject::collectTree() {
    // This object's own cameras: those in its subtree that belong to no other controllable
    // object below it.
    std::function<void(IObject*)> walk = [&](IObject* o) {
        for (; o; o = o->getNextSibling()) {
            if (pcoViewOf(o)) continue;
            if (o->getTemplate() && o->getTemplate()->getClassID() == CID_CameraTemplate) m_cameras.push_back(o);
            walk(o->getChild());
        }
    };
    walk(getChild());
    m_activeCamera = m_cameras.empty() ? nullptr : m_cameras.front();
    if (!getParent()) {
        // The root: seats without a pco id take the lowest free ids, then every controllable
        // object of the vehicle is listed by id.
        postInitPcoId(this);
        m_pcos.clear();
        findPlayerControlObjects(this, m_pcos);
        m_spawnPoints.clear();
        findSpawnPoints(this, m_spawnPoints);
        createSpawnGroup();
    }
    collectWeapons(this);
    std::vector<IObject*> inputs;
    findPlayerInputObjects(this, inputs, true);
    for (IObject* o : inputs) addPlayerInputObject(o);
}

void PlayerControlObject::init() {
    aiObjectCreate();
    Bundle::init();
    collectTree();
    const std::string& parentName = m_template->getSeatParent();
    if (!parentName.empty() && objectTemplateManager) {
        if (IObjectTemplate* t = objectTemplateManager->getTemplate(parentName)) {
            std::function<IObject*(IObject*)> findById = [&](IObject* o) -> IObject* {
                for (; o; o = o->getNextSibling()) {
                    if (o->getTemplate() && o->getTemplate()->getId() == t->getId()) return o;
                    if (IObject* f = findById(o->getChild())) return f;
                }
                return nullptr;
            };
            m_seatParent = findById(pcoRootOf(this));
        }
    }
    if (!getParent() && gameLogic) gameLogic->addPco(this);
}

void PlayerControlObject::reset() {
    if (!getParent() && gameLogic) gameLogic->removePco(this);
    disableWeapons();
    if (getParent() && m_pcoId == 0) {
        for (IObject* o = getParent(); o; o = o->getParent())
            if (IPlayerControlObject* p = pcoViewOf(o)) {
                p->exit();
                break;
            }
    }
    m_ammoStatus = 15;
    m_team = m_defaultTeam = 0;
    m_hasBeenEntered = false;
    m_ducking = false;
    m_occupied = false;
    m_occupyingObject = WeakPtr<IObject>();
    m_timeToLiveUnused = m_timeToLiveUnusedConfigured = -1.0f;
    m_handleUpdateCountdown = -1.0f;
    m_timeSpawned = -1.0f;
    m_objectSpawnerId = -1;
    m_objectSpawnerHolding = false;
    m_giveUnmannedInput = false;
    m_nextUnmannedInputTick = 0;
    m_firstGhostPending = true;
}

void PlayerControlObject::onFirstGhost() {
    if (!m_firstGhostPending) return;
    m_firstGhostPending = false;
    if (!objectManager) return;
    objectManager->postMessage(this, TMSnapWheels, 1.0f / 3.0f);
    objectManager->postMessage(this, TMSnapWheels, 5.0f);
}

void PlayerControlObject::destroy(bool removeFromParent) {
    // A player still inside leaves first (not into a soldier that goes with the vehicle).
    if (m_occupyingPlayer.get()) internalExit(true);
    reset();
    removeSpawnGroup();
    SimpleObject::destroy(removeFromParent);
}

void PlayerControlObject::disableCachedObject() {
    if (m_occupyingPlayer.get()) internalExit(true);
    reset();
    removeSpawnGroup();
    SimpleObject::disableCachedObject();
}

void PlayerControlObject::enableCachedObject() {
    createSpawnGroup();
    aiObjectCreate();
    Bundle::enableCachedObject();
    if (!getParent() && gameLogic) gameLogic->addPco(this);
    m_sprint.setStamina(1.0f);
}

void PlayerControlObject::initNetworkableComp() {
    if (!getParent()) {
        SimpleObject::initNetworkableComp();
        return;
    }
    bindNetworkable(pcoNetworkableClass);
}

float PlayerControlObject::getBoundingRadiusModifier() { return m_template->boundingRadiusModifierWhenOccupied; }

void PlayerControlObject::handleMessage(TemplateMessage message, IPlayer* player, bool flag) {
    IObject* occupant = m_occupyingObject.get();
    const bool delegated = occupant && m_cameras.empty();
    if (delegated) occupant->handleMessage(message, player, flag);
    if (message == TMRawFire) {
        if (m_ducking && m_template->disableInputWhileDucking) return;
        for (IObject* w : m_activeWeapons)
            if (w) w->handleMessage(message, player, flag);
        return;
    }
    if (message == TMTimeToLive) {
        updateTimeToLiveUnused();
        return;
    }
    if (message == TMSprintContinue || message == TMSprint) {
        if (!flag) m_sprint.handleTMSprint(message == TMSprintContinue);
        return;
    }
    if (message == TMSnapWheels) snapWheel(this);
    if (message == TMWreck) {
        // The seat is cleared. Its occupant goes with the wreck: the player is taken out
        // first, so that it is not put back into a body that is being destroyed.
        disableWeapons();
        if (pcoOnServer() && occupant) {
            internalExit(true);
            if (occupant->getParent()) occupant->getParent()->removeChild(occupant);
            m_occupyingObject = WeakPtr<IObject>();
            destroyObjectInGame(occupant);
        }
    }
    // Other players' messages reach the bundle only for message 24.
    if (player && player->getInputId() != m_pcoId && message != TMWreck) return;
    if (!delegated) Bundle::handleMessage(message, player, flag);
}

bool PlayerControlObject::handleCollision(IObject* other, Vec3 a, Vec3 b, Vec3 c, int materialA, int materialB,
                                          CollisionFaceInfo* infoA, CollisionFaceInfo* infoB) {
    if (materialB == 666) {
        if (pcoOnServer() && gameLogicState)
            gameLogicState->giveDamage(this, 1.0e10f, nullptr, nullptr, Vec3(), Vec3(0, 1, 0), -1);
        return true;
    }
    return Bundle::handleCollision(other, a, b, c, materialA, materialB, infoA, infoB);
}

// Input and update ----------------------------------------------------------------------------------

void PlayerControlObject::handlePlayerInput(IPlayer* player, io::PlayerInput& input, float dt, unsigned int flags) {
    if (IObject* occupant = m_occupyingObject.get()) occupant->handlePlayerInput(player, input, dt, 0);
    if (!(flags & 4))
        for (IObject* w : m_weapons)
            if (IWeaponObject* weapon = pcoWeaponOf(w)) weapon->updateDeviation(input, false);
    io::PlayerInput copy = input;
    if (m_occupied) regulateInput(copy, dt);
    if (m_template->getSeatAnimationSystemTemplate() && m_template->allowDucking)
        setIsDucking(copy.getInputIsMapped(io::PICrouch) && copy.getInput(io::PICrouch) > 0.5f);
    for (IObject* o : m_playerInputObjects) o->handlePlayerInput(player, copy, dt, flags);
}

void PlayerControlObject::regulateInput(io::PlayerInput& input, float dt) {
    const io::PlayerInputMap maps[4] = {m_template->regulatePitchInput, m_template->regulateYawInput,
                                        m_template->regulateRollInput, m_template->regulateVerticalPosInput};
    const Vec2 gains[4] = {m_template->regulatePitch, m_template->regulateYaw, m_template->regulateRoll,
                           m_template->regulateVerticalPos};
    IObject* root = pcoRootOf(this);
    IPhysicsNode* node = root ? root->physicsNode : nullptr;
    const bool any = maps[0] != io::PINone || maps[1] != io::PINone || maps[2] != io::PINone || maps[3] != io::PINone;
    if (node && any && dt > 0.0f && std::isfinite(dt)) {
        const Vec3 w = node->getRotationalSpeed();
        const float vy = node->getPositionalSpeed().y, ay = node->getPositionalAcceleration().y;
        const float gm = node->getGravityModifier();
        const Mat4& M = root->getAbsoluteTransformation();
        auto clamp1 = [](float v) { return std::isfinite(v) ? (v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v)) : 0.0f; };
        for (int k = 0; k < 4; ++k) {
            const io::PlayerInputMap map = maps[k];
            if (map == io::PINone) continue;
            const float cur = static_cast<int>(map) < 64 ? input.getInput(map) : 0.0f;
            float out = 0.0f;
            if (k < 3) {
                const float rate = w.x * M.m[k][0] + w.y * M.m[k][1] + w.z * M.m[k][2];
                out = clamp1((rate / dt * gains[k].y + rate) * gains[k].x);
            } else {
                const float u = M.m[1][1];
                const float cMax = std::cos(m_template->maxVertRegAngle * 6.2831855f / 360.0f);
                const float cNo = std::cos(m_template->noVertRegAngle * 6.2831855f / 360.0f);
                if (u > cNo) {
                    const float g = basicPhysicsSystem ? basicPhysicsSystem->getGravity() : 0.0f;
                    out = clamp1(((ay - gm * g) * gains[k].y + vy) * gains[k].x);
                    if (u < cMax && cMax != cNo) out *= (u - cNo) / (cMax - cNo);
                }
            }
            float value = cur;
            if ((out < cur && cur <= 0.0f) || (out > cur && cur >= 0.0f)) value = out;
            if (static_cast<int>(map) > 63) input.setInput(map, value); // reports the bad input number
            else if (input.getInputIsMapped(map)) input.setInput(map, value);
        }
    }
    if (m_ducking && m_template->disableInputWhileDucking)
        for (int i = 0; i < 64; ++i)
            if (input.getInputIsMapped(io::PlayerInputMap(i))) input.setInput(io::PlayerInputMap(i), 0.0f);
}

bool PlayerControlObject::checkSpecialToggle(const io::PlayerInput& input) {
    const io::PlayerInputMap map = m_template->specialToggleWeaponInput;
    if (map == io::PINone || static_cast<int>(map) > 63) return false;
    const bool pressed = input.getInputIsMapped(map) && input.getInput(map) > 0.5f;
    if (pressed && m_specialToggle) return false;
    m_specialToggle = pressed;
    return pressed;
}

int PlayerControlObject::calcAmmoStatus() {
    float status = 1.0f;
    bool first = true;
    for (IObject* o : m_weapons) {
        IWeaponObject* w = pcoWeaponOf(o);
        if (!w || w->reloadAmmoPercent(100.0f, true) == 100.0f || w->getMagSize() == -1) continue;
        const int mags = w->getCurrentNrOfMags(), maxMags = w->getMaxNrOfMags();
        if (mags == -1 || maxMags == -1 || maxMags == 0) continue;
        const float r = static_cast<float>(mags) / static_cast<float>(maxMags);
        status = first ? r : (r + status) / 2.0f;
        first = false;
    }
    float s = status * 15.0f;
    s = s < 0.0f ? 0.0f : (s > 15.0f ? 15.0f : s);
    return static_cast<int>(std::lround(s));
}

void PlayerControlObject::enableHandleUpdate(bool on) {
    if (on) {
        m_handleUpdateCountdown = -1.0f;
        updateFlags(OFHasUpdate, 0);
    } else if (!(flags & 0x400000)) {
        m_handleUpdateCountdown = 3.0f;
    }
}

void PlayerControlObject::handleUpdate(float dt, unsigned int frame) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (m_giveUnmannedInput && pcoOnServer() && !m_occupied) {
        IObject* root = pcoRootOf(this);
        if (root && root->physicsNode && !root->physicsNode->getIsSleeping()) {
            getUnmannedInput(m_unmannedInput);
            handlePlayerInput(nullptr, m_unmannedInput, dt, 0);
        }
    }
    if (!(frame & 4)) {
        if (m_handleUpdateCountdown > 0.0f) {
            if (!physicsNode) {
                m_handleUpdateCountdown -= dt;
                if (m_handleUpdateCountdown <= 0.0f) {
                    m_handleUpdateCountdown = -1.0f;
                    updateFlags(0, OFHasUpdate);
                }
            } else if (physicsNode->getIsSleeping()) {
                m_handleUpdateCountdown = -1.0f;
                updateFlags(0, OFHasUpdate);
                return;
            }
        }
        if (getSprintFactor() > 0.0f) {
            const TemplateMessage m = m_sprint.handleUpdate(false, dt);
            if (m == TMSprint || m == TMSprintStopped) Bundle::handleMessage(m, nullptr, false);
        }
    }
    if (pcoOnServer()) m_ammoStatus = calcAmmoStatus();
    if (isChildSoldierActive())
        if (IObject* occupant = m_occupyingObject.get()) occupant->handleUpdate(dt, frame);
    SimpleObject::handleUpdate(dt, frame);
}

void PlayerControlObject::setTimeToLiveUnused(float seconds) {
    if (m_timeToLiveUnusedConfigured == -1.0f && !getParent() && pcoOnServer() && objectManager)
        objectManager->postMessage(this, TMTimeToLive, 0.5f);
    m_timeToLiveUnused = m_timeToLiveUnusedConfigured = seconds;
}

void PlayerControlObject::updateTimeToLiveUnused() {
    if (!objectManager) return;
    auto* root = dynamic_cast<PlayerControlObject*>(pcoRootOf(this));
    if ((root ? root : this)->vehicleIsUsed() || m_occupied) {
        objectManager->postMessage(this, TMTimeToLive, 5.0f);
        return;
    }
    // A vehicle near the spawner that made it does not age.
    const IObjectSpawnerTemplate* spawnerTemplate = nullptr;
    if (IObject* spawner = gameLogic && m_objectSpawnerId >= 0
                               ? gameLogic->getObjectSpawner(static_cast<unsigned int>(m_objectSpawnerId))
                               : nullptr) {
        IObjectTemplate* t = spawner->getTemplate();
        if (t && t->getClassID() == CID_ObjectSpawnerTemplate)
            spawnerTemplate = static_cast<IObjectSpawnerTemplate*>(t->queryInterface(IID_IObjectSpawnerTemplate));
        if (spawnerTemplate &&
            spawnerTemplate->getDistance() > (spawner->getAbsolutePosition() - getAbsolutePosition()).length()) {
            objectManager->postMessage(this, TMTimeToLive, 5.0f);
            m_timeToLiveUnused = m_timeToLiveUnusedConfigured;
            return;
        }
    }
    // A soldier standing within three explosion radii pauses the countdown.
    if (soldierNearWreckRadius()) {
        objectManager->postMessage(this, TMTimeToLive, 5.0f);
        return;
    }
    objectManager->postMessage(this, TMTimeToLive, 0.5f);
    m_timeToLiveUnused -= 0.5f;
    if (m_timeToLiveUnused > 0.0f) return;
    const float damage = spawnerTemplate ? spawnerTemplate->getDamageWhenLost() / 2.0f : 0.5f;
    if (pcoOnServer() && gameLogicState)
        gameLogicState->giveDamage(this, damage, nullptr, nullptr, Vec3(), Vec3(0, 1, 0), -1);
}

bool PlayerControlObject::soldierNearWreckRadius() {
    IObjectTemplate* t = getTemplate();
    auto* armour = t ? dynamic_cast<IArmorGLCompTemplate*>(t->getComponentFromClassID(CID_ArmorGLCompTemplate)) : nullptr;
    const float r = armour ? armour->getExplosionRadius() : 0.0f;
    if (!playerManager || !(r > 0.0f)) return false;
    const float reach = 3.0f * r;
    const Vec3 here = getAbsolutePosition();
    for (IPlayer* p : playerManager->getPlayers()) {
        if (!p || !p->getIsAlive()) continue;
        IObject* body = p->getVehicle();
        if (!body || !body->getTemplate() || body->getTemplate()->getClassID() != CID_SoldierTemplate) continue;
        if ((body->getAbsolutePosition() - here).length() <= reach) return true;
    }
    return false;
}

// Entering and leaving -----------------------------------------------------------------------------

void PlayerControlObject::setPcoId(int id) {
    if (m_pcoId == -1) m_pcoId = id;
}

bool PlayerControlObject::enter(IPlayer* player) {
    if (!player) return false;
    m_hasBeenEntered = true;
    if (m_occupied) {
        IPlayer* sitting = m_occupyingPlayer.get();
        if (sitting && !sitting->getIsAIPlayer()) return false;
        // A bot's seat is taken over: the bot gets out first.
        if (sitting) internalExit(false);
    }
    m_sprint.setConstants(m_template->sprintDissipationTime, m_template->sprintRecoverTime, m_template->sprintLimit);
    m_sprint.reset();
    enableHandleUpdate(true);
    m_ducking = false;
    m_occupyingPlayer = player->getWeakPtr();
    m_occupied = true;
    IObject* occupant = player->getVehicle();
    m_occupyingObject = occupant ? occupant->getWeakPtr() : WeakPtr<IObject>();
    m_giveUnmannedInput = false;
    for (int g = 0; g < 3; ++g)
        if (!m_weaponsByGroup[static_cast<std::size_t>(g)].empty())
            setActiveWeapon(m_weaponsByGroup[static_cast<std::size_t>(g)].front(), g);
    if (occupant && occupant != this) {
        if (IObject* p = occupant->getParent()) p->removeChild(occupant);
        if (m_seatParent) {
            m_seatParent->addChild(occupant);
            occupant->setRelativeTransformation(m_template->getSeatTransformation());
        } else {
            addChild(occupant);
            occupant->updateFlags(OFDisabled, 0);
        }
    }
    // A crew member shows the seat's kit geometry.
    if (m_template->crewKitIndex != -1 && occupant && occupant != this)
        if (auto* soldier = static_cast<ISoldier*>(occupant->queryInterface(IID_ISoldier)))
            if (auto* kit = dynamic_cast<Kit*>(soldier->getKit())) kit->setGeomIndex(m_template->crewKitIndex);
    if (!player->setVehicle(this, m_pcoId)) {
        KZR_LOG << "setVehicle fails, should never happen";
        return false;
    }
    setPlayerOnWeapons(player);
    if (occupant && occupant != this) disablePhysicsOnSoldier(occupant);
    enableSpawnPoints(false);
    if (player->getIsSquadLeader()) {
        auto* root = dynamic_cast<PlayerControlObject*>(pcoRootOf(this));
        if (root && !root->getPcos().empty()) overrideEnterOnSpawn(player, true);
    }
    updateTeam();
    m_timeToLiveUnused = m_timeToLiveUnusedConfigured;
    return true;
}

void PlayerControlObject::exit() { internalExit(false); }
void PlayerControlObject::exitPlayer() { internalExit(true); }

void PlayerControlObject::internalExit(bool playerOnly) {
    IPlayer* player = m_occupyingPlayer.get();
    if (!player) return;
    const Vec3 r = m_template->getSoldierExitRotation();
    handleMessage(TemplateMessage(5), player, false);
    handleMessage(TemplateMessage(3), player, false);
    enableHandleUpdate(false);
    IObject* occupant = m_occupyingObject.get();
    if (playerOnly) {
        if (IPlayerControlObject* p = pcoViewOf(occupant)) p->exitPlayer();
        if (occupant && m_seatParent && !occupant->hasFlags(OFDisabled)) {
            if (IObject* parent = occupant->getParent()) parent->removeChild(occupant);
            m_occupyingObject = WeakPtr<IObject>();
            reenablePhysicsOnSoldier(occupant);
        }
    } else if (occupant) {
        if (IObject* parent = occupant->getParent()) parent->removeChild(occupant);
        occupant->updateFlags(0, OFDisabled);
        Mat4 heading = Mat4::getIdentity();
        setRotationZXY(heading, 0.0f, 0.0f, -r.x);
        Mat4 m;
        m.mult(heading, pcoRootOf(this)->getAbsoluteTransformation());
        Vec3 at;
        if (m_exitPositionPrecomputed) at = m_exitPosition;
        else getExitPosition(at);
        m_exitPositionPrecomputed = false;
        m.setTranslation(at);
        occupant->setAbsoluteTransformation(m);
        if (occupant->getTemplate() && occupant->getTemplate()->getClassID() == CID_SoldierTemplate)
            reenablePhysicsOnSoldier(occupant);
        m_occupied = false;
        m_occupyingPlayer = WeakPtr<IPlayer>();
        if (IPlayerControlObject* p = pcoViewOf(occupant)) p->enter(player);
        else player->setVehicle(occupant, 0);
        m_occupyingObject = WeakPtr<IObject>();
        overrideEnterOnSpawn(player, false);
    }
    for (IObject* w : m_weapons)
        if (IWeaponObject* weapon = pcoWeaponOf(w)) weapon->setPlayer(nullptr);
    m_activeCameraIndex = 0;
    m_activeCamera = m_cameras.empty() ? nullptr : m_cameras.front();
    disableWeapons();
    m_occupied = false;
    m_occupyingPlayer = WeakPtr<IPlayer>();
    enableSpawnPoints(true);
    if (playerOnly) {
        if (occupant) occupant->setUpdateFrequencyType(UFT_Normal);
    } else if (m_template->destroyOnExit && pcoOnServer() && gameLogicState) {
        gameLogicState->giveDamage(this, 1.0e10f, nullptr, nullptr, Vec3(), Vec3(0, 1, 0), -1);
    }
    updateTeam();
}

void PlayerControlObject::removeChildVehicle(IObject* child) {
    if (child && child == m_occupyingObject.get()) m_occupyingObject = WeakPtr<IObject>();
}

bool PlayerControlObject::isChildSoldierActive() {
    IObject* o = m_occupyingObject.get();
    return m_cameras.empty() && m_occupyingPlayer.get() && o && o->getTemplate() &&
           o->getTemplate()->getClassID() == CID_SoldierTemplate;
}

// Cameras -------------------------------------------------------------------------------------------

void PlayerControlObject::nextCamera() {
    IPlayerControlObject* delegate = m_cameras.empty() ? pcoViewOf(m_occupyingObject.get()) : nullptr;
    if (delegate) {
        delegate->nextCamera();
        return;
    }
    const int next = m_activeCameraIndex + 1 < static_cast<int>(m_cameras.size()) ? m_activeCameraIndex + 1 : 0;
    setActiveCamera(next);
}

IObject* PlayerControlObject::getActiveCamera() {
    IPlayerControlObject* delegate = m_cameras.empty() ? pcoViewOf(m_occupyingObject.get()) : nullptr;
    if (delegate)
        if (IObject* c = delegate->getActiveCamera()) return c;
    return m_activeCamera;
}

void PlayerControlObject::setActiveCamera(int id) {
    IPlayerControlObject* delegate = m_cameras.empty() ? pcoViewOf(m_occupyingObject.get()) : nullptr;
    if (delegate) {
        delegate->setActiveCamera(id);
        return;
    }
    if (m_cameras.empty()) {
        KZR_LOG << "RQX: No camera!";
        return;
    }
    m_activeCamera = id >= 0 && id < static_cast<int>(m_cameras.size()) ? m_cameras[static_cast<std::size_t>(id)]
                                                                          : m_cameras.front();
    m_activeCameraIndex = id;
}

// Weapons -------------------------------------------------------------------------------------------

void PlayerControlObject::addWeapon(IObject* object) {
    m_weapons.push_back(object);
    IWeaponObject* weapon = pcoWeaponOf(object);
    if (!weapon) return;
    const int group = pcoWeaponGroup(weapon->getFireInput());
    if (group >= 0) m_weaponsByGroup[static_cast<std::size_t>(group)].push_back(object);
}

IObject* PlayerControlObject::getActiveWeapon(int group) {
    if (isChildSoldierActive()) return pcoViewOf(m_occupyingObject.get())->getActiveWeapon(group);
    return group >= 0 && group < 3 ? m_activeWeapons[static_cast<std::size_t>(group)] : nullptr;
}

const std::vector<IObject*>& PlayerControlObject::getWeapons(int group) {
    static const std::vector<IObject*> none;
    if (isChildSoldierActive()) return pcoViewOf(m_occupyingObject.get())->getWeapons(group);
    return group >= 0 && group < 3 ? m_weaponsByGroup[static_cast<std::size_t>(group)] : none;
}

void PlayerControlObject::setActiveWeapon(IObject* object, int group) {
    if (isChildSoldierActive()) {
        pcoViewOf(m_occupyingObject.get())->setActiveWeapon(object, group);
        return;
    }
    if (group < 0 || group > 2 || !object) return;
    IObject*& active = m_activeWeapons[static_cast<std::size_t>(group)];
    if (active == object) return;
    const auto& list = m_weaponsByGroup[static_cast<std::size_t>(group)];
    if (std::find(list.begin(), list.end(), object) == list.end()) return;
    if (IWeaponObject* w = pcoWeaponOf(active)) w->disableWeapon();
    active = object;
    if (IWeaponObject* w = pcoWeaponOf(active)) w->enableWeapon();
}

void PlayerControlObject::disableWeapons() {
    for (IObject* o : m_weapons)
        if (IWeaponObject* w = pcoWeaponOf(o)) {
            w->setPlayer(nullptr);
            w->disableWeapon();
        }
    m_activeWeapons.fill(nullptr);
}

void PlayerControlObject::setPlayerOnWeapons(IPlayer* player) {
    for (IObject* o : m_weapons)
        if (IWeaponObject* w = pcoWeaponOf(o)) w->setPlayer(player);
}

// Team ----------------------------------------------------------------------------------------------

void PlayerControlObject::setTeam(int team) {
    if (team != m_team) {
        m_team = team;
        std::function<void(IObject*)> walk = [&](IObject* o) {
            for (; o; o = o->getNextSibling()) {
                if (o->getTemplate() && o->getTemplate()->getClassID() == 40002)
                    if (IPlayerControlObject* p = pcoViewOf(o)) p->setTeam(team);
                walk(o->getChild());
            }
        };
        walk(getChild());
    }
    if (ISpawnGroup* group = spawnManager && m_spawnGroupId != -1 ? spawnManager->getSpawnGroup(m_spawnGroupId) : nullptr)
        group->setTeam(team);
}

void PlayerControlObject::setDefaultTeam(int team) {
    m_defaultTeam = team;
    setTeam(team);
}

void PlayerControlObject::updateTeam() {
    if (!pcoOnServer()) return;
    IObject* root = pcoRootOf(this);
    auto* rootPco = dynamic_cast<PlayerControlObject*>(root);
    if (!rootPco || !root->getTemplate() || !root->getTemplate()->queryImplementation(CID_PlayerControlObjectTemplate))
        return;
    int team = m_defaultTeam;
    int occupants = 0;
    for (const auto& [id, pco] : rootPco->getPcos()) {
        IPlayer* p = pco->getOccupingPlayer();
        if (!p) continue;
        if (team > 0 && occupants > 0 && p->getTeam() != team)
            KZR_LOG << "Vehicle " << root->getTemplate()->getName() << " holds players of two teams";
        team = p->getTeam();
        ++occupants;
    }
    if (rootPco->getPcoTemplate()->dontClearTeamOnExit && occupants == 0) return;
    for (const auto& [id, pco] : rootPco->getPcos()) pco->setTeam(team);
}

bool PlayerControlObject::vehicleIsUsed() const {
    for (const auto& [id, pco] : m_pcos)
        if (pco->isOccupied()) return true;
    return false;
}

// Spawn points -----------------------------------------------------------------------------------

void PlayerControlObject::createSpawnGroup() {
    if (getParent() || m_spawnPoints.empty() || !spawnManager || m_spawnGroupId != -1) return;
    m_spawnGroupId = spawnManager->createDynamicSpawnGroup();
    if (m_spawnGroupId == -1) return;
    if (ISpawnGroup* group = spawnManager->getSpawnGroup(m_spawnGroupId)) group->setActive(true);
    for (IObject* o : m_spawnPoints)
        if (auto* point = static_cast<ISpawnPoint*>(o->queryInterface(IID_ISpawnPoint)))
            spawnManager->addSpawnPoint(point, m_spawnGroupId);
    setTeam(m_team);
}

void PlayerControlObject::removeSpawnGroup() {
    if (m_spawnGroupId == -1) return;
    if (spawnManager) spawnManager->removeGroup(m_spawnGroupId);
    m_spawnGroupId = -1;
}

void PlayerControlObject::enableSpawnPoints(bool on) {
    if (!m_template->disableSpawnPointsOnEnter) return;
    for (IObject* o : m_spawnPoints)
        if (auto* point = static_cast<ISpawnPoint*>(o->queryInterface(IID_ISpawnPoint))) point->setActive(on);
}

void PlayerControlObject::overrideEnterOnSpawn(IPlayer* player, bool on) {
    IObject* soldier = player ? player->getDefaultVehicle() : nullptr;
    if (!soldier) return;
    std::vector<IObject*> points;
    findSpawnPoints(soldier, points);
    for (IObject* o : points)
        if (auto* point = static_cast<ISpawnPoint*>(o->queryInterface(IID_ISpawnPoint)))
            point->setOverrideEnterOnSpawn(on);
}

// Values --------------------------------------------------------------------------------------------

void PlayerControlObject::addPlayerInputObject(IObject* o) {
    if (std::find(m_playerInputObjects.begin(), m_playerInputObjects.end(), o) == m_playerInputObjects.end())
        m_playerInputObjects.push_back(o);
}

void PlayerControlObject::removePlayerInputObject(IObject* o) {
    auto it = std::find(m_playerInputObjects.begin(), m_playerInputObjects.end(), o);
    if (it != m_playerInputObjects.end()) m_playerInputObjects.erase(it);
}

Vec3 PlayerControlObject::getNameTagOffset() { return m_template->getNameTagOffset(); }
Vec3 PlayerControlObject::getRidingWithOffset() { return m_template->getRidingWithOffset(); }
float PlayerControlObject::getRidingWithDistMod() { return m_template->getRidingWithDistMod(); }
int PlayerControlObject::getVehicleCameraShake() { return m_template->getVehicleCameraShake(); }
float PlayerControlObject::getVehicleFov() { return m_template->getVehicleFov(); }
float PlayerControlObject::getShakeFactor() const { return m_template->shakeFactor; }
float PlayerControlObject::getSprintFactor() const { return m_template->sprintFactor; }

void PlayerControlObject::addVehicleMod(int mod) {
    if (mod >= 1 && mod <= 8) ++m_vehicleMods[static_cast<std::size_t>(mod - 1)];
}
void PlayerControlObject::removeVehicleMod(int mod) {
    if (mod >= 1 && mod <= 8) --m_vehicleMods[static_cast<std::size_t>(mod - 1)];
}
int PlayerControlObject::getVehicleMod(int mod) {
    return mod >= 1 && mod <= 8 ? m_vehicleMods[static_cast<std::size_t>(mod - 1)] : 0;
}

} // namespace kelo::ruv::world
