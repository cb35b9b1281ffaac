#pragma once
// The object replication stream of one connection (stream manager id 2). It keeps one
// record per descriptor in scope for the connection's player, merges the frame's changed
// state masks into each record's pending parts, and fills the packet's ghost section with
// the records of highest accumulated priority. A lost packet never resends bytes: the
// parts it carried become pending again (unless a later packet carries them) and its
// removals are queued to go out first in the next packet.
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Core/IEventManager.h"
#include "Game/Common/IStreamManager.h"
#include "IO/Network/INetworkable.h"
#include "Math/Vector.h"

namespace kelo::ruv {

namespace io {
struct NetworkableDescriptor;
}
namespace world {
class IObject;
class IPlayer;
// The soldier behind a control object: o itself for a soldier, else the soldier seated in
// the nearest player-control object of o's parent chain when it has no cameras of its own
// and its child soldier is active; null otherwise.
IObject* getSoldier(IObject* o);
}

enum GhostManagerMode : int { GMMLive = 0, GMMRecording = 1, GMMPlayback = 2 };
enum GhostAction : std::int32_t { GAUpdate = 1, GAReserved = 2, GARemove = 3 };

struct GhostObject {
    std::uint16_t ghostId = 0;
    GhostAction state = GAUpdate;
    std::uint16_t netId = 0;
    io::NetworkableStateMask pending;
    io::NetworkableDescriptor* descriptor = nullptr;
    bool isStatic = false;
    float priority = 0.0f;
    float accumulatedPriority = 0.0f;
    bool ghostable = false;
    std::uint8_t sendCount = 0;
};

class GhostManager : public IStreamManager, public IEventListener {
public:
    static constexpr int MaxGhosts = 1023;
    static constexpr int TableSize = 1024;
    static constexpr float NewPriority = 10000.0f;
    static constexpr unsigned int HeaderBits = 42;
    static constexpr unsigned int MaxEntries = 255;
    // Once this few bits are left before the limit, a packet takes no more entries.
    static constexpr unsigned int MinBitsForEntry = 23;

    struct GhostSaveBufferEntry {
        GhostAction action;
        std::uint16_t ghostId;
        std::uint16_t netId;
        io::NetworkableStateMask mask;
    };
    using GhostSaveBuffer = std::vector<GhostSaveBufferEntry>;
    struct SaveListEntry {
        GhostSaveBuffer* buffer = nullptr;
        std::uint16_t controlNetId = 0xFFFF;
        std::int32_t controlActionId = 0;
        std::int32_t baselineIndex = -1;
    };
    struct ResendQueueEntry {
        GhostAction action;
        std::uint16_t netId;
    };

    GhostManager(GhostManagerMode mode, int maxGhostWritesPerPacket);
    ~GhostManager() override;
    GhostManager(const GhostManager&) = delete;
    GhostManager& operator=(const GhostManager&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return static_cast<unsigned int>(m_refCount); }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IStreamManager ? static_cast<IStreamManager*>(this) : nullptr;
    }
    int getStreamManagerId() override { return m_streamManagerId; }
    void setStreamManagerId(int id) override {
        if (m_streamManagerId == -1) m_streamManagerId = id;
    }
    bool processReceivedPacket(io::BitStream* stream) override;
    void handlePacketStatus(PacketStatus& status, bool& delivered) override;
    unsigned int transmit(io::BitStream* stream, PacketStatus& status, unsigned int maxBits) override;
    void setConnectionId(int id) override { m_connectionId = id; }
    int getConnectionId() override { return m_connectionId; }
    int getError() override { return m_error; }
    void handleEvent(EventCategory, unsigned int, EventNode*, void*) override {}

    // Scoping, driven by the server connection and the game server.
    void ghostObject(io::NetworkableDescriptor* d, float priority, bool keepHigher);
    void removeGhostObject(io::NetworkableDescriptor* d);
    void resetGhost(io::NetworkableDescriptor* d);
    void resetGhostStates(bool full);
    void removeOldGhosts(bool force);
    void reset();
    void update(unsigned int tick);
    void updateStateMasks(const std::vector<std::pair<const io::NetworkableDescriptor*, io::NetworkableStateMask>>& list);
    void addGhostable(std::uint16_t netId);
    void removeGhostable(std::uint16_t netId);

    void setPlayer(world::IPlayer* player) { m_player = player; }
    world::IPlayer* getPlayer() const { return m_player; }
    GhostManagerMode getMode() const { return m_mode; }
    int getMaxGhostWrites() const { return m_maxGhostWrites; }
    unsigned int getLengthBits() const { return m_lengthBits; }
    int getNumActiveGhosts();
    void showActiveGhosts() {}
    const GhostObject* findGhost(std::uint16_t netId) const;
    std::size_t getResendQueueSize() const { return m_resend.size(); }
    std::size_t getSaveListSize() const { return m_saveList.size(); }
    // True when a section would say nothing: no control block waiting, no removal to send
    // again, no record in the send heap and none waiting to be dropped, and no error.
    bool sectionIsIdle() const {
        return m_error == 0 && (!m_hasControlObject || m_waitingActionId == -1) && m_resend.empty() &&
               m_heap.empty() && m_awaitingRemoval == 0;
    }
    // What a section that is only its 0 bit leaves behind, for a caller that wrote the bit.
    void noteIdleSection() {
        m_writtenCount = 0;
        m_baseLineSent = -1;
        m_bitsWritten = 1;
    }
    unsigned int getTick() const { return m_tick; }

    // The control object of the connection's player: its state goes out whenever the
    // server has applied a new player action, as a full state into the next of eight
    // baselines, or as a delta against the baseline the client acknowledged.
    static int m_numDeltasPerBaseLine;
    static constexpr int BaseLineCount = 8;
    static constexpr unsigned int MaxControlBlockBits = 4095;
    bool updatePlayerControlObject(world::IPlayer* player, int value);
    void setCompressionVector(const Vec3& centre) { m_compressionCentre = centre; }
    const Vec3& getCompressionVector() const { return m_compressionCentre; }
    bool writeControlObjectState(io::BitStream* stream);
    std::uint16_t getControlNetId() const { return m_controlNetId; }
    std::uint16_t getSecondNetId() const { return m_secondNetId; }
    int getAcknowledgedBaseLine() const { return m_ackBaseLine; }
    // The reading side of the block; false when it cannot be read (the section fails).
    bool readControlObjectState(io::BitStream* stream);
    // The player action the last block read reflects.
    std::int32_t getReceivedActionId() const { return m_receivedActionId; }
    double getTime() const { return m_time; }
    int getCurrentBaseLine() const { return m_currentBaseLine; }

private:
    // Null when all ids are in use (logged once).
    bool assignGhostId(std::uint16_t& id);
    GhostSaveBuffer* allocGhostSaveBuffer();
    void freeGhostSaveBuffer(GhostSaveBuffer* b);
    bool sendData(io::BitStream& s, GhostAction action, std::uint16_t netId, GhostObject* record,
                  GhostSaveBuffer& save);
    bool writeData(io::BitStream& s, GhostAction action, std::uint16_t netId, GhostObject* record);
    bool readData(io::BitStream& s);
    // A server takes no object state from its peers; a playback reads what was recorded.
    bool refusesGhostSections() const;
    void rebuildActive();
    void deleteRecord(GhostObject* g);

    int m_refCount = 1;
    int m_connectionId = 0;
    int m_error = 0;
    std::unordered_map<std::uint16_t, GhostObject*> m_ghosts;
    std::unordered_set<std::uint16_t> m_ghostable;
    unsigned int m_writtenCount = 0;
    GhostObject* m_table[TableSize] = {};
    std::vector<GhostObject*> m_active;
    bool m_activeDirty = false;
    // Records in the remove state (removeOldGhosts drops them once their priority is spent).
    int m_awaitingRemoval = 0;
    std::vector<GhostObject*> m_heap;
    std::deque<std::uint16_t> m_freeIds;
    bool m_freeIdsFilled = false;
    bool m_outOfIdsLogged = false;
    double m_time = 0.0;
    unsigned int m_tick = 0;
    int m_streamManagerId = -1;
    std::deque<SaveListEntry> m_saveList;
    std::vector<GhostSaveBuffer*> m_freeBuffers;
    std::vector<GhostSaveBuffer*> m_allBuffers;
    std::deque<ResendQueueEntry> m_resend;
    std::unordered_set<std::uint16_t> m_oversizeLogged;
    world::IPlayer* m_player = nullptr;
    // Control object.
    std::uint16_t m_controlNetId = 0;
    std::uint16_t m_secondNetId = 0;
    int m_controlValue = 0;
    std::int32_t m_waitingActionId = -1;
    std::int32_t m_lastSentActionId = -1;
    std::int32_t m_baseLineSent = -1;
    std::int32_t m_ackBaseLine = -1;
    std::vector<io::BaseLineData> m_baseLines;
    std::int32_t m_currentBaseLine = 0;
    std::int32_t m_deltasLeft = 0;
    bool m_hasControlObject = false;
    Vec3 m_compressionCentre;
    std::int32_t m_receivedActionId = -1;

    GhostManagerMode m_mode;
    int m_maxGhostWrites;
    unsigned int m_lengthBits;
};

} // namespace kelo::ruv
