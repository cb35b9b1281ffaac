#pragma once
// The base object-template module: the template classes of simple objects, bundles,
// cameras, entry points and lights and the wind and IK template components for the class
// manager, their type names for the template manager, and the base template commands of the
// console object "ObjectTemplate". The engine set-up creates it as its twentieth module.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv::world {

class GameLogicObjTemplBaseModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    // The eleven classes, appended in their order.
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    // Registers the commands, then the nine type names.
    bool init() override;
    // Takes the commands back; the type names stay.
    void close() override;

    static IModule* create() { return new GameLogicObjTemplBaseModule(); }
};

} // namespace kelo::ruv::world
