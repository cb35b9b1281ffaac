#pragma once
// The game materials' manager (class 50351) is not built yet: its factory makes nothing, so
// no material manager exists and the material commands are not found, as without one.
#include "Core/IClassManager.h"

namespace kelo::ruv::world {

IBase* createMaterialManagerStandIn(unsigned int iid, IBase* outer);

} // namespace kelo::ruv::world
