#include "Game/GameEvents/CommanderEvents.h"

#include <cstdlib>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Game/Common/ClientConnection.h"
#include "Game/Common/GameServerAccess.h"
#include "Game/Common/StringManager.h"
#include "Game/GameEvents/EventSupport.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/IGameRuleTools.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"

namespace kelo::ruv {

using namespace eventsupport;

namespace {

void putLE(unsigned char* at, std::uint32_t v, unsigned int bytes) {
    for (unsigned int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t floatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CommanderEvent

bool CommanderEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    writeInRange(s, m_kind, 15, 4);
    s->writeUInt(m_team, 8);
    s->writeBool(m_player < 0);
    s->writeUInt(static_cast<std::uint32_t>(std::abs(static_cast<int>(m_player))) & 0x7FFFu, 15);
    return finish(s);
}

bool CommanderEvent::deSerialize(io::BitStream* s) {
    std::uint32_t kind = 0, team = 0, magnitude = 0;
    bool negative = false;
    s->readUInt(kind, 4);
    s->readUInt(team, 8);
    s->readBool(negative);
    s->readUInt(magnitude, 15);
    m_kind = static_cast<std::int32_t>(kind);
    m_team = static_cast<std::uint8_t>(team);
    m_player = static_cast<std::int16_t>(negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude));
    return finish(s);
}

bool CommanderEvent::executeServer(int sender) {
    if (!isGameServer()) return false;
    ISquadManager* squads = squadManager();
    const int sendersOwn = sender == LocalSender ? m_player : sender;
    // A request for the post names the sender's own player and his own side.
    const bool forSelf = actsFor(sender, m_player) && isSide(m_team) && onTeam(sender, m_team);
    switch (m_kind) {
    case CEAccept:
    case CEDecline:
    case CEApply:
        if (!forSelf) break;
        if (!squads) return true;
        if (m_kind == CEAccept) squads->acceptCommander(m_team, m_player);
        if (m_kind == CEDecline) squads->declineCommander(m_team, m_player);
        if (m_kind == CEApply) squads->applyForCommander(m_team, m_player);
        return true;
    case CEResign:
        if (!isSide(m_team) || !commands(sender, m_team)) break;
        if (squads) squads->resignCommander(m_team);
        return true;
    case CESetCommander: return true; // only from the server to clients
    case CESoldierView:
        if (squads) squads->setCommanderToSoldierMode(sendersOwn);
        return true;
    case CEOverheadView:
        if (squads) squads->setCommanderToOverheadCamMode(sendersOwn);
        return true;
    case CEOverheadZoom:
        if (squads) squads->setCommanderOverheadCamZoomMode(sendersOwn, m_team != 0);
        return true;
    default: KZR_LOG << m_kind << " is an unknown type."; return true;
    }
    KZR_LOG << "CommanderEvent " << m_kind << " from " << sender << " for team " << int(m_team) << " player "
            << m_player << " dropped";
    return true;
}

bool CommanderEvent::executeClient() {
    switch (m_kind) {
    case CESetCommander:
        if (ISquadManager* squads = squadManager()) squads->setCommander(m_team, m_player);
        break;
    case CESoldierView: KZR_LOG << "CESoldierView should not be executed on client"; break;
    case CEOverheadView: KZR_LOG << "CEOverheadView should not be executed on client"; break;
    case CEAccept:
    case CEDecline:
    case CEResign:
    case CEApply:
    case CEOverheadZoom: break;
    default: KZR_LOG << m_kind << " is an unknown type."; break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// RadioMessageEvent

bool RadioMessageEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_messageId, 8);
    s->writeUInt(m_player, 8);
    writeInRange(s, m_team, MaxTeam, 2);
    s->writeUInt(m_flags, 8);
    writeInRange(s, m_channel, MaxChannel, 5);
    writeInRange(s, m_messageType, MaxMessageType, 3);
    return finish(s);
}

bool RadioMessageEvent::deSerialize(io::BitStream* s) {
    std::uint32_t id = 0, player = 0, team = 0, flags = 0, channel = 0, type = 0;
    s->readUInt(id, 8);
    s->readUInt(player, 8);
    s->readUInt(team, 2);
    s->readUInt(flags, 8);
    s->readUInt(channel, 5);
    s->readUInt(type, 3);
    m_messageId = static_cast<std::uint8_t>(id);
    m_player = static_cast<std::uint8_t>(player);
    m_team = static_cast<std::uint8_t>(team);
    m_flags = static_cast<std::uint8_t>(flags);
    m_channel = static_cast<TargetChannel>(channel);
    m_messageType = static_cast<std::int32_t>(type);
    return finish(s);
}

bool RadioMessageEvent::executeServer(int sender) {
    IGameServer* server = getGameServer();
    if (!server) return false;
    if (sender != LocalSender && !server->getConnection(sender)) return true;
    // The server's own channels, channels that do not exist, another side's team: dropped.
    if (m_channel == TCServerMessage || m_channel == TCServerTeamMessage || m_channel >= MaxChannel ||
        m_messageType > MaxMessageType || !onTeam(sender, m_team)) {
        KZR_LOG << "RadioMessageEvent from " << sender << " on channel " << int(m_channel) << " dropped";
        return true;
    }
    auto* node = new RadioMessageReceivedEvent();
    node->source = static_cast<std::uint8_t>(sender);
    node->messageId = m_messageId;
    node->player = m_player;
    node->team = m_team;
    node->flags = m_flags;
    node->channel = m_channel;
    node->messageType = m_messageType;
    server->enqueueRadioMessage(node);
    return true;
}

bool RadioMessageEvent::executeClient() {
    // A client game posts the message for its interface; this program has none.
    return false;
}

// ---------------------------------------------------------------------------------------
// SpottedEvent

bool SpottedEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_spotter, 16);
    s->writeUInt(m_spotted, 16);
    s->writeFloat(m_x);
    s->writeFloat(m_z);
    s->writeUInt(m_team, 8);
    s->writeUInt(static_cast<std::uint32_t>(m_vehicleType), 32);
    s->writeUInt(static_cast<std::uint32_t>(m_hudEventId), 32);
    return finish(s);
}

bool SpottedEvent::deSerialize(io::BitStream* s) {
    std::uint32_t spotter = 0, spotted = 0, team = 0, type = 0, hud = 0;
    s->readUInt(spotter, 16);
    s->readUInt(spotted, 16);
    s->readFloat(m_x);
    s->readFloat(m_z);
    s->readUInt(team, 8);
    s->readUInt(type, 32);
    s->readUInt(hud, 32);
    m_spotter = static_cast<std::uint16_t>(spotter);
    m_spotted = static_cast<std::uint16_t>(spotted);
    m_team = static_cast<std::uint8_t>(team);
    m_vehicleType = static_cast<std::int32_t>(type);
    m_hudEventId = static_cast<std::int32_t>(hud);
    return finish(s);
}

void SpottedEvent::hudRecord(unsigned char (&r)[RecordSize]) const {
    std::memset(r, 0, RecordSize);
    putLE(r + 0, m_spotter, 2);
    putLE(r + 2, m_spotted, 2);
    r[4] = m_team;
    putLE(r + 8, floatBits(m_x), 4);
    putLE(r + 12, floatBits(m_z), 4);
    putLE(r + 16, static_cast<std::uint32_t>(m_vehicleType), 4);
}

bool SpottedEvent::executeServer(int sender) {
    const bool hudKnown = m_hudEventId == SpottedHudId ||
                          (m_hudEventId >= FirstSpecialistHudId && m_hudEventId <= LastSpecialistHudId);
    if (!hudKnown || !onTeam(sender, m_team) || !allFinite(m_x) || !allFinite(m_z)) {
        KZR_LOG << "SpottedEvent from " << sender << " for team " << int(m_team) << " kind " << m_hudEventId
                << " dropped";
        return true;
    }
    if (ai::aiInstance && ai::aiInstance->isInitialized() && eventManager && game) {
        world::IObject* spotted = game->getObjectFromNetworkableId(m_spotted);
        if (void* aiObject = spotted ? ai::aiInstance->getAIObject(spotted) : nullptr) {
            struct {
                void* aiObject;
                std::uint8_t team;
            } record{aiObject, m_team};
            eventManager->postEvent(EC_AI, ai::AIESpotted, &record, 0.0f);
        }
    }
    if (!playerManager || !game) return true;
    unsigned char record[RecordSize];
    hudRecord(record);
    const world::PlayerList team = playerManager->getPlayers(m_team);
    for (world::IPlayer* p : team) {
        if (!p || p->getTeam() != m_team) continue;
        game->sendGameEventIfConnected(static_cast<unsigned int>(p->getId()),
                                       new PostRemoteEvent(EC_Engine, static_cast<unsigned int>(m_hudEventId), false,
                                                           record, RecordSize, 0.0f));
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// ArtilleryEvent

ArtilleryEvent* ArtilleryEvent::strikeRequest(int team, float x, float z) {
    auto* e = new ArtilleryEvent();
    e->m_kind = AKStrikeRequest;
    e->m_team = static_cast<std::uint8_t>(team);
    e->m_x = x;
    e->m_z = z;
    return e;
}

ArtilleryEvent* ArtilleryEvent::pieceFires(int team, unsigned short piece, unsigned int fireTick) {
    auto* e = new ArtilleryEvent();
    e->m_kind = AKPieceFires;
    e->m_team = static_cast<std::uint8_t>(team);
    e->m_piece = piece;
    e->m_fireTick = fireTick;
    return e;
}

bool ArtilleryEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    writeInRange(s, m_kind, 3, 2);
    s->writeUInt(m_team, 32);
    if (m_kind == AKStrikeRequest) {
        s->writeFloat(m_x);
        s->writeFloat(m_z);
    } else if (m_kind == AKPieceFires) {
        s->writeUInt(m_piece, 16);
        s->writeUInt(m_fireTick, 32);
    }
    return finish(s);
}

bool ArtilleryEvent::deSerialize(io::BitStream* s) {
    std::uint32_t kind = 0, team = 0, piece = 0;
    s->readUInt(kind, 2);
    s->readUInt(team, 32);
    m_kind = static_cast<std::int32_t>(kind);
    m_team = static_cast<std::uint8_t>(team);
    m_x = m_z = 0.0f;
    m_piece = 0;
    m_fireTick = 0;
    if (m_kind == AKStrikeRequest) {
        s->readFloat(m_x);
        s->readFloat(m_z);
    } else if (m_kind == AKPieceFires) {
        s->readUInt(piece, 16);
        s->readUInt(m_fireTick, 32);
        m_piece = static_cast<std::uint16_t>(piece);
    }
    return finish(s);
}

bool ArtilleryEvent::executeServer(int sender) {
    if (m_kind != AKStrikeRequest) {
        KZR_LOG << "Should never be sent to server";
        return false;
    }
    if (!isSide(m_team) || !world::artilleryManager) return true;
    // Only the team's commander calls in a strike.
    if (!commands(sender, m_team) || !allFinite(m_x) || !allFinite(m_z)) {
        KZR_LOG << "ArtilleryEvent from " << sender << " for team " << int(m_team) << " dropped";
        return true;
    }
    world::IArtilleryHandler* handler = world::artilleryManager->getHandler(m_team);
    if (!handler) return true;
    if (handler->setTarget(Vec3(m_x, 0.0f, m_z)))
        handler->requestFire();
    else
        handler->failedFire();
    return true;
}

bool ArtilleryEvent::executeClient() {
    if (m_kind == AKPieceFires) return true; // a client's game arms its piece
    KZR_LOG << "Should never be sent to client";
    return false;
}

// ---------------------------------------------------------------------------------------
// CommanderCamEvent

bool CommanderCamEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeFloat(m_x);
    s->writeFloat(m_y);
    s->writeFloat(m_z);
    return finish(s);
}

bool CommanderCamEvent::deSerialize(io::BitStream* s) {
    s->readFloat(m_x);
    s->readFloat(m_y);
    s->readFloat(m_z);
    return finish(s);
}

bool CommanderCamEvent::executeServer(int sender) {
    if (!isGameServer()) return false;
    world::IPlayer* p = playerFromId(sender);
    if (!p || !p->getIsCommander()) return false;
    const Vec3 at(m_x, m_y, m_z);
    if (!allFinite(at)) {
        KZR_LOG << "CommanderCamEvent from " << sender << " with a position that is not a number dropped";
        return false;
    }
    ISquadManager* squads = squadManager();
    world::IObject* cam = squads ? squads->getCommanderCam(p->getTeam()) : nullptr;
    if (cam && cam->getTemplate() && cam->getTemplate()->getClassID() == OverheadCameraTemplateClassId)
        cam->setAbsolutePosition(at);
    return false;
}

// ---------------------------------------------------------------------------------------
// SupplyDropEvent

bool SupplyDropEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_team, 32);
    s->writeFloat(m_x);
    s->writeFloat(m_z);
    return finish(s);
}

bool SupplyDropEvent::deSerialize(io::BitStream* s) {
    std::uint32_t team = 0;
    s->readUInt(team, 32);
    s->readFloat(m_x);
    s->readFloat(m_z);
    m_team = static_cast<std::uint8_t>(team);
    return finish(s);
}

bool SupplyDropEvent::executeServer(int sender) {
    if (!isSide(m_team) || !commands(sender, m_team) || !allFinite(m_x) || !allFinite(m_z)) {
        KZR_LOG << "SupplyDropEvent from " << sender << " for team " << int(m_team) << " dropped";
        return true;
    }
    if (world::supplyDropManager) world::supplyDropManager->requestSupplyDrop(m_team, Vec3(m_x, 0.0f, m_z));
    return true;
}

// ---------------------------------------------------------------------------------------
// UAVEvent

bool UAVEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeFloat(m_x);
    s->writeFloat(m_z);
    s->writeUInt(m_team, 8);
    s->writeBool(m_scan);
    return finish(s);
}

bool UAVEvent::deSerialize(io::BitStream* s) {
    std::uint32_t team = 0;
    s->readFloat(m_x);
    s->readFloat(m_z);
    s->readUInt(team, 8);
    s->readBool(m_scan);
    m_team = static_cast<std::uint8_t>(team);
    return finish(s);
}

bool UAVEvent::executeServer(int sender) {
    if (!allFinite(m_x) || !allFinite(m_z)) {
        KZR_LOG << "UAVEvent from " << sender << " with a position that is not a number dropped";
        return true;
    }
    // The commander tools check the sender's post and the tool's readiness.
    Record record{m_x, 0.0f, m_z, sender};
    if (eventManager) eventManager->postEvent(EC_GameLogic, m_scan ? ScanGameLogicId : UavGameLogicId, &record, 0.0f);
    return true;
}

} // namespace kelo::ruv
