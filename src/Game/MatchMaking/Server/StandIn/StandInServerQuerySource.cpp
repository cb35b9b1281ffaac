#include "Game/MatchMaking/Server/StandIn/StandInServerQuerySource.h"

#include "Core/SystemInfo.h"
#include "Game/Main/KZREngine.h"
#include "Game/Utility/BuildNrUtil.h"

namespace kelo::ruv {

void StandInServerQuerySource::readServerValues(ServerQueryValues& values) {
    values = ServerQueryValues{};
    values.serverName = "KZR server on " + systemInfo()->getComputerName();
    values.modName = getModName();
}

bool StandInServerQuerySource::hasGameLogic() { return kzrEngine && kzrEngine->getRoundState() != -1; }

int StandInServerQuerySource::getGameStatus() { return kzrEngine ? kzrEngine->getRoundState() : -1; }

float StandInServerQuerySource::getAverageFPS() { return kzrEngine ? kzrEngine->getAverageFPS() : 0.0f; }

} // namespace kelo::ruv
