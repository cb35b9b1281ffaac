#pragma once
// The spawn system's module ("SpawnSystemModule"): offers the spawn-point template class
// (38026) and the spawn manager's class (50311), declares the template type "SpawnPoint"
// and registers "SpawnManager.listSpawnGroups" and the spawn-point properties of
// "ObjectTemplate". The engine set-up makes the manager with setSpawnManager once every
// module is initialised; the commands stay registered for the life of the process.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {

class ConsoleTable;
class ISpawnManager;

class SpawnSystemModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override;
    void close() override {}

    static IModule* create() { return new SpawnSystemModule(); }
};

// The spawn-point template commands and "SpawnManager.listSpawnGroups".
ConsoleTable& spawnCommandTable();

} // namespace kelo::ruv
