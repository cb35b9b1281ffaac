#pragma once
// The game library's module: the player back end's statistics and query classes, the mod
// catalogue's class and its singleton "ModInfo"; the commands of the squad manager, the
// renderer, the Python host, `sv` (the server settings) and `maplist` (the map list); and a
// listener of the level-loading, game-logic and core events while initialised. Created by
// the engine set-up after ModuleKZR.
#include <vector>

#include "Core/IClassManager.h"
#include "Core/IEventManager.h"

namespace kelo::ruv {

class ModuleGame : public IModule, public IEventListener {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    bool init() override;
    void close() override;
    // Receives the events of its three categories and ignores them.
    void handleEvent(EventCategory category, unsigned int eventId, EventNode* node, void* data) override;

    static IModule* create() { return new ModuleGame(); }
};

class IModInfo;
// The slot of the "ModInfo" singleton.
extern IModInfo* g_modInfo;

} // namespace kelo::ruv
