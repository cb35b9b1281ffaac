#pragma once
// The squads are not built yet: the squad manager (class 50315) is a
// stand-in that knows no squad, refuses every change and has no state to send.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {

// Adds the stand-in's class to a module's class list.
void getSquadManagerClass(std::vector<ClassRegInfo>& classes);

} // namespace kelo::ruv
