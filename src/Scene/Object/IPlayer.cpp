#include "Scene/Object/IPlayer.h"

namespace kelo::ruv::world {

const Flag32Bits<IPlayer> PFIsAi(0);
const Flag32Bits<IPlayer> PFIsNetwork(1);
const Flag32Bits<IPlayer> PFHasUpdate(2);
const Flag32Bits<IPlayer> PFIsBackstepping(3);

} // namespace kelo::ruv::world
