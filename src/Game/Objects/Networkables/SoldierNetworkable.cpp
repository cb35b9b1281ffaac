#include "Game/Objects/Networkables/SoldierNetworkable.h"

#include "Core/Debug.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/StateClassSupport.h"
#include "IO/Network/INetworkableObject.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/IItemObject.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IWeaponObject.h"

namespace kelo::ruv::world {

io::RegistredNetworkStats SoldierNetworkable::m_stats("SoldierNetworkable", Vec3(255, 0, 0));

namespace {

constexpr const char* SoldierPath = "Game/Objects/Networkables/SoldierNetworkable";
enum SoldierComplaint : unsigned int { BadPose = 1, UnknownLadder = 2, BadWeapon = 4 };

ISoldierNetState* soldierOf(IObject* o) { return netview<ISoldierNetState>(o, IID_ISoldierNetState); }
IPlayerControlObject* soldierControls(IObject* o) {
    return o ? static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject)) : nullptr;
}
IWeaponObject* weaponOf(IObject* w) {
    return w ? static_cast<IWeaponObject*>(w->queryInterface(IID_IWeaponObject)) : nullptr;
}
IItemObject* itemOf(IObject* w) { return w ? static_cast<IItemObject*>(w->queryInterface(IID_IItemObject)) : nullptr; }

// Health as a fraction of the maximum in 0..255: a maximum that is not positive gives 0.
int healthByte(float hitPoints, float maxHitPoints) {
    if (!(maxHitPoints > 0.0f)) return 0;
    const float hp = hitPoints > 0.0f ? std::ceil(hitPoints) : 0.0f;
    const float v = hp / maxHitPoints * 255.0f;
    if (!(v >= 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<int>(v);
}

// A vector that moved by no more than the threshold keeps the previous record's value, so
// that slow drift never builds up unseen.
bool takeVector(Vec3& field, const Vec3& value, const Vec3& before, bool force) {
    if (force || netcode::vectorChanged(value, before)) {
        field = value;
        return true;
    }
    field = before;
    return false;
}

void setSoldierTransformation(IObject* o, const Mat4& m, bool alsoPrevious) {
    netcode::setPlacement(o, m);
    if (alsoPrevious && o->physicsNode) o->physicsNode->setPrevTransformation(m);
}
void predictSetSoldierTransformation(IObject* o, const Vec3& position) {
    Mat4 m;
    m.setTranslation(position);
    setSoldierTransformation(o, m, true);
}

float lerpf(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

IBase* SoldierNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<SoldierNetworkable>(iid, outer);
}

void SoldierNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
}

void SoldierNetworkable::reset() {
    for (SoldierUpdate& u : m_updates) u.used = false;
    io::NetworkableBase::reset();
}

void SoldierNetworkable::setOwnerID(int id) {
    io::NetworkableObjectBase::setOwnerID(id);
    ISoldierNetState* s = soldierOf(object());
    if (!s) return;
    for (IObject* w : s->getAllWeapons())
        if (io::INetworkable* n = w ? w->getNetworkable() : nullptr)
            if (n->networkableObject) n->networkableObject->setOwnerID(id);
}

void SoldierNetworkable::complainOnce(unsigned int which, const char* text, int value) {
    if (m_complained & which) return;
    m_complained |= which;
    ::kelo::ruv::Debug(DT_Log, SoldierPath, 0, "") << text << value;
}

void SoldierNetworkable::updateStateMask(unsigned int* mask) {
    IObject* o = object();
    ISoldierNetState* s = soldierOf(o);
    if (!s) return;
    advanceRing();
    SoldierUpdate& u = m_updates[newestIndex()];
    const SoldierUpdate& p = m_updates[previousIndex()];
    u.used = true;
    const bool all = !p.used;
    unsigned int bits = 0;
    const auto flag = [&bits, all](bool changed, unsigned int bit) {
        if (all || changed) bits |= bit;
    };

    if (!o->getParent()) {
        if (takeVector(u.position, o->getAbsoluteTransformation().getTranslation(), p.position, all)) bits |= Position;
        if (IPhysicsNode* node = o->physicsNode) {
            if (takeVector(u.velocity, node->getPositionalSpeed(), p.velocity, all)) bits |= Velocity;
            if (takeVector(u.positionalAcceleration, node->getPositionalAcceleration(), p.positionalAcceleration, all))
                bits |= PositionalAcceleration;
            if (takeVector(u.positionalFriction, node->getPositionalFriction(), p.positionalFriction, all))
                bits |= PositionalFriction;
            if (takeVector(u.localLinearSpeed, node->getLocalLinearSpeed(), p.localLinearSpeed, all))
                bits |= LocalLinearSpeed;
        }
        u.speedA = s->getSpeedA();
        flag(netcode::floatChanged(u.speedA, p.speedA), SpeedA);
        u.speedB = s->getSpeedB();
        flag(netcode::floatChanged(u.speedB, p.speedB), SpeedB);
        u.isOnGround = s->getIsOnGround();
    }
    IPlayerControlObject* pco = soldierControls(o);
    if (pco) {
        u.sprintStamina = pco->getSprintStamina();
        u.isSprinting = pco->getIsSprinting();
        flag(netcode::floatChanged(u.sprintStamina, p.sprintStamina) || u.isSprinting != p.isSprinting, Sprint);
    }
    u.yaw = s->getYaw();
    flag(netcode::floatChanged(u.yaw, p.yaw), Yaw);
    u.lookLeftRight = s->getLookLeftRightAngle();
    flag(netcode::floatChanged(u.lookLeftRight, p.lookLeftRight), LookLeftRight);
    u.turnAngle = s->getTurnAngle();
    flag(netcode::floatChanged(u.turnAngle, p.turnAngle), TurnAngle);
    u.lookUpDown = s->getLookUpDownAngle();
    flag(netcode::floatChanged(u.lookUpDown, p.lookUpDown), LookUpDown);
    u.pose = s->getPose();
    u.requestedPose = s->getRequestedPose();
    flag(u.pose != p.pose || u.requestedPose != p.requestedPose, Pose);

    IWeaponObject* weapon = pco ? weaponOf(pco->getActiveWeapon(0)) : nullptr;
    u.zoom = weapon ? weapon->getZoom() : 0;
    u.weaponState = weapon ? static_cast<int>(weapon->getWeaponState()) : 0;
    u.isSkyDiving = s->getIsSkyDiving();
    u.weaponLowered = s->getWeaponLowered();
    u.weaponPutAway = s->getWeaponPutAway();
    flag(u.weaponPutAway != p.weaponPutAway, ActiveItem);

    if (IArmorGLComp* armour = armourOf(o)) {
        u.health = healthByte(armour->getHitPoints(), armour->getMaxHitPoints());
        u.lastDamageType = armour->getLastDamageType();
        flag(u.health != p.health, Health);
    } else {
        u.health = 0;
        u.lastDamageType = 0;
    }
    u.activeItem = s->getActiveItemIndex();
    flag(u.activeItem != p.activeItem, ActiveItem);
    u.poseToggles = s->getPoseToggles();
    flag(u.poseToggles != p.poseToggles, PoseToggles);

    u.ladderId = s->getLadderId();
    flag(u.ladderId != p.ladderId, Ladder);
    if (u.ladderId != 0) {
        if (ILadderNetState* ladder = s->findLadder(u.ladderId)) {
            u.ladderState = ladder->getCurrentState(o);
            flag(netcode::floatChanged(u.ladderState, p.ladderState), Ladder);
        }
        IPlayer* player = s->getOccupingPlayer();
        if (IObject* camera = player ? player->getCamera() : nullptr) {
            float z = 0.0f, x = 0.0f, y = 0.0f;
            getRotationZXY(camera->getRelativeTransformation(), z, x, y);
            u.turnAngle = -y;
            flag(netcode::floatChanged(u.turnAngle, p.turnAngle), TurnAngle);
        }
    }
    u.currentAbility = s->getCurrentAbility();
    if (s->getFullUpdateRequest()) {
        bits |= GhostMask;
        s->clearFullUpdateRequest();
    }
    u.ammoStatus = s->getAmmoStatus();
    flag(u.ammoStatus != p.ammoStatus, AmmoStatus);
    *mask |= bits;
}

bool SoldierNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int precision) {
    IObject* o = object();
    ISoldierNetState* s = soldierOf(o);
    if (!s) return writeNothing(stream, MaskBits, 9); // zoom, weapon state, flags, on ground
    const unsigned int mark = stream.getWritePosition();
    setCurrentToNewest();
    const SoldierUpdate& u = m_updates[currentIndex()];
    const bool full = precision == io::StatePrecisionFull;
    IArmorGLComp* armour = armourOf(o);
    // No rag doll is ever written here; a soldier without armour has no health fields, so
    // the bit that announces them stays clear.
    mask &= (1u << MaskBits) - 1;
    mask &= ~static_cast<unsigned int>(RagDoll);
    if (!armour) mask &= ~static_cast<unsigned int>(Health);
    stream.writeUInt(mask, MaskBits);
    if (mask & Health) {
        stream.writeUInt(static_cast<std::uint32_t>(u.health) & 0xFF, 8);
        stream.writeUInt(static_cast<std::uint32_t>(u.lastDamageType) & 1u, 1);
    }
    if (mask & Pose) {
        stream.writeRangedInt(u.pose, 0, 4);
        stream.writeRangedInt(u.requestedPose, 0, 4);
    }
    if (mask & Position) stream.writeCompressedPosition(u.position, 0.001f);
    if (full) {
        if (mask & Velocity) stream.writeCompressedVector(u.velocity, Vec3(), 0.001f);
        if (mask & PositionalAcceleration) stream.writeCompressedVector(u.positionalAcceleration, Vec3(), 0.0001f);
        if (mask & PositionalFriction) stream.writeCompressedVector(u.positionalFriction, Vec3(), 0.0001f);
        if (mask & LocalLinearSpeed) stream.writeCompressedVector(u.localLinearSpeed, Vec3(), 0.001f);
        if (mask & Yaw) stream.writeFloat(u.yaw);
        if (mask & LookLeftRight) stream.writeFloat(u.lookLeftRight);
        if (mask & TurnAngle) stream.writeFloat(u.turnAngle);
        if (mask & LookUpDown) stream.writeFloat(u.lookUpDown);
    } else {
        if (mask & Velocity) stream.writeCompressedVector(u.velocity, Vec3(), 0.01f);
        if (mask & Yaw) netcode::writeSigned(stream, u.yaw, 360.0f, 12);
        if (mask & LookLeftRight) netcode::writeSigned(stream, u.lookLeftRight, 90.0f, 12);
        if (mask & TurnAngle) netcode::writeSigned(stream, u.turnAngle, 180.0f, 12);
        if (mask & LookUpDown) netcode::writeSigned(stream, u.lookUpDown, 90.0f, 12);
    }
    stream.writeRangedInt(u.zoom, 0, 3);
    stream.writeRangedInt(u.weaponState, 0, 1);
    stream.writeBool(u.isSkyDiving);
    stream.writeBool(u.weaponLowered);
    stream.writeBool(u.weaponPutAway);
    const unsigned int speedBits = full ? 16 : 10;
    if (mask & SpeedA) netcode::writeSigned(stream, u.speedA, 50.0f, speedBits);
    if (mask & SpeedB) netcode::writeSigned(stream, u.speedB, 50.0f, speedBits);
    stream.writeBool(u.isOnGround);
    if (mask & Sprint) {
        if (full) {
            stream.writeUInt(netcode::quantiseUnit(u.sprintStamina, 7), 7);
            stream.writeBool(u.isSprinting);
        } else {
            stream.writeUInt(netcode::quantiseUnit(u.sprintStamina, 5), 5);
        }
    }
    if (mask & ActiveItem) stream.writeRangedInt(u.activeItem + 1, 0, s->getInventorySize() + 1);
    if (mask & PoseToggles) stream.writeUInt(static_cast<std::uint32_t>(u.poseToggles) & 3u, 2);
    if (full && (mask & CurrentAbility)) netcode::writeSigned(stream, u.currentAbility, 1.0f, 7);
    if (mask & Ladder) {
        stream.writeRangedInt(u.ladderId, 0, 255);
        if (u.ladderId != 0) stream.writeUInt(netcode::quantiseUnit(u.ladderState, 12), 12);
    }
    if (mask & AmmoStatus) stream.writeRangedInt(u.ammoStatus, 0, 15);
    return endWrite(stream, mark, m_stats);
}

bool SoldierNetworkable::setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData*,
                                      int precision) {
    IObject* o = object();
    ISoldierNetState* s = soldierOf(o);
    if (!s) return false;
    const bool restarted = makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    SoldierUpdate& u = m_updates[currentIndex()];
    u.used = true;
    u.time = time;
    const unsigned int mark = stream.getReadPosition();
    const bool full = precision == io::StatePrecisionFull;
    std::uint32_t mask = 0;
    stream.readUInt(mask, MaskBits);
    if (stream.getError()) {
        readError(stream, SoldierPath, "error reading data");
        return false;
    }
    IArmorGLComp* armour = armourOf(o);
    if (mask & Health) {
        std::uint32_t health = 0, damage = 0;
        stream.readUInt(health, 8);
        stream.readUInt(damage, 1);
        u.health = static_cast<int>(health);
        u.lastDamageType = static_cast<int>(damage);
        if (armour && !stream.getError()) {
            armour->setLastDamageType(u.lastDamageType);
            armour->setHitPoints(static_cast<float>(u.health) / 255.0f * armour->getMaxHitPoints());
        }
    }
    if (mask & Pose) {
        u.pose = stream.readRangedInt(0, 4);
        u.requestedPose = stream.readRangedInt(0, 4);
    }
    if (mask & RagDoll) {
        // A recorded rag doll: a 9-bit length and that many bits, skipped (no animation here).
        std::uint32_t length = 0;
        stream.readUInt(length, 9);
        stream.skipBits(length);
        if (stream.getError()) {
            readError(stream, SoldierPath, "error reading data");
            return false;
        }
        countRead(stream, mark, m_stats);
        return true;
    }
    if (mask & Position) u.position = stream.readCompressedPosition(0.001f);
    if (full) {
        if (mask & Velocity) u.velocity = stream.readCompressedVector(Vec3(), 0.001f);
        if (mask & PositionalAcceleration) u.positionalAcceleration = stream.readCompressedVector(Vec3(), 0.0001f);
        if (mask & PositionalFriction) u.positionalFriction = stream.readCompressedVector(Vec3(), 0.0001f);
        if (mask & LocalLinearSpeed) u.localLinearSpeed = stream.readCompressedVector(Vec3(), 0.001f);
        const auto readAngle = [&stream](float& v) {
            float f = 0.0f;
            stream.readFloat(f);
            v = std::isfinite(f) ? f : 0.0f;
        };
        if (mask & Yaw) readAngle(u.yaw);
        if (mask & LookLeftRight) readAngle(u.lookLeftRight);
        if (mask & TurnAngle) readAngle(u.turnAngle);
        if (mask & LookUpDown) readAngle(u.lookUpDown);
    } else {
        if (mask & Velocity) u.velocity = stream.readCompressedVector(Vec3(), 0.01f);
        if (mask & Yaw) u.yaw = netcode::readSigned(stream, 360.0f, 12);
        if (mask & LookLeftRight) u.lookLeftRight = netcode::readSigned(stream, 90.0f, 12);
        if (mask & TurnAngle) u.turnAngle = netcode::readSigned(stream, 180.0f, 12);
        if (mask & LookUpDown) u.lookUpDown = netcode::readSigned(stream, 90.0f, 12);
    }
    u.zoom = stream.readRangedInt(0, 3);
    u.weaponState = stream.readRangedInt(0, 1);
    stream.readBool(u.isSkyDiving);
    stream.readBool(u.weaponLowered);
    stream.readBool(u.weaponPutAway);
    const unsigned int speedBits = full ? 16 : 10;
    if (mask & SpeedA) u.speedA = netcode::readSigned(stream, 50.0f, speedBits);
    if (mask & SpeedB) u.speedB = netcode::readSigned(stream, 50.0f, speedBits);
    stream.readBool(u.isOnGround);
    if (mask & Sprint) {
        std::uint32_t q = 0;
        if (full) {
            stream.readUInt(q, 7);
            u.sprintStamina = netcode::dequantiseUnit(q, 7);
            stream.readBool(u.isSprinting);
        } else {
            stream.readUInt(q, 5);
            u.sprintStamina = netcode::dequantiseUnit(q, 5);
        }
    }
    if (mask & ActiveItem) u.activeItem = stream.readRangedInt(0, s->getInventorySize() + 1) - 1;
    if (mask & PoseToggles) {
        std::uint32_t t = 0;
        stream.readUInt(t, 2);
        u.poseToggles = static_cast<int>(t);
    }
    if (full && (mask & CurrentAbility)) u.currentAbility = netcode::readSigned(stream, 1.0f, 7);
    if (mask & Ladder) {
        u.ladderId = stream.readRangedInt(0, 255);
        if (u.ladderId != 0) {
            std::uint32_t q = 0;
            stream.readUInt(q, 12);
            u.ladderState = netcode::dequantiseUnit(q, 12);
        }
    }
    if (mask & AmmoStatus) u.ammoStatus = stream.readRangedInt(0, 15);
    countRead(stream, mark, m_stats);
    if (stream.getError()) {
        readError(stream, SoldierPath, "error reading data");
        return false;
    }

    // A ladder change: off the old ladder, to the record's position, onto the new one.
    const int onLadder = s->getLadderId();
    if (u.ladderId != onLadder) {
        if (onLadder != 0)
            if (ILadderNetState* old = s->findLadder(onLadder)) old->detachSoldier(o);
        Mat4 m;
        m.setTranslation(u.position);
        setSoldierTransformation(o, m, firstUpdate);
        if (u.ladderId != 0) {
            if (ILadderNetState* ladder = s->findLadder(u.ladderId)) ladder->attachSoldier(o);
            else complainOnce(UnknownLadder, "unknown ladder id: ", u.ladderId);
        }
    }
    s->setNetworkUpdate(true);
    IPlayerControlObject* pco = soldierControls(o);
    if (restarted) {
        if (s->getLadderId() != 0)
            if (ILadderNetState* ladder = s->findLadder(s->getLadderId())) ladder->setCurrentState(o, u.ladderState);
        if (!o->getParent() && !s->hasActiveRagDoll()) predictSetSoldierTransformation(o, u.position);
        if (mask & Yaw) s->setYaw(u.yaw);
        if (mask & LookLeftRight) s->setLookLeftRightAngle(u.lookLeftRight);
        if (mask & TurnAngle) s->setTurnAngle(u.turnAngle);
        if (mask & LookUpDown) s->setLookUpDownAngle(u.lookUpDown);
        if (mask & Pose) {
            if (u.pose > 4 || u.requestedPose > 4) {
                complainOnce(BadPose, "pose out of range: ", u.pose > 4 ? u.pose : u.requestedPose);
            } else {
                s->setPose(u.pose);
                s->setRequestedPose(u.requestedPose);
            }
        }
        if (IPhysicsNode* node = o->physicsNode) {
            if (node->getIsMobile()) {
                node->setPositionalSpeed(u.velocity);
                node->setRotationalSpeed(Vec3()); // one record: no yaw change to turn by
            }
            if (mask & PositionalAcceleration) node->setPositionalAcceleration(u.positionalAcceleration);
            if (mask & PositionalFriction) node->setPositionalFriction(u.positionalFriction);
            if (mask & LocalLinearSpeed) node->setLocalLinearSpeed(u.localLinearSpeed);
            node->setRotationalFriction(Vec3());
            node->setRotationalSpeed(Vec3());
            node->setRotationalAcceleration(Vec3());
        }
        if (mask & SpeedA) s->setSpeedA(u.speedA);
        if (mask & SpeedB) s->setSpeedB(u.speedB);
        s->setIsOnGround(u.isOnGround);
        if (pco) {
            pco->setSprintStamina(u.sprintStamina);
            if (full) pco->setIsSprinting(u.isSprinting);
        }
        if (mask & CurrentAbility) s->setCurrentAbility(u.currentAbility);
        setSoldierStateHACK();
    }

    s->setIsSkyDiving(u.isSkyDiving);
    s->setWeaponLowered(u.weaponLowered);
    IPlayer* player = s->getOccupingPlayer();
    if (mask & ActiveItem) {
        if (player) player->setFlags(PFIsBackstepping, 0);
        s->setWeaponPutAway(u.weaponPutAway);
        if (u.activeItem != -1 && pco) {
            IObject* chosen = nullptr;
            for (IObject* w : pco->getWeapons(0))
                if (IItemObject* item = itemOf(w); item && item->getItemIndex() == u.activeItem) {
                    chosen = w;
                    break;
                }
            if (!chosen) complainOnce(BadWeapon, "no weapon with item index: ", u.activeItem);
            else if (pco->getActiveWeapon(0) != chosen) pco->setActiveWeapon(chosen, 0);
            s->enableItem(u.activeItem);
        }
        const int active = s->getActiveItemIndex();
        if (active != -1)
            if (IItemObject* item = itemOf(s->getItem(active))) {
                if (u.weaponPutAway) item->disableItem();
                else item->enableItem();
            }
        if (player) player->setFlags(0, PFIsBackstepping);
    }
    if (mask & PoseToggles) s->setPoseToggles(u.poseToggles);
    if (IWeaponObject* weapon = pco ? weaponOf(pco->getActiveWeapon(0)) : nullptr) {
        const bool localPlayer = s->isOccupied() && player && !player->getIsRemote();
        if (!localPlayer) {
            weapon->setZoom(u.zoom);
            weapon->setWeaponState(static_cast<unsigned int>(u.weaponState));
        }
    }
    if (mask & AmmoStatus) s->setAmmoStatus(u.ammoStatus);
    s->setNetworkUpdate(false);
    return true;
}

void SoldierNetworkable::setSoldierStateHACK() {
    if (ISoldierNetState* s = soldierOf(object())) {
        s->updateTransformation();
        s->updateCameraTransformation();
    }
}

void SoldierNetworkable::setPredictedState(ISoldierNetState* s, const SoldierUpdate* older,
                                           const SoldierUpdate* newer, float a) {
    IObject* o = object();
    s->setYaw(newer->yaw);
    s->setLookLeftRightAngle(newer->lookLeftRight);
    s->setTurnAngle(newer->turnAngle);
    s->setLookUpDownAngle(newer->lookUpDown);
    if (newer->pose <= 4 && newer->requestedPose <= 4) {
        s->setPose(newer->pose);
        s->setRequestedPose(newer->requestedPose);
    }
    s->setIsOnGround(newer->isOnGround);
    if (IPlayerControlObject* pco = soldierControls(o))
        pco->setSprintStamina(older ? lerpf(older->sprintStamina, newer->sprintStamina, a) : newer->sprintStamina);
    if (s->getLadderId() != 0)
        if (ILadderNetState* ladder = s->findLadder(s->getLadderId()))
            ladder->setCurrentState(o, older ? lerpf(older->ladderState, newer->ladderState, a)
                                             : m_updates[currentIndex()].ladderState);
    setSoldierStateHACK();
}

void SoldierNetworkable::predict(float time) {
    IObject* o = object();
    ISoldierNetState* s = soldierOf(o);
    if (!s || firstUpdate) return;
    setCurrentToNewest();
    const SoldierUpdate& n = m_updates[newestIndex()];
    const SoldierUpdate& p = m_updates[previousIndex()];
    if (IPhysicsNode* node = o->physicsNode) {
        const float dt = n.time - p.time;
        const float r = (updateCount() >= 2 && dt > 0.0f) ? (n.yaw - p.yaw) / (dt / 1000.0f) : 0.0f;
        if (node->getIsMobile()) {
            node->setPositionalSpeed(n.velocity);
            node->setRotationalSpeed(Vec3(0.0f, r, 0.0f));
        }
    }
    const bool placeable = !o->getParent() && !s->hasActiveRagDoll();
    const float render = time - interpolationTime();
    if (render > n.time) {
        const float gap = render - n.time;
        if (placeable)
            predictSetSoldierTransformation(o, gap <= extrapolationTime() ? n.position + n.velocity * (gap / 1000.0f)
                                                                          : n.position);
        setPredictedState(s, nullptr, &n, 0.0f);
        return;
    }
    unsigned int lo = 0, hi = 0;
    if (findEmbracingIndices(render, &lo, &hi)) {
        const SoldierUpdate& l = m_updates[lo];
        const SoldierUpdate& h = m_updates[hi];
        const float dt = h.time - l.time;
        if (dt > 0.0f && dt < 500.0f) {
            const float a = dt <= 1.0f ? 1.0f : (render - l.time) / dt;
            if (placeable) {
                Mat4 m;
                setRotationZXY(m, lerpf(l.yaw, h.yaw, a), lerpf(l.lookUpDown, h.lookUpDown, a), 0.0f);
                m.setTranslation(l.position + (h.position - l.position) * a);
                setSoldierTransformation(o, m, true);
            }
            setPredictedState(s, &l, &h, a);
            return;
        }
    }
    if (placeable) predictSetSoldierTransformation(o, n.position);
    setPredictedState(s, nullptr, &n, 0.0f);
}

} // namespace kelo::ruv::world
