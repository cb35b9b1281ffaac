#include "Game/StandIn/MaterialManagerStandIn.h"

namespace kelo::ruv::world {

IBase* createMaterialManagerStandIn(unsigned int, IBase*) { return nullptr; }

} // namespace kelo::ruv::world
