#include "Game/Main/ServerStatusSource.h"

#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameServer/GameServer.h"
#include "Game/GameServer/MapList.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/IGame.h"

namespace kelo::ruv {

void ServerStatusSource::read(StatusValues& v) {
    const ServerSettings* s = ServerSettings::instance();
    v = StatusValues{};
    v.serverName = s->serverName;
    v.internet = s->internet;
    v.maxPlayers = s->maxPlayers;
    v.roundsPerMap = s->roundsPerMap;
    v.ranked = s->getRanked();

    GameServer* server = nullptr;
    if (gameLogic && game)
        server = dynamic_cast<GameServer*>(static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)));
    if (!server) return;
    v.game = true;
    v.connectedClients = server->getNumberOfConnectedClients();
    v.connectingClients = server->getNumberOfConnectingClients();
    v.droppedFrames = server->getNumDroppedFrames();
    v.overshotFrames = server->getNumOvershotFrames();
    v.hasNetServer = server->getNetServer() != nullptr;
    if (v.hasNetServer) {
        v.address = server->getServerAddress();
        v.port = server->getPort();
    }
    v.mapSize = static_cast<int>(server->getCurrentMapSize());
    if (const io::BasicNetworkStats* stats = server->getNetworkStats()) {
        v.hasNetStats = true;
        for (int i = 0; i < io::BasicNetworkStats::StreamManagers; ++i) {
            v.streamWrite[i] = stats->getWriteShares()[i];
            v.streamRead[i] = stats->getReadShares()[i];
        }
        const io::ConnectionStatus& t = stats->getTotals();
        v.bytesReceived = t.bytesReceived;
        v.bytesSent = t.bytesSent;
        v.packetsReceived = t.packetsReceived;
        v.packetsSent = t.packetsSent;
    }

    v.currentLevel = gameLogic->getCurrentLevel();
    v.gameStatus = gameLogic->getGameStatus();
    v.nextStateChangeTick = gameLogic->getNextStateChangeAtTick();
    v.roundsPlayed = gameLogic->getRoundsPlayed();
    if (MapList* list = MapList::instance()) {
        if (const MapListEntry* entry = list->getEntry(v.currentLevel)) {
            v.hasMapEntry = true;
            v.mapName = entry->mapName;
            v.mapGameMode = entry->gameMode;
        }
    }
}

} // namespace kelo::ruv
