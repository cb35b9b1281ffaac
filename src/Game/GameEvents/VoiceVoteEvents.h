#pragma once
// Voice chat switches, mutes and session ids, and every step of a vote. Wire layouts are in
// docs/game-streams.md ("Voice and vote events").
#include <cstdint>

#include "Game/Common/GameEvent.h"

namespace kelo::ruv {

// Both ways: a player's voice switched on or off.
class VoipOnOffEvent : public GameEvent {
public:
    VoipOnOffEvent() = default;
    VoipOnOffEvent(int player, bool enabled) : m_player(static_cast<std::uint8_t>(player)), m_enabled(enabled) {}
    unsigned int getType() const override { return GEVoipOnOff; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_player = 0;
    bool m_enabled = false;
};

// Both ways: the recipient's client mutes or unmutes a player.
class VoipPlayerMuteEvent : public GameEvent {
public:
    static constexpr unsigned int MuteEngineId = 59;
    VoipPlayerMuteEvent() = default;
    VoipPlayerMuteEvent(bool muted, int player, int recipient)
        : m_muted(muted), m_player(static_cast<std::uint8_t>(player)), m_recipient(static_cast<std::uint8_t>(recipient)) {}
    unsigned int getType() const override { return GEVoipPlayerMuteEvent; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;
    // The 8-byte record of the client interface: {muted, player} as two little-endian words.
    void muteRecord(unsigned char (&record)[8]) const;

    bool m_muted = false;
    std::uint8_t m_player = 0;
    std::uint8_t m_recipient = 0;
};

// Both ways: a player's session id at the voice relay.
class VoipSessionEvent : public GameEvent {
public:
    VoipSessionEvent() = default;
    explicit VoipSessionEvent(unsigned short id) : m_sessionId(id) {}
    unsigned int getType() const override { return GEVoipSession; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint16_t m_sessionId = 0;
};

// Both ways: one step of a vote.
class VoteEvent : public GameEvent {
public:
    // Status values the vote managers use.
    enum VoteStatus : int { VSNewIssue = 0, VSCast = 4, VSRefused = 7, VSParticipation = 8, VSStateRequest = 9 };
    enum VoteType : int { VTNone = 0, VTMap = 1, VTKick = 2, VTMutiny = 3 };
    VoteEvent() = default;
    unsigned int getType() const override { return GEVote; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;
    // -1 is kept as 255.
    void setVoteItem(int item) { m_item = static_cast<std::uint8_t>(item); }
    void setVoteCaster(int caster) { m_caster = static_cast<std::uint8_t>(caster); }

    std::int32_t m_option = 0;
    std::uint8_t m_yesVotes = 0;
    std::uint8_t m_noVotes = 0;
    std::uint8_t m_votesNeeded = 0;
    std::int32_t m_status = 0;
    std::int32_t m_voteType = 0;
    float m_time = 0.0f;
    std::uint8_t m_item = 0;
    std::uint8_t m_caster = 0;
};

} // namespace kelo::ruv
