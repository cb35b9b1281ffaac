#include "Game/Objects/Networkables/RotationalBundleNetworkable.h"

#include <cstring>

#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/StateClassSupport.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

io::RegistredNetworkStats RotationalBundleNetworkable::m_stats("RotationalBundleNetworkable", Vec3(0, 0, 255));

namespace {
IRotationalBundleNetState* bundleOf(IObject* o) {
    return netview<IRotationalBundleNetState>(o, IID_IRotationalBundleNetState);
}
// Values within 0.001 of 0 read as 0.
float snapSmall(float v) { return std::fabs(v) <= 0.001f ? 0.0f : v; }
// An angle outside [-180, 180] brought back by whole turns.
float wrapTurns(float a) {
    if (a >= -180.0f && a <= 180.0f) return a;
    if (!std::isfinite(a)) return a;
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}
} // namespace

IBase* RotationalBundleNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<RotationalBundleNetworkable>(iid, outer);
}

void RotationalBundleNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
    m_axisFlags = 0;
    if (IRotationalBundleNetState* b = bundleOf(this->object())) {
        const bool speeds = !b->getAutomaticReset();
        if (b->getInputToYaw() != NoInput) m_axisFlags |= YawAngle | (speeds ? YawSpeed : 0u);
        if (b->getInputToPitch() != NoInput) m_axisFlags |= PitchAngle | (speeds ? PitchSpeed : 0u);
        if (b->getInputToRoll() != NoInput) m_axisFlags |= RollAngle | (speeds ? RollSpeed : 0u);
        if (b->getRememberExcessInput()) m_axisFlags |= ExcessInput;
    }
    reset();
}

void RotationalBundleNetworkable::reset() {
    io::NetworkableBase::reset();
    if (IRotationalBundleNetState* b = bundleOf(object())) {
        RotationalBundleUpdate& u = m_updates[0];
        u.rotation = b->getCurrentRotation();
        u.speed = b->getCurrentRotationalSpeed();
        u.excessInput = b->getExcessInput().y;
    }
}

void RotationalBundleNetworkable::updateStateMask(unsigned int* mask) {
    IObject* o = object();
    IRotationalBundleNetState* b = bundleOf(o);
    if (!b || (o->flags & OFDisabled)) return;
    advanceRing();
    RotationalBundleUpdate& u = m_updates[newestIndex()];
    const RotationalBundleUpdate& p = m_updates[previousIndex()];
    u.rotation = b->getCurrentRotation();
    for (int k = 0; k < 3; ++k) {
        if (netcode::floatChanged(u.rotation[k], p.rotation[k])) *mask |= YawAngle << k;
        u.rotation[k] = wrapTurns(u.rotation[k]);
    }
    u.speed = b->getCurrentRotationalSpeed();
    for (int k = 0; k < 3; ++k)
        if (netcode::floatChanged(u.speed[k], p.speed[k])) *mask |= YawSpeed << k;
    u.excessInput = b->getExcessInput().y;
    if (netcode::floatChanged(u.excessInput, p.excessInput)) *mask |= ExcessInput;
}

bool RotationalBundleNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask,
                                               int precision) {
    IRotationalBundleNetState* b = bundleOf(object());
    if (!b) return writeNothing(stream, MaskBits);
    const unsigned int mark = stream.getWritePosition();
    setCurrentToNewest();
    const RotationalBundleUpdate& u = m_updates[currentIndex()];
    mask &= m_axisFlags;
    const unsigned int n = precision == io::StatePrecisionFull ? 16 : 12;
    stream.writeUInt(mask, MaskBits);
    for (int k = 0; k < 3; ++k)
        if (mask & (YawAngle << k)) netcode::writeSigned(stream, u.rotation[k], 180.0f, n);
    const Vec3 maxSpeed = b->getMaxSpeed();
    for (int k = 0; k < 3; ++k)
        if (mask & (YawSpeed << k)) netcode::writeSigned(stream, u.speed[k], 16.0f * std::fabs(maxSpeed[k]), n);
    if (mask & ExcessInput) netcode::writeSigned(stream, u.excessInput, 41.0f, 16);
    return endWrite(stream, mark, m_stats);
}

bool RotationalBundleNetworkable::setNetUpdate(io::BitStream& stream, float time, bool firstUpdate,
                                               io::BaseLineData*, int precision) {
    IRotationalBundleNetState* b = bundleOf(object());
    if (!b) return false;
    const unsigned int mark = stream.getReadPosition();
    const bool restarted = makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    RotationalBundleUpdate& u = m_updates[currentIndex()];
    u.time = time;
    const unsigned int n = precision == io::StatePrecisionFull ? 16 : 12;
    std::uint32_t mask = 0;
    stream.readUInt(mask, MaskBits);
    for (int k = 0; k < 3; ++k)
        if (mask & (YawAngle << k)) u.rotation[k] = netcode::readSigned(stream, 180.0f, n);
    const Vec3 maxSpeed = b->getMaxSpeed();
    for (int k = 0; k < 3; ++k)
        if (mask & (YawSpeed << k)) u.speed[k] = netcode::readSigned(stream, 16.0f * std::fabs(maxSpeed[k]), n);
    if (mask & ExcessInput) u.excessInput = netcode::readSigned(stream, 41.0f, 16);
    for (int k = 0; k < 3; ++k) {
        u.rotation[k] = snapSmall(u.rotation[k]);
        u.speed[k] = snapSmall(u.speed[k]);
    }
    u.excessInput = snapSmall(u.excessInput);
    if (stream.getError()) {
        readError(stream, "Game/Objects/Networkables/RotationalBundleNetworkable", "error reading data");
        return false;
    }
    countRead(stream, mark, m_stats);
    if (restarted) {
        b->setCurrentRotationalSpeed(u.speed);
        b->setCurrentRotation(u.rotation);
        b->setCachedForward(Vec3());
        if (mask & ExcessInput) {
            Vec3 e = b->getExcessInput();
            e.y = u.excessInput;
            b->setExcessInput(e);
        }
        b->setState();
    }
    return true;
}

bool RotationalBundleNetworkable::getBaseLine(io::BaseLineData& baseline) {
    if (baseline.cursor + 24 > io::BaseLineData::DataSize / 2) return false;
    setCurrentToNewest();
    const RotationalBundleUpdate& u = m_updates[currentIndex()];
    const float f[6] = {u.speed.x, u.speed.y, u.speed.z, u.rotation.x, u.rotation.y, u.rotation.z};
    std::memcpy(baseline.data + 2 * baseline.cursor, f, sizeof f);
    baseline.cursor = static_cast<std::uint16_t>(baseline.cursor + 24);
    return true;
}

void RotationalBundleNetworkable::predict(float now) {
    IRotationalBundleNetState* b = bundleOf(object());
    setCurrentToNewest();
    if (!b || firstUpdate) return;
    const io::PredictionMode mode = predictionModeOf(*this);
    const RotationalBundleUpdate& n = m_updates[newestIndex()];
    if (mode == io::PMNone) {
        b->setCurrentRotationalSpeed(n.speed);
        b->setCurrentRotation(n.rotation);
        b->setState();
        return;
    }
    if (mode != io::PMLinear) return;
    const float extrapolation = extrapolationTime();
    const float t = now - interpolationTime();
    Vec3 speed = n.speed, rotation = n.rotation;
    if (t > n.time) {
        const float gap = t - n.time;
        if (gap <= extrapolation) {
            if (updateCount() < 2) {
                rotation = n.rotation + n.speed * (gap / extrapolation);
            } else {
                const RotationalBundleUpdate& p = m_updates[(newestIndex() + 3) & 3u];
                float interval = n.time - p.time;
                if (interval == 0.0f) interval = extrapolation;
                const float f = gap / interval;
                speed = n.speed + (n.speed - p.speed) * f;
                rotation = n.rotation + (n.rotation - p.rotation) * f;
            }
        }
    } else {
        unsigned int lo = 0, hi = 0;
        if (findEmbracingIndices(t, &lo, &hi)) {
            const RotationalBundleUpdate& a = m_updates[lo];
            const RotationalBundleUpdate& c = m_updates[hi];
            const float d = c.time - a.time;
            if (d > 0.0f && d < 500.0f) {
                const float f = d <= 1.0f ? 1.0f : (t - a.time) / d;
                speed = a.speed + (c.speed - a.speed) * f;
                for (int k = 0; k < 3; ++k) {
                    float A = a.rotation[k], B = c.rotation[k];
                    if (std::fabs(B - A) > 180.0f) {
                        if (A < 0.0f) A += 360.0f;
                        else if (B < 0.0f) B += 360.0f;
                    }
                    rotation[k] = a.rotation[k] + (B - A) * f;
                }
            }
        }
    }
    b->setCurrentRotationalSpeed(speed);
    b->setCurrentRotation(rotation);
    b->setState();
}

} // namespace kelo::ruv::world
