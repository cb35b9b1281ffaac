#pragma once
// The status screen's source while the game server and its game logic are not part of
// the program: the server settings are real, and there is no game.
#include "Game/Main/StatusMonitor.h"

namespace kelo::ruv {

class StandInStatusSource : public IStatusSource {
public:
    void read(StatusValues& values) override;
};

} // namespace kelo::ruv
