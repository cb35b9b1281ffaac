#pragma once
// The engine's game module: the classes the engine creates for a running game (the player
// manager, published as the singleton "PlayerManager"), and the
// console objects Game, Vars, demo and kzrEngine.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {

class ModuleKZR : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    bool init() override;
    void close() override;

    static IModule* create() { return new ModuleKZR(); }
};

} // namespace kelo::ruv
