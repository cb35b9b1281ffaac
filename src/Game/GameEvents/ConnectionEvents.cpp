#include "Game/GameEvents/ConnectionEvents.h"

#include <cstring>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Game/Common/ConnectionType.h"
#include "Game/Common/GameServerAccess.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Scene/Object/IPlayerManager.h"
#include "IO/BitStream.h"

namespace kelo::ruv {

ChallengeEvent::ChallengeEvent(const char* challenge, const std::string& modName) {
    if (challenge) std::memcpy(m_challenge, challenge, sizeof(m_challenge));
    std::size_t n = std::strlen(modName.c_str()); // up to its first zero byte
    if (n > MaxModNameLength) {
        KZR_LOG << "modName to long " << modName;
        n = MaxModNameLength;
    }
    std::memcpy(m_modName, modName.data(), n);
    m_modName[n] = 0;
    m_modNameLength = static_cast<std::uint8_t>(n);
}

bool ChallengeEvent::serialize(io::BitStream* stream) {
    writeTypeId(stream);
    stream->writeBits(m_challenge, sizeof(m_challenge) * 8);
    stream->writeUInt(m_modNameLength, 8);
    if (m_modNameLength) stream->writeBits(m_modName, m_modNameLength * 8u);
    return finish(stream);
}

bool ChallengeEvent::deSerialize(io::BitStream* stream) {
    std::memset(m_challenge, 0, sizeof(m_challenge));
    std::memset(m_modName, 0, sizeof(m_modName));
    stream->readBits(m_challenge, sizeof(m_challenge) * 8);
    std::uint32_t n = 0;
    stream->readUInt(n, 8);
    if (n > MaxModNameLength) { // the name buffer holds 15 characters and a zero
        finish(stream);
        return false;
    }
    m_modNameLength = static_cast<std::uint8_t>(n);
    if (n) stream->readBits(m_modName, n * 8u);
    m_modName[n] = 0;
    return finish(stream);
}

ChallengeResponseEvent::ChallengeResponseEvent(const char* response, unsigned int value) : m_value(value) {
    if (response) std::memcpy(m_response, response, sizeof(m_response));
}

bool ChallengeResponseEvent::serialize(io::BitStream* stream) {
    writeTypeId(stream);
    stream->writeBits(m_response, sizeof(m_response) * 8);
    stream->writeUInt(m_value, 32);
    stream->writeUInt(m_networkVersion, 32);
    return finish(stream);
}

bool ChallengeResponseEvent::deSerialize(io::BitStream* stream) {
    std::memset(m_response, 0, sizeof(m_response));
    stream->readBits(m_response, sizeof(m_response) * 8);
    stream->readUInt(m_value, 32);
    stream->readUInt(m_networkVersion, 32);
    return finish(stream);
}

bool ChallengeResponseEvent::executeServer(int connection) {
    IGameServer* server = getGameServer();
    if (!server) return false;
    server->challengeResponse(connection, this);
    return true;
}

bool ConnectionTypeEvent::serialize(io::BitStream* stream) {
    writeTypeId(stream);
    stream->writeRangedInt(static_cast<int>(m_connectionType), 0, CTNumTypes);
    return finish(stream);
}

bool ConnectionTypeEvent::deSerialize(io::BitStream* stream) {
    m_connectionType = static_cast<std::uint8_t>(stream->readRangedInt(0, static_cast<int>(CTNumTypes)));
    return finish(stream);
}

bool ConnectionTypeEvent::executeServer(int connection) {
    IGameServer* server = getGameServer();
    if (!server) return false;
    if (m_connectionType >= CTNumTypes) {
        KZR_LOG << "ConnectionTypeEvent of connection " << connection << " names no connection type ("
                << static_cast<int>(m_connectionType) << "); the connection keeps its type";
        return true;
    }
    server->setConnectionType(connection, static_cast<ConnectionType>(m_connectionType));
    server->chokeBandwidth();
    return true;
}

ContentCheckEvent::ContentCheckEvent(const unsigned char* misc, const unsigned char* archive,
                                     const unsigned char* level) {
    if (misc) std::memcpy(m_misc, misc, 16);
    if (archive) std::memcpy(m_archive, archive, 16);
    if (level) std::memcpy(m_level, level, 16);
}

bool ContentCheckEvent::serialize(io::BitStream* stream) {
    writeTypeId(stream);
    stream->writeBits(m_misc, 128);
    stream->writeBits(m_archive, 128);
    stream->writeBits(m_level, 128);
    return finish(stream);
}

bool ContentCheckEvent::deSerialize(io::BitStream* stream) {
    stream->readBits(m_misc, 128);
    stream->readBits(m_archive, 128);
    stream->readBits(m_level, 128);
    return finish(stream);
}

bool ContentCheckEvent::executeServer(int connection) {
    IGameServer* server = getGameServer();
    if (!server) return false;
    server->onContentCheckEvent(connection, m_misc, m_archive, m_level);
    return true;
}

KickBanEvent::KickBanEvent(int player, bool banned, int reason) : m_player(player), m_banned(banned), m_reason(reason) {
    // A player on the server machine sees the notice too; a client only when the event
    // arrives.
    if (gameLogic && gameLogic->isServer()) executeClient();
}

bool KickBanEvent::serialize(io::BitStream* stream) {
    writeTypeId(stream);
    stream->writeUInt(static_cast<std::uint32_t>(m_player) & 0xFFu, 8);
    stream->writeBool(m_banned);
    stream->writeUInt(static_cast<std::uint32_t>(m_reason) & 0xFFu, 8);
    return finish(stream);
}

bool KickBanEvent::deSerialize(io::BitStream* stream) {
    std::uint32_t player = 0, reason = 0;
    stream->readUInt(player, 8);
    stream->readBool(m_banned);
    stream->readUInt(reason, 8);
    m_player = static_cast<std::int32_t>(player);
    m_reason = static_cast<std::int32_t>(reason);
    return finish(stream);
}

bool KickBanEvent::executeServer(int) {
    KZR_LOG << "Server shouldnt get KickBanEvents from outside.";
    return true;
}

bool KickBanEvent::executeClient() {
    if (!playerManager || !playerManager->getPlayerFromId(m_player) || !eventManager) return true;
    Record r{m_player, m_banned, m_reason};
    eventManager->postEvent(EC_Engine, 68, &r, 0.0f);
    return true;
}

} // namespace kelo::ruv
