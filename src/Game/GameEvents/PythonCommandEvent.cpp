#include "Game/GameEvents/PythonCommandEvent.h"

#include "Core/IEventManager.h"
#include "Game/Common/ClientConnection.h"
#include "Game/Common/GameEventScriptHost.h"
#include "Game/Common/GameServerAccess.h"
#include "Scene/Object/IPlayerManager.h"
#include "IO/BitStream.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

IGameEventScriptHost* gameEventScriptHost = nullptr;

PythonCommandEvent::PythonCommandEvent(int command, int player, bool runLocally, bool asClient, int a0, int a1,
                                       int a2, int a3)
    : m_player(player), m_command(command), m_arguments{a0, a1, a2, a3} {
    m_count = 0;
    for (unsigned int i = 0; i < MaxArguments; ++i)
        if (m_arguments[i] != 0) m_count = i + 1;
    if (runLocally) {
        if (asClient)
            executeClient();
        else
            executeServer(-1);
    }
}

bool PythonCommandEvent::serialize(io::BitStream* stream) {
    writeTypeId(stream);
    stream->writeUInt(static_cast<std::uint32_t>(m_command), 32);
    stream->writeUInt(static_cast<std::uint32_t>(m_player) & 0xFFu, 8);
    stream->writeUInt(m_count, 4);
    for (unsigned int i = 0; i < m_count && i < MaxArguments; ++i)
        stream->writeUInt(static_cast<std::uint32_t>(m_arguments[i]), 32);
    return finish(stream);
}

bool PythonCommandEvent::deSerialize(io::BitStream* stream) {
    std::uint32_t command = 0, player = 0, count = 0;
    stream->readUInt(command, 32);
    stream->readUInt(player, 8);
    stream->readUInt(count, 4);
    if (count > MaxArguments) { // room for four
        finish(stream);
        return false;
    }
    m_command = static_cast<std::int32_t>(command);
    m_player = static_cast<std::int32_t>(player);
    m_count = count;
    for (unsigned int i = 0; i < MaxArguments; ++i) {
        std::uint32_t v = 0;
        if (i < count) stream->readUInt(v, 32);
        m_arguments[i] = static_cast<std::int32_t>(v);
    }
    return finish(stream);
}

bool PythonCommandEvent::executeServer(int sender) {
    world::IPlayer* player = playerManager ? playerManager->getPlayerFromId(m_player) : nullptr;
    if (!player) return true;
    if (sender != -1) {
        // A client acts only for its own player.
        IGameServer* server = getGameServer();
        IClientConnection* c = server ? server->getConnection(sender) : nullptr;
        if (!c || c->getPlayer() != player) return true;
    }
    int args[MaxArguments] = {};
    for (unsigned int i = 0; i < m_count && i < MaxArguments; ++i) args[i] = m_arguments[i];
    if (gameEventScriptHost) gameEventScriptHost->handleClientCommand(m_command, player, args);
    return true;
}

bool PythonCommandEvent::executeClient() {
    if (m_command != 100 || !playerManager || !eventManager) return true;
    world::IPlayer* first = playerManager->getPlayerFromId(m_arguments[1]);
    world::IPlayer* second = playerManager->getPlayerFromId(m_arguments[2]);
    world::IPlayer* local = playerManager->getLocalHumanPlayer();
    const int kind = m_arguments[0];
    if ((kind == 0 || kind == 1) && first && second && first != second && second == local) {
        bool flag = kind == 1;
        eventManager->postEvent(EC_Engine, 62, &flag, 0.0f);
    } else if (kind == 2 && first && first == local && second) {
        int args[MaxArguments] = {m_arguments[0], m_arguments[1], m_arguments[2], m_arguments[3]};
        eventManager->postEvent(EC_Engine, 61, args, 0.0f);
    }
    return true;
}

} // namespace kelo::ruv
