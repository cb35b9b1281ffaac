#include "Game/Main/StandIn/StandInStatusSource.h"

#include "Game/GameServer/ServerSettings.h"

namespace kelo::ruv {

void StandInStatusSource::read(StatusValues& v) {
    const ServerSettings* s = ServerSettings::instance();
    v = StatusValues{};
    v.serverName = s->serverName;
    v.internet = s->internet;
    v.maxPlayers = s->maxPlayers;
    v.roundsPerMap = s->roundsPerMap;
    v.ranked = s->getRanked();
}

} // namespace kelo::ruv
