#pragma once
// The stream manager (id 0) of player actions. A client writes its three newest actions
// into every payload, so a lost payload costs nothing while one of the next two arrives;
// the receiver drops actions it has seen and appends the new ones, in index order, to the
// player's ActionBuffer. On this server the manager only receives: its own section is the
// single bit 0.
//
// Player action section (least significant bit first):
//   present 1, count 4 (1 to 3 from a conforming sender, at most 6 read), interpolation
//   time 9 (ms), first index sign 1 + magnitude 31, then count x 138-bit actions; action k
//   has the index first + k. The 14 header bits before the index are reserved first and
//   written after the actions.
#include <cstdint>

#include "Game/Common/IStreamManager.h"
#include "Game/Common/PlayerAction.h"

namespace kelo::ruv {

namespace world {
class IPlayer;
}

class PlayerActionManager : public IStreamManager {
public:
    static constexpr int MaxReceivedActions = 6;

    PlayerActionManager();
    ~PlayerActionManager() override = default;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return static_cast<unsigned int>(m_refCount); }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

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
    world::IPlayer* getPlayer() const { return m_player; }
    // Puts the action into the outgoing window of three (the oldest leaves first).
    bool add(PlayerAction& action);
    // Passes the received actions newer than the last one passed on to the player.
    bool processRcvdPlayerActions(int count);

    void setInterpolationTime(std::uint32_t ms) { m_interpolationTime = ms; }
    std::uint32_t getInterpolationTime() const { return m_interpolationTime; }
    std::int32_t getLastReceivedIndex() const { return m_lastReceivedIndex; }
    // True when a section would be only its 0 bit (given room for its header) and no
    // error is pending.
    bool sectionIsIdle() const { return m_error == 0 && (!m_player || m_windowCount == 0); }

private:
    std::int32_t m_refCount = 1;
    std::int32_t m_connectionId = 0;
    std::int32_t m_error = 0;
    PlayerAction m_window[3];
    std::int32_t m_windowCount = 0;
    std::int32_t m_streamManagerId = -1;
    std::int32_t m_lastReceivedIndex = -1;
    std::uint32_t m_interpolationTime = 0;
    world::IPlayer* m_player = nullptr;
    PlayerAction m_received[MaxReceivedActions];
};

} // namespace kelo::ruv
