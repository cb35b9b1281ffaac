#pragma once
// The frame every object state class shares (see docs/object-network-state.md).
//
// A state class captures its object's replicated state once per server frame
// (updateStateMask), writes changed field groups into a client's packet (getNetUpdate) and,
// on the reading side (demo playback), reads them back into a ring of the last four records
// from which predict() places the object. This header gives:
//   - StateClass: reference count, queryInterface, the INetworkableObject part, the ring
//     positions under their usual names, the shared write ending and read-error report;
//   - RingStateClass<UPDATE>: the four records, the interpolation search and the average
//     update interval;
//   - the encoding helpers of all kinds (quantised floats, sign and magnitude, hit points).
//
// A new kind derives from RingStateClass<ITS_UPDATE>, keeps one static
// io::RegistredNetworkStats, and overrides the INetworkable slots it needs. Ring positions:
// server side advanceRing() (the reading side uses makeRoomForNextUpdate, then
// copyPreviousIfAdvanced()). Nothing here allocates after construction.
#include <cmath>
#include <cstdint>

#include "Game/Objects/Base/ObjectTypeIds.h"
#include "IO/BitStream.h"
#include "IO/Network/INetworkable.h"
#include "IO/Network/INetworkableObject.h"
#include "Math/Matrix.h"
#include "Math/Quat.h"
#include "Math/Vector.h"

namespace kelo::ruv::io {
class RegistredNetworkStats;
}

namespace kelo::ruv::world {

class IObject;

// Class ids of the state classes.
// CID_SimpleObjectNetworkable (39000) and CID_RotationalBundleNetworkable (39001) are named
// with the object kinds that bind them (ObjectTypeIds.h).
constexpr unsigned int CID_FreeCameraNetworkable = 39002;
constexpr unsigned int CID_SoldierNetworkable = 39003;
constexpr unsigned int CID_SpringNetworkable = 39004;
constexpr unsigned int CID_ItemNetworkable = 39005;
constexpr unsigned int CID_KitNetworkable = 39006;
constexpr unsigned int CID_PlayerControlObjectNetworkable = 39007;
constexpr unsigned int CID_ControlPointNetworkable = 39010;
constexpr unsigned int CID_EngineNetworkable = 39011;
constexpr unsigned int CID_ObjectiveNetworkable = 39012; // declared, no class
constexpr unsigned int CID_TargetObjectNetworkable = 39018;
constexpr unsigned int CID_GenericProjectileNetworkable = 39021;
constexpr unsigned int CID_OverheadCameraNetworkable = 39025;
constexpr unsigned int CID_DestroyableObjectNetworkable = 39030;
constexpr unsigned int CID_DestroyableWindowsBundleNetworkable = 39031;

// Vectors count as changed when a coordinate moves by more than this.
constexpr float NetVectorEpsilon = 1.1920929e-7f;

class StateClass : public io::NetworkableBase, public io::NetworkableObjectBase {
public:
    StateClass() = default;
    StateClass(const StateClass&) = delete;
    StateClass& operator=(const StateClass&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    // IBase and INetworkable: this; else null. The object part (INetworkableObject, not an
    // IBase here) is reached through the `networkableObject` field that init sets.
    IBase* queryInterface(unsigned int iid) override;
    // Stores the object and points the INetworkable fields at the object part.
    void init(void* object) override;

    IObject* object() const { return getObject(); }

    // Ring positions (records 0 to 3).
    unsigned int newestIndex() const { return static_cast<unsigned int>(ringWrite) & 3u; }
    unsigned int previousIndex() const { return static_cast<unsigned int>(ringPrevious) & 3u; }
    unsigned int currentIndex() const { return static_cast<unsigned int>(ringNext) & 3u; }
    unsigned int oldestIndex() const { return static_cast<unsigned int>(ringOldest) & 3u; }
    unsigned int updateCount() const { return static_cast<unsigned int>(ringCount); }
    void setCurrentToNewest() { ringNext = ringWrite; }

protected:
    // Server side, once per state-mask pass: previous = newest, newest = current = next.
    void advanceRing() {
        ringPrevious = ringWrite;
        ringWrite = ringNext = (ringWrite + 1) & 3;
    }
    // The end of every write: a stream error is cleared and refuses the update; else the
    // bits written since mark are counted.
    static bool endWrite(io::BitStream& stream, unsigned int mark, io::RegistredNetworkStats& stats);
    // The update of an object that does not answer its kind's view: an empty mask of the
    // kind's width (plus `extraZeroBits` for fields a kind writes unconditionally), so that the
    // stream stays readable and the object's other state still travels.
    static bool writeNothing(io::BitStream& stream, unsigned int maskBits, unsigned int extraZeroBits = 0);
    // Counts the bits read since mark.
    static void countRead(io::BitStream& stream, unsigned int mark, io::RegistredNetworkStats& stats);
    // A read error (a corrupt or cut stream): logged under the class's source path, the
    // stream's error cleared. Logged, never fatal: the bytes come from outside.
    static void readError(io::BitStream& stream, const char* path, const char* text);

private:
    unsigned int m_refCount = 1;
};

// A state class with a ring of four UPDATE records; UPDATE's first field is `float time`.
template <class UPDATE>
class RingStateClass : public StateClass {
public:
    // The interpolation search: records lower (last before t, or the oldest when t equals its
    // time) and upper (first at or after t); false with fewer than two records, t before the
    // oldest record or t after the newest.
    bool findEmbracingIndices(float t, unsigned int* lower, unsigned int* upper) const {
        const unsigned int count = updateCount();
        if (count <= 1) return false;
        const unsigned int oldest = oldestIndex();
        if (m_updates[oldest].time > t) return false;
        *lower = *upper = oldest;
        for (unsigned int i = 1; i < count; ++i) {
            const unsigned int k = (oldest + i) & 3u;
            *upper = k;
            if (m_updates[k].time >= t) return true;
            *lower = k;
        }
        return false;
    }
    // (newest time - oldest time) / number of records; 0 without records.
    float averageUpdateDeltaTime() const {
        const unsigned int count = updateCount();
        if (count == 0) return 0.0f;
        return (m_updates[newestIndex()].time - m_updates[oldestIndex()].time) / static_cast<float>(count);
    }
    const UPDATE& update(unsigned int i) const { return m_updates[i & 3u]; }
    UPDATE& update(unsigned int i) { return m_updates[i & 3u]; }

protected:
    // Reading side, after makeRoomForNextUpdate: the new record starts as a copy of the
    // previous one, so fields the update does not carry keep their last value.
    void copyPreviousIfAdvanced() {
        if (previousIndex() != currentIndex()) m_updates[currentIndex()] = m_updates[previousIndex()];
    }
    void clearRing() {
        for (UPDATE& u : m_updates) u = UPDATE();
    }

    UPDATE m_updates[4] = {};
};

namespace netcode {

// 2^n - 1 for n of 1 to 31.
constexpr std::uint32_t maxCode(unsigned int bits) { return (1u << bits) - 1u; }

// A float in [-range, range] as trunc(clamp((v / range + 1) / 2, 0, 1) * (2^n - 1)). A range
// that is not positive and a value that is not a number send the code of 0.
std::uint32_t quantiseSigned(float v, float range, unsigned int bits);
// The reader's value of a code: x = 2 q / (2^n - 1) - 1, 0 within 2 / (2^n - 1) of 0, times range.
float dequantiseSigned(std::uint32_t q, float range, unsigned int bits);
// A fraction in [0, 1]: trunc(clamp(v, 0, 1) * (2^n - 1)); not a number sends 0.
std::uint32_t quantiseUnit(float v, unsigned int bits);
float dequantiseUnit(std::uint32_t q, unsigned int bits);

inline bool writeSigned(io::BitStream& s, float v, float range, unsigned int bits) {
    return s.writeUInt(quantiseSigned(v, range, bits), bits);
}
inline float readSigned(io::BitStream& s, float range, unsigned int bits) {
    std::uint32_t q = 0;
    s.readUInt(q, bits);
    return dequantiseSigned(q, range, bits);
}

// Small signed integers: a sign bit (1 = negative), then the magnitude's low `bits` bits.
inline bool writeSignMagnitude(io::BitStream& s, int v, unsigned int bits) {
    const std::uint32_t mag = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    s.writeUInt(v < 0 ? 1u : 0u, 1);
    return s.writeUInt(mag & maxCode(bits), bits);
}
inline int readSignMagnitude(io::BitStream& s, unsigned int bits) {
    std::uint32_t sign = 0, mag = 0;
    s.readUInt(sign, 1);
    s.readUInt(mag, bits);
    return sign ? -static_cast<int>(mag) : static_cast<int>(mag);
}

// Armour hit points rounded up to an integer; not a number gives 0, values beyond an int
// are held at its ends.
int ceilHitPoints(float hitPoints);

// The hit-point field: value hp + W in the range [trunc(-maxWreck) + W, trunc(maxHit) + W]
// with W = trunc(maxWreck). Hit points outside [-W, M] are held at the nearer end, so that a
// wreck beyond its wreck points still replicates; a range that is empty (maximum below minus
// the wreck points) carries no bits.
struct HitPointRange {
    int wreck = 0;
    int lower = 0;
    int upper = 0;
    explicit HitPointRange(float maxHit, float maxWreck);
    bool empty() const { return upper < lower; }
};
bool writeHitPoints(io::BitStream& s, int hitPoints, const HitPointRange& range);
int readHitPoints(io::BitStream& s, const HitPointRange& range);

// True when a coordinate differs by more than NetVectorEpsilon (an unordered comparison
// counts as a difference).
inline bool vectorChanged(const Vec3& a, const Vec3& b) {
    return !(std::fabs(a.x - b.x) <= NetVectorEpsilon) || !(std::fabs(a.y - b.y) <= NetVectorEpsilon) ||
           !(std::fabs(a.z - b.z) <= NetVectorEpsilon);
}
// Exact comparison of floats where an unordered comparison counts as a difference.
inline bool floatChanged(float a, float b) { return !(a == b); }

// The object's transformation: relative to its parent when it has one, else absolute.
const Mat4& placementOf(IObject* object);
void setPlacement(IObject* object, const Mat4& m);
// Places the object at a rotation and position (built into a matrix).
void placeAt(IObject* object, const Quat& rotation, const Vec3& position);

} // namespace netcode

} // namespace kelo::ruv::world
