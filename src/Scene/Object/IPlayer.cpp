#include "Scene/Object/IPlayer.h"

#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv {
// Defined beside the interface so that every area that reads it links without the game
// server.
world::IPlayerManager* playerManager = nullptr;
} // namespace kelo::ruv

namespace kelo::ruv::world {

const Flag32Bits<IPlayer> PFIsAi(0);
const Flag32Bits<IPlayer> PFIsNetwork(1);
const Flag32Bits<IPlayer> PFHasUpdate(2);
const Flag32Bits<IPlayer> PFIsBackstepping(3);

} // namespace kelo::ruv::world
