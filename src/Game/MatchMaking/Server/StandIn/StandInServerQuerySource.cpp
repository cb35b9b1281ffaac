#include "Game/MatchMaking/Server/StandIn/StandInServerQuerySource.h"

#include "Game/GameLogic/PlayerScoreData.h"
#include "Game/GameServer/IPlayerManager.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/Main/KZREngine.h"
#include "Game/Utility/BuildNrUtil.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

void StandInServerQuerySource::readBrowserSettings(BrowserSettings& b) {
    const ServerSettings* s = ServerSettings::instance();
    b.gameSpyPort = s->gameSpyPort;
    b.interfaceIP = s->interfaceIP;
    b.allowNATNegotiation = s->allowNATNegotiation;
}

void StandInServerQuerySource::readServerValues(ServerQueryValues& v) {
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
}

void StandInServerQuerySource::readPlayersByScore(std::vector<QueryPlayer>& players) {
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

bool StandInServerQuerySource::hasGameLogic() { return kzrEngine && kzrEngine->getRoundState() != -1; }

int StandInServerQuerySource::getGameStatus() { return kzrEngine ? kzrEngine->getRoundState() : -1; }

float StandInServerQuerySource::getAverageFPS() { return kzrEngine ? kzrEngine->getAverageFPS() : 0.0f; }

} // namespace kelo::ruv
