#pragma once
// How received game events reach the game server: the server view of the global game
// (null while there is no game, or on a client).
#include "Game/IGame.h"

namespace kelo::ruv {

inline IGameServer* getGameServer() {
    return game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
}

} // namespace kelo::ruv
