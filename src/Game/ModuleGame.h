#pragma once
// The game library's module: the console object `maplist` over the map list (the server
// settings' `sv` commands join it). Created by the engine set-up after ModuleKZR.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {

class ModuleGame : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>&) override {}
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override;
    void close() override;

    static IModule* create() { return new ModuleGame(); }
};

} // namespace kelo::ruv
