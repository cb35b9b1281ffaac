#include "Game/GameEvents/VoiceVoteEvents.h"

#include <cmath>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Game/Common/GameServerAccess.h"
#include "Game/GameEvents/EventSupport.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameLogic/IVoteManager.h"

namespace kelo::ruv {

using namespace eventsupport;

namespace {
bool playingDemo() { return game && game->isPlayingDemo(); }
} // namespace

// ---------------------------------------------------------------------------------------
// VoipOnOffEvent

bool VoipOnOffEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_player, 8);
    s->writeBool(m_enabled);
    return finish(s);
}

bool VoipOnOffEvent::deSerialize(io::BitStream* s) {
    std::uint32_t player = 0;
    s->readUInt(player, 8);
    s->readBool(m_enabled);
    m_player = static_cast<std::uint8_t>(player);
    return finish(s);
}

bool VoipOnOffEvent::executeServer(int sender) {
    IGameServer* server = getGameServer();
    if (!server) return false;
    if (!actsFor(sender, m_player)) {
        KZR_LOG << "VoipOnOffEvent from " << sender << " for player " << int(m_player) << " dropped";
        return true;
    }
    server->updatePlayersVoipStatusOnAllClients(m_player, m_enabled);
    return true;
}

bool VoipOnOffEvent::executeClient() {
    if (playingDemo()) return true;
    world::IPlayer* p = playerFromId(m_player);
    world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    if (!p || !local) return false;
    if (p != local) p->setVoipEnabled(m_enabled);
    return true;
}

// ---------------------------------------------------------------------------------------
// VoipPlayerMuteEvent

bool VoipPlayerMuteEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeBool(m_muted);
    s->writeUInt(m_player, 8);
    s->writeUInt(m_recipient, 8);
    return finish(s);
}

bool VoipPlayerMuteEvent::deSerialize(io::BitStream* s) {
    std::uint32_t player = 0, recipient = 0;
    s->readBool(m_muted);
    s->readUInt(player, 8);
    s->readUInt(recipient, 8);
    m_player = static_cast<std::uint8_t>(player);
    m_recipient = static_cast<std::uint8_t>(recipient);
    return finish(s);
}

void VoipPlayerMuteEvent::muteRecord(unsigned char (&record)[8]) const {
    for (auto& b : record) b = 0;
    record[0] = m_muted ? 1 : 0;
    record[4] = m_player;
}

bool VoipPlayerMuteEvent::executeServer(int sender) {
    if (!actsFor(sender, m_recipient)) {
        KZR_LOG << "VoipPlayerMuteEvent from " << sender << " for recipient " << int(m_recipient) << " dropped";
        return true;
    }
    world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    if (local && local->getId() == m_recipient) return false;
    if (!game) return true;
    game->sendGameEventIfConnected(m_recipient, new VoipPlayerMuteEvent(m_muted, m_player, m_recipient));
    unsigned char record[8];
    muteRecord(record);
    game->sendGameEventIfConnected(m_recipient,
                                   new PostRemoteEvent(EC_Engine, MuteEngineId, true, record, sizeof record, 0.0f));
    return true;
}

bool VoipPlayerMuteEvent::executeClient() {
    if (playingDemo()) return true;
    world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    if (!local || local->getId() != m_recipient) return false;
    unsigned char record[8];
    muteRecord(record);
    if (eventManager) eventManager->postEvent(EC_Engine, MuteEngineId, record, 0.0f);
    if (world::IPlayer* p = playerFromId(m_player)) p->setIsMuted(m_muted);
    return true;
}

// ---------------------------------------------------------------------------------------
// VoipSessionEvent

bool VoipSessionEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_sessionId, 16);
    return finish(s);
}

bool VoipSessionEvent::deSerialize(io::BitStream* s) {
    std::uint32_t id = 0;
    s->readUInt(id, 16);
    m_sessionId = static_cast<std::uint16_t>(id);
    return finish(s);
}

bool VoipSessionEvent::executeServer(int sender) {
    world::IPlayer* p = playerFromId(sender);
    if (!p) return false;
    // The server gives the session ids: a client may only repeat the one it was given.
    if (sender != LocalSender && p->getVoipSessionId() != m_sessionId) {
        KZR_LOG << "VoipSessionEvent from " << sender << " with session " << m_sessionId << " dropped";
        return true;
    }
    p->setVoipSessionId(m_sessionId);
    return true;
}

bool VoipSessionEvent::executeClient() {
    if (playingDemo()) return true;
    world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    if (!local) return false;
    local->setVoipSessionId(m_sessionId);
    return true;
}

// ---------------------------------------------------------------------------------------
// VoteEvent

bool VoteEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_item, 8);
    s->writeUInt(static_cast<std::uint32_t>(m_option) & 0xFFu, 8);
    s->writeUInt(m_yesVotes, 8);
    s->writeUInt(m_item, 8);
    s->writeUInt(m_noVotes, 8);
    s->writeUInt(m_votesNeeded, 8);
    s->writeUInt(m_caster, 8);
    s->writeUInt(static_cast<std::uint32_t>(m_status) & 0xFFu, 8);
    s->writeUInt(static_cast<std::uint32_t>(m_voteType) & 0xFFu, 8);
    s->writeFloat(m_time);
    return finish(s);
}

bool VoteEvent::deSerialize(io::BitStream* s) {
    std::uint32_t v[9] = {};
    for (auto& x : v) s->readUInt(x, 8);
    s->readFloat(m_time);
    // The item travels twice; the second copy is kept.
    m_option = static_cast<std::int32_t>(v[1]);
    m_yesVotes = static_cast<std::uint8_t>(v[2]);
    m_item = static_cast<std::uint8_t>(v[3]);
    m_noVotes = static_cast<std::uint8_t>(v[4]);
    m_votesNeeded = static_cast<std::uint8_t>(v[5]);
    m_caster = static_cast<std::uint8_t>(v[6]);
    m_status = static_cast<std::int32_t>(v[7]);
    m_voteType = static_cast<std::int32_t>(v[8]);
    return finish(s);
}

bool VoteEvent::executeServer(int sender) {
    if (!std::isfinite(m_time)) {
        KZR_LOG << "VoteEvent from " << sender << " with a time that is not a number dropped";
        return true;
    }
    if (serverVoteManager) serverVoteManager->receiveVote(sender, *this);
    return true;
}

bool VoteEvent::executeClient() {
    if (!playingDemo() && clientVoteManager) clientVoteManager->receiveVote(-1, *this);
    return true;
}

} // namespace kelo::ruv
