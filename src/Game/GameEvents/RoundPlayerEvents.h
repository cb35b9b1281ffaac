#pragma once
// The round's begin state and end, players created, destroyed and renamed, the free
// camera, a squad's request to its commander and the record of a kill. Wire layouts are in
// docs/game-streams.md ("Round and player events").
#include <cstdint>
#include <string>

#include "Game/Common/GameEvent.h"
#include "Math/Vector.h"

namespace kelo::ruv {

class TicketHistory;
namespace world {
class IPlayer;
}

// Server to client: the begin-round state and the tick of its next change.
class BeginRoundEvent : public GameEvent {
public:
    BeginRoundEvent() = default;
    // Runs on this machine too when it has a local player.
    BeginRoundEvent(int state, unsigned int tick, bool runLocally);
    unsigned int getType() const override { return GEBeginRound; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::int32_t m_state = 0;
    std::uint32_t m_tick = 0;
};

// Server to client: the round ended.
class EndOfRoundEvent : public GameEvent {
public:
    EndOfRoundEvent() = default;
    // The ticket history is accepted and not carried.
    EndOfRoundEvent(int roundsLeft, const TicketHistory* history, int winner, int victoryType);
    unsigned int getType() const override { return GEEndOfRound; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::int32_t m_roundsLeft = 0;
    std::int32_t m_winner = 0;
    std::int32_t m_victoryType = 0;
};

// Server to client: a player exists (remote: another machine's; else the receiver's own).
class CreatePlayerEvent : public GameEvent {
public:
    // Spawn groups travel in 4 bits; a larger group goes as 0 (the player's state carries it).
    static constexpr int MaxWireSpawnGroup = 15;
    static constexpr int MaxTeam = 7;
    CreatePlayerEvent() = default;
    CreatePlayerEvent(world::IPlayer* player, bool remote);
    unsigned int getType() const override { return GECreatePlayer; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::int32_t m_team = 0;
    std::int32_t m_spawnGroup = 0;
    bool m_remote = false;
    bool m_ai = false;
    char m_name[32] = {};
    std::uint8_t m_playerId = 0;
    std::uint16_t m_networkId = 0;
    std::uint16_t m_reserved = 0;
};

// Server to client: a player is gone.
class DestroyPlayerEvent : public GameEvent {
public:
    DestroyPlayerEvent() = default;
    explicit DestroyPlayerEvent(int playerId) : m_playerId(static_cast<std::uint8_t>(playerId)) {}
    unsigned int getType() const override { return GEDestroyPlayer; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_playerId = 0;
};

// Both ways: a client asks for a new name; the server tells every client the new name.
class ChangePlayerNameEvent : public GameEvent {
public:
    ChangePlayerNameEvent() = default;
    explicit ChangePlayerNameEvent(world::IPlayer* player);
    ChangePlayerNameEvent(int playerId, const std::string& name);
    unsigned int getType() const override { return GEChangePlayerName; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    char m_name[32] = {};
    std::uint8_t m_playerId = 0;
};

// Client to server: the sender's player toggles the free camera. No fields.
class ToggleFreeCameraEvent : public GameEvent {
public:
    unsigned int getType() const override { return GEToggleFreeCamera; }
    bool executeServer(int sender) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;
};

// Client to server (and the AI's squads, directly): a squad leader asks the commander.
class RequestEvent : public GameEvent {
public:
    // 1 a new order, 2 accept the commander's order, 3 decline it; 0 a further kind.
    enum RequestTypes : int { RTOther = 0, RTNewOrder = 1, RTAccept = 2, RTDecline = 3 };
    // The engine event of the client interface that shows a squad's request.
    static constexpr unsigned int SquadRequestEventId = 25;
    RequestEvent() = default;
    RequestEvent(int team, int squad, RequestTypes type);
    unsigned int getType() const override { return GERequest; }
    bool executeServer(int sender) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::int32_t m_type = 0;
    std::uint8_t m_team = 0;
    std::uint8_t m_squad = 0;
};

// The record of a kill, filled by the game rules.
struct KilledByData {
    std::uint8_t attacker = 0;
    std::uint8_t victim = 0;
    bool hasAttacker = false;
    std::uint16_t value = 0; // the damage call's value cut to 16 bits
    std::uint32_t sourceTemplateId = 0;
    std::uint32_t objectTemplateId = 0;
    Vec3 hitDirection;
    std::uint8_t hitBone = 0;
};

// Server to client: a player was killed.
class KilledByEvent : public GameEvent {
public:
    KilledByEvent() = default;
    explicit KilledByEvent(const KilledByData& data) : m_data(data) {}
    unsigned int getType() const override { return GEKilledBy; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    KilledByData m_data;
};

} // namespace kelo::ruv
