#include "Game/MatchMaking/Server/ServerQuerySource.h"

#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/PlayerScoreData.h"
#include "Game/GameServer/GameServer.h"
#include "Scene/Object/IPlayerManager.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/IGame.h"
#include "Game/Main/KZREngine.h"
#include "Game/Utility/BuildNrUtil.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

namespace {

IServerQuerySource* current = nullptr;

// The game server behind the game's server interface, or null.
GameServer* runningGameServer() {
    if (!game) return nullptr;
    return dynamic_cast<GameServer*>(static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)));
}

} // namespace

IServerQuerySource* getServerQuerySource() {
    static ServerQuerySource running;
    return current ? current : &running;
}

void setServerQuerySource(IServerQuerySource* source) { current = source; }

void ServerQuerySource::readBrowserSettings(BrowserSettings& b) {
    const ServerSettings* s = ServerSettings::instance();
    b.gameSpyPort = s->gameSpyPort;
    b.interfaceIP = s->interfaceIP;
    b.allowNATNegotiation = s->allowNATNegotiation;
}

void ServerQuerySource::readServerValues(ServerQueryValues& v) {
    const ServerSettings* s = ServerSettings::instance();
    v = ServerQueryValues{};
    v.serverName = getServerName();
    v.modName = getModName();
    v.maxPlayers = s->maxPlayers;
    v.scoreLimit = s->scoreLimit;
    v.roundsPerMap = s->roundsPerMap;
    v.timeLimit = s->getTimeLimit();
    v.passwordSet = !s->password.empty();
    v.ranked = s->getRanked();
    v.autoRecord = s->autoRecord;
    v.demoIndexURL = s->demoIndexURL;
    v.demoDownloadURL = s->demoDownloadURL;
    v.autoBalanceTeam = s->autoBalanceTeam;
    v.soldierFriendlyFire = s->soldierFriendlyFire;
    v.tkPunishEnabled = s->tkPunishEnabled;
    v.startDelay = s->startDelay;
    v.spawnTime = s->spawnTime;
    v.sponsorText = s->sponsorText;
    v.sponsorLogoURL = s->sponsorLogoURL;
    v.ticketRatio = s->ticketRatio;
    v.teamRatioPercent = s->teamRatioPercent;
    v.aiLoaded = ServerSettings::isAIPresent();
    v.gamePort = s->serverPort;
    v.globalUnlocks = s->getUseGlobalUnlocks();
    v.communityLogoURL = s->communityLogoURL;
    if (gameLogic) {
        v.team1Name = gameLogic->getTeamName(1);
        v.team2Name = gameLogic->getTeamName(2);
    }
    if (game) {
        v.mapName = game->getCurrentMapName();
        v.gameMode = game->getCurrentMapGameMode();
        v.mapSize = static_cast<int>(game->getCurrentMapSize());
    }
    if (GameServer* server = runningGameServer()) {
        v.connectedClients = server->getNumberOfConnectedClients() + server->getNumberOfConnectingClients();
        v.contentChecking = server->useContentChecking();
        // The port the server really opened (the command line may override the setting).
        if (server->getPort() > 0) v.gamePort = server->getPort();
    }
}

void ServerQuerySource::readPlayersByScore(std::vector<QueryPlayer>& players) {
    players.clear();
    if (!playerManager) return;
    for (world::IPlayer* p : playerManager->getPlayersSortedByScore()) {
        if (!p) continue;
        QueryPlayer q;
        q.name = p->getName();
        q.ping = p->getPing();
        q.team = p->getTeam();
        if (const world::PlayerScoreData* d = p->getScoreData()) {
            q.score = d->score;
            q.kills = d->kills;
            q.deaths = d->deaths;
        }
        q.profileId = p->getProfileId();
        players.push_back(std::move(q));
    }
}

bool ServerQuerySource::hasGameLogic() { return gameLogic != nullptr; }

int ServerQuerySource::getGameStatus() { return gameLogic ? gameLogic->getGameStatus() : 0; }

std::string ServerQuerySource::getTeamName(int team) {
    return gameLogic ? gameLogic->getTeamName(team) : std::string();
}

float ServerQuerySource::getAverageFPS() { return kzrEngine ? kzrEngine->getAverageFPS() : 0.0f; }

} // namespace kelo::ruv
