#pragma once
// What shakes a vehicle's camera, written by name in templates ("CstNoShake" ...
// "CstDieShake"). Its text form belongs to the game's template module, which defines the
// stream operators and the converter `cameraShakeTriggersConsole`.
#include <cstdint>

#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv::world {

enum CameraShakeTriggers : std::int32_t {
    CstNoShake = -1,
    CstExplosion = 0,
    CstMachinegun = 1,
    CstHitShake = 2,
    CstDieShake = 3,
};

extern const ConsoleType cameraShakeTriggersConsole; // "CameraShakeTriggers"

} // namespace kelo::ruv::world

KZR_CONSOLE_TYPE(kelo::ruv::world::CameraShakeTriggers, kelo::ruv::world::cameraShakeTriggersConsole)
