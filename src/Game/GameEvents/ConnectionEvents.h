#pragma once
// The events of a client's admission and of the server's kick and ban notices.
//
// ChallengeEvent (1, server to client): challenge 10 bytes, mod-name length 8 (0 to 15),
//   the name's characters.
// ChallengeResponseEvent (2, client to server): response 73 bytes, value 32, network
//   version 32.
// ConnectionTypeEvent (3, client to server): the type as a ranged integer over [0, 6] (3 bits).
// ContentCheckEvent (46, client to server): three 16-byte digests (misc, archives, level).
// KickBanEvent (55, server to client): player 8, banned 1, reason 8.
#include <cstdint>
#include <string>

#include "Game/Common/GameEvent.h"

namespace kelo::ruv {

class ChallengeEvent : public GameEvent {
public:
    static constexpr unsigned int MaxModNameLength = 15;
    ChallengeEvent() = default;
    // A mod name over 15 characters is logged and cut.
    ChallengeEvent(const char* challenge, const std::string& modName);

    unsigned int getType() const override { return GEChallenge; }
    bool executeClient() override { return false; } // no client game on this server
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    char m_challenge[10] = {};
    std::uint8_t m_modNameLength = 0;
    char m_modName[16] = {};
};

class ChallengeResponseEvent : public GameEvent {
public:
    ChallengeResponseEvent() = default;
    ChallengeResponseEvent(const char* response, unsigned int value);

    unsigned int getType() const override { return GEChallengeResponse; }
    bool executeServer(int connection) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    char m_response[73] = {};
    std::uint32_t m_value = 0;
    std::uint32_t m_networkVersion = 0;
};

class ConnectionTypeEvent : public GameEvent {
public:
    ConnectionTypeEvent() = default;
    explicit ConnectionTypeEvent(std::uint8_t type) : m_connectionType(type) {}

    unsigned int getType() const override { return GEConnectionType; }
    // Types 6 and 7 (which the 3 bits allow) have no transfer settings: the connection keeps
    // its type and the event is dropped with a log line.
    bool executeServer(int connection) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_connectionType = 0;
};

class ContentCheckEvent : public GameEvent {
public:
    ContentCheckEvent() = default;
    ContentCheckEvent(const unsigned char* misc, const unsigned char* archive, const unsigned char* level);

    unsigned int getType() const override { return GEContentCheck; }
    bool executeServer(int connection) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    unsigned char m_misc[16] = {};
    unsigned char m_archive[16] = {};
    unsigned char m_level[16] = {};
};

class KickBanEvent : public GameEvent {
public:
    KickBanEvent() = default;
    // The game rules run on this server, so the notice also runs here at once.
    KickBanEvent(int player, bool banned, int reason);

    unsigned int getType() const override { return GEKickBan; }
    // Only the server sends it: one from a client is dropped and logged.
    bool executeServer(int connection) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    struct Record {
        std::int32_t player;
        bool banned;
        std::int32_t reason;
    };
    std::int32_t m_player = 0;
    bool m_banned = false;
    std::int32_t m_reason = 0;
};

} // namespace kelo::ruv
