#include "Game/MatchMaking/Server/IServerQuerySource.h"
#include "Game/MatchMaking/Server/StandIn/StandInServerQuerySource.h"

namespace kelo::ruv {

namespace {
IServerQuerySource* current = nullptr;
}

IServerQuerySource* getServerQuerySource() {
    static StandInServerQuerySource standIn;
    return current ? current : &standIn;
}

void setServerQuerySource(IServerQuerySource* source) { current = source; }

} // namespace kelo::ruv
