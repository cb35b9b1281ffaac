#pragma once
// The network-state part of something the server replicates: a world object's networkable
// component, or a player, score manager or spawn group. The network manager registers it
// under a net id and drives its serialisation; the per-type classes decide what each
// state-mask bit means and how fields are quantised at each precision.
#include <cstdint>
#include <iosfwd>

#include "Core/Base.h"

namespace kelo::ruv::io {

class BitStream;
class INetworkableInfo;
class INetworkableObject;

constexpr unsigned int IID_INetworkable = 1477861374u;

// Precision of a written state (passed as the precision argument).
constexpr int StatePrecisionLowest = 0;
constexpr int StatePrecisionLow = 1;
constexpr int StatePrecisionGhost = 2;
constexpr int StatePrecisionFull = 3;

enum PredictionMode : std::int32_t { PMNone = 0, PMLinear = 1, PMCubic = 2, PMUsePhysics = 3 };

// "PMLinear", "PMCubic", "PMUsePhysics"; "PMNone" for anything else.
std::ostream& operator<<(std::ostream& os, PredictionMode mode);
// Reads one word; an exact (case-sensitive) name gives its mode, any other word PMNone.
std::istream& operator>>(std::istream& is, PredictionMode& mode);

enum StateMaskOp : std::int32_t { SMO_Copy = 0, SMO_Or = 1, SMO_AndNot = 2, SMO_And = 3 };

// One state mask per group of a descriptor (at most twelve groups).
struct NetworkableStateMask {
    static constexpr int WordCount = 12;
    std::uint32_t words[WordCount] = {};
    // Applies op word by word with the other mask's words; an unknown op changes nothing.
    void doOperation(const NetworkableStateMask& other, StateMaskOp op);
};

// A descriptor's reference state for delta coding: the networkables of the descriptor
// append their parts one after another at the cursor.
struct BaseLineData {
    static constexpr int DataSize = 1024;
    std::uint8_t data[DataSize] = {};
    std::uint16_t cursor = 0;
};

class INetworkable : public IBase {
public:
    ~INetworkable() override;

    virtual void init(void* owner) = 0;
    virtual void reset() {}
    virtual void addedToManager() {}
    virtual void removedFromManager() { netId = 0; }
    // The bits of the state mask that ghost updates may carry.
    virtual unsigned int getGhostStateMask() const = 0;
    // ORs one bit per changed part of the state into *mask.
    virtual void updateStateMask(unsigned int* mask) = 0;
    virtual bool getNetUpdate(BitStream& stream, BaseLineData* baseline, unsigned int mask, int precision) = 0;
    virtual bool setNetUpdate(BitStream& stream, float time, bool full, BaseLineData* baseline, int precision) = 0;
    virtual bool getBaseLine(BaseLineData& baseline) = 0;
    virtual void setGhostActive(bool active) { ghostActive = active; }
    virtual int getMinimumBitSize() const { return 0; }
    virtual float getAverageUpdateDeltaTime() const { return 0.0f; }
    virtual void predict(float dt) = 0;

    // The kind's description. The networkable holds a reference to it, so deleting the
    // info from its registry never leaves this pointer dangling.
    const INetworkableInfo* getNetworkableInfo() const { return networkableInfo; }
    void setNetworkableInfo(const INetworkableInfo* info);

    // 0 while the network manager has not registered it.
    std::uint16_t netId = 0;
    bool ghostActive = true;
    // Negative: static (sent to everyone); positive: scopable; zero: never offered.
    float basePriority = 1.0f;
    bool implementationFlag = true;
    // The networkable's view with the owner id and world object; null for networkables
    // that belong to no world object.
    INetworkableObject* networkableObject = nullptr;

private:
    const INetworkableInfo* networkableInfo = nullptr;
};

// The state every networkable implementation shares: the first-update flag and the
// indexes of a ring of four received updates (the slots live in the implementation).
class NetworkableBase : public INetworkable {
public:
    NetworkableBase() = default;
    void reset() override;
    unsigned int getGhostStateMask() const override { return 0xFFFFFFFFu; }
    bool getBaseLine(BaseLineData&) override { return true; }
    // Makes room in the ring for an update about to be stored; true when the history was
    // discarded (first update, or restart).
    bool makeRoomForNextUpdate(bool restart);

    bool firstUpdate = true;
    std::int32_t implementationValue = 0;
    std::int32_t ringCount = 0;
    std::int32_t ringWrite = 0;
    std::int32_t ringOldest = 0;
    std::int32_t ringValue = 0;
    std::int32_t ringPrevious = 0;
    std::int32_t ringNext = 0;
};

} // namespace kelo::ruv::io
