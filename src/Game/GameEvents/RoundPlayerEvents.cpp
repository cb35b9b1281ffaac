#include "Game/GameEvents/RoundPlayerEvents.h"

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Game/Common/ClientConnection.h"
#include "Game/Common/GameServerAccess.h"
#include "Game/GameEvents/EventSupport.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/IGameLogic.h"
#include "IO/Network/INetworkable.h"
#include "Game/Common/NetworkManager.h"

namespace kelo::ruv {

using namespace eventsupport;

namespace {

// Engine events of the client interface (category 2) that these events raise.
constexpr unsigned int RoundBeginEngineId = 72;
// The game-logic event of a kill.
constexpr unsigned int KilledByGameLogicId = 3;

bool hasLocalPlayer() { return playerManager && playerManager->getLocalHumanPlayer(); }

} // namespace

// ---------------------------------------------------------------------------------------
// BeginRoundEvent

BeginRoundEvent::BeginRoundEvent(int state, unsigned int tick, bool runLocally) : m_state(state), m_tick(tick) {
    if (runLocally && hasLocalPlayer()) executeClient();
}

bool BeginRoundEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(static_cast<std::uint32_t>(m_state), 32);
    s->writeUInt(m_tick, 32);
    return finish(s);
}

bool BeginRoundEvent::deSerialize(io::BitStream* s) {
    std::uint32_t state = 0;
    s->readUInt(state, 32);
    s->readUInt(m_tick, 32);
    m_state = static_cast<std::int32_t>(state);
    return finish(s);
}

bool BeginRoundEvent::executeServer(int) {
    KZR_LOG << "Server shouldnt get beginroundevents from outside.";
    return true;
}

bool BeginRoundEvent::executeClient() {
    // A client's own game logic takes the state; the server's runs the round itself.
    if (eventManager) eventManager->postEvent(EC_Engine, RoundBeginEngineId, nullptr, 0.0f);
    return true;
}

// ---------------------------------------------------------------------------------------
// EndOfRoundEvent

EndOfRoundEvent::EndOfRoundEvent(int roundsLeft, const TicketHistory*, int winner, int victoryType)
    : m_roundsLeft(roundsLeft), m_winner(winner), m_victoryType(victoryType) {
    if (gameLogic && gameLogic->isServer() && hasLocalPlayer()) executeClient();
}

bool EndOfRoundEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(static_cast<std::uint32_t>(m_roundsLeft), 32);
    s->writeUInt(static_cast<std::uint32_t>(m_winner), 32);
    s->writeUInt(static_cast<std::uint32_t>(m_victoryType), 32);
    return finish(s);
}

bool EndOfRoundEvent::deSerialize(io::BitStream* s) {
    std::uint32_t v[3] = {};
    for (auto& x : v) s->readUInt(x, 32);
    m_roundsLeft = static_cast<std::int32_t>(v[0]);
    m_winner = static_cast<std::int32_t>(v[1]);
    m_victoryType = static_cast<std::int32_t>(v[2]);
    return finish(s);
}

bool EndOfRoundEvent::executeServer(int) {
    KZR_LOG << "Server shouldnt get endofroundevents from outside.";
    return true;
}

bool EndOfRoundEvent::executeClient() {
    // The winner and the victory type go to a client's score manager; this server keeps
    // its own.
    return gameLogic != nullptr;
}

// ---------------------------------------------------------------------------------------
// CreatePlayerEvent

CreatePlayerEvent::CreatePlayerEvent(world::IPlayer* player, bool remote) : m_remote(remote) {
    if (!player) return;
    setName(m_name, player->getName());
    m_playerId = static_cast<std::uint8_t>(player->getId());
    m_team = player->getTeam();
    const int group = player->getSpawnGroup();
    m_spawnGroup = group >= 0 && group <= MaxWireSpawnGroup ? group : 0;
    m_ai = player->getIsAIPlayer();
    if (io::INetworkable* n = player->getNetworkable()) m_networkId = n->netId;
}

bool CreatePlayerEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeBool(m_remote);
    s->writeUInt(m_playerId, 8);
    s->writeUInt(m_networkId, 16);
    // A team beyond the field is the sender's fault: the event fails to write.
    writeInRange(s, m_team, MaxTeam, 3);
    writeInRange(s, m_spawnGroup, MaxWireSpawnGroup, 4);
    s->writeUInt(m_reserved, 16);
    s->writeBool(m_ai);
    writeName(s, m_name);
    return finish(s);
}

bool CreatePlayerEvent::deSerialize(io::BitStream* s) {
    std::uint32_t id = 0, net = 0, reserved = 0;
    s->readBool(m_remote);
    s->readUInt(id, 8);
    s->readUInt(net, 16);
    std::uint32_t team = 0, group = 0;
    s->readUInt(team, 3);
    s->readUInt(group, 4);
    m_team = static_cast<std::int32_t>(team);
    m_spawnGroup = static_cast<std::int32_t>(group);
    s->readUInt(reserved, 16);
    s->readBool(m_ai);
    readName(s, m_name);
    m_playerId = static_cast<std::uint8_t>(id);
    m_networkId = static_cast<std::uint16_t>(net);
    m_reserved = static_cast<std::uint16_t>(reserved);
    return finish(s);
}

bool CreatePlayerEvent::executeClient() {
    world::IPlayer* p = playerManager ? playerManager->createPlayer(world::CID_Player, m_name, m_playerId) : nullptr;
    if (!p) {
        KZR_LOG << "Failed to create requested player";
        return false;
    }
    if (m_remote) {
        p->setIsRemote(true);
        p->setIsAIPlayer(m_ai);
    } else {
        playerManager->setLocalHumanPlayer(p);
    }
    p->setTeam(m_team);
    if (io::networkManager && p->getNetworkable()) io::networkManager->addNetworkable(p->getNetworkable(), m_networkId);
    return true;
}

// ---------------------------------------------------------------------------------------
// DestroyPlayerEvent

bool DestroyPlayerEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_playerId, 8);
    return finish(s);
}

bool DestroyPlayerEvent::deSerialize(io::BitStream* s) {
    std::uint32_t id = 0;
    s->readUInt(id, 8);
    m_playerId = static_cast<std::uint8_t>(id);
    return finish(s);
}

// A client game destroys the player; this program has none.
bool DestroyPlayerEvent::executeClient() { return false; }

// ---------------------------------------------------------------------------------------
// ChangePlayerNameEvent

ChangePlayerNameEvent::ChangePlayerNameEvent(world::IPlayer* player) {
    if (!player) return;
    setName(m_name, player->getName());
    m_playerId = static_cast<std::uint8_t>(player->getId());
}

ChangePlayerNameEvent::ChangePlayerNameEvent(int playerId, const std::string& name)
    : m_playerId(static_cast<std::uint8_t>(playerId)) {
    setName(m_name, name);
}

bool ChangePlayerNameEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_playerId, 8);
    writeName(s, m_name);
    return finish(s);
}

bool ChangePlayerNameEvent::deSerialize(io::BitStream* s) {
    std::uint32_t id = 0;
    s->readUInt(id, 8);
    readName(s, m_name);
    m_playerId = static_cast<std::uint8_t>(id);
    return finish(s);
}

bool ChangePlayerNameEvent::executeServer(int sender) {
    IGameServer* server = getGameServer();
    if (!server) return false;
    if (!actsFor(sender, m_playerId)) {
        KZR_LOG << "ChangePlayerNameEvent from " << sender << " for player " << int(m_playerId) << " dropped";
        return true;
    }
    server->changePlayerName(m_playerId, m_name);
    return true;
}

bool ChangePlayerNameEvent::executeClient() {
    world::IPlayer* p = playerFromId(m_playerId);
    return p && playerManager->renamePlayer(p, m_name);
}

// ---------------------------------------------------------------------------------------
// ToggleFreeCameraEvent

bool ToggleFreeCameraEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    return finish(s);
}

bool ToggleFreeCameraEvent::deSerialize(io::BitStream* s) { return finish(s); }

bool ToggleFreeCameraEvent::executeServer(int sender) {
    IGameServer* server = getGameServer();
    IClientConnection* c = server ? server->getConnection(sender) : nullptr;
    world::IPlayer* p = c ? c->getPlayer() : nullptr;
    if (!p) return false;
    server->toggleFreeCamera(p);
    return true;
}

// ---------------------------------------------------------------------------------------
// RequestEvent

RequestEvent::RequestEvent(int team, int squad, RequestTypes type)
    : m_type(type), m_team(static_cast<std::uint8_t>(team)), m_squad(static_cast<std::uint8_t>(squad)) {}

bool RequestEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_squad, 8);
    s->writeUInt(m_team, 8);
    s->writeRangedInt(m_type, RTOther, RTDecline);
    return finish(s);
}

bool RequestEvent::deSerialize(io::BitStream* s) {
    std::uint32_t squad = 0, team = 0;
    s->readUInt(squad, 8);
    s->readUInt(team, 8);
    m_type = s->readRangedInt(RTOther, RTDecline);
    m_squad = static_cast<std::uint8_t>(squad);
    m_team = static_cast<std::uint8_t>(team);
    return finish(s);
}

bool RequestEvent::executeServer(int sender) {
    // Only the leader of the named squad of his own side asks his commander.
    if (!isSide(m_team) || !isSquadId(m_squad) || m_squad == 0 || m_type < RTOther || m_type > RTDecline ||
        !onTeam(sender, m_team) || !leadsSquad(sender, m_team, m_squad)) {
        KZR_LOG << "RequestEvent from " << sender << " for team " << int(m_team) << " squad " << int(m_squad)
                << " dropped";
        return true;
    }
    if (ISquadManager* squads = squadManager()) {
        std::int32_t record[3] = {m_squad, 0, m_type};
        const int commander = squads->getCommander(m_team);
        if (commander == NoCommander) {
            if (eventManager) eventManager->postEvent(EC_Engine, SquadRequestEventId, record, 0.0f);
        } else if (game) {
            game->sendGameEventIfConnected(static_cast<unsigned int>(commander),
                                           new PostRemoteEvent(EC_Engine, SquadRequestEventId, false, record,
                                                               sizeof record, 0.0f));
        }
    }
    if (gameLogic && gameLogic->isServer() && m_type == RTNewOrder && ai::aiInstance &&
        ai::aiInstance->isInitialized() && eventManager) {
        std::int32_t record[5] = {m_team, m_squad, 0, 0, 0};
        eventManager->postEvent(EC_AI, ai::AIECommanderRequest, record, 0.0f);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// KilledByEvent

bool KilledByEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_data.attacker, 8);
    s->writeUInt(m_data.victim, 8);
    s->writeBool(m_data.hasAttacker);
    s->writeUInt(m_data.value, 16);
    s->writeUInt(m_data.objectTemplateId, 32);
    s->writeUInt(m_data.sourceTemplateId, 32);
    s->writeUInt(m_data.hitBone, 8);
    s->writeCompressedPosition(m_data.hitDirection, 1000.0f);
    return finish(s);
}

bool KilledByEvent::deSerialize(io::BitStream* s) {
    std::uint32_t attacker = 0, victim = 0, value = 0, bone = 0;
    m_data = KilledByData();
    s->readUInt(attacker, 8);
    s->readUInt(victim, 8);
    s->readBool(m_data.hasAttacker);
    s->readUInt(value, 16);
    s->readUInt(m_data.objectTemplateId, 32);
    s->readUInt(m_data.sourceTemplateId, 32);
    s->readUInt(bone, 8);
    m_data.hitDirection = s->readCompressedPosition(1000.0f);
    m_data.attacker = static_cast<std::uint8_t>(attacker);
    m_data.victim = static_cast<std::uint8_t>(victim);
    m_data.value = static_cast<std::uint16_t>(value);
    m_data.hitBone = static_cast<std::uint8_t>(bone);
    return finish(s);
}

bool KilledByEvent::executeServer(int) { return isGameServer(); }

bool KilledByEvent::executeClient() {
    KilledByData record = m_data;
    if (eventManager) eventManager->postEvent(EC_GameLogic, KilledByGameLogicId, &record, 0.0f);
    return true;
}

} // namespace kelo::ruv
