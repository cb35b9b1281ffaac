#pragma once
// The template of a player-controlled object (vehicles, soldiers) as the game reads it: its
// vehicle category. The controllable objects' templates add the rest.
#include "Core/Base.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IPlayerControlObjectTemplate = 50372;

enum VehicleCategory : int {
    VCLand = 0,
    VCSea = 1,
    VCAir = 2,
    VCHelicopter = 3,
    VCNoVehicleCategory = 4,
};

class IPlayerControlObjectTemplate : public IBase {
public:
    virtual VehicleCategory getVehicleCategory() const = 0;
};

} // namespace kelo::ruv::world
