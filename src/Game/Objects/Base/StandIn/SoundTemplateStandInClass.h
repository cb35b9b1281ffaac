#pragma once
// The class registration of the sound object template's stand-in, until the sound module
// brings the real class. (The object kinds themselves are registered by the base template
// module.)
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv::world {

void getSoundTemplateStandInClass(std::vector<ClassRegInfo>& classes);

} // namespace kelo::ruv::world
