#pragma once
// The world module: publishes the four world managers as the singletons "ObjectManager",
// "ObjectTemplateManager", "PlayerManager" and "WindManager" (their classes come from
// other modules), and registers the console objects WindManager, ObjectManager, Object
// and ObjectTemplate, with the console's names of the world's pointer types.
#include "Core/IClassManager.h"

namespace kelo::ruv::world {

class Module : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>&) override {}
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    bool init() override;
    // Unregisters the commands, and takes the object manager down before the template
    // manager (objects go before the templates they were made from).
    void close() override;

    static IModule* create() { return new Module(); }
};

} // namespace kelo::ruv::world
