#pragma once
// An engine event (category, id, up to 52 bytes of data) carried to the other side of a
// connection and posted on that side's event bus with the sending connection as source.
//   category 4, event id 32, delay 32 (float image), length 8 (0 to 52), data length bytes
// From a client the server takes only the network requests 2, 4, 5, 6, 7, 8, 12 and 18,
// posted at once (a client's delay is not trusted). The end-of-round guard (network id 20)
// is posted on the sender once the peer confirmed it.
#include <cstdint>

#include "Core/IEventManager.h"
#include "Game/Common/GameEvent.h"

namespace kelo::ruv {

constexpr unsigned int MaxRemoteEventData = 52;

// Network event ids that travel in remote events.
enum NetworkEventId : unsigned int {
    NEDataBlockReady = 1,
    NEClientLoaded = 2,
    NEWorldStateReceived = 4,
    NEResetConfirmed = 5,
    NESelectSpawnGroup = 6,
    NESelectTeam = 7,
    NESelectKit = 8,
    NEStringReceived = 11,
    NESuicide = 12,
    NERadioMessageReceived = 13,
    NENetworkableDestroyed = 17,
    NERemoteConsoleCommand = 18,
    NERemoteConsoleFeedback = 19,
    NEEndOfRoundGuard = 20,
};

// A posted remote event: the id, the data and the connection that sent it (-1 local).
class RemoteEvent : public NotificationEventNode {
public:
    RemoteEvent(unsigned int id, void* data, int source) : NotificationEventNode(id, data), m_source(source) {}
    int getSource() const { return m_source; }
    void setSource(int source) { m_source = source; }

private:
    int m_source;
};

// A remote event that carries its own copy of the data (delayed or nested posts).
class OwningRemoteEvent : public RemoteEvent {
public:
    OwningRemoteEvent(unsigned int id, const void* data, unsigned int length, int source);

private:
    unsigned char m_copy[MaxRemoteEventData] = {};
};

// The node that undelayed posts reuse; release does nothing.
class StaticRemoteEvent : public RemoteEvent {
public:
    StaticRemoteEvent() : RemoteEvent(0, nullptr, -1) {}
    void release() override {}
    bool m_inUse = false;
};

class PostRemoteEvent : public GameEvent {
public:
    PostRemoteEvent() = default;
    // A length over 52 bytes is refused: the event carries nothing and fails to write.
    PostRemoteEvent(EventCategory category, unsigned int id, bool runLocally, const void* data, unsigned int length,
                    float delay);
    // Runs locally when the local player is `player`.
    PostRemoteEvent(EventCategory category, unsigned int id, int player, const void* data, unsigned int length,
                    float delay);

    unsigned int getType() const override { return GEPostRemote; }
    bool executeServer(int connection) override;
    bool executeClient() override;
    void eventReceivedByRemote(void* context) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    // Whether a client may send the network request with this id.
    static bool isClientRequest(EventCategory category, unsigned int id);

    static StaticRemoteEvent m_event;

    EventCategory m_category = EC_GameLogic;
    std::uint32_t m_eventId = 0;
    unsigned char m_data[MaxRemoteEventData] = {};
    std::uint8_t m_length = 0;
    float m_delay = 0.0f;
    bool m_refused = false;

private:
    void init(EventCategory category, unsigned int id, const void* data, unsigned int length, float delay);
    void post(EventCategory category, unsigned int id, int source, float delay);
};

} // namespace kelo::ruv
