#pragma once
// The status screen's view of the running server: the server settings always; the game
// when the game logic exists and the game is a game server (its connections, frame counts,
// address and port, map size); the game logic's round; the map-list entry of the current
// level.
#include "Game/Main/StatusMonitor.h"

namespace kelo::ruv {

class ServerStatusSource : public IStatusSource {
public:
    void read(StatusValues& values) override;
};

} // namespace kelo::ruv
