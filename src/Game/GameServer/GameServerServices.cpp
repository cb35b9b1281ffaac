// The game server's answers to the game interface's services that the frame does not use:
// debug output, raw datagrams and console lines.
#include "Game/GameServer/GameServer.h"
#include "IO/Console/Console.h"
#include "IO/Network/ProtocolLayer/NetServer.h"

namespace kelo::ruv {

void GameServer::debugShowActiveGhosts(int id) {
    if (id == -1) return;
    if (GameServerConnection* c = getClient(id)) c->debugShowActiveGhosts();
}

void GameServer::sendUDPPacket(const char* host, unsigned short port, void* data, int size) {
    if (!m_netServer || !host || !data || size <= 0) return;
    m_netServer->sendRawPacket(host, port, static_cast<const char*>(data), size);
}

void GameServer::addTextToChatWindow(const char* text) {
    if (text && io::mainConsole) io::mainConsole->output(std::string(text) + "\n");
}

} // namespace kelo::ruv
