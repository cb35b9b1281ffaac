#pragma once
// The registered classes of the object model: the two cullers, the object manager and
// the template manager, by the class ids and dotted names the registry creates them by.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv::world {

void getSceneClassList(std::vector<ClassRegInfo>& classes);

} // namespace kelo::ruv::world
