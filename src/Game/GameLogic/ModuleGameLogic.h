#pragma once
// The game rules' module: registers the server game logic (121007), the score manager
// (50361) and the spawn manager (50311) with the class manager, and at its init makes the
// spawn and score managers and installs the player class.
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
