#pragma once
// The game library's module: the mod catalogue's class and its singleton "ModInfo", and
// the console object `maplist` over the map list (the server settings' `sv` commands join
// it). Created by the engine set-up after ModuleKZR.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {

class ModuleGame : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    bool init() override;
    void close() override;

    static IModule* create() { return new ModuleGame(); }
};

class IModInfo;
// The slot of the "ModInfo" singleton.
extern IModInfo* g_modInfo;

} // namespace kelo::ruv
