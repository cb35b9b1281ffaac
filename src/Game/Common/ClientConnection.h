#pragma once
// The game-level half of one peer connection: decides what goes into each outgoing
// payload, reads incoming payloads section by section and hands the transport's delivered
// and lost reports to the managers that wrote into each payload, in send order.
//
// A payload is three sections in this order, each starting with its 1-bit present flag:
// player actions (manager 0), game events (1), ghosts (2). Received events run between
// the event and the ghost section.
#include <cstdint>
#include <deque>
#include <vector>

#include "Game/Common/ConnectionType.h"
#include "Game/Common/IStreamManager.h"

namespace kelo::ruv {

namespace io {
class BitStream;
}
namespace world {
class IPlayer;
}
class PlayerActionManager;
class GameEventManager;
class GhostManager;
class StringManager;
class DataBlockManager;
class IDataBlockManager;
class IStringManager;

enum ConnectionDemoMode : int { CDMLive = 0, CDMRecording = 1, CDMPlayback = 2 };

// The largest payload the transport sends, and the stream of a live connection.
constexpr unsigned int MaxPayloadSize = 1458;
constexpr unsigned int RecordingStreamSize = 65536;
constexpr int MaxStreamManagers = 6;

class IClientConnection {
public:
    virtual ~IClientConnection() = default;
    virtual void addStreamManager(IStreamManager* manager) = 0;
    virtual IStreamManager* getStreamManager(int index) = 0;
    virtual IDataBlockManager* getDataBlockManager() = 0;
    virtual IStringManager* getStringManager() = 0;
    virtual world::IPlayer* getPlayer() = 0;
    virtual void setPlayer(world::IPlayer* player) = 0;
    virtual bool getIsRecordingConnection() = 0;
    virtual int debugGetNumActiveGhosts() = 0;
    virtual void debugShowActiveGhosts() = 0;
    virtual void setContentValid(bool valid) = 0;
    virtual bool getContentValid() = 0;
};

class ClientConnection : public IClientConnection {
public:
    explicit ClientConnection(ConnectionDemoMode mode = CDMLive, int demoQuality = 1);
    ~ClientConnection() override;
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    // Refuses a seventh manager ("Too many streamManagers"); a null one is ignored.
    void addStreamManager(IStreamManager* manager) override;
    IStreamManager* getStreamManager(int index) override;
    IDataBlockManager* getDataBlockManager() override;
    IStringManager* getStringManager() override;
    world::IPlayer* getPlayer() override { return m_player; }
    void setPlayer(world::IPlayer* player) override;
    bool getIsRecordingConnection() override { return false; }
    int debugGetNumActiveGhosts() override;
    void debugShowActiveGhosts() override;
    void setContentValid(bool valid) override { m_contentValid = valid; }
    bool getContentValid() override { return m_contentValid; }

    void setConnectionId(int id);
    int getConnectionId() const { return m_connectionId; }
    // Reads the sections of a received payload (null: only runs queued events); false when
    // a section was malformed (the game server then drops the client).
    bool processReceivedPacket(io::BitStream* stream);
    // Builds the next payload into the outgoing stream; false when the connection broke.
    // A payload with nothing to say is empty and records no status.
    bool transmitMsgs();
    // Consumes one transport report; false without an outstanding payload or when the
    // round-trip time became unusable.
    bool handlePacketStatusNotification(bool& delivered);
    void newPacket(int size);

    void setConnectionType(ConnectionType type);
    ConnectionType getConnectionType() const { return m_connectionType; }
    int getServerUpdateRate() const { return m_connectionTypeRow[1]; }
    int getServerPacketSize() const { return m_connectionTypeRow[3]; }
    void setServerUpdateRate(int rate) { m_connectionTypeRow[1] = rate; }
    void setServerPacketSize(int size) { m_connectionTypeRow[3] = size; }
    const std::int32_t* getConnectionTypeRow() const { return m_connectionTypeRow; }
    // With a source its first 10 bytes; without, nine random lower-case letters and a 0.
    const char* initChallengeString(const char* source);
    const char* getChallenge() const { return m_challenge; }
    ConnectionDemoMode getDemoMode() const { return m_demoMode; }
    void resetStreamManagerStats();

    // Pacing and state that the game server keeps here.
    int getUpdateRate() const { return m_updateRate; }
    void setUpdateRate(int rate) { m_updateRate = rate; }
    int getPacketSize() const { return m_packetSize; }
    // Clamped to the largest payload the transport sends.
    void setPacketSize(int bytes);
    int getConnectionState() const { return m_connectionState; }
    void setConnectionState(int state) { m_connectionState = state; }
    bool getGhosting() const { return m_ghosting; }
    void setGhosting(bool on) { m_ghosting = on; }
    bool getPacketPending() const { return m_packetPending; }
    void setPacketPending(bool pending) { m_packetPending = pending; }
    void setPing(int ms) { m_ping = ms; }
    int getPing() const { return m_ping; }
    double getSmoothedRoundTripTime() const { return m_roundTripTime; }
    float m_sendTimer = 0.0f;
    float m_scopeTimer = 0.0f;

    io::BitStream* getOutgoingStream() { return m_stream; }
    PlayerActionManager* getPlayerActionManager() { return m_playerActionManager; }
    GameEventManager* getGameEventManager() { return m_gameEventManager; }
    GhostManager* getGhostManager() { return m_ghostManager; }
    std::uint32_t getPacketCounter() const { return m_packetCounter; }
    std::size_t getNumOutstandingPackets() const { return m_packetStatus.size(); }
    const std::vector<StreamManagerStats>& getStreamManagerStats() const { return m_stats; }
    std::uint32_t getPayloadsReceived() const { return m_payloadsReceived; }

    // Enables the local latency adjustment of a client.
    static bool m_useAutoPingAdjust;

protected:
    // Set by the server's connections: received events run with executeServer.
    bool m_serverSide = false;
    // Off: every payload is built section by section (tests compare both builds).
    bool m_quietShortcut = true;

private:
    // A payload in which no manager has anything to say, built without visiting the
    // sections; false (nothing done) when the full build is needed.
    bool buildQuietPayload();

    float m_creationTime = 0.0f;
    world::IPlayer* m_player = nullptr;
    int m_connectionState = 0;
    bool m_ghosting = true;
    int m_updateRate = 20;
    int m_packetSize = 1400;
    PlayerActionManager* m_playerActionManager = nullptr;
    GameEventManager* m_gameEventManager = nullptr;
    GhostManager* m_ghostManager = nullptr;
    StringManager* m_stringManager = nullptr;
    DataBlockManager* m_dataBlockManager = nullptr;
    std::deque<PacketStatus> m_packetStatus;
    std::vector<IStreamManager*> m_streamManagers;
    std::vector<StreamManagerStats> m_stats;
    std::uint32_t m_packetCounter = 0;
    bool m_packetPending = false;
    io::BitStream* m_stream = nullptr;
    int m_connectionId = 0;
    float m_pingSamples[32] = {};
    int m_pingSampleCount = 0;
    int m_averagesTaken = 0;
    double m_roundTripTime = 0.0;
    ConnectionType m_connectionType = CTConnecting;
    std::int32_t m_connectionTypeRow[6] = {};
    char m_challenge[10] = {};
    int m_ping = 0;
    double m_lastLatencyAdjustTime = 0.0;
    std::uint32_t m_payloadsReceived = 0;
    // The payloads received when the local latency was last adjusted.
    std::uint32_t m_payloadsAtAdjust = 0;
    float m_actionBufferSum = 0.0f;
    int m_actionBufferSamples = 0;
    ConnectionDemoMode m_demoMode;
    bool m_contentValid = false;
};

} // namespace kelo::ruv
