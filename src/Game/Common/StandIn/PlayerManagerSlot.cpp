// The player manager's global, until the player manager itself is linked into the program:
// a weak definition, which the manager's own (strong) definition replaces at link time.
#include "Game/GameServer/IPlayerManager.h"

namespace kelo::ruv {

__attribute__((weak)) world::IPlayerManager* playerManager = nullptr;

} // namespace kelo::ruv
