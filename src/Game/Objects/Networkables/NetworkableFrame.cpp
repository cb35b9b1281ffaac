#include "Game/Objects/Networkables/NetworkableFrame.h"

#include <climits>

#include "Core/Debug.h"
#include "IO/Network/RegistredNetworkStats.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

IBase* StateClass::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == io::IID_INetworkable) return static_cast<io::INetworkable*>(this);
    return nullptr;
}

void StateClass::init(void* object) {
    setObject(static_cast<IObject*>(object));
    networkableObject = this;
}

bool StateClass::endWrite(io::BitStream& stream, unsigned int mark, io::RegistredNetworkStats& stats) {
    if (stream.getError()) {
        stream.clearError();
        return false;
    }
    stats.bitsWritten += stream.getWritePosition() - mark;
    return true;
}

bool StateClass::writeNothing(io::BitStream& stream, unsigned int maskBits, unsigned int extraZeroBits) {
    stream.writeUInt(0, maskBits);
    if (extraZeroBits) stream.writeUInt(0, extraZeroBits);
    if (stream.getError()) {
        stream.clearError();
        return false;
    }
    return true;
}

void StateClass::countRead(io::BitStream& stream, unsigned int mark, io::RegistredNetworkStats& stats) {
    stats.bitsRead += stream.getReadPosition() - mark;
}

void StateClass::readError(io::BitStream& stream, const char* path, const char* text) {
    ::kelo::ruv::Debug(DT_Log, path, 0, "") << text;
    stream.clearError();
}

namespace netcode {

std::uint32_t quantiseSigned(float v, float range, unsigned int bits) {
    const float top = static_cast<float>(maxCode(bits));
    float f = 0.5f;
    if (range > 0.0f && v == v) {
        f = (v / range + 1.0f) * 0.5f;
        if (!(f >= 0.0f)) f = 0.0f; // also catches a not-a-number quotient
        if (f > 1.0f) f = 1.0f;
    }
    return static_cast<std::uint32_t>(f * top);
}

float dequantiseSigned(std::uint32_t q, float range, unsigned int bits) {
    const float top = static_cast<float>(maxCode(bits));
    float x = 2.0f * (static_cast<float>(q) / top) - 1.0f;
    if (std::fabs(x) <= 2.0f / top) x = 0.0f;
    return x * range;
}

std::uint32_t quantiseUnit(float v, unsigned int bits) {
    float f = v;
    if (!(f >= 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    return static_cast<std::uint32_t>(f * static_cast<float>(maxCode(bits)));
}

float dequantiseUnit(std::uint32_t q, unsigned int bits) {
    return static_cast<float>(q) / static_cast<float>(maxCode(bits));
}

namespace {
int truncToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

int ceilHitPoints(float hitPoints) { return truncToInt(std::ceil(hitPoints)); }

HitPointRange::HitPointRange(float maxHit, float maxWreck) {
    // Held to a quarter of int so that the sums below cannot overflow.
    const auto hold = [](int v) { return v > (INT_MAX >> 2) ? (INT_MAX >> 2) : (v < -(INT_MAX >> 2) ? -(INT_MAX >> 2) : v); };
    wreck = hold(truncToInt(maxWreck));
    lower = hold(truncToInt(-maxWreck)) + wreck;
    upper = hold(truncToInt(maxHit)) + wreck;
}

bool writeHitPoints(io::BitStream& s, int hitPoints, const HitPointRange& range) {
    if (range.empty()) return true;
    long long v = static_cast<long long>(hitPoints) + range.wreck;
    if (v < range.lower) v = range.lower;
    if (v > range.upper) v = range.upper;
    return s.writeRangedInt(static_cast<int>(v), range.lower, range.upper);
}

int readHitPoints(io::BitStream& s, const HitPointRange& range) {
    if (range.empty()) return 0;
    return s.readRangedInt(range.lower, range.upper) - range.wreck;
}

const Mat4& placementOf(IObject* object) {
    return object->getParent() ? object->getRelativeTransformation() : object->getAbsoluteTransformation();
}

void setPlacement(IObject* object, const Mat4& m) {
    if (object->getParent()) object->setRelativeTransformation(m);
    else object->setAbsoluteTransformation(m);
}

void placeAt(IObject* object, const Quat& rotation, const Vec3& position) {
    Mat4 m;
    rotation.toMat(m);
    m.setTranslation(position);
    setPlacement(object, m);
}

} // namespace netcode

} // namespace kelo::ruv::world
