#include "Game/Objects/Networkables/SimpleObjectNetworkable.h"

#include <cstring>

#include "Core/Debug.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/StateClassSupport.h"
#include "IO/Network/NetworkableInfo.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Nodes/PhysicsUtils.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayerControlObject.h"

namespace kelo::ruv::world {

io::RegistredNetworkStats SimpleObjectNetworkable::m_stats("SimpleObjectNetworkable", Vec3(20, 200, 50));

int getWeaponIndex(const std::vector<IObject*>& weapons, IObject* weapon) {
    for (std::size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i] == weapon) return static_cast<int>(i);
    ::kelo::ruv::Debug(DT_Log, "Game/Objects/Networkables/PlayerControlObjectNetworkable", 0, "")
        << "No matching weapon found";
    return -1;
}

int activeSlotIndex(IPlayerControlObject* pco, int slot) {
    IObject* active = pco->getActiveWeapon(slot);
    const int index = active ? getWeaponIndex(pco->getWeapons(slot), active) : -1;
    if (index < MaxSendableWeaponIndex) return index;
    // The slot field holds index + 1 in [0, 8]: a weapon further down a long list is sent as
    // none rather than refusing every update of the object from now on.
    static bool told = false;
    if (!told) {
        told = true;
        ::kelo::ruv::Debug(DT_Log, "Game/Objects/Networkables/PlayerControlObjectNetworkable", 0, "")
            << "weapon slot with more than 8 weapons, index not sent: " << index;
    }
    return -1;
}

IPlayerControlObject* findPlayerControlObject(IObject* object) {
    for (IObject* o = object; o; o = o->getParent())
        if (IBase* p = o->queryInterface(IID_IPlayerControlObject)) return static_cast<IPlayerControlObject*>(p);
    return nullptr;
}

namespace {

constexpr const char* SimplePath = "Game/Objects/Networkables/SimpleObjectNetworkable";

bool isTemplate(IObject* o, unsigned int cid) {
    IObjectTemplate* t = o->getTemplate();
    return t && t->getClassID() == cid;
}

// The baseline block at the running fill position: position, velocity, rotational velocity.
struct SimpleBlock {
    Vec3 position, velocity, rotationalVelocity;
};
bool blockFits(const io::BaseLineData& b) {
    return b.cursor + SimpleObjectNetworkable::BaseLineUnits <= io::BaseLineData::DataSize / 2;
}
SimpleBlock readBlock(const io::BaseLineData& b) {
    float f[9];
    std::memcpy(f, b.data + 2 * b.cursor, sizeof f);
    return {{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7], f[8]}};
}

const Vec3 kZero;

} // namespace

IBase* SimpleObjectNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<SimpleObjectNetworkable>(iid, outer);
}

void SimpleObjectNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
    reset();
}

void SimpleObjectNetworkable::reset() {
    io::NetworkableBase::reset();
    ringNext = 0;
    SimpleObjectUpdate& u = m_updates[0];
    IObject* o = object();
    if (!o) return;
    const Mat4& m = netcode::placementOf(o);
    u.rotation.fromMat(m);
    u.position = m.getTranslation();
    if (IPhysicsNode* node = o->physicsNode; node && node->getIsMobile()) {
        u.velocity = node->getPositionalSpeed();
        u.positionalAcceleration = node->getPositionalAcceleration();
        u.rotationalVelocity = node->getRotationalSpeed();
        u.rotationalAcceleration = node->getRotationalAcceleration();
        u.positionalFriction = node->getPositionalFriction();
        u.rotationalFriction = node->getRotationalFriction();
        u.isSleeping = node->getIsSleeping();
        if (isTemplate(o, CID_SupplyObjectTemplate))
            if (auto* v = netview<ISimpleObjectNetState>(o, IID_ISimpleObjectNetState))
                u.suppliesLanded = v->getSuppliesLanded();
    }
    if (auto* armour = armourOf(o)) u.hitPoints = netcode::ceilHitPoints(armour->getHitPoints());
    u.team = 0;
}

void SimpleObjectNetworkable::updateStateMask(unsigned int* mask) {
    IObject* o = object();
    if (!o || (o->flags & OFDisabled)) return;
    advanceRing();
    SimpleObjectUpdate& u = m_updates[newestIndex()];
    const SimpleObjectUpdate& p = m_updates[previousIndex()];
    unsigned int bits = 0;

    const Mat4& m = netcode::placementOf(o);
    u.rotation.fromMat(m);
    if (std::memcmp(&u.rotation, &p.rotation, sizeof(Quat)) != 0) bits |= Rotation;
    u.position = m.getTranslation();
    if (netcode::vectorChanged(u.position, p.position)) bits |= Position;

    auto* view = netview<ISimpleObjectNetState>(o, IID_ISimpleObjectNetState);
    if (IPhysicsNode* node = o->physicsNode; node && node->getIsMobile()) {
        const auto take = [&bits](Vec3& field, const Vec3& value, const Vec3& before, unsigned int bit) {
            field = value;
            if (netcode::vectorChanged(value, before)) bits |= bit;
        };
        take(u.velocity, node->getPositionalSpeed(), p.velocity, Velocity);
        take(u.positionalAcceleration, node->getPositionalAcceleration(), p.positionalAcceleration,
             PositionalAcceleration);
        take(u.rotationalVelocity, node->getRotationalSpeed(), p.rotationalVelocity, RotationalVelocity);
        take(u.rotationalAcceleration, node->getRotationalAcceleration(), p.rotationalAcceleration,
             RotationalAcceleration);
        take(u.positionalFriction, node->getPositionalFriction(), p.positionalFriction, PositionalFriction);
        take(u.rotationalFriction, node->getRotationalFriction(), p.rotationalFriction, RotationalFriction);
        take(u.localLinearSpeed, node->getLocalLinearSpeed(), p.localLinearSpeed, LocalSpeeds);
        take(u.localAngularSpeed, node->getLocalAngularSpeed(), p.localAngularSpeed, LocalSpeeds);
        u.isSleeping = node->getIsSleeping();
        if (u.isSleeping != p.isSleeping) bits |= Sleeping;
        if (view && isTemplate(o, CID_SupplyObjectTemplate)) {
            u.suppliesLanded = view->getSuppliesLanded();
            if (u.suppliesLanded != p.suppliesLanded) bits |= SuppliesLanded;
        }
    }
    if (auto* armour = armourOf(o)) {
        u.hitPoints = netcode::ceilHitPoints(armour->getHitPoints());
        if (u.hitPoints != p.hitPoints) bits |= HitPoints;
    }
    u.team = view ? view->getTeamByte() : 0;
    if (u.team != p.team) bits |= Team;

    if (IPlayerControlObject* pco = findPlayerControlObject(o)) {
        if (isTemplate(o, CID_ParachuteTemplate)) {
            u.triggerMessage = view ? view->getTriggerMessage() : 0;
            if (u.triggerMessage != p.triggerMessage) bits |= TriggerMessage;
        } else {
            static constexpr unsigned int slotBits[3] = {WeaponSlot0, WeaponSlot1, WeaponSlot2};
            for (int s = 0; s < 3; ++s) {
                u.weaponIndex[s] = activeSlotIndex(pco, s);
                if (u.weaponIndex[s] != p.weaponIndex[s]) bits |= slotBits[s];
            }
            u.ammoStatus = pco->getAmmoStatus();
            if (u.ammoStatus != p.ammoStatus) bits |= AmmoStatus;
            u.isDucking = pco->getIsDucking();
            if (u.isDucking != p.isDucking) bits |= Ducking;
        }
    }
    *mask |= bits;
}

bool SimpleObjectNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask,
                                           int precision) {
    IObject* o = object();
    if (!o) return false;
    // A baseline whose walk has run out of room carries no block for this object.
    if (baseline && !blockFits(*baseline)) return false;
    const unsigned int mark = stream.getWritePosition();
    setCurrentToNewest();
    const SimpleObjectUpdate& u = m_updates[currentIndex()];
    mask &= (1u << MaskBits) - 1;
    stream.writeUInt(mask, MaskBits);

    IPhysicsNode* node = o->physicsNode;
    const bool mobile = node && node->getIsMobile();
    SimpleBlock block;
    if (baseline) block = readBlock(*baseline);

    if (mask & Position) {
        if (baseline) stream.writeCompressedVector(u.position, block.position, 0.0005f);
        else stream.writeCompressedPosition(u.position, 0.0005f);
    }
    if (mobile && (mask & Velocity))
        stream.writeCompressedVector(u.velocity, baseline ? block.velocity : kZero, 0.001f);
    if (mobile && (mask & RotationalVelocity)) {
        if (baseline) stream.writeCompressedVector(u.rotationalVelocity, block.rotationalVelocity, 0.001f);
        else if (precision == io::StatePrecisionFull) stream.writeCompressedVector(u.rotationalVelocity, kZero, 0.001f);
        else stream.writeCompressedVector2(u.rotationalVelocity, kZero, 0.01f);
    }
    if (baseline) baseline->cursor = static_cast<std::uint16_t>(baseline->cursor + BaseLineUnits);
    if (mask & Rotation) stream.writeUnitQuaternion(u.rotation, 14);
    if (mobile) {
        if (mask & LocalSpeeds) {
            stream.writeCompressedVector(u.localLinearSpeed, kZero, 0.001f);
            stream.writeCompressedVector(u.localAngularSpeed, kZero, 0.001f);
        }
        if (mask & PositionalAcceleration) stream.writeCompressedVector(u.positionalAcceleration, kZero, 0.0001f);
        if (mask & RotationalAcceleration) stream.writeCompressedVector(u.rotationalAcceleration, kZero, 0.0001f);
        if (mask & PositionalFriction) stream.writeCompressedVector(u.positionalFriction, kZero, 0.0001f);
        if (mask & RotationalFriction) stream.writeCompressedVector(u.rotationalFriction, kZero, 0.0001f);
        if (mask & Sleeping) stream.writeBool(u.isSleeping);
        if (mask & SuppliesLanded) stream.writeBool(u.suppliesLanded);
    }
    if (mask & HitPoints)
        if (auto* armour = armourOf(o))
            netcode::writeHitPoints(stream, u.hitPoints,
                                    netcode::HitPointRange(armour->getMaxHitPoints(), armour->getMaxWreckHitPoints()));
    if (mask & Team) stream.writeUInt(u.team, 2);
    if (findPlayerControlObject(o)) {
        if (isTemplate(o, CID_ParachuteTemplate)) {
            if (mask & TriggerMessage) stream.writeRangedInt(u.triggerMessage, 0, 7);
        } else {
            if (mask & WeaponSlot0) stream.writeRangedInt(u.weaponIndex[0] + 1, 0, 8);
            if (mask & WeaponSlot1) stream.writeRangedInt(u.weaponIndex[1] + 1, 0, 8);
            if (mask & WeaponSlot2) stream.writeRangedInt(u.weaponIndex[2] + 1, 0, 8);
            if (mask & AmmoStatus) stream.writeRangedInt(u.ammoStatus, 0, 15);
            if (mask & Ducking) stream.writeBool(u.isDucking);
        }
    }
    return endWrite(stream, mark, m_stats);
}

bool SimpleObjectNetworkable::setNetUpdate(io::BitStream& stream, float time, bool firstUpdate,
                                           io::BaseLineData* baseline, int precision) {
    IObject* o = object();
    if (!o) return false;
    const unsigned int mark = stream.getReadPosition();
    if (baseline && !blockFits(*baseline)) {
        readError(stream, SimplePath, "error reading data");
        return false;
    }
    const bool restarted = makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    SimpleObjectUpdate& u = m_updates[currentIndex()];
    u.time = time;

    std::uint32_t mask = 0;
    stream.readUInt(mask, MaskBits);
    IPhysicsNode* node = o->physicsNode;
    const bool mobile = node && node->getIsMobile();
    SimpleBlock block;
    if (baseline) block = readBlock(*baseline);

    if (mask & Position)
        u.position = baseline ? stream.readCompressedVector(block.position, 0.0005f)
                              : stream.readCompressedPosition(0.0005f);
    if (mobile && (mask & Velocity))
        u.velocity = stream.readCompressedVector(baseline ? block.velocity : kZero, 0.001f);
    if (mobile && (mask & RotationalVelocity)) {
        if (baseline) u.rotationalVelocity = stream.readCompressedVector(block.rotationalVelocity, 0.001f);
        else if (precision == io::StatePrecisionFull) u.rotationalVelocity = stream.readCompressedVector(kZero, 0.001f);
        else u.rotationalVelocity = stream.readCompressedVector2(kZero, 0.01f);
    }
    if (baseline) baseline->cursor = static_cast<std::uint16_t>(baseline->cursor + BaseLineUnits);
    if (mask & Rotation) u.rotation = stream.readUnitQuaternion(14);
    if (mobile) {
        if (mask & LocalSpeeds) {
            u.localLinearSpeed = stream.readCompressedVector(kZero, 0.001f);
            u.localAngularSpeed = stream.readCompressedVector(kZero, 0.001f);
        }
        if (mask & PositionalAcceleration) u.positionalAcceleration = stream.readCompressedVector(kZero, 0.0001f);
        if (mask & RotationalAcceleration) u.rotationalAcceleration = stream.readCompressedVector(kZero, 0.0001f);
        if (mask & PositionalFriction) u.positionalFriction = stream.readCompressedVector(kZero, 0.0001f);
        if (mask & RotationalFriction) u.rotationalFriction = stream.readCompressedVector(kZero, 0.0001f);
        if (mask & Sleeping) stream.readBool(u.isSleeping);
        if (mask & SuppliesLanded) stream.readBool(u.suppliesLanded);
    }
    IArmorGLComp* armour = armourOf(o);
    if ((mask & HitPoints) && armour)
        u.hitPoints = netcode::readHitPoints(
            stream, netcode::HitPointRange(armour->getMaxHitPoints(), armour->getMaxWreckHitPoints()));
    if (mask & Team) {
        std::uint32_t team = 0;
        stream.readUInt(team, 2);
        u.team = static_cast<std::uint8_t>(team);
    }
    IPlayerControlObject* pco = findPlayerControlObject(o);
    const bool parachute = isTemplate(o, CID_ParachuteTemplate);
    if (pco) {
        if (parachute) {
            if (mask & TriggerMessage) u.triggerMessage = stream.readRangedInt(0, 7);
        } else {
            if (mask & WeaponSlot0) u.weaponIndex[0] = stream.readRangedInt(0, 8) - 1;
            if (mask & WeaponSlot1) u.weaponIndex[1] = stream.readRangedInt(0, 8) - 1;
            if (mask & WeaponSlot2) u.weaponIndex[2] = stream.readRangedInt(0, 8) - 1;
            if (mask & AmmoStatus) u.ammoStatus = stream.readRangedInt(0, 15);
            if (mask & Ducking) stream.readBool(u.isDucking);
        }
    }
    if (stream.getError()) {
        readError(stream, SimplePath, "error reading data");
        return false;
    }
    countRead(stream, mark, m_stats);

    auto* view = netview<ISimpleObjectNetState>(o, IID_ISimpleObjectNetState);
    if (pco) {
        if (parachute) {
            if ((mask & TriggerMessage) && view) view->setTriggerMessage(u.triggerMessage);
        } else {
            static constexpr unsigned int slotBits[3] = {WeaponSlot0, WeaponSlot1, WeaponSlot2};
            for (int s = 0; s < 3; ++s) {
                if (!(mask & slotBits[s]) || u.weaponIndex[s] == -1) continue;
                const std::vector<IObject*>& list = pco->getWeapons(s);
                if (u.weaponIndex[s] >= 0 && static_cast<std::size_t>(u.weaponIndex[s]) < list.size())
                    pco->setActiveWeapon(list[static_cast<std::size_t>(u.weaponIndex[s])], s);
            }
            if (mask & AmmoStatus) pco->setAmmoStatus(u.ammoStatus);
            if (mask & Ducking) pco->setIsDucking(u.isDucking);
        }
    }
    if (restarted) {
        netcode::placeAt(o, u.rotation, u.position);
        if (mobile) {
            if (mask & Velocity) node->setPositionalSpeed(u.velocity);
            if (mask & PositionalAcceleration) node->setPositionalAcceleration(u.positionalAcceleration);
            if (mask & RotationalVelocity) node->setRotationalSpeed(u.rotationalVelocity);
            if (mask & RotationalAcceleration) node->setRotationalAcceleration(u.rotationalAcceleration);
            if (mask & PositionalFriction) node->setPositionalFriction(u.positionalFriction);
            if (mask & RotationalFriction) node->setRotationalFriction(u.rotationalFriction);
            if (mask & LocalSpeeds) {
                node->setLocalLinearSpeed(u.localLinearSpeed);
                node->setLocalAngularSpeed(u.localAngularSpeed);
            }
        }
    }
    if (armour && (mask & HitPoints)) armour->setHitPoints(static_cast<float>(u.hitPoints));
    if ((mask & Team) && view) view->setTeamByte(u.team);
    if ((mask & SuppliesLanded) && view && isTemplate(o, CID_SupplyObjectTemplate))
        view->setSuppliesLanded(u.suppliesLanded);
    return true;
}

bool SimpleObjectNetworkable::getBaseLine(io::BaseLineData& baseline) {
    if (!blockFits(baseline)) return false;
    setCurrentToNewest();
    const SimpleObjectUpdate& u = m_updates[currentIndex()];
    const float f[9] = {u.position.x,           u.position.y,           u.position.z,
                        u.velocity.x,           u.velocity.y,           u.velocity.z,
                        u.rotationalVelocity.x, u.rotationalVelocity.y, u.rotationalVelocity.z};
    std::memcpy(baseline.data + 2 * baseline.cursor, f, sizeof f);
    baseline.cursor = static_cast<std::uint16_t>(baseline.cursor + BaseLineUnits);
    return true;
}

void SimpleObjectNetworkable::predict(float time) {
    IObject* o = object();
    if (firstUpdate || !o) return;
    setCurrentToNewest();
    SimpleObjectUpdate& n = m_updates[newestIndex()];
    IPhysicsNode* node = o->physicsNode;
    const bool mobile = node && node->getIsMobile();
    if (mobile) {
        if (!n.isSleeping) node->setIsAwake();
        else if (node->getSleepiness() != -1) setSleepinessRecursive(o, -1);
    }
    const io::PredictionMode mode = predictionModeOf(*this, true);
    if (mode == io::PMNone) {
        netcode::placeAt(o, n.rotation, n.position);
        if (mobile) zeroMotionKeepingVelocity(node);
        return;
    }
    if (mode != io::PMLinear) return;

    const float render = time - interpolationTime();
    const SimpleObjectUpdate& p = m_updates[previousIndex()];
    n.velocity = (updateCount() >= 2 && n.time > p.time) ? (n.position - p.position) / ((n.time - p.time) / 1000.0f)
                                                          : Vec3();
    if (mobile) {
        node->setPositionalSpeed(n.velocity);
        node->setPositionalAcceleration(kZero);
        node->setRotationalSpeed(n.rotationalVelocity);
        node->setRotationalAcceleration(kZero);
        node->setRotationalFriction(kZero);
        node->setPositionalFriction(kZero);
    }
    if (render > n.time) {
        const float gap = render - n.time;
        if (gap > extrapolationTime()) return;
        netcode::placeAt(o, n.rotation, n.position + n.velocity * (gap / 1000.0f));
        return;
    }
    unsigned int lo = 0, hi = 0;
    if (findEmbracingIndices(render, &lo, &hi)) {
        const SimpleObjectUpdate& a = m_updates[lo];
        const SimpleObjectUpdate& b = m_updates[hi];
        const float dt = b.time - a.time;
        if (dt > 0.0f && dt < 500.0f) {
            const float f = dt <= 1.0f ? 1.0f : (render - a.time) / dt;
            Quat r;
            r.slerp(a.rotation, b.rotation, f);
            netcode::placeAt(o, r, a.position + (b.position - a.position) * f);
            return;
        }
    }
    netcode::placeAt(o, n.rotation, n.position);
}

} // namespace kelo::ruv::world
