#include "Game/Objects/Networkables/CameraNetworkables.h"

#include <cstring>

#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/StateClassSupport.h"
#include "Scene/Object/Vars.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

io::RegistredNetworkStats FreeCameraNetworkable::m_stats("FreeCameraNetworkable", Vec3(10, 180, 180));
io::RegistredNetworkStats OverheadCameraNetworkable::m_stats("OverheadCameraNetworkable", Vec3(180, 180, 180));

namespace {

float* const g_overheadMaxPositionDelta = Vars::getFloat("overheadCamera-maxPositionDelta", 7.0f);

IFreeCameraNetState* freeCameraOf(IObject* o) { return netview<IFreeCameraNetState>(o, IID_IFreeCameraNetState); }
IOverheadCameraNetState* overheadOf(IObject* o) {
    return netview<IOverheadCameraNetState>(o, IID_IOverheadCameraNetState);
}

// A camera position: vec2 against the stream's compression vector, or 3 zero bits and
// three raw floats when the stream has none.
void writeCameraPosition(io::BitStream& s, const Vec3& p) {
    if (s.hasCompressionVector()) {
        float c[3];
        s.getCompressionVector(c);
        s.writeCompressedVector2(p, Vec3(c[0], c[1], c[2]), 0.001f);
        return;
    }
    s.writeUInt(0, 3);
    s.writeFloat(p.x);
    s.writeFloat(p.y);
    s.writeFloat(p.z);
}
Vec3 readCameraPosition(io::BitStream& s) {
    float c[3];
    s.getCompressionVector(c);
    return s.readCompressedVector2(Vec3(c[0], c[1], c[2]), 0.001f);
}
// Appends a position block of three floats (12 units).
bool appendPosition(io::BaseLineData& b, const Vec3& p) {
    if (b.cursor + 12 > io::BaseLineData::DataSize / 2) return false;
    const float f[3] = {p.x, p.y, p.z};
    std::memcpy(b.data + 2 * b.cursor, f, sizeof f);
    b.cursor = static_cast<std::uint16_t>(b.cursor + 12);
    return true;
}

} // namespace

// Free camera.

IBase* FreeCameraNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<FreeCameraNetworkable>(iid, outer);
}

void FreeCameraNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
    ringNext = 0;
    IObject* o = this->object();
    if (!o) return;
    const Mat4& m = netcode::placementOf(o);
    m_updates[0].rotation.fromMat(m);
    m_updates[0].position = m.getTranslation();
    if (IFreeCameraNetState* c = freeCameraOf(o)) m_updates[0].followedPlayerId = c->getFollowedPlayerId();
}

void FreeCameraNetworkable::updateStateMask(unsigned int* mask) {
    IObject* o = object();
    if (!o || (o->flags & OFDisabled)) return;
    advanceRing();
    FreeCameraUpdate& u = m_updates[newestIndex()];
    const FreeCameraUpdate& p = m_updates[previousIndex()];
    const Mat4& m = netcode::placementOf(o);
    u.rotation.fromMat(m);
    if (std::memcmp(&u.rotation, &p.rotation, sizeof(Quat)) != 0) *mask |= Rotation;
    u.position = m.getTranslation();
    if (netcode::vectorChanged(u.position, p.position)) *mask |= Position;
    IFreeCameraNetState* c = freeCameraOf(o);
    u.followedPlayerId = c ? c->getFollowedPlayerId() : -1;
    if (u.followedPlayerId != p.followedPlayerId) *mask |= FollowedPlayer;
}

bool FreeCameraNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int) {
    const unsigned int mark = stream.getWritePosition();
    setCurrentToNewest();
    const FreeCameraUpdate& u = m_updates[currentIndex()];
    stream.writeUInt(mask & 0x7, MaskBits);
    if (mask & Position) writeCameraPosition(stream, u.position);
    if (mask & Rotation) stream.writeUnitQuaternion(u.rotation, 16);
    if (mask & FollowedPlayer) netcode::writeSignMagnitude(stream, u.followedPlayerId, 8);
    return endWrite(stream, mark, m_stats);
}

bool FreeCameraNetworkable::setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData*,
                                         int) {
    IObject* o = object();
    const unsigned int mark = stream.getReadPosition();
    const bool restarted = makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    FreeCameraUpdate& u = m_updates[currentIndex()];
    u.time = time;
    std::uint32_t mask = 0;
    stream.readUInt(mask, MaskBits);
    if (mask & Position) u.position = readCameraPosition(stream);
    if (mask & Rotation) u.rotation = stream.readUnitQuaternion(16);
    if (mask & FollowedPlayer) u.followedPlayerId = netcode::readSignMagnitude(stream, 8);
    if (stream.getError()) {
        readError(stream, "Game/Objects/Networkables/FreeCameraNetworkable", "error reading data");
        return false;
    }
    countRead(stream, mark, m_stats);
    if (!o) return true;
    if (restarted) netcode::placeAt(o, u.rotation, u.position);
    if (mask & FollowedPlayer)
        if (IFreeCameraNetState* c = freeCameraOf(o)) c->setFollowedPlayerId(u.followedPlayerId);
    return true;
}

bool FreeCameraNetworkable::getBaseLine(io::BaseLineData& baseline) {
    if (baseline.cursor + 12 > io::BaseLineData::DataSize / 2) return false;
    setCurrentToNewest();
    return appendPosition(baseline, m_updates[currentIndex()].position);
}

void FreeCameraNetworkable::predict(float t) {
    IObject* o = object();
    setCurrentToNewest();
    if (!o || firstUpdate) return;
    IFreeCameraNetState* c = freeCameraOf(o);
    if (c && c->getViewMode() == CVMTrace) return;
    const float T = t - interpolationTime();
    FreeCameraUpdate& n = m_updates[newestIndex()];
    const FreeCameraUpdate& p = m_updates[(newestIndex() + 3) & 3u];
    const float delta = n.time - p.time;
    n.velocity = (updateCount() >= 2 && delta > 0.0f) ? (n.position - p.position) * (1000.0f / delta) : Vec3();
    if (T > n.time) {
        const float d = T - n.time;
        if (d > extrapolationTime()) netcode::placeAt(o, n.rotation, n.position);
        else netcode::placeAt(o, n.rotation, n.position + n.velocity * (d / 1000.0f));
        return;
    }
    unsigned int lo = 0, hi = 0;
    if (findEmbracingIndices(T, &lo, &hi)) {
        const FreeCameraUpdate& a = m_updates[lo];
        const FreeCameraUpdate& b = m_updates[hi];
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

// Overhead camera.

IBase* OverheadCameraNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<OverheadCameraNetworkable>(iid, outer);
}

void OverheadCameraNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
    ringNext = 0;
    IObject* o = this->object();
    if (!o) return;
    m_updates[0].position = o->getAbsolutePosition();
    if (IOverheadCameraNetState* c = overheadOf(o)) {
        m_updates[0].team = c->getTeam();
        m_updates[0].enabled = c->getOverheadEnabled();
    }
}

void OverheadCameraNetworkable::updateStateMask(unsigned int* mask) {
    IObject* o = object();
    IOverheadCameraNetState* c = overheadOf(o);
    if (!c || (o->flags & OFDisabled)) return;
    advanceRing();
    OverheadCameraUpdate& u = m_updates[newestIndex()];
    const OverheadCameraUpdate& p = m_updates[previousIndex()];
    const Vec3 pan = c->getPanSpeed();
    u.panSpeedX = pan.x;
    u.panSpeedZ = pan.z;
    if (netcode::floatChanged(u.panSpeedX, p.panSpeedX) || netcode::floatChanged(u.panSpeedZ, p.panSpeedZ))
        *mask |= PanSpeed;
    u.position = netcode::placementOf(o).getTranslation();
    if (netcode::vectorChanged(u.position, p.position)) *mask |= Position;
    u.team = c->getTeam();
    if (u.team != p.team) *mask |= Team;
    u.enabled = c->getOverheadEnabled();
    if (u.enabled != p.enabled) *mask |= Enabled;
}

bool OverheadCameraNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int) {
    IOverheadCameraNetState* c = overheadOf(object());
    if (!c) return writeNothing(stream, MaskBits);
    const unsigned int mark = stream.getWritePosition();
    setCurrentToNewest();
    const OverheadCameraUpdate& u = m_updates[currentIndex()];
    stream.writeUInt(mask & 0xF, MaskBits);
    if (mask & PanSpeed) {
        const float range = c->getMaxSpeed();
        netcode::writeSigned(stream, u.panSpeedX, range, 8);
        netcode::writeSigned(stream, u.panSpeedZ, range, 8);
    }
    if (mask & Position) writeCameraPosition(stream, u.position);
    if (mask & Team) netcode::writeSignMagnitude(stream, u.team, 7);
    if (mask & Enabled) stream.writeBool(u.enabled);
    return endWrite(stream, mark, m_stats);
}

bool OverheadCameraNetworkable::setNetUpdate(io::BitStream& stream, float time, bool firstUpdate,
                                             io::BaseLineData*, int) {
    IObject* o = object();
    IOverheadCameraNetState* c = overheadOf(o);
    if (!c) return false;
    const unsigned int mark = stream.getReadPosition();
    const bool restarted = makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    OverheadCameraUpdate& u = m_updates[currentIndex()];
    u.time = time;
    std::uint32_t mask = 0;
    stream.readUInt(mask, MaskBits);
    if (mask & PanSpeed) {
        const float range = c->getMaxSpeed();
        u.panSpeedX = netcode::readSigned(stream, range, 8);
        u.panSpeedZ = netcode::readSigned(stream, range, 8);
    }
    if (mask & Position) u.position = readCameraPosition(stream);
    if (mask & Team) u.team = netcode::readSignMagnitude(stream, 7);
    if (mask & Enabled) stream.readBool(u.enabled);
    if (stream.getError()) {
        readError(stream, "Game/Objects/Networkables/OverheadCameraNetworkable", "error reading data");
        return false;
    }
    countRead(stream, mark, m_stats);
    if (restarted) o->setAbsolutePosition(u.position);
    if (mask & Team) c->setTeam(u.team);
    if (mask & Enabled) c->setOverheadEnabled(u.enabled);
    return true;
}

bool OverheadCameraNetworkable::getBaseLine(io::BaseLineData& baseline) {
    if (baseline.cursor + 12 > io::BaseLineData::DataSize / 2) return false;
    setCurrentToNewest();
    return appendPosition(baseline, m_updates[currentIndex()].position);
}

void OverheadCameraNetworkable::predict(float t) {
    IObject* o = object();
    setCurrentToNewest();
    if (!o || firstUpdate) return;
    // Straight down at the present position, whatever follows.
    const Vec3 at = o->getAbsolutePosition();
    const Mat4 down(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, at.x, at.y, at.z, 1);
    o->setAbsoluteTransformation(down);
    const float T = t - interpolationTime();
    const OverheadCameraUpdate& n = m_updates[newestIndex()];
    if (T > n.time) {
        const float d = T - n.time;
        if (d > extrapolationTime()) return;
        o->setAbsolutePosition(n.position + Vec3(n.panSpeedX, 0.0f, n.panSpeedZ) * (d / 1000.0f));
        return;
    }
    unsigned int lo = 0, hi = 0;
    if (!findEmbracingIndices(T, &lo, &hi)) {
        o->setAbsolutePosition(n.position);
        return;
    }
    const OverheadCameraUpdate& a = m_updates[lo];
    const OverheadCameraUpdate& b = m_updates[hi];
    const float dt = b.time - a.time;
    const Vec3 D = b.position - a.position;
    const float limit = *g_overheadMaxPositionDelta;
    if (dt <= 0.0f || dt >= 500.0f || !(D.x * D.x + D.y * D.y + D.z * D.z < limit * limit)) {
        o->setAbsolutePosition(n.position);
        return;
    }
    const float f = dt <= 1.0f ? 1.0f : (T - a.time) / dt;
    o->setAbsolutePosition(a.position + D * f);
}

} // namespace kelo::ruv::world
