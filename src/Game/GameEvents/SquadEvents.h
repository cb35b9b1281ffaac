#pragma once
// Squad requests from a client to the server and squad state from the server to every
// client. The server's handlers call the squad manager with the from-network flag false;
// the manager then tells the clients itself. Wire layouts are in docs/game-streams.md
// ("Squad events").
#include <cstdint>
#include <string>

#include "Game/Common/GameEvent.h"
#include "Game/GameLogic/ISquadManager.h"

namespace kelo::ruv {

// Client to server: puts the sender (whatever player the event names) into a squad.
class JoinSquadEvent : public GameEvent {
public:
    JoinSquadEvent() = default;
    JoinSquadEvent(int team, int player, int squad)
        : m_team(static_cast<std::uint8_t>(team)), m_player(static_cast<std::uint8_t>(player)),
          m_squad(static_cast<std::uint8_t>(squad)) {}
    unsigned int getType() const override { return GEJoinSquad; }
    bool executeServer(int sender) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_team = 0;
    std::uint8_t m_player = 0;
    std::uint8_t m_squad = 0;
};

// Both ways: the sender becomes the leader of his squad; the server announces a new leader.
class SetSquadLeaderEvent : public JoinSquadEvent {
public:
    using JoinSquadEvent::JoinSquadEvent;
    unsigned int getType() const override { return GESetSquadLeader; }
    bool executeServer(int sender) override;
    bool executeClient() override;
};

// Client to server: a player leaves a squad, or its leader takes him out (kicked).
class LeaveSquadEvent : public JoinSquadEvent {
public:
    LeaveSquadEvent() = default;
    LeaveSquadEvent(int team, int player, int squad, bool kicked) : JoinSquadEvent(team, player, squad), m_kicked(kicked) {}
    unsigned int getType() const override { return GELeaveSquad; }
    bool executeServer(int sender) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    bool m_kicked = false;
};

// Client to server: a leader sets or clears a player's invitation; anyone clears his own.
class InviteEvent : public GameEvent {
public:
    InviteEvent() = default;
    InviteEvent(int team, int player, int squad, bool invite)
        : m_team(static_cast<std::uint8_t>(team)), m_player(static_cast<std::uint8_t>(player)),
          m_squad(static_cast<std::uint8_t>(squad)), m_invite(invite) {}
    unsigned int getType() const override { return GEInvite; }
    bool executeServer(int sender) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_team = 0;
    std::uint8_t m_player = 0;
    std::uint8_t m_squad = 0;
    bool m_invite = false;
};

// Both ways: a squad created under a name (request), or a squad's name (announcement).
class ChangeSquadNameEvent : public GameEvent {
public:
    static constexpr unsigned int MaxNameLength = 31;
    ChangeSquadNameEvent() = default;
    ChangeSquadNameEvent(int team, int squad, int player, const std::string& name);
    unsigned int getType() const override { return GEChangeSquadName; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    char m_name[32] = {};
    std::uint8_t m_length = 0;
    std::uint8_t m_team = 0;
    std::uint8_t m_squad = 0;
    std::uint8_t m_player = 0;
};

class SetPrivateSquadEvent : public GameEvent {
public:
    SetPrivateSquadEvent() = default;
    SetPrivateSquadEvent(int team, int squad, bool isPrivate)
        : m_team(static_cast<std::uint8_t>(team)), m_squad(static_cast<std::uint8_t>(squad)), m_private(isPrivate) {}
    unsigned int getType() const override { return GESetPrivateSquad; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_team = 0;
    std::uint8_t m_squad = 0;
    bool m_private = false;
};

class SetAcceptOrderEvent : public GameEvent {
public:
    SetAcceptOrderEvent() = default;
    SetAcceptOrderEvent(int team, int squad, bool accepted, int orderType, int squadOrderType)
        : m_team(static_cast<std::uint8_t>(team)), m_squad(static_cast<std::uint8_t>(squad)), m_accepted(accepted),
          m_orderType(static_cast<std::uint8_t>(orderType)), m_squadOrderType(static_cast<std::uint8_t>(squadOrderType)) {}
    unsigned int getType() const override { return GESetAcceptOrder; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_team = 0;
    std::uint8_t m_squad = 0;
    bool m_accepted = false;
    std::uint8_t m_orderType = 0;
    std::uint8_t m_squadOrderType = 0;
};

class IssueSquadOrderEvent : public GameEvent {
public:
    IssueSquadOrderEvent() = default;
    // Without an order, its fields stay zero.
    IssueSquadOrderEvent(int team, int squad, const SquadOrder* order, int orderType);
    unsigned int getType() const override { return GEIssueSquadOrder; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;
    SquadOrder toOrder() const;

    std::uint8_t m_team = 0;
    std::uint8_t m_squad = 0;
    std::uint8_t m_squadOrderType = 0;
    Vec3 m_a, m_b, m_c;
    std::uint16_t m_target = 0;
    std::uint8_t m_orderType = 0;
    bool m_accepted = false;
};

} // namespace kelo::ruv
