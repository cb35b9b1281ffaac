#include "Game/Objects/Networkables/GenericProjectileNetworkable.h"

#include <cstring>

#include "Core/WorldPref.h"
#include "Game/Common/NetworkManager.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/StateClassSupport.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/Vars.h"

namespace kelo::ruv::world {

io::RegistredNetworkStats GenericProjectileNetworkable::m_stats("GenericProjectileNetworkable", Vec3(0, 255, 0));

namespace {
constexpr const char* ProjectilePath = "Game/Objects/Networkables/GenericProjectileNetworkable";
// The blend of a locally predicted projectile onto the authoritative one (a client's
// concern: the server makes no local predictions).
[[maybe_unused]] float* const g_localPredictionLerpTime = Vars::getFloat("local-prediction-lerpTime", 1.0f);
[[maybe_unused]] float* const g_localPredictionMinDelay = Vars::getFloat("local-prediction-minDelay", 0.15f);

IProjectileNetState* projectileOf(IObject* o) { return netview<IProjectileNetState>(o, IID_IProjectileNetState); }
} // namespace

bool getIsAttached(IPhysicsNode* node, IObject* projectile) {
    if (projectile && projectile->getParent()) return true;
    if (!node) return true;
    return node->getHasSeparatePhysicsUpdate() && !node->getEnabled();
}

IBase* GenericProjectileNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<GenericProjectileNetworkable>(iid, outer);
}

void GenericProjectileNetworkable::fillCurrent() {
    IObject* o = object();
    if (!o) return;
    GenericProjectileUpdate& u = m_updates[currentIndex()];
    const Mat4& m = netcode::placementOf(o);
    u.rotation.fromMat(m);
    u.position = m.getTranslation();
    if (IProjectileNetState* p = projectileOf(o)) {
        u.detonated = p->getDetonate();
        u.impactMaterial = p->getImpactMaterial();
        u.impactNormal = p->getImpactNormal();
    }
    u.hasHitObject = false;
    u.hitObjectId = 0;
    if (IArmorGLComp* armour = armourOf(o)) u.hitPoints = netcode::ceilHitPoints(armour->getHitPoints());
}

void GenericProjectileNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
    m_lerpStartTime = -1.0f;
    ringNext = 0;
    fillCurrent();
}

void GenericProjectileNetworkable::reset() {
    io::NetworkableBase::reset();
    m_lerpStartTime = -1.0f;
    ringNext = 0;
    fillCurrent();
}

void GenericProjectileNetworkable::setGhostActive(bool active) {
    m_lerpStartTime = -1.0f;
    ghostActive = active;
}

void GenericProjectileNetworkable::updateStateMask(unsigned int* mask) {
    IObject* o = object();
    if (!o) return;
    advanceRing();
    GenericProjectileUpdate& u = m_updates[newestIndex()];
    const GenericProjectileUpdate& p = m_updates[previousIndex()];
    unsigned int bits = 0;
    if (o->flags & PlacementFlag) {
        const Mat4& m = netcode::placementOf(o);
        u.rotation.fromMat(m);
        if (std::memcmp(&u.rotation, &p.rotation, sizeof(Quat)) != 0) bits |= Rotation;
        u.position = m.getTranslation();
        if (netcode::vectorChanged(u.position, p.position)) bits |= Position;
    }
    if (IProjectileNetState* proj = projectileOf(o)) {
        u.detonated = proj->getDetonate();
        if (u.detonated != p.detonated) bits |= Detonation;
        proj->setDetonate(u.detonated);
        u.hasHitObject = false;
        if (u.detonated)
            if (IObject* hit = proj->getHitObject())
                if (io::INetworkable* n = getRootParent(hit)->getNetworkable()) {
                    u.hasHitObject = true;
                    u.hitObjectId = n->netId;
                }
        u.impactMaterial = proj->getImpactMaterial();
        if (u.impactMaterial != p.impactMaterial) bits |= Detonation;
        u.impactNormal = proj->getImpactNormal();
        if (netcode::vectorChanged(u.impactNormal, p.impactNormal)) bits |= Detonation;
    }
    if (IArmorGLComp* armour = armourOf(o)) {
        u.hitPoints = netcode::ceilHitPoints(armour->getHitPoints());
        if (u.hitPoints != p.hitPoints) bits |= HitPoints;
    }
    *mask |= bits;
}

bool GenericProjectileNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int) {
    IObject* o = object();
    if (!o) return false;
    const unsigned int mark = stream.getWritePosition();
    setCurrentToNewest();
    const GenericProjectileUpdate& u = m_updates[currentIndex()];
    stream.writeUInt(mask & 0x1F, MaskBits);
    if (mask & Position) stream.writeCompressedPosition(u.position, 0.01f);
    if (mask & Rotation) stream.writeUnitQuaternion(u.rotation, 12);
    if (mask & Detonation) {
        stream.writeBool(u.detonated);
        if (u.detonated) {
            const int material = u.impactMaterial;
            stream.writeBool(material < 0);
            const std::uint32_t magnitude =
                material < 0 ? 0u - static_cast<std::uint32_t>(material) : static_cast<std::uint32_t>(material);
            stream.writeUInt(magnitude & 0x7FFF, 15);
            stream.writeHighCompressedVector(u.impactNormal, Vec3(), 0.01f);
            stream.writeBool(u.hasHitObject);
            if (u.hasHitObject) stream.writeUInt(u.hitObjectId, 16);
        }
    }
    if (mask & HitPoints)
        if (IArmorGLComp* armour = armourOf(o))
            netcode::writeHitPoints(stream, u.hitPoints,
                                    netcode::HitPointRange(armour->getMaxHitPoints(), armour->getMaxWreckHitPoints()));
    return endWrite(stream, mark, m_stats);
}

void GenericProjectileNetworkable::placeAtCurrent() {
    const GenericProjectileUpdate& u = m_updates[currentIndex()];
    netcode::placeAt(object(), u.rotation, u.position);
}

bool GenericProjectileNetworkable::setNetUpdate(io::BitStream& stream, float time, bool firstUpdate,
                                                io::BaseLineData*, int) {
    IObject* o = object();
    if (!o) return false;
    const unsigned int mark = stream.getReadPosition();
    const bool restarted = makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    GenericProjectileUpdate& u = m_updates[currentIndex()];
    u.time = time;
    std::uint32_t mask = 0;
    stream.readUInt(mask, MaskBits);
    if (mask & Position) u.position = stream.readCompressedPosition(0.01f);
    if (mask & Rotation) u.rotation = stream.readUnitQuaternion(12);
    if (mask & Detonation) {
        stream.readBool(u.detonated);
        if (u.detonated) {
            bool negative = false;
            std::uint32_t magnitude = 0;
            stream.readBool(negative);
            stream.readUInt(magnitude, 15);
            u.impactMaterial = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
            u.impactNormal = stream.readHighCompressedVector(Vec3(), 0.01f);
            stream.readBool(u.hasHitObject);
            if (u.hasHitObject) {
                std::uint32_t id = 0;
                stream.readUInt(id, 16);
                u.hitObjectId = static_cast<std::uint16_t>(id);
            }
        }
    }
    IArmorGLComp* armour = armourOf(o);
    if ((mask & HitPoints) && armour)
        u.hitPoints = netcode::readHitPoints(
            stream, netcode::HitPointRange(armour->getMaxHitPoints(), armour->getMaxWreckHitPoints()));
    if (stream.getError()) {
        readError(stream, ProjectilePath, "error READING data");
        return false;
    }
    countRead(stream, mark, m_stats);
    IPhysicsNode* node = o->physicsNode;
    if (restarted) {
        m_lerpStartTime = -1.0f;
        if (!getIsAttached(node, o)) {
            placeAtCurrent();
            zeroAllMotion(node);
        }
    }
    IProjectileNetState* proj = projectileOf(o);
    if ((mask & Detonation) && u.detonated && proj) {
        if (node) {
            if (!getIsAttached(node, o)) placeAtCurrent();
            proj->setImpactMaterial(u.impactMaterial);
            proj->setImpactNormal(u.impactNormal);
            proj->setLastCollisionTick(WorldPref::getTickCount());
            if (u.hasHitObject && io::networkManager)
                if (IObject* hit = io::networkManager->getObject(u.hitObjectId)) proj->setHitObject(hit);
        }
        proj->detonate(true);
    }
    if ((mask & HitPoints) && armour) armour->setHitPoints(static_cast<float>(u.hitPoints));
    return true;
}

void GenericProjectileNetworkable::predict(float now) {
    IObject* o = object();
    if (!o) return;
    setCurrentToNewest();
    IPhysicsNode* node = o->physicsNode;
    if (getIsAttached(node, o)) {
        o->updateFlags(0x2, 0);
        return;
    }
    if (firstUpdate) return;
    o->updateFlags(0x2, 0);
    if (m_lerpStartTime < 0.0f) m_lerpStartTime = now;
    const io::PredictionMode mode = predictionModeOf(*this);
    GenericProjectileUpdate& n = m_updates[newestIndex()];
    if (mode == io::PMNone) {
        placeAtCurrent();
        zeroAllMotion(node);
        return;
    }
    if (mode != io::PMLinear) return;
    const float T = now - interpolationTime();
    float interval = 0.0f;
    if (node->getIsMobile()) {
        if (updateCount() < 2) {
            n.velocity = Vec3();
        } else {
            const GenericProjectileUpdate& before = m_updates[(newestIndex() + 3) & 3u];
            interval = n.time - before.time;
            n.velocity = interval > 0.0f ? (n.position - before.position) * (1000.0f / interval) : Vec3();
        }
        zeroAllMotion(node);
        node->setPositionalSpeed(n.velocity);
    }
    if (T > n.time) {
        const float gap = T - n.time;
        if (gap <= extrapolationTime()) netcode::placeAt(o, n.rotation, n.position + n.velocity * (gap / 1000.0f));
        else netcode::placeAt(o, n.rotation, n.position);
        return;
    }
    unsigned int lo = 0, hi = 0;
    if (interval < 500.0f && findEmbracingIndices(T, &lo, &hi)) {
        const GenericProjectileUpdate& a = m_updates[lo];
        const GenericProjectileUpdate& b = m_updates[hi];
        const float dt = b.time - a.time;
        if (dt > 0.0f && dt < 500.0f) {
            const float f = dt <= 1.0f ? 1.0f : (T - a.time) / dt;
            Quat r;
            r.slerp(a.rotation, b.rotation, f);
            netcode::placeAt(o, r, a.position + (b.position - a.position) * f);
            return;
        }
    }
    netcode::placeAt(o, n.rotation, n.position);
}

} // namespace kelo::ruv::world
