#pragma once
// The math library's module: no classes and no singletons; its initialisation gives the
// vector types their short names in the console manager ("Vec3" and its reference forms
// as "vec3").
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {

class MathModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>&) override {}
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override;
    void close() override;
};

// The nine aliases that MathModule::init registers.
void registerMathTypeNames();

} // namespace kelo::ruv
