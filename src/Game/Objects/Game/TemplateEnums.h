#pragma once
// The game's enumerations that template scripts give by name, with their text forms: each
// has a writing and a reading stream operator and a console converter. Three reading rules:
//  - strict: the exact word (case counts) of a value's name or further words; any other word
//    gives the enumeration's fallback value (ControlPointType, AmmoType, AmmoBar,
//    CrossHairType, VehicleType, ToolTipType, KitType);
//  - strict with a digit: as strict, and a one-character number names its value
//    (VehicleCategory);
//  - lenient: names in any case, a one-character word read as a number first; a word that
//    names nothing does not read, so the console keeps the value it had (the others).
// A value without a name writes nothing (VehicleType writes "VTNoVehicleType").
// VehicleType, ToolTipType and KitType are declared with the controllable templates.
#include <cstdint>
#include <iosfwd>

#include "Game/GameLogic/ICommanderTools.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Game/Objects/Game/CameraShakeTriggers.h"
#include "IO/Console/ConsoleBinding.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"

namespace kelo::ruv {

std::ostream& operator<<(std::ostream& out, VehicleType v);
std::istream& operator>>(std::istream& in, VehicleType& v);
std::ostream& operator<<(std::ostream& out, KitType v);
std::istream& operator>>(std::istream& in, KitType& v);

namespace world {

enum ControlPointType : int { CPSpawnGroup = 2, CPObjectSpawner = 4, CPAreaValue = 16 };
enum AmmoType : int { ATNone = 0, ATAmmoBar, ATIcon, ATIconAndStrengthBar, ATIconAndReloadBar, ATIconNoText,
                      ATIconAndHeatBar };
enum AmmoBar : int { ABNone = 0, ABAmmoBarOnly, ABAmmoBarHeatBar, ABAmmoBarReloadBar, ABHeatBarOnly,
                     ABReloadBarOnly, ABIconOnly };
enum CrossHairType : int { CHTNone = 0, CHTIcon, CHTCrossHair };
enum TargetType : int { TTNone = 0, TTLaser, TTHeat, TTUnique };
enum TargetSystem : int { TSNone = 0, TSHeatSeeking, TSLaserGuided, TSWireGuided, TSTVGuided, TSParabellic };
enum WeaponTrigger : int { WTPostFire = 0, WTFireComplete, WTReload };
enum WeaponAction : int { WAShow = 0, WAHide, WADrop };
enum TriggerType : int { TTYNone = 0, TTYTime = 1, TTYFire = 2, TTYMove = 4 };
enum ReplenishingType : int { RTHeal = 0, RTAmmo };
enum RadiusTriggerType : int { MTYNone = 0, MTYPersonnel, MTYVehicle, MTYPco };
enum CameraViewMode : int { CVMFirstPerson = 0, CVMInside, CVMNose, CVMChase, CVMFrontChase, CVMFlyBy, CVMTrace,
                            CVMExternTrace };

#define KZR_ENUM_STREAM_OPS(E)                             \
    std::ostream& operator<<(std::ostream& out, E v);     \
    std::istream& operator>>(std::istream& in, E& v);
KZR_ENUM_STREAM_OPS(ControlPointType)
KZR_ENUM_STREAM_OPS(AmmoType)
KZR_ENUM_STREAM_OPS(AmmoBar)
KZR_ENUM_STREAM_OPS(CrossHairType)
KZR_ENUM_STREAM_OPS(VehicleCategory)
KZR_ENUM_STREAM_OPS(ToolTipType)
KZR_ENUM_STREAM_OPS(CameraShakeTriggers)
KZR_ENUM_STREAM_OPS(TargetType)
KZR_ENUM_STREAM_OPS(RemoteControlledObjectType)
KZR_ENUM_STREAM_OPS(TargetSystem)
KZR_ENUM_STREAM_OPS(WeaponTrigger)
KZR_ENUM_STREAM_OPS(WeaponAction)
KZR_ENUM_STREAM_OPS(TriggerType)
KZR_ENUM_STREAM_OPS(ReplenishingType)
KZR_ENUM_STREAM_OPS(RadiusTriggerType)
KZR_ENUM_STREAM_OPS(CameraViewMode)
#undef KZR_ENUM_STREAM_OPS

// Console converters, named as the template commands declare their types.
extern const ConsoleType vehicleCategoryConsole;      // "kelo::ruv::world::VehicleCategory"
extern const ConsoleType vehicleCategoryShortConsole; // "VehicleCategory"
extern const ConsoleType vehicleTypeConsole;          // "kelo::ruv::world::VehicleType"
extern const ConsoleType toolTipTypeConsole;          // "kelo::ruv::world::ToolTipType"
extern const ConsoleType kitTypeConsole;              // "ruv::KitType"
extern const ConsoleType targetTypeConsole;           // "TargetType"
extern const ConsoleType remoteControlledObjectTypeConsole; // "RemoteControlledObjectType"
extern const ConsoleType targetSystemConsole;         // "TargetSystem"
extern const ConsoleType weaponTriggerConsole;        // "WeaponTrigger"
extern const ConsoleType weaponActionConsole;         // "WeaponAction"
extern const ConsoleType replenishingTypeConsole;     // "ReplenishingType"
extern const ConsoleType radiusTriggerTypeConsole;    // "RadiusTriggerType"
extern const ConsoleType cameraViewModeConsole;       // "CameraViewMode"

} // namespace world
} // namespace kelo::ruv

KZR_CONSOLE_TYPE(kelo::ruv::world::VehicleCategory, kelo::ruv::world::vehicleCategoryConsole)
KZR_CONSOLE_TYPE(kelo::ruv::VehicleType, kelo::ruv::world::vehicleTypeConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::ToolTipType, kelo::ruv::world::toolTipTypeConsole)
KZR_CONSOLE_TYPE(kelo::ruv::KitType, kelo::ruv::world::kitTypeConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::TargetType, kelo::ruv::world::targetTypeConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::RemoteControlledObjectType, kelo::ruv::world::remoteControlledObjectTypeConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::TargetSystem, kelo::ruv::world::targetSystemConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::WeaponTrigger, kelo::ruv::world::weaponTriggerConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::WeaponAction, kelo::ruv::world::weaponActionConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::ReplenishingType, kelo::ruv::world::replenishingTypeConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::RadiusTriggerType, kelo::ruv::world::radiusTriggerTypeConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::CameraViewMode, kelo::ruv::world::cameraViewModeConsole)
