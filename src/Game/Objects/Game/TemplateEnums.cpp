#include "Game/Objects/Game/TemplateEnums.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "Core/StringUtil.h"
#include "IO/Console/ConsoleStreamType.h"

namespace kelo::ruv {

namespace {

// One value of an enumeration: the name it is written with (null: none) and the further
// words that read as it.
struct ZqEnumName {
    int value;
    const char* name;
    const char* more[3];
};

template <std::size_t N>
const ZqEnumName* zqFindValue(const ZqEnumName (&table)[N], int value) {
    for (const ZqEnumName& e : table)
        if (e.value == value) return &e;
    return nullptr;
}

template <std::size_t N>
std::ostream& zqWriteName(std::ostream& out, const ZqEnumName (&table)[N], int value) {
    const ZqEnumName* e = zqFindValue(table, value);
    if (e && e->name) out << e->name;
    return out;
}

// One word; an input without a word gives the empty word (which names nothing) and leaves
// the stream readable, so that a strict reading still stores its fallback.
std::string zqReadWord(std::istream& in) {
    std::string word;
    if (!(in >> word)) {
        in.clear(in.rdstate() & ~std::ios::failbit);
        word.clear();
    }
    return word;
}

// Strict: the exact word of a name or a further word; anything else is the fallback.
template <std::size_t N>
int zqReadStrict(std::istream& in, const ZqEnumName (&table)[N], int fallback) {
    const std::string word = zqReadWord(in);
    for (const ZqEnumName& e : table) {
        if (e.name && word == e.name) return e.value;
        for (const char* m : e.more)
            if (m && word == m) return e.value;
    }
    return fallback;
}

// The text a writer gives for a value.
template <class E>
std::string zqWrittenText(E value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

// ---- VehicleType and KitType (namespace kelo::ruv) ----

namespace {
const ZqEnumName zqVehicleTypeNames[] = {
    {0, "VTHeavyTank", {"HeavyTank"}},     {1, "VTLightTank", {"LightTank"}},
    {2, "VTArtillery", {"Artillery"}},     {3, "VTApc", {"Apc"}},
    {4, "VTScoutCar", {"ScoutCar"}},       {5, "VTFighter", {"Fighter"}},
    {6, "VTDiveBomber", {"DiveBomber"}},   {7, "VTBomber", {"Bomber"}},
    {8, "VTAAGun", {"AAGun"}},             {9, "VTStationaryMG", {"StationaryMG"}},
    {10, "VTDestroyer", {"Destroyer"}},    {11, "VTBattleship", {"Battleship"}},
    {12, "VTCarrier", {"Carrier"}},        {13, "VTSubmarine", {"Submarine"}},
    {14, "VTLcvp", {"Lcvp"}},              {15, nullptr, {"VTDefGun", "DefGun"}},
    {16, "VTLevelBomber", {"LevelBomber"}}, {17, "VTArmoredCar", {"ArmoredCar"}},
    {18, "VTTankHunter", {"TankHunter"}},  {19, "VTATGun", {"ATGun"}},
    {20, "VTAA", {"AA"}},                  {21, "VTBoat", {"Boat"}},
    {22, "VTHelicopterAttack", {"HelicopterAttack"}}, {23, "VTHelicopterTransport", {"HelicopterTransport"}},
    {24, "VTSniper", {"Sniper"}},          {25, "VTInfantry", {"Infantry"}},
    {26, "VTNoVehicleType", {"NoVehicleType"}},
};
const ZqEnumName zqKitTypeNames[] = {
    {0, "KTSpecops", {"Specops", "0"}}, {1, "KTSniper", {"Sniper", "1"}},   {2, "KTAssault", {"Assault", "2"}},
    {3, "KTSupport", {"Support", "3"}}, {4, "KTEngineer", {"Engineer", "4"}}, {5, "KTMedic", {"Medic", "5"}},
    {6, "KTAT", {"AT", "6"}},
};
} // namespace

std::ostream& operator<<(std::ostream& out, VehicleType v) {
    const ZqEnumName* e = zqFindValue(zqVehicleTypeNames, v);
    return out << (e && e->name ? e->name : "VTNoVehicleType");
}
std::istream& operator>>(std::istream& in, VehicleType& v) {
    v = VehicleType(zqReadStrict(in, zqVehicleTypeNames, VTNoVehicleType));
    return in;
}
std::ostream& operator<<(std::ostream& out, KitType v) { return zqWriteName(out, zqKitTypeNames, v); }
std::istream& operator>>(std::istream& in, KitType& v) {
    v = KitType(zqReadStrict(in, zqKitTypeNames, KTNone));
    return in;
}

namespace world {

namespace {

const ZqEnumName zqControlPointTypeNames[] = {
    {2, "CPSpawnGroup", {}}, {4, "CPObjectSpawner", {}}, {16, "CPAreaValue", {}},
};
const ZqEnumName zqAmmoTypeNames[] = {
    {0, "ATNone", {"None"}}, {1, "ATAmmoBar", {"AmmoBar"}}, {2, "ATIcon", {"Icon"}},
    {3, "ATIconAndStrengthBar", {"IconAndStrengthBar"}}, {4, "ATIconAndReloadBar", {"IconAndReloadBar"}},
    {5, "ATIconNoText", {"IconNoText"}}, {6, "ATIconAndHeatBar", {"IconAndHeatBar"}},
};
const ZqEnumName zqAmmoBarNames[] = {
    {0, "ABNone", {"None"}}, {1, "ABAmmoBarOnly", {"AmmoBarOnly"}}, {2, "ABAmmoBarHeatBar", {"AmmoBarHeatBar"}},
    {3, "ABAmmoBarReloadBar", {"AmmoBarReloadBar"}}, {4, "ABHeatBarOnly", {"HeatBarOnly"}},
    {5, "ABReloadBarOnly", {"ReloadBarOnly"}}, {6, "ABIconOnly", {"IconOnly"}},
};
const ZqEnumName zqCrossHairTypeNames[] = {{0, "CHTNone", {"None"}}, {1, "CHTIcon", {"Icon"}},
                                       {2, "CHTCrossHair", {"CrossHair"}}};
const ZqEnumName zqVehicleCategoryNames[] = {
    {0, "VCLand", {"Land"}}, {1, "VCSea", {"Sea"}}, {2, "VCAir", {"Air"}}, {3, "VCHelicopter", {"Helicopter"}},
    {4, "VCNoVehicleCategory", {"NoVehicleCategory"}},
};
const ZqEnumName zqToolTipTypeNames[] = {
    {0, "TTHeavyTank", {"HeavyTank"}},   {1, "TTLightTank", {"LightTank"}},   {2, "TTArtillery", {"Artillery"}},
    {3, "TTApc", {"Apc"}},               {4, "TTScoutCar", {"ScoutCar"}},     {5, "TTFighter", {"Fighter"}},
    {6, "TTDiveBomber", {"DiveBomber"}}, {7, "TTBomber", {"Bomber"}},         {8, "TTAAGun", {"AAGun"}},
    {9, "TTStationaryMG", {"StationaryMG"}}, {10, "TTDestroyer", {"Destroyer"}}, {11, "TTBattleship", {"Battleship"}},
    {12, "TTCarrier", {"Carrier"}},      {13, "TTSubmarine", {"Submarine"}},  {14, "TTLcvp", {"Lcvp"}},
    {15, nullptr, {"TTDefGun", "DefGun"}}, {16, "TTBF110", {"BF110"}},         {17, "TTMosquito", {"Mosquito"}},
    {18, "TTATGun", {"ATGun"}},          {19, "TTArmoredCar", {"ArmoredCar"}}, {20, "TTSturmGeschutz", {"SturmGeschutz"}},
    {21, "TTM3GMC", {"M3GMC"}},
};

// Lenient tables list their values in reading order.
const ZqEnumName zqShakeNames[] = {{-1, "CstNoShake", {}}, {0, "CstExplosion", {}}, {1, "CstMachinegun", {}},
                               {2, "CstHitShake", {}}, {3, "CstDieShake", {}}};
const ZqEnumName zqTargetTypeNames[] = {{0, "TTNone", {}}, {2, "TTHeat", {}}, {1, "TTLaser", {}}, {3, "TTUnique", {}}};
const ZqEnumName zqRcTypeNames[] = {{0, "RCNone", {}},      {1, "RCArtillery", {}},      {2, "RCSatellite", {}},
                                {3, "RCUav", {}},       {4, "RCHorizontalTurn", {}}, {5, "RCVerticalTurn", {}}};
const ZqEnumName zqTargetSystemNames[] = {{0, "TSNone", {}},      {3, "TSWireGuided", {}},  {4, "TSTVGuided", {}},
                                      {1, "TSHeatSeeking", {}}, {2, "TSLaserGuided", {}}, {5, "TSParabellic", {}}};
const ZqEnumName zqWeaponTriggerNames[] = {{0, "WTPostFire", {}}, {2, "WTReload", {}}, {1, "WTFireComplete", {}}};
const ZqEnumName zqWeaponActionNames[] = {{0, "WAShow", {}}, {1, "WAHide", {}}, {2, "WADrop", {}}};
const ZqEnumName zqTriggerTypeNames[] = {{0, "TTYNone", {}}, {1, "TTYTime", {}}, {4, "TTYMove", {}}, {2, "TTYFire", {}}};
const ZqEnumName zqReplenishingTypeNames[] = {{0, "RTHeal", {}}, {1, "RTAmmo", {}}};
const ZqEnumName zqRadiusTriggerTypeNames[] = {{0, "MTYNone", {}}, {1, "MTYPersonnel", {}}, {2, "MTYVehicle", {}},
                                           {3, "MTYPco", {}}};
const ZqEnumName zqCameraViewModeNames[] = {{0, "CVMFirstPerson", {}}, {1, "CVMInside", {}}, {3, "CVMChase", {}},
                                        {4, "CVMFrontChase", {}},  {5, "CVMFlyBy", {}},  {6, "CVMTrace", {}},
                                        {7, "CVMExternTrace", {}}, {2, "CVMNose", {}}};

// Lenient: a one-character word is read as a number (a character that is not a digit is 0)
// and replaced by that number's name; names compare in any case. CameraShakeTriggers also
// takes each value's decimal text. A word that names nothing sets the fail bit: the value
// is not changed and the console does not run the command.
template <std::size_t N>
void zqReadLenient(std::istream& in, const ZqEnumName (&table)[N], int& value, bool decimalToo) {
    std::string word;
    if (!(in >> word)) return;
    if (word.size() == 1) {
        std::ostringstream named;
        zqWriteName(named, table, static_cast<int>(std::strtol(word.c_str(), nullptr, 10)));
        word = named.str();
    }
    for (const ZqEnumName& e : table) {
        if (equalsIgnoreCase(word, e.name) || (decimalToo && word == std::to_string(e.value))) {
            value = e.value;
            return;
        }
    }
    in.setstate(std::ios::failbit);
}

} // namespace

#define KZR_STRICT_ENUM(E, table, fallback)                                                       \
    std::ostream& operator<<(std::ostream& out, E v) { return zqWriteName(out, table, v); }         \
    std::istream& operator>>(std::istream& in, E& v) {                                            \
        v = E(zqReadStrict(in, table, fallback));                                                   \
        return in;                                                                                \
    }
KZR_STRICT_ENUM(AmmoType, zqAmmoTypeNames, 7)
KZR_STRICT_ENUM(AmmoBar, zqAmmoBarNames, 7)
KZR_STRICT_ENUM(CrossHairType, zqCrossHairTypeNames, 3)
KZR_STRICT_ENUM(ToolTipType, zqToolTipTypeNames, 22)
#undef KZR_STRICT_ENUM

std::ostream& operator<<(std::ostream& out, ControlPointType v) { return zqWriteName(out, zqControlPointTypeNames, v); }
std::istream& operator>>(std::istream& in, ControlPointType& v) {
    v = CPSpawnGroup; // stored before the comparison: a word that names nothing leaves it
    v = ControlPointType(zqReadStrict(in, zqControlPointTypeNames, CPSpawnGroup));
    return in;
}

std::ostream& operator<<(std::ostream& out, VehicleCategory v) { return zqWriteName(out, zqVehicleCategoryNames, v); }
std::istream& operator>>(std::istream& in, VehicleCategory& v) {
    const std::string word = zqReadWord(in);
    // A one-character number names its category through the written name.
    std::string digitName;
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') digitName = zqWrittenText(VehicleCategory(word[0] - '0'));
    for (const ZqEnumName& e : zqVehicleCategoryNames) {
        if (word == e.name || word == e.more[0] || (!digitName.empty() && digitName == e.name)) {
            v = VehicleCategory(e.value);
            return in;
        }
    }
    v = VCNoVehicleCategory;
    return in;
}

#define KZR_LENIENT_ENUM(E, table, decimalToo)                                                    \
    std::ostream& operator<<(std::ostream& out, E v) { return zqWriteName(out, table, v); }         \
    std::istream& operator>>(std::istream& in, E& v) {                                            \
        int value = v;                                                                            \
        zqReadLenient(in, table, value, decimalToo);                                                \
        v = E(value);                                                                             \
        return in;                                                                                \
    }
KZR_LENIENT_ENUM(CameraShakeTriggers, zqShakeNames, true)
KZR_LENIENT_ENUM(TargetType, zqTargetTypeNames, false)
KZR_LENIENT_ENUM(RemoteControlledObjectType, zqRcTypeNames, false)
KZR_LENIENT_ENUM(TargetSystem, zqTargetSystemNames, false)
KZR_LENIENT_ENUM(WeaponTrigger, zqWeaponTriggerNames, false)
KZR_LENIENT_ENUM(WeaponAction, zqWeaponActionNames, false)
KZR_LENIENT_ENUM(TriggerType, zqTriggerTypeNames, false)
KZR_LENIENT_ENUM(ReplenishingType, zqReplenishingTypeNames, false)
KZR_LENIENT_ENUM(RadiusTriggerType, zqRadiusTriggerTypeNames, false)
KZR_LENIENT_ENUM(CameraViewMode, zqCameraViewModeNames, false)
#undef KZR_LENIENT_ENUM

KZR_DEFINE_CONSOLE_STREAM_TYPE(vehicleCategoryConsole, VehicleCategory, "kelo::ruv::world::VehicleCategory")
KZR_DEFINE_CONSOLE_STREAM_TYPE(vehicleCategoryShortConsole, VehicleCategory, "VehicleCategory")
KZR_DEFINE_CONSOLE_STREAM_TYPE(vehicleTypeConsole, VehicleType, "kelo::ruv::world::VehicleType")
KZR_DEFINE_CONSOLE_STREAM_TYPE(toolTipTypeConsole, ToolTipType, "kelo::ruv::world::ToolTipType")
KZR_DEFINE_CONSOLE_STREAM_TYPE(kitTypeConsole, KitType, "ruv::KitType")
KZR_DEFINE_CONSOLE_STREAM_TYPE(cameraShakeTriggersConsole, CameraShakeTriggers, "CameraShakeTriggers")
KZR_DEFINE_CONSOLE_STREAM_TYPE(targetTypeConsole, TargetType, "TargetType")
KZR_DEFINE_CONSOLE_STREAM_TYPE(remoteControlledObjectTypeConsole, RemoteControlledObjectType,
                               "RemoteControlledObjectType")
KZR_DEFINE_CONSOLE_STREAM_TYPE(targetSystemConsole, TargetSystem, "TargetSystem")
KZR_DEFINE_CONSOLE_STREAM_TYPE(weaponTriggerConsole, WeaponTrigger, "WeaponTrigger")
KZR_DEFINE_CONSOLE_STREAM_TYPE(weaponActionConsole, WeaponAction, "WeaponAction")
KZR_DEFINE_CONSOLE_STREAM_TYPE(replenishingTypeConsole, ReplenishingType, "ReplenishingType")
KZR_DEFINE_CONSOLE_STREAM_TYPE(radiusTriggerTypeConsole, RadiusTriggerType, "RadiusTriggerType")
KZR_DEFINE_CONSOLE_STREAM_TYPE(cameraViewModeConsole, CameraViewMode, "CameraViewMode")

} // namespace world
} // namespace kelo::ruv
