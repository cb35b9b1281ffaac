#pragma once
// The material system's module ("world::ZQMaterialSystemModule"): offers the material
// manager's class (50351) and the singleton "MaterialManager" (the global
// `world::materialManager`), and registers the material scripts' commands: "Material" on the
// active material and "MaterialManager" on pairs of materials. The engine set-up makes the
// manager with setMaterialManager once every module is initialised; the commands stay
// registered for the life of the process.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {
class ConsoleTable;
}

namespace kelo::ruv::world {

class IMaterialManager;

constexpr unsigned int CID_MaterialManager = 50351;

class ZQMaterialSystemModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    bool init() override;
    void close() override {}

    static IModule* create() { return new ZQMaterialSystemModule(); }
};

// Replaces the global material manager by a new instance of the class (null when the class
// cannot be made) and returns it.
IMaterialManager* setMaterialManager(unsigned int classId);

// The "Material" and "MaterialManager" command table.
ConsoleTable& materialCommandTable();

} // namespace kelo::ruv::world
