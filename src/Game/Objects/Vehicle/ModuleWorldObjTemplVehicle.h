#pragma once
// The vehicle template module: the template classes of engines, springs, floating bundles,
// wings, landing gear, rotors and force objects for the class manager, their type names,
// the engine-type constants (c_ETPlane ... c_ETNewTank) and the vehicle-part commands of
// the console object "ObjectTemplate" with Sound.startEngines. The engine set-up creates it
// as its twenty-second module.
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv::world {

class GameLogicObjTemplVehicleModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    // The seven classes, appended in their order.
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    // Registers the commands, the ten engine-type constants and the eight type names.
    bool init() override;
    // Takes the commands back; constants and type names stay.
    void close() override;

    static IModule* create() { return new GameLogicObjTemplVehicleModule(); }
};

} // namespace kelo::ruv::world
