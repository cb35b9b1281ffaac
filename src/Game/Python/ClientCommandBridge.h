#pragma once
// The host's side of the clients' script command event: raises ClientCommand with
// (command, player, tuple of the four integers). The game's wiring points
// `gameEventScriptHost` at clientCommandBridge().
#include "Game/Common/GameEventScriptHost.h"

namespace kelo::ruv::python {

class ClientCommandBridge : public IGameEventScriptHost {
public:
    void handleClientCommand(int command, world::IPlayer* player, const int arguments[4]) override;
};

ClientCommandBridge* clientCommandBridge();

} // namespace kelo::ruv::python
