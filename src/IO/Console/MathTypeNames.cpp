#include "IO/Console/MathTypeNames.h"

#include "IO/Console/ConsoleManager.h"
#include "Math/MathBase.h"

namespace kelo::ruv {

IBase* MathModule::queryInterface(unsigned int iid) {
    return (iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer) ? this : nullptr;
}

void registerMathTypeNames() {
    console::Manager* m = console::manager;
    m->registerNameForType("Vec2", "vec2");
    m->registerNameForType("Vec2&", "vec2");
    m->registerNameForType("const Vec2&", "vec2");
    m->registerNameForType("Vec3", "vec3");
    m->registerNameForType("Vec3&", "vec3");
    m->registerNameForType("const Vec3&", "vec3");
    m->registerNameForType("Vec4", "vec4");
    m->registerNameForType("Vec4&", "vec4");
    m->registerNameForType("const Vec4&", "vec4");
}

bool MathModule::init() {
    initMath();
    registerMathTypeNames();
    return true;
}

void MathModule::close() { closeMath(); }

} // namespace kelo::ruv
