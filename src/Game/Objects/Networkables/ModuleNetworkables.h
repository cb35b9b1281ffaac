#pragma once
// The module that registers the object state classes with the class manager, so that
// world::setNetworkableComp can create them by class id.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {

class ModuleNetworkables : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override { return true; }
    void close() override {}
};

} // namespace kelo::ruv
