#include "Game/Objects/Controllable/Soldier.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Core/Debug.h"
#include "Core/WorldPref.h"
#include "Game/GameLogic/SpawnSystem/ISpawnPoint.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Controllable/ControllableRules.h"
#include "Game/Objects/Controllable/Kit.h"
#include "Game/Objects/Controllable/KitTemplate.h"
#include "Game/Objects/Controllable/PlayerControlObjectTemplate.h"
#include "Game/Objects/Controllable/PlayerControlObjectUtilities.h"
#include "Game/Objects/Controllable/SoldierTemplate.h"
#include "Game/Objects/Controllable/SoldierTunables.h"
#include "Physics/IResponsePhysics.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

// The class id of the state class that replicates it.
constexpr unsigned int soldierNetworkableClass = 39003;

namespace {

IPlayerControlObject* soldierPcoOf(IObject* o) {
    return o ? static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject)) : nullptr;
}

// The first controllable object from the object up through its parents.
IPlayerControlObject* soldierFirstPcoUp(IObject* o) {
    for (; o; o = o->getParent())
        if (IPlayerControlObject* p = soldierPcoOf(o)) return p;
    return nullptr;
}

} // namespace

bool soldierOnServer() { return !gameLogicState || gameLogicState->isServer(); }

Soldier::Soldier(const SoldierTemplate* tmpl) : Bundle(tmpl), m_template(tmpl) {
    updateFlags(0x3800, 0);
    m_inventory.assign(static_cast<std::size_t>(tmpl->getInventorySizeValue()), nullptr);
    resetInstance();
    m_sprint.setStamina(1.0f);
}

Soldier::~Soldier() = default;

IBase* Soldier::queryInterface(unsigned int iid) {
    switch (iid) {
    case IID_IPlayerControlObject: return static_cast<IPlayerControlObject*>(this);
    case IID_IItemContainerObject: return static_cast<IItemContainerObject*>(this);
    case IID_ISoldier: return static_cast<ISoldier*>(this);
    case IID_ISoldierNetState: return static_cast<ISoldierNetState*>(this);
    default: return Bundle::queryInterface(iid);
    }
}

// Life ----------------------------------------------------------------------------------------------

void Soldier::resetInstance() {
    // A soldier is reset only when no player is in it; one still inside leaves first.
    if (m_occupied || m_occupyingPlayer.get()) exit();
    m_occupyingPlayer = WeakPtr<IPlayer>();
    m_occupied = false;
    m_pose = m_requestedPose = SPStand;
    m_yaw = m_lookUpDown = m_lookSide = m_pitchOffset = m_yawOffset = m_sideRestoreLeft = 0.0f;
    m_poseKeys = 0;
    m_speedBlendTime = m_speedBlendDuration = m_speedBlendStart = 0.0f;
    m_speedState = SSRun;
    m_airControlDelay = m_jumpTime = -1.0f;
    m_ladderId = 0;
    m_skyDiving = m_inWater = m_barbwireContact = m_weaponHidden = false;
    m_characterMode = CMThirdPerson;
    m_lastContactMaterial = -1;
    m_ammoStatus = 15;
    m_activeItemIndex = -1;
    m_kit = nullptr;
    m_dieAnimationPending = false;
    m_forwardInput = m_strafeInput = 0.0f;
    m_lookDelta[0] = m_lookDelta[1] = 0.0f;
}

void Soldier::findCameras() {
    m_cameras.clear();
    // Depth first, children in order.
    std::function<void(IObject*)> walk = [&](IObject* o) {
        for (; o; o = o->getNextSibling()) {
            if (o->getTemplate() && o->getTemplate()->getClassID() == CID_CameraTemplate) m_cameras.push_back(o);
            walk(o->getChild());
        }
    };
    walk(getChild());
    // The server makes no camera objects: without one the soldier looks and moves along its body.
}

void Soldier::init() {
    aiObjectCreate();
    Bundle::init();
    findCameras();
    m_playerInputObjects.clear();
    m_specialistCalls = 0;
}

void Soldier::enableCachedObject() {
    aiObjectCreate();
    Bundle::enableCachedObject();
    m_sprint.setStamina(1.0f);
}

void Soldier::disableCachedObject() {
    if (m_usedVehicle.get()) onExit();
    dropKit();
    resetInstance();
    SimpleObject::disableCachedObject();
}

void Soldier::destroy(bool removeFromParent) {
    resetInstance();
    SimpleObject::destroy(removeFromParent);
}

void Soldier::initNetworkableComp() { bindNetworkable(soldierNetworkableClass); }

// Entering and leaving -----------------------------------------------------------------------------

bool Soldier::enter(IPlayer* player) {
    if (!player) return false;
    m_occupyingPlayer = player->getWeakPtr();
    m_occupied = true;
    m_previousWeapon = nullptr;
    if (!player->setVehicle(this, getPcoId())) { // the player refused the soldier
        m_occupyingPlayer = WeakPtr<IPlayer>();
        m_occupied = false;
        return false;
    }
    updateFlags(OFVisible, 0);
    m_team = player->getTeam();
    if (m_kit) m_kit->setGeomIndex(-1);
    const Mat4& m = getAbsoluteTransformation();
    Vec3 forward(m.m[2][0], 0.0f, m.m[2][2]);
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (length > 1.1920929e-7f) {
        forward.x /= length;
        forward.z /= length;
        const float z = forward.z < -1.0f ? -1.0f : (forward.z > 1.0f ? 1.0f : forward.z);
        const float yaw = std::acos(z) * 57.295776f;
        m_yaw = forward.x > 0.0f ? yaw : 0.0f - yaw;
    } else {
        m_yaw = 0.0f;
    }
    m_sprint.setConstants(m_template->getSprintDissipationTime(), m_template->getSprintRecoverTime(),
                          m_template->getSprintLimit());
    m_sprint.reset();
    return true;
}

void Soldier::exit() {
    m_occupied = false;
    IPlayer* player = m_occupyingPlayer.get();
    m_occupyingPlayer = WeakPtr<IPlayer>();
    if (player && player->getVehicle() == this) player->setVehicle(nullptr, -1);
}

void Soldier::exitPlayer() {
    Kit* kit = m_kit;
    const bool rested = dropKit();
    if (kit && (getParent() || !rested)) {
        if (soldierOnServer() && objectManager) objectManager->postMessage(kit, TMTimeToLive, 0.0f);
        kit->updateFlags(0, OFVisible);
    }
    m_occupied = false;
    sendMessageToItem(m_activeItemIndex, TMWreck, getOccupingPlayer(), false);
    m_characterMode = CMThirdPerson;
    IPlayer* player = m_occupyingPlayer.get();
    m_occupyingPlayer = WeakPtr<IPlayer>();
    if (player) {
        if (player->getVehicle() == this) player->setVehicle(nullptr, -1);
        controllableRules().setIsManDown(player, false);
    }
}

void Soldier::onEnter(IObject* vehicle) {
    if (!vehicle || vehicle == this || m_usedVehicle.get()) return;
    if (vehicle->getTemplate() && vehicle->getTemplate()->getClassID() == CID_SoldierTemplate) return;
    setIsSkyDiving(false);
    updateSoldierSpawnPoint(SPStand);
    m_usedVehicle = vehicle->getWeakPtr();
    IPlayerControlObject* seat = soldierFirstPcoUp(vehicle);
    m_inVehicleWithCameras = seat && !seat->getOwnCameras().empty();
    if (m_inVehicleWithCameras) {
        if (IItemObject* item = itemOf(getItem(m_activeItemIndex))) item->disableItem();
        if (m_kit) m_kit->updateFlags(OFDisabled, 0);
    }
    m_pose = m_requestedPose = SPStand;
    m_yaw = m_lookUpDown = m_lookSide = 0.0f;
    m_lookDelta[0] = m_lookDelta[1] = 0.0f;
    updateCameraTransformation();
    if (m_kit) {
        IObject* root = vehicle;
        while (root->getParent()) root = root->getParent();
        const std::string& name = root->getTemplate() ? root->getTemplate()->getName() : std::string();
        if (IPlayerControlObject* target = soldierFirstPcoUp(root))
            for (const KitVehicleMod& mod : m_kit->getKitVehicleMods())
                if (mod.vehicleTemplate == name) target->addVehicleMod(mod.modifier);
    }
    m_inWater = false;
    updateWeaponIsActiveState();
}

void Soldier::onExit() {
    IObject* vehicle = m_usedVehicle.get();
    if (m_kit && vehicle) {
        IObject* root = vehicle;
        while (root->getParent()) root = root->getParent();
        const std::string& name = root->getTemplate() ? root->getTemplate()->getName() : std::string();
        if (IPlayerControlObject* target = soldierFirstPcoUp(root))
            for (const KitVehicleMod& mod : m_kit->getKitVehicleMods())
                if (mod.vehicleTemplate == name) target->removeVehicleMod(mod.modifier);
    }
    m_usedVehicle = WeakPtr<IObject>();
    m_lookSide = 0.0f;
    m_inVehicleWithCameras = false;
    updateWeaponIsActiveState();
}

// Messages ----------------------------------------------------------------------------------------

IArmorGLComp* Soldier::armor() const { return static_cast<IArmorGLComp*>(armorComp); }

bool Soldier::isDown() {
    IArmorGLComp* a = armor();
    return a && a->getStatus() == 1 && m_occupied;
}

void Soldier::handleMessage(TemplateMessage message, IPlayer* player, bool flag) {
    if (hasFlags(OFDisabled) && message != TMWreck && message != TMRepaired) return;
    switch (static_cast<int>(message)) {
    case 6:
    case 10:
        if (isDown()) return; // a downed soldier's fire buttons do nothing on this server
        if (!m_sprint.getIsSprinting() && hasHandWeaponActive())
            sendMessageToItem(m_activeItemIndex, message, player, flag);
        return;
    case 28:
        if (hasHandWeaponActive()) sendMessageToItem(m_activeItemIndex, message, player, flag);
        return;
    case 41:
    case 42: m_sprint.handleTMSprint(message == TMSprintContinue); return;
    case 54: return; // the landing sound: none on the server
    case 24: {
        if (!armor()) KZR_LOG << "Soldier " << m_template->getName() << " went down without an armour component";
        IPlayer* p = getOccupingPlayer();
        if (p && p->getVehicle() == p->getDefaultVehicle()) {
            ControllableRules& rules = controllableRules();
            const bool down = isDown();
            if (down) {
                rules.setIsManDown(p, true);
                float wait = rules.getManDownTime();
                if (!std::isfinite(wait) || wait < 0.0f) wait = 0.0f;
                if (wait > 86400.0f) wait = 86400.0f;
                rules.setSpawnAtTick(p, WorldPref::getTickCount() + static_cast<unsigned int>(wait * 30.0f));
            }
            if (down && m_specialistCalls == 0 && p->getIsAIPlayer()) {
                rules.callForSpecialist(p);
                ++m_specialistCalls;
            }
        }
        m_dieAnimationPending = true;
        return;
    }
    case 25: {
        m_dieAnimationPending = false;
        m_specialistCalls = 0;
        m_weaponEnableTime = *soldiertun::timeToEnableWeapon;
        if (soldierOnServer()) controllableRules().pickUpClosestKit(getOccupingPlayer(), this, 10.0f);
        return;
    }
    default: Bundle::handleMessage(message, player, flag); return;
    }
}

// Controllable-object values -------------------------------------------------------------------------

void Soldier::addPlayerInputObject(IObject* o) {
    if (std::find(m_playerInputObjects.begin(), m_playerInputObjects.end(), o) == m_playerInputObjects.end())
        m_playerInputObjects.push_back(o);
}

void Soldier::removePlayerInputObject(IObject* o) {
    auto it = std::find(m_playerInputObjects.begin(), m_playerInputObjects.end(), o);
    if (it != m_playerInputObjects.end()) m_playerInputObjects.erase(it);
}

Vec3 Soldier::getNameTagOffset() { return m_template->getNameTagOffset(); }
Vec3 Soldier::getRidingWithOffset() { return m_template->getRidingWithOffset(); }
float Soldier::getRidingWithDistMod() { return m_template->getRidingWithDistMod(); }

IObject* Soldier::getKit() { return m_kit; }
KitType Soldier::getKitType() const { return m_kit ? m_kit->getType() : KTNone; }

float Soldier::getSoldierRadius() { return *soldiertun::collRadius; }
float Soldier::getStandingHeight() { return *soldiertun::collStandHeight; }

const Vec3& Soldier::getPoseCameraPosition(int pose) const { return m_template->getPoseCameraPosition(pose); }

bool Soldier::testIfValidTransformation(int pose, const Mat4& m, bool flag) {
    if (!responsePhysics) return false;
    const int saved = m_pose;
    m_pose = pose >= 0 && pose <= 3 ? pose : m_pose;
    const bool ok = responsePhysics->testIfValidTransformation(m, flag);
    m_pose = saved;
    return ok;
}

void Soldier::setLadderId(unsigned int id) {
    m_inWater = false;
    m_ladderId = id;
    updateWeaponIsActiveState();
}

bool Soldier::taxAbility(float amount) {
    if (!(m_currentAbility >= amount)) return false;
    m_currentAbility -= amount;
    return true;
}

void Soldier::setPose(int pose) {
    if (pose >= 0 && pose <= 3) m_pose = pose;
}

void Soldier::setRequestedPose(int pose) {
    if (pose >= 0 && pose <= 3) m_requestedPose = pose;
}

const PlayerControlObjectTemplate* Soldier::usedVehicleSeatTemplate() {
    IObject* v = m_usedVehicle.get();
    IObjectTemplate* t = v ? v->getTemplate() : nullptr;
    return t ? static_cast<PlayerControlObjectTemplate*>(t->queryImplementation(CID_PlayerControlObjectTemplate))
             : nullptr;
}

void Soldier::giveSoldierDamage(float amount, int damageType) {
    if (gameLogicState)
        gameLogicState->giveDamage(this, amount, nullptr, nullptr, getAbsolutePosition(), Vec3(0, 1, 0), damageType);
}

void Soldier::updateSoldierSpawnPoint(int pose) {
    std::vector<IObject*> points;
    for (IObject* c = getChild(); c; c = c->getNextSibling()) findSpawnPoints(c, points);
    for (IObject* o : points)
        if (auto* point = static_cast<ISpawnPoint*>(o->queryInterface(world::IID_ISpawnPoint)))
            point->setProneOnSpawn(pose == SPLie);
}

} // namespace kelo::ruv::world
