#pragma once
// Stand-in for the object replication stream (stream manager id 2) until replication is
// built: nothing is replicated, so its section is the single bit 0, and a received section
// that says it holds ghosts (a client's ghost section) is malformed.
#include "Game/Common/IStreamManager.h"

namespace kelo::ruv {

namespace world {
class IPlayer;
}

enum GhostManagerMode : int { GMMLive = 0, GMMRecording = 1, GMMPlayback = 2 };

class GhostManager : public IStreamManager {
public:
    GhostManager(GhostManagerMode mode, int maxGhostWritesPerPacket)
        : m_mode(mode), m_maxGhostWrites(maxGhostWritesPerPacket) {}

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return static_cast<unsigned int>(m_refCount); }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IStreamManager ? this : nullptr;
    }
    int getStreamManagerId() override { return m_streamManagerId; }
    void setStreamManagerId(int id) override {
        if (m_streamManagerId == -1) m_streamManagerId = id;
    }
    bool processReceivedPacket(io::BitStream* stream) override;
    void handlePacketStatus(PacketStatus&, bool&) override {}
    unsigned int transmit(io::BitStream* stream, PacketStatus& status, unsigned int budget) override;
    void setConnectionId(int id) override { m_connectionId = id; }
    int getConnectionId() override { return m_connectionId; }
    int getError() override { return m_error; }

    void setPlayer(world::IPlayer* player) { m_player = player; }
    int getNumActiveGhosts() const { return 0; }
    void showActiveGhosts() {}
    GhostManagerMode getMode() const { return m_mode; }
    int getMaxGhostWrites() const { return m_maxGhostWrites; }

private:
    int m_refCount = 1;
    int m_connectionId = 0;
    int m_error = 0;
    int m_streamManagerId = -1;
    GhostManagerMode m_mode;
    int m_maxGhostWrites;
    world::IPlayer* m_player = nullptr;
};

} // namespace kelo::ruv
