#pragma once
// The registered classes of the object model, by the class ids and dotted names the
// registry creates them by: the object module's (object manager, wind manager, plain
// object, object priority calculator, the two cullers) and the template-base module's
// (the template manager).
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv::world {

// world::ObjectModule's classes, in its registration order.
void appendObjectModuleClasses(std::vector<ClassRegInfo>& classes);
// world::ObjTemplBaseModule's class.
void appendTemplateBaseClasses(std::vector<ClassRegInfo>& classes);
// Both lists (for set-ups without the modules).
void getSceneClassList(std::vector<ClassRegInfo>& classes);

} // namespace kelo::ruv::world
