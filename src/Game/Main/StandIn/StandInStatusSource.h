#pragma once
// Stand-in of the status screen's source while the game server, its settings and the map
// list are not part of the program: the server settings' defaults and no game.
#include "Game/Main/StatusMonitor.h"

namespace kelo::ruv {

class StandInStatusSource : public IStatusSource {
public:
    void read(StatusValues& values) override { values = StatusValues{}; }
};

} // namespace kelo::ruv
