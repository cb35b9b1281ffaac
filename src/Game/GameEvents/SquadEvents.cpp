#include "Game/GameEvents/SquadEvents.h"

#include <cstring>

#include "Core/Debug.h"
#include "Game/GameEvents/EventSupport.h"

namespace kelo::ruv {

using namespace eventsupport;

namespace {

void writeTeamSquad(io::BitStream* s, std::uint8_t squad, std::uint8_t team) {
    s->writeUInt(squad, 8);
    s->writeUInt(team, 8);
}

std::uint8_t readByte(io::BitStream* s) {
    std::uint32_t v = 0;
    s->readUInt(v, 8);
    return static_cast<std::uint8_t>(v);
}

// A squad of one of the two sides, and a sender of that side.
bool squadOfSendersSide(const char* what, int sender, int team, int squad) {
    if (isSide(team) && isSquadId(squad) && onTeam(sender, team)) return true;
    KZR_LOG << what << " from " << sender << " for team " << team << " squad " << squad << " dropped";
    return false;
}

void refused(const char* what, int sender, int team, int squad) {
    KZR_LOG << what << " from " << sender << " for team " << team << " squad " << squad << " refused";
}

bool isMember(int sender, int team, int squad) {
    world::IPlayer* p = playerFromId(sender);
    return p && p->getTeam() == team && static_cast<int>(p->getSquadId()) == squad;
}

} // namespace

// ---------------------------------------------------------------------------------------
// JoinSquadEvent, SetSquadLeaderEvent, LeaveSquadEvent

bool JoinSquadEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_team, 8);
    s->writeUInt(m_player, 8);
    s->writeUInt(m_squad, 8);
    return finish(s);
}

bool JoinSquadEvent::deSerialize(io::BitStream* s) {
    m_team = readByte(s);
    m_player = readByte(s);
    m_squad = readByte(s);
    return finish(s);
}

bool JoinSquadEvent::executeServer(int sender) {
    if (!isGameServer()) return false;
    ISquadManager* squads = squadManager();
    if (!squads) return true;
    if (!squadOfSendersSide("JoinSquadEvent", sender, m_team, m_squad)) return true;
    // A client only ever puts itself into a squad.
    squads->addToSquad(m_team, m_squad, sender == LocalSender ? m_player : sender);
    return true;
}

bool SetSquadLeaderEvent::executeServer(int sender) {
    ISquadManager* squads = squadManager();
    if (!squads) return true;
    if (!squadOfSendersSide("SetSquadLeaderEvent", sender, m_team, m_squad)) return true;
    if (sender != LocalSender && !isMember(sender, m_team, m_squad)) {
        refused("SetSquadLeaderEvent", sender, m_team, m_squad);
        return false;
    }
    squads->setSquadLeader(m_team, m_squad, sender == LocalSender ? m_player : sender, false);
    return true;
}

bool SetSquadLeaderEvent::executeClient() {
    if (ISquadManager* squads = squadManager()) squads->setSquadLeader(m_team, m_squad, m_player, true);
    return true;
}

bool LeaveSquadEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_team, 8);
    s->writeUInt(m_player, 8);
    s->writeUInt(m_squad, 8);
    s->writeBool(m_kicked);
    return finish(s);
}

bool LeaveSquadEvent::deSerialize(io::BitStream* s) {
    m_team = readByte(s);
    m_player = readByte(s);
    m_squad = readByte(s);
    s->readBool(m_kicked);
    return finish(s);
}

bool LeaveSquadEvent::executeServer(int sender) {
    if (!isGameServer()) return false;
    ISquadManager* squads = squadManager();
    if (!squads) return true;
    if (!squadOfSendersSide("LeaveSquadEvent", sender, m_team, m_squad)) return true;
    if (sender != LocalSender) {
        // Someone else goes only when the sender leads that squad.
        const bool own = m_player == sender;
        if (!playerFromId(sender) || (!own && !leadsSquad(sender, m_team, m_squad))) {
            refused("LeaveSquadEvent", sender, m_team, m_squad);
            return false;
        }
    }
    squads->removeFromSquad(m_team, m_squad, m_player, m_kicked);
    return true;
}

// ---------------------------------------------------------------------------------------
// InviteEvent

bool InviteEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_team, 8);
    s->writeUInt(m_player, 8);
    s->writeUInt(m_squad, 8);
    s->writeBool(m_invite);
    return finish(s);
}

bool InviteEvent::deSerialize(io::BitStream* s) {
    m_team = readByte(s);
    m_player = readByte(s);
    m_squad = readByte(s);
    s->readBool(m_invite);
    return finish(s);
}

bool InviteEvent::executeServer(int sender) {
    if (!isGameServer()) return false;
    ISquadManager* squads = squadManager();
    if (!squads) return true;
    if (!squadOfSendersSide("InviteEvent", sender, m_team, m_squad)) return true;
    // The leader sets and clears invitations; anyone else only clears his own.
    const bool leader = leadsSquad(sender, m_team, m_squad);
    if (!leader && (m_invite || m_player != sender)) {
        refused("InviteEvent", sender, m_team, m_squad);
        return false;
    }
    squads->inviteToSquad(m_team, m_squad, m_player, m_invite, false);
    return true;
}

// ---------------------------------------------------------------------------------------
// ChangeSquadNameEvent

ChangeSquadNameEvent::ChangeSquadNameEvent(int team, int squad, int player, const std::string& name)
    : m_team(static_cast<std::uint8_t>(team)), m_squad(static_cast<std::uint8_t>(squad)),
      m_player(static_cast<std::uint8_t>(player)) {
    m_length = static_cast<std::uint8_t>(name.size() < MaxNameLength ? name.size() : MaxNameLength);
    std::memcpy(m_name, name.data(), m_length);
    m_name[m_length] = 0;
}

bool ChangeSquadNameEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    writeTeamSquad(s, m_squad, m_team);
    s->writeUInt(m_player, 8);
    const unsigned int length = m_length < MaxNameLength ? m_length : MaxNameLength;
    s->writeUInt(length, 8);
    if (length) s->writeBits(m_name, length * 8);
    return finish(s);
}

bool ChangeSquadNameEvent::deSerialize(io::BitStream* s) {
    std::memset(m_name, 0, sizeof m_name);
    m_squad = readByte(s);
    m_team = readByte(s);
    m_player = readByte(s);
    const std::uint8_t length = readByte(s);
    if (length > MaxNameLength) { // more than the name holds: unreadable
        finish(s);
        return false;
    }
    m_length = length;
    if (length) s->readBits(m_name, length * 8u);
    m_name[length] = 0;
    return finish(s);
}

bool ChangeSquadNameEvent::executeServer(int sender) {
    ISquadManager* squads = squadManager();
    if (!squads) return true;
    if (!squadOfSendersSide("ChangeSquadNameEvent", sender, m_team, m_squad)) return true;
    if (!actsFor(sender, m_player)) {
        refused("ChangeSquadNameEvent", sender, m_team, m_squad);
        return true;
    }
    squads->setSquadName(m_team, m_squad, m_player, std::string(m_name, std::strlen(m_name)), false);
    return true;
}

bool ChangeSquadNameEvent::executeClient() {
    if (ISquadManager* squads = squadManager()) squads->setSquadName(m_team, m_squad, m_player, m_name, true);
    return true;
}

// ---------------------------------------------------------------------------------------
// SetPrivateSquadEvent

bool SetPrivateSquadEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    writeTeamSquad(s, m_squad, m_team);
    s->writeBool(m_private);
    return finish(s);
}

bool SetPrivateSquadEvent::deSerialize(io::BitStream* s) {
    m_squad = readByte(s);
    m_team = readByte(s);
    s->readBool(m_private);
    return finish(s);
}

bool SetPrivateSquadEvent::executeServer(int sender) {
    ISquadManager* squads = squadManager();
    if (!squads) return true;
    if (!squadOfSendersSide("SetPrivateSquadEvent", sender, m_team, m_squad)) return true;
    if (!leadsSquad(sender, m_team, m_squad)) {
        refused("SetPrivateSquadEvent", sender, m_team, m_squad);
        return true;
    }
    squads->setIsPrivate(m_team, m_squad, m_private, false);
    return true;
}

bool SetPrivateSquadEvent::executeClient() {
    if (ISquadManager* squads = squadManager()) squads->setIsPrivate(m_team, m_squad, m_private, true);
    return true;
}

// ---------------------------------------------------------------------------------------
// SetAcceptOrderEvent

bool SetAcceptOrderEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    writeTeamSquad(s, m_squad, m_team);
    s->writeBool(m_accepted);
    s->writeUInt(m_orderType, 8);
    s->writeUInt(m_squadOrderType, 8);
    return finish(s);
}

bool SetAcceptOrderEvent::deSerialize(io::BitStream* s) {
    m_squad = readByte(s);
    m_team = readByte(s);
    s->readBool(m_accepted);
    m_orderType = readByte(s);
    m_squadOrderType = readByte(s);
    return finish(s);
}

bool SetAcceptOrderEvent::executeServer(int sender) {
    ISquadManager* squads = squadManager();
    if (!squads) return true;
    if (!squadOfSendersSide("SetAcceptOrderEvent", sender, m_team, m_squad)) return true;
    // The commander answers requests; a squad's leader answers orders.
    bool allowed = false;
    if (m_orderType == OTRequest)
        allowed = commands(sender, m_team);
    else if (m_orderType == OTSquadOrder || m_orderType == OTCommanderOrder)
        allowed = leadsSquad(sender, m_team, m_squad);
    if (!allowed) {
        refused("SetAcceptOrderEvent", sender, m_team, m_squad);
        return true;
    }
    squads->setIsAccepted(m_team, m_squad, m_accepted, m_orderType, m_squadOrderType, false);
    return true;
}

bool SetAcceptOrderEvent::executeClient() {
    if (ISquadManager* squads = squadManager())
        squads->setIsAccepted(m_team, m_squad, m_accepted, m_orderType, m_squadOrderType, true);
    return true;
}

// ---------------------------------------------------------------------------------------
// IssueSquadOrderEvent

IssueSquadOrderEvent::IssueSquadOrderEvent(int team, int squad, const SquadOrder* order, int orderType)
    : m_team(static_cast<std::uint8_t>(team)), m_squad(static_cast<std::uint8_t>(squad)),
      m_orderType(static_cast<std::uint8_t>(orderType)) {
    if (!order) return;
    m_squadOrderType = static_cast<std::uint8_t>(order->squadOrderType);
    m_target = order->target;
    m_accepted = order->accepted;
    m_a = order->position;
    m_b = order->b;
    m_c = order->c;
}

SquadOrder IssueSquadOrderEvent::toOrder() const {
    SquadOrder o;
    o.squadOrderType = m_squadOrderType;
    o.target = m_target;
    o.position = m_a;
    o.b = m_b;
    o.c = m_c;
    o.accepted = m_accepted;
    return o;
}

bool IssueSquadOrderEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    writeTeamSquad(s, m_squad, m_team);
    s->writeUInt(m_squadOrderType, 8);
    s->writeBool(m_target != 0);
    if (m_target != 0) {
        s->writeUInt(m_target, 16);
    } else {
        for (float v : {m_a.x, m_b.x, m_c.x, m_a.y, m_b.y, m_c.y, m_a.z, m_b.z, m_c.z}) s->writeFloat(v);
    }
    s->writeUInt(m_orderType, 8);
    s->writeBool(m_accepted);
    return finish(s);
}

bool IssueSquadOrderEvent::deSerialize(io::BitStream* s) {
    m_squad = readByte(s);
    m_team = readByte(s);
    m_squadOrderType = readByte(s);
    m_a = m_b = m_c = Vec3();
    m_target = 0;
    bool hasTarget = false;
    s->readBool(hasTarget);
    if (hasTarget) {
        std::uint32_t target = 0;
        s->readUInt(target, 16);
        m_target = static_cast<std::uint16_t>(target);
    } else {
        for (float* v : {&m_a.x, &m_b.x, &m_c.x, &m_a.y, &m_b.y, &m_c.y, &m_a.z, &m_b.z, &m_c.z}) s->readFloat(*v);
    }
    m_orderType = readByte(s);
    s->readBool(m_accepted);
    return finish(s);
}

bool IssueSquadOrderEvent::executeServer(int sender) {
    ISquadManager* squads = squadManager();
    if (!squads) return true;
    if (!squadOfSendersSide("IssueSquadOrderEvent", sender, m_team, m_squad)) return true;
    if (!allFinite(m_a) || !allFinite(m_b) || !allFinite(m_c)) {
        refused("IssueSquadOrderEvent", sender, m_team, m_squad);
        return true;
    }
    const SquadOrder order = toOrder();
    switch (m_orderType) {
    case OTSquadOrder:
        if (!leadsSquad(sender, m_team, m_squad)) break;
        squads->issueSquadOrder(m_team, m_squad, order, false);
        return true;
    case OTCommanderOrder:
        if (!commands(sender, m_team)) break;
        squads->issueCommanderOrder(m_team, m_squad, order, false);
        return true;
    case OTRequest:
        // A squad holds exactly three request slots.
        if (m_squadOrderType >= SquadRequestSlots || !leadsSquad(sender, m_team, m_squad)) break;
        squads->issueRequest(m_team, m_squad, order, false);
        return true;
    default: break;
    }
    refused("IssueSquadOrderEvent", sender, m_team, m_squad);
    return true;
}

bool IssueSquadOrderEvent::executeClient() {
    ISquadManager* squads = squadManager();
    if (!squads) return true;
    const SquadOrder order = toOrder();
    if (m_orderType == OTSquadOrder) squads->issueSquadOrder(m_team, m_squad, order, true);
    if (m_orderType == OTCommanderOrder) squads->issueCommanderOrder(m_team, m_squad, order, true);
    if (m_orderType == OTRequest) squads->issueRequest(m_team, m_squad, order, true);
    return true;
}

} // namespace kelo::ruv
