// No game logic exists yet: the global stays null, so no round ever runs and the script
// host calls only the handlers and timers that ask to run always.
#include "Game/GameLogic/IGameLogic.h"

namespace kelo::ruv {

IGameLogic* gameLogic = nullptr;

} // namespace kelo::ruv
