#pragma once
// The score system's module ("world::ScoreSystemModule"): offers the score manager's class
// (50361) and registers the "ScoreManager" commands, the point values and limits that the
// mod's scripts set. The engine set-up makes the manager with setScoreManager once every
// module is initialised; the commands stay registered for the life of the process.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {
class ConsoleTable;
}

namespace kelo::ruv::world {

class IScoreManager;

class ScoreSystemModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override;
    void close() override {}

    static IModule* create() { return new ScoreSystemModule(); }
};

// The current score manager (the global), without a reference.
IScoreManager* getScoreManager();

// The "ScoreManager" command table.
ConsoleTable& scoreCommandTable();

} // namespace kelo::ruv::world
