#pragma once
// The game rules' module: registers the server game logic (121007) with the class manager,
// and at its init registers the administrators' commands and installs the player class.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {

class ModuleGameLogic : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override;
    void close() override;

    static IModule* create() { return new ModuleGameLogic(); }
};

} // namespace kelo::ruv
