#pragma once
// The game's object-template module: the 61 template and template-component classes of the
// game for the class manager, the script type names of 32 kinds of template, the constants
// "c_True", "c_False" and the collision-group bits, and the module's command list (the
// console objects Object, Renderer, ObjectTemplate and CollisionCheck).
#include <list>
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {
class ConsoleObject;
}

namespace kelo::ruv::world {

class GameLogicObjTemplZQModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    // The 61 classes, appended in their order.
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    // Registers the commands, then the type names, then the constants.
    bool init() override;
    // Takes the commands back; type names and constants stay.
    void close() override;

    static IModule* create() { return new GameLogicObjTemplZQModule(); }
};

// The module's commands in registration order (built at start-up; registered by init).
std::list<ConsoleObject*>& objTemplZQList();

} // namespace kelo::ruv::world
