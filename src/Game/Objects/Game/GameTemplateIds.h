#pragma once
// Class ids of the game's templates and template components as the game's template module
// names them (the classes' own headers may name some of them CID_...Template as well).
namespace kelo::ruv::world::zqcid {

constexpr unsigned int Item = 38034;
constexpr unsigned int Soldier = 38035;
constexpr unsigned int Kit = 38038;
constexpr unsigned int ItemContainer = 38041;
constexpr unsigned int Flag = 38042;
constexpr unsigned int AnimatedBundle = 38044;
constexpr unsigned int AntennaObject = 38045;
constexpr unsigned int ObjectSpawner = 38049;
constexpr unsigned int FlagBase = 38050;
constexpr unsigned int KitPart = 38051;
constexpr unsigned int SupplyDepot = 38052;
constexpr unsigned int ControlPoint = 38053;
constexpr unsigned int Obstacle = 38063;
constexpr unsigned int AreaObject = 38067;
constexpr unsigned int TargetObject = 38078;
constexpr unsigned int GenericFireArm = 38099;
constexpr unsigned int GenericProjectile = 38201;
constexpr unsigned int Ladder = 40000;
constexpr unsigned int RemoteControlledObject = 40002;
constexpr unsigned int TurnableRemoteControlledObject = 40003;
constexpr unsigned int AmbientEffectArea = 40004;
constexpr unsigned int Trigger = 40005;
constexpr unsigned int LadderContainer = 40006;
constexpr unsigned int SupplyObject = 40007;
constexpr unsigned int PlayerControlObject = 50370;
constexpr unsigned int DestroyableObject = 50384;
constexpr unsigned int DestroyableWindowsBundle = 50396;
constexpr unsigned int DestroyableWindow = 50397;
constexpr unsigned int Parachute = 50600;

} // namespace kelo::ruv::world::zqcid
