#include "Game/Objects/Game/ModuleWorldObjTemplZQ.h"

#include <algorithm>
#include <array>
#include <string>

#include "Core/Debug.h"
#include "Game/Objects/Base/TemplateCommandSupport.h"
#include "Game/Objects/Controllable/ItemTemplate.h"
#include "Game/Objects/Controllable/KitTemplate.h"
#include "Game/Objects/Controllable/SoldierTemplate.h"
#include "Game/Objects/Controllable/PlayerControlObjectTemplate.h"
#include "Game/Objects/Game/AmbientEffectAreaTemplate.h"
#include "Game/Objects/Game/ControlPointTemplate.h"
#include "Game/Objects/Game/ControllableTemplateRows.h"
#include "Game/Objects/Game/ObjectSpawner.h"
#include "Game/Objects/Game/ObjectSpawnerTemplate.h"
#include "Game/Objects/Game/TargetObjectTemplate.h"
#include "Game/Objects/Game/TriggerTemplate.h"
#include "Game/Objects/Game/SupplyDepotTemplate.h"
#include "Game/Objects/Game/SupplyObjectTemplate.h"
#include "Game/Objects/Game/AnimatedTemplates.h"
#include "Game/Objects/Game/AreaTemplates.h"
#include "Game/Objects/Game/DestroyableTemplates.h"
#include "Game/Objects/Game/GameTemplateIds.h"
#include "Game/Objects/Game/SoldierDebugSettings.h"
#include "Game/Objects/Game/StaticCollisionCheck.h"
#include "Game/Objects/Game/TemplateEnums.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Input/InputConstants.h"
#include "Math/Matrix.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

namespace {

// ---- Object: the active object as an object spawner or an area object ----

IObject* activeObjectOfTemplate(unsigned int cid) {
    IObject* o = objectManager ? objectManager->getActiveObject() : nullptr;
    IObjectTemplate* t = o ? o->getTemplate() : nullptr;
    return t && t->getClassID() == cid ? o : nullptr;
}
IObject* activeAreaObject() { return activeObjectOfTemplate(zqcid::AreaObject); }
using AreaObjectTarget = cmd::Target<&activeAreaObject>;
IObjectSpawner* activeSpawner() {
    IObject* o = activeObjectOfTemplate(zqcid::ObjectSpawner);
    return o ? static_cast<IObjectSpawner*>(o->queryInterface(IID_IObjectSpawner)) : nullptr;
}
using SpawnerObject = cmd::Target<&activeSpawner>;

// The start team, written and read as a signed number.
void spawnerTeam(ConsoleCall& c, IObjectSpawner& s) {
    if (c.count() == 0) c.ret(static_cast<int>(s.getTeamOnStart()));
    else s.setTeamOnStart(static_cast<unsigned int>(c.arg<int>(0)));
}

// Adds the world origin, seen from the area object, as the next point of its template's
// outline; a template named "DirectionArrow" marks the point with an object.
void addAbsolutePoint(ConsoleCall&, IObject& area) {
    auto* t = static_cast<AreaObjectTemplate*>(area.getTemplate()->queryImplementation(zqcid::AreaObject));
    if (!t) return;
    const Vec3 origin = area.getInvAbsoluteTransformation().getTranslation();
    t->addLinePoint(Vec2(origin.x, origin.z));
    IObjectTemplate* arrow = objectTemplateManager ? objectTemplateManager->getTemplate("DirectionArrow") : nullptr;
    if (!arrow || !objectManager) return;
    if (IObject* marker = objectManager->createObject(arrow, 0, nullptr))
        marker->setAbsolutePosition(Vec3(0.0f, area.getAbsolutePosition().y, 0.0f));
}

constexpr ConsoleDecl objectRows[] = {
    cmd::group("Object", fullAccess, COCDefault).dynamicNames().fillVectors(),
    SpawnerObject::method<&IObjectSpawner::setTeam>("setTeam"),
    SpawnerObject::custom<&spawnerTeam, int, int>("team", 0, COTSetGet),
    SpawnerObject::method<&IObjectSpawner::setActive>("setActive"),
    SpawnerObject::method<&IObjectSpawner::setControlPointId>("setControlPointId"),
    SpawnerObject::method<&IObjectSpawner::getControlPointId>("getControlPointId"),
    SpawnerObject::method<&IObjectSpawner::setVisibleTeam>("setVisibleTeam"),
    SpawnerObject::method<&IObjectSpawner::getVisibleTeam>("getVisibleTeam"),
    SpawnerObject::prop<&IObjectSpawner::getSpawnOffset, &IObjectSpawner::setSpawnOffset>("spawnOffset"),
    AreaObjectTarget::custom<&addAbsolutePoint, void>("addAbsolutePoint"),
};

// ---- Renderer: the soldiers' debug drawing (process-wide; nothing draws on the server) ----

bool getDrawSkeleton() { return SoldierDebugSettings::drawSkeleton; }
void setDrawSkeleton(bool on) { SoldierDebugSettings::drawSkeleton = on; }
bool getDrawCollision() { return SoldierDebugSettings::drawCollision; }
void setDrawCollision(bool on) { SoldierDebugSettings::drawCollision = on; }
int getDebugCharacterMode() { return SoldierDebugSettings::debugCharacterMode; }
void setDebugCharacterMode(int mode) { SoldierDebugSettings::debugCharacterMode = mode; }

constexpr ConsoleDecl rendererRows[] = {
    cmd::group("Renderer", fullAccess, COCDefault),
    cmd::Global::prop<&getDrawSkeleton, &setDrawSkeleton>("soldier.debugDrawSkeletons"),
    cmd::Global::prop<&getDrawCollision, &setDrawCollision>("soldier.debugDrawCollision"),
    cmd::Global::prop<&getDebugCharacterMode, &setDebugCharacterMode>("soldier.debugCharacterMode"),
};

// ---- ObjectTemplate, general: soldiers, animated bundles, antennas, items, item containers ----

using Soldier = cmd::Target<&activeTemplateAs<SoldierTemplate, CID_SoldierTemplate>>;
using AnimatedBundle = cmd::Target<&activeTemplateAs<AnimatedBundleTemplate, zqcid::AnimatedBundle>>;
using Antenna = cmd::Target<&activeTemplateAs<AntennaObjectTemplate, zqcid::AntennaObject>>;
using Item = cmd::Target<&activeTemplateAs<ItemTemplate, CID_ItemTemplate>>;
using ItemContainer = cmd::Target<&activeTemplateAs<ItemContainerTemplate, CID_ItemContainerTemplate>>;

void inventorySize(ConsoleCall& c, SoldierTemplate& t) {
    if (c.count() == 0) c.ret(static_cast<unsigned int>(t.getInventorySize()));
    else t.setInventorySize(c.arg<unsigned int>(0));
}
// The five arguments in the order the script gives them.
void setSkeletonCollisionBone(ConsoleCall& c, SoldierTemplate& t) {
    t.setSkeletonCollisionBone(c.arg<std::string>(0), c.arg<int>(1), c.arg<Vec3>(2), c.arg<float>(3),
                               c.arg<float>(4));
}
// Items have no yaw speed: a write is dropped, a read gives 0.
void yawSpeed(ConsoleCall& c, ItemTemplate&) {
    if (c.count() == 0) c.ret(0.0f);
}

constexpr ConsoleDecl generalRows[] = {
    cmd::group("ObjectTemplate", fullAccess, COCDefault).dynamicNames().fillVectors(),
    Soldier::method<&SoldierTemplate::geometry1P>("geometry1P"),
    Soldier::method<&SoldierTemplate::geometry3P>("geometry3P"),
    Soldier::method<&SoldierTemplate::skeleton1P>("skeleton1P"),
    Soldier::method<&SoldierTemplate::skeleton3P>("skeleton3P"),
    Soldier::method<&SoldierTemplate::animationSystem1P>("animationSystem1P"),
    Soldier::method<&SoldierTemplate::animationSystem3P>("animationSystem3P"),
    Soldier::method<&SoldierTemplate::poseCameraPosition>("poseCameraPosition"),
    Soldier::custom<&inventorySize, unsigned int, unsigned int>("inventorySize", 0, COTSetGet),
    Soldier::custom<&setSkeletonCollisionBone, void, std::string, int, Vec3, float, float>("setSkeletonCollisionBone"),
    Soldier::prop<&SoldierTemplate::getSoundFilter, &SoldierTemplate::setSoundFilter>("soundFilter"),
    Soldier::prop<&SoldierTemplate::getManDownCameraOffsetInDof, &SoldierTemplate::setManDownCameraOffsetInDof>(
        "manDownCameraOffsetInDof"),
    Soldier::prop<&SoldierTemplate::getManDownCameraOffsetInUp, &SoldierTemplate::setManDownCameraOffsetInUp>(
        "manDownCameraOffsetInUp"),
    Soldier::prop<&SoldierTemplate::getSprintRecoverTime, &SoldierTemplate::setSprintRecoverTime>("sprintRecoverTime"),
    Soldier::prop<&SoldierTemplate::getSprintDissipationTime, &SoldierTemplate::setSprintDissipationTime>(
        "sprintDissipationTime"),
    Soldier::prop<&SoldierTemplate::getSprintLimit, &SoldierTemplate::setSprintLimit>("sprintLimit").range(0, 1),
    Soldier::prop<&SoldierTemplate::getSprintLossAtJump, &SoldierTemplate::setSprintLossAtJump>("sprintLossAtJump"),
    Soldier::prop<&SoldierTemplate::getRagdollLandedDelay, &SoldierTemplate::setRagdollLandedDelay>(
        "ragdollLandedDelay"),
    AnimatedBundle::method<&AnimatedBundleTemplate::skeleton>("skeleton"),
    AnimatedBundle::method<&AnimatedBundleTemplate::animationSystem1P>("animationSystem1P"),
    AnimatedBundle::method<&AnimatedBundleTemplate::animationSystem3P>("animationSystem3P"),
    Antenna::prop<&AntennaObjectTemplate::getSkeleton, &AntennaObjectTemplate::setSkeleton>("antenna.skeleton"),
    Antenna::prop<&AntennaObjectTemplate::maxSwayAngle>("antenna.maxSwayAngle"),
    Antenna::prop<&AntennaObjectTemplate::stiffness>("antenna.stiffness"),
    Antenna::prop<&AntennaObjectTemplate::damping>("antenna.damping"),
    Antenna::prop<&AntennaObjectTemplate::accelerationFactor>("antenna.accelerationFactor"),
    Antenna::prop<&AntennaObjectTemplate::speedFactor>("antenna.speedFactor"),
    Item::prop<&ItemTemplate::getItemType, &ItemTemplate::setItemType>("itemType"),
    Item::custom<&yawSpeed, float, float>("yawSpeed", 0, COTSetGet),
    Item::prop<&ItemTemplate::getTeam, &ItemTemplate::setTeam>("team"),
    Item::prop<&ItemTemplate::getTeamChange, &ItemTemplate::setTeamChange>("teamChange"),
    ItemContainer::prop<&ItemContainerTemplate::unlockLevel>("unlockLevel"),
    ItemContainer::method<&ItemContainerTemplate::replaceItem>("replaceItem"),
};

// ---- ObjectTemplate, default components: destroyables, spawners, kit parts, kits, supply,
// obstacles and areas ----

using Destroyable = cmd::Target<&activeTemplateAs<DestroyableObjectTemplate, zqcid::DestroyableObject>>;
using Windows = cmd::Target<&activeTemplateAs<DestroyableWindowsBundleTemplate, zqcid::DestroyableWindowsBundle>>;
using Spawner = cmd::Target<&activeTemplateAs<ObjectSpawnerTemplate, CID_ObjectSpawnerTemplate>>;
using KitPart = cmd::Target<&activeTemplateAs<KitPartTemplate, CID_KitPartTemplate>>;
using Kit = cmd::Target<&activeTemplateAs<KitTemplate, CID_KitTemplate>>;
using Depot = cmd::Target<&activeTemplateAs<SupplyDepotTemplate, CID_SupplyDepotTemplate>>;
using Supply = cmd::Target<&activeTemplateAs<SupplyObjectTemplate, CID_SupplyObjectTemplate>>;
using Obstacle = cmd::Target<&activeTemplateAs<ObstacleTemplate, zqcid::Obstacle>>;
using Area = cmd::Target<&activeTemplateAs<AreaObjectTemplate, zqcid::AreaObject>>;

// A spawner keeps three entries (one per team, 0 to 2); another index is refused.
void setObjectTemplate(ConsoleCall& c, ObjectSpawnerTemplate& t) {
    const int index = c.arg<int>(0);
    if (index < 0 || index > 2) {
        KZR_INFO << "ObjectTemplate.setObjectTemplate: refused the index " << index << " (0 to 2)";
        return;
    }
    t.setObjectTemplate(static_cast<unsigned int>(index), c.arg<std::string>(1));
}
// Writes entry 0; reads every entry's name, each followed by a line break.
void objectTemplate(ConsoleCall& c, ObjectSpawnerTemplate& t) {
    if (c.count() == 0) c.ret(t.getObjectTemplate());
    else t.setObjectTemplate(c.arg<std::string>(0));
}
// A text property through a setter that takes its text by value.
template <auto Get, auto Set, class T>
void textProperty(ConsoleCall& c, T& t) {
    if (c.count() == 0) c.ret(std::string((t.*Get)()));
    else (t.*Set)(c.arg<std::string>(0));
}

// A kit part's bone, kept as its index in the bone-name registry; a part without a bone (or
// with an index the registry does not hold) reads "Invalid bone name index".
void boneName(ConsoleCall& c, KitPartTemplate& t) {
    if (c.count() > 0) {
        t.setBoneName(c.arg<std::string>(0));
        return;
    }
    const std::string name = t.getBoneName();
    c.ret(name.empty() ? std::string("Invalid bone name index") : name);
}

constexpr ConsoleDecl defaultRows[] = {
    cmd::group("ObjectTemplate", fullAccess, COCDefault).dynamicNames().fillVectors(),
    Destroyable::prop<&DestroyableObjectTemplate::respawnDelay>("respawnDelay"),
    Destroyable::prop<&DestroyableObjectTemplate::nrOfRespawns>("nrOfRespawns"),
    Destroyable::prop<&DestroyableObjectTemplate::usedByAi>("usedByAi"),
    Destroyable::prop<&DestroyableObjectTemplate::initiallyWalkable>("initiallyWalkable"),
    Destroyable::prop<&DestroyableObjectTemplate::minCorner>("minCorner"),
    Destroyable::prop<&DestroyableObjectTemplate::maxCorner>("maxCorner"),
    Windows::prop<&DestroyableWindowsBundleTemplate::respawnDelay>("respawnDelay"),
    Windows::prop<&DestroyableWindowsBundleTemplate::windowSizeVector>("windowSizeVector"),
    Windows::prop<&DestroyableWindowsBundleTemplate::effectTemplateBaseName>("effectTemplateBaseName"),
    Windows::prop<&DestroyableWindowsBundleTemplate::clientHitDetection>("clientHitDetection"),
    Windows::method<&DestroyableWindowsBundleTemplate::setNumWindows>("setNumWindows"),
    // Object spawners.
    Spawner::custom<&setObjectTemplate, void, int, std::string>("setObjectTemplate"),
    Spawner::method<&ObjectSpawnerTemplate::setSpawnDelay>("setSpawnDelay"),
    Spawner::method<&ObjectSpawnerTemplate::spawnDelay>("spawnDelay"),
    Spawner::prop<&ObjectSpawnerTemplate::getSpawnDelayAtStart, &ObjectSpawnerTemplate::setSpawnDelayAtStart>(
        "spawnDelayAtStart"),
    Spawner::prop<&ObjectSpawnerTemplate::getTimeToLive, &ObjectSpawnerTemplate::setTimeToLive>("timeToLive"),
    Spawner::prop<&ObjectSpawnerTemplate::getDistance, &ObjectSpawnerTemplate::setDistance>("distance"),
    Spawner::prop<&ObjectSpawnerTemplate::getTeam, &ObjectSpawnerTemplate::setTeam>("team"),
    Spawner::custom<&objectTemplate, std::string, std::string>("objectTemplate", 0, COTSetGet),
    Spawner::prop<&ObjectSpawnerTemplate::getNrOfObjectToSpawn, &ObjectSpawnerTemplate::setNrOfObjectToSpawn>(
        "nrOfObjectToSpawn"),
    Spawner::prop<&ObjectSpawnerTemplate::getMaxNrOfObjectSpawned, &ObjectSpawnerTemplate::setMaxNrOfObjectSpawned>(
        "maxNrOfObjectSpawned"),
    Spawner::prop<&ObjectSpawnerTemplate::getMaxSpawnDelay, &ObjectSpawnerTemplate::setMaxSpawnDelay>("maxSpawnDelay"),
    Spawner::prop<&ObjectSpawnerTemplate::getMinSpawnDelay, &ObjectSpawnerTemplate::setMinSpawnDelay>("minSpawnDelay"),
    Spawner::prop<&ObjectSpawnerTemplate::getUseButtonRadius, &ObjectSpawnerTemplate::setUseButtonRadius>(
        "useButtonRadius"),
    Spawner::custom<&textProperty<&ObjectSpawnerTemplate::getEffectOnSpawn, &ObjectSpawnerTemplate::setEffectOnSpawn,
                                  ObjectSpawnerTemplate>,
                    std::string, std::string>("effectOnSpawn", 0, COTSetGet),
    Spawner::prop<&ObjectSpawnerTemplate::getSpawnOffset, &ObjectSpawnerTemplate::setSpawnOffset>("spawnOffset"),
    Spawner::prop<&ObjectSpawnerTemplate::getDamageWhenLost, &ObjectSpawnerTemplate::setDamageWhenLost>(
        "damageWhenLost"),
    Spawner::prop<&ObjectSpawnerTemplate::getHoldObject, &ObjectSpawnerTemplate::setHoldObject>("holdObject"),
    Spawner::prop<&ObjectSpawnerTemplate::getTeamOnVehicle, &ObjectSpawnerTemplate::setTeamOnVehicle>("teamOnVehicle"),
    Spawner::prop<&ObjectSpawnerTemplate::controlPointId>("controlPointId"),
    // Kit parts.
    KitPart::custom<&boneName, std::string, std::string>("boneName", 0, COTSetGet),
    KitPart::prop<&KitPartTemplate::getCopyLinksCount, &KitPartTemplate::setCopyLinksCount>("copyLinksCount"),
    KitPart::method<&KitPartTemplate::setTeamGeometry>("setTeamGeometry"),
    // Kits.
    Kit::prop<&KitTemplate::timeToLiveAfterDeath>("timeToLiveAftherDeath"),
    Kit::prop<&KitTemplate::getKitType, &KitTemplate::setKitType>("kitType"),
    Kit::prop<&KitTemplate::kitTeam>("kitTeam"),
    Kit::prop<&KitTemplate::unlockIndex>("unlockIndex"),
    Kit::prop<&KitTemplate::defaultWeaponIndex>("defaultWeaponIndex"),
    Kit::method<&KitTemplate::addKitVehicleMod>("addKitVehicleMod"),
    Kit::prop<&KitTemplate::sprintStaminaDissipationFactor>("sprintStaminaDissipationFactor"),
    Kit::prop<&KitTemplate::kitGeometryIndex>("geometry.kit"),
    Kit::prop<&KitTemplate::dropGeometryIndex>("geometry.dropGeom"),
    Kit::prop<&KitTemplate::getAbilityRestoreRate, &KitTemplate::setAbilityRestoreRate>("abilityRestoreRate"),
    Kit::prop<&KitTemplate::getDropHeadwear, &KitTemplate::setDropHeadwear>("dropHeadwear"),
    Kit::prop<&KitTemplate::abilityInVehicleRadius>("abilityInVehicleRadius"),
    Kit::prop<&KitTemplate::abilityInVehicleStrength>("abilityInVehicleStrength"),
    Kit::prop<&KitTemplate::abilityInVehicleMaterial>("abilityInVehicleMaterial"),
    // Supply depots.
    Depot::prop<&SupplyDepotTemplate::radius>("radius"),
    Depot::prop<&SupplyDepotTemplate::team>("team"),
    Depot::method<&SupplyDepotTemplate::addAmmoType>("addAmmoType"),
    Depot::method<&SupplyDepotTemplate::addVehicleType>("addVehicleType"),
    Depot::method<&SupplyDepotTemplate::setHealth>("setHealth"),
    Depot::prop<&SupplyDepotTemplate::workOnVehicles>("workOnVehicles"),
    Depot::prop<&SupplyDepotTemplate::workOnSoldiers>("workOnSoldiers"),
    // Supply objects.
    Supply::prop<&SupplyObjectTemplate::radius>("radius"),
    Supply::prop<&SupplyObjectTemplate::team>("team"),
    Supply::prop<&SupplyObjectTemplate::workOnVehicles>("workOnVehicles"),
    Supply::prop<&SupplyObjectTemplate::workOnSoldiers>("workOnSoldiers"),
    Supply::prop<&SupplyObjectTemplate::healSpeed>("healSpeed"),
    Supply::prop<&SupplyObjectTemplate::damageSpeed>("damageSpeed"),
    Supply::prop<&SupplyObjectTemplate::refillAmmoSpeed>("refillAmmoSpeed"),
    Supply::prop<&SupplyObjectTemplate::restoreSpeed>("restoreSpeed"),
    Supply::prop<&SupplyObjectTemplate::healStorageSize>("healStorageSize"),
    Supply::prop<&SupplyObjectTemplate::ammoStorageSize>("ammoStorageSize"),
    Supply::prop<&SupplyObjectTemplate::sharedStorageSize>("sharedStorageSize"),
    Supply::prop<&SupplyObjectTemplate::destroyWhenEmptyStorage>("destroyWhenEmptyStorage"),
    Supply::prop<&SupplyObjectTemplate::teamFromClosestCP>("teamFromClosestCP"),
    Supply::method<&SupplyObjectTemplate::addVehicleType>("addVehicleType")
        .types(cmd::typeList<&vehicleCategoryShortConsole>),
    // Obstacles and areas.
    Obstacle::prop<&ObstacleTemplate::damage>("damage"),
    Area::method<&AreaObjectTemplate::addLinePoint>("addLinePoint"),
    Area::prop<&AreaObjectTemplate::getTriggerRadius, &AreaObjectTemplate::setTriggerRadius>("triggerRadius"),
};

// ---- CollisionCheck ----

void checkMeshes(ConsoleCall& c) { checkStaticCollisionMeshes(c.arg<int>(0)); }

constexpr ConsoleDecl collisionCheckRows[] = {
    cmd::group("CollisionCheck", fullAccess, COCDefault),
    cmd::Global::custom<&checkMeshes, void, int>("checkStaticCollisionMeshes"),
};

// The player-controlled objects' group: seats, exits and camera, ambient effect areas and
// triggers, control points.
using PcoRows = ControllableTemplateRows<PlayerControlObjectTemplate, AmbientEffectAreaTemplate, TriggerTemplate,
                                         ControlPointTemplate>;

// The list in registration order. The weapon groups (fire arms, projectiles) come between
// the general and the default-component rows, the rest of the player-controlled objects'
// group and the HUD group before the collision check, as their template classes join the
// server.
template <std::size_t... N>
constexpr auto joinRows(const ConsoleDecl (&... parts)[N]) {
    std::array<ConsoleDecl, (N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts, parts + N, out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return out;
}
constexpr auto zqRows = joinRows(objectRows, rendererRows, generalRows, defaultRows, PcoRows::seatRows,
                                 PcoRows::areaTriggerRows, PcoRows::controlPointRows, collisionCheckRows);

ConsoleTable& zqTable() {
    static ConsoleTable table(zqRows.data(), zqRows.size());
    return table;
}

IBase* zqClassNotBuilt(unsigned int, IBase*) { return nullptr; }

struct TypeName {
    const char* name;
    unsigned int cid;
};
constexpr TypeName zqTypeNames[] = {
    {"AntennaObject", zqcid::AntennaObject},
    {"AnimatedBundle", zqcid::AnimatedBundle},
    {"Item", zqcid::Item},
    {"ItemContainer", zqcid::ItemContainer},
    {"DestroyableObject", zqcid::DestroyableObject},
    {"DestroyableWindowsBundle", zqcid::DestroyableWindowsBundle},
    {"DestroyableWindow", zqcid::DestroyableWindow},
    {"Kit", zqcid::Kit},
    {"Soldier", zqcid::Soldier},
    {"GenericFireArm", zqcid::GenericFireArm},
    {"GenericProjectile", zqcid::GenericProjectile},
    {"Flag", zqcid::Flag},
    {"FlagBase", zqcid::FlagBase},
    {"ObjectSpawner", zqcid::ObjectSpawner},
    {"PlayerControlObject", zqcid::PlayerControlObject},
    {"Parachute", zqcid::Parachute},
    {"KitPart", zqcid::KitPart},
    {"SupplyDepot", zqcid::SupplyDepot},
    {"SupplyObject", zqcid::SupplyObject},
    {"ControlPoint", zqcid::ControlPoint},
    {"Obstacle", zqcid::Obstacle},
    {"AreaObject", zqcid::AreaObject},
    {"DestroyTargetObjectiveTemplate", 38070},
    {"ANDCompositeObjectiveTemplate", 38072},
    {"TimerObjectiveTemplate", 38075},
    {"TargetObject", zqcid::TargetObject},
    {"Ladder", zqcid::Ladder},
    {"LadderContainer", zqcid::LadderContainer},
    {"RemoteControlledObject", zqcid::RemoteControlledObject},
    {"TurnableRemoteControlledObject", zqcid::TurnableRemoteControlledObject},
    {"Trigger", zqcid::Trigger},
    {"AmbientEffectArea", zqcid::AmbientEffectArea},
};

struct ConstantRow {
    const char* name;
    unsigned int value;
};
constexpr ConstantRow zqConstants[] = {
    {"c_True", 1}, {"c_False", 0}, {"c_CGLandscape", 1}, {"c_CGStaticObjects", 2}, {"c_CGLadders", 4},
    {"c_CGProjectiles", 8},
};

} // namespace

std::list<ConsoleObject*>& objTemplZQList() { return zqTable().getList(); }

IBase* GameLogicObjTemplZQModule::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IClassServer || iid == IID_IModule ? this : nullptr;
}

void GameLogicObjTemplZQModule::getClassList(std::vector<ClassRegInfo>& classes) {
    const auto none = &zqClassNotBuilt;
    static const std::vector<ClassRegInfo> rows = {
        {38034, "kelo.ruv.world.ObjectTemplate.Item", &createInstanceOf<ItemTemplate>},
        {38041, "kelo.ruv.world.ObjectTemplate.ItemContainer", &createInstanceOf<ItemContainerTemplate>},
        {50396, "kelo.ruv.world.ObjectTemplate.DestroyableWindowsBundle",
         &createInstanceOf<DestroyableWindowsBundleTemplate>},
        {50397, "kelo.ruv.world.ObjectTemplate.DestroyableWindow", &createInstanceOf<DestroyableWindowTemplate>},
        {50384, "kelo.ruv.world.ObjectTemplate.DestroyableObject", &createInstanceOf<DestroyableObjectTemplate>},
        {38038, "kelo.ruv.world.ObjectTemplate.Kit", &createInstanceOf<KitTemplate>},
        {38045, "kelo.ruv.world.ObjectTemplate.AntennaObject", &createInstanceOf<AntennaObjectTemplate>},
        {38044, "kelo.ruv.world.ObjectTemplate.AnimatedBundle", &createInstanceOf<AnimatedBundleTemplate>},
        {38035, "kelo.ruv.world.ObjectTemplate.Soldier", &createInstanceOf<SoldierTemplate>},
        {38099, "kelo.ruv.world.ObjectTemplate.GenericFireArm", none},
        {38049, "kelo.ruv.world.ObjectTemplate.ObjectSpawner", &createInstanceOf<ObjectSpawnerTemplate>},
        {50370, "kelo.ruv.world.ObjectTemplate.PlayerControlObject", &createInstanceOf<PlayerControlObjectTemplate>},
        {50600, "kelo.ruv.world.ObjectTemplate.Parachute", none},
        {38051, "kelo.ruv.world.ObjectTemplate.KitPart", &createInstanceOf<KitPartTemplate>},
        {38052, "kelo.ruv.world.ObjectTemplate.SupplyDepot", &createInstanceOf<SupplyDepotTemplate>},
        {40007, "kelo.ruv.world.ObjectTemplate.SupplyObject", &createInstanceOf<SupplyObjectTemplate>},
        {38053, "kelo.ruv.world.ObjectTemplate.ControlPoint", &createInstanceOf<ControlPointTemplate>},
        {38063, "kelo.ruv.world.ObjectTemplate.Obstacle", &createInstanceOf<ObstacleTemplate>},
        {38067, "kelo.ruv.world.ObjectTemplate.AreaObject", &createInstanceOf<AreaObjectTemplate>},
        {38078, "kelo.ruv.world.ObjectTemplate.TargetObject", &createInstanceOf<TargetObjectTemplate>},
        {40000, "kelo.ruv.world.ObjectTemplate.Ladder", none},
        {40006, "kelo.ruv.world.ObjectTemplate.LadderContainer", none},
        {40002, "kelo.ruv.world.ObjectTemplate.RemoteControlledObject", none},
        {40003, "kelo.ruv.world.ObjectTemplate.TurnableRemoteControlledObject", none},
        {40005, "kelo.ruv.world.ObjectTemplate.Trigger", &createInstanceOf<TriggerTemplate>},
        {40004, "kelo.ruv.world.ObjectTemplate.AmbientEffectArea", &createInstanceOf<AmbientEffectAreaTemplate>},
        {38107, "kelo.ruv.world.TemplateComponent.SingleFireComp", none},
        {38108, "kelo.ruv.world.TemplateComponent.MultiFireComp", none},
        {38112, "kelo.ruv.world.TemplateComponent.DefaultAmmoComp", none},
        {38125, "kelo.ruv.world.TemplateComponent.ReplenishingAmmoComp", none},
        {38117, "kelo.ruv.world.TemplateComponent.DefaultZoomComp", none},
        {38118, "kelo.ruv.world.TemplateComponent.ToggleCameraComp", none},
        {38119, "kelo.ruv.world.TemplateComponent.DefaultSoundComp", none},
        {38115, "kelo.ruv.world.TemplateComponent.SoldierBasedRecoilComp", none},
        {38116, "kelo.ruv.world.TemplateComponent.WeaponBasedRecoilComp", none},
        {38113, "kelo.ruv.world.TemplateComponent.SoldierDeviationComp", none},
        {38114, "kelo.ruv.world.TemplateComponent.SimpleDeviationComp", none},
        {38126, "kelo.ruv.world.TemplateComponent.TargetDeviationComp", none},
        {38120, "kelo.ruv.world.TemplateComponent.DefaultAnimationComp", none},
        {38121, "kelo.ruv.world.TemplateComponent.ThrownAnimationComp", none},
        {38122, "kelo.ruv.world.TemplateComponent.MultiFireArmTargetComp", none},
        {38123, "kelo.ruv.world.TemplateComponent.LPTargetComp", none},
        {38124, "kelo.ruv.world.TemplateComponent.SimpleTargetComp", none},
        {38109, "kelo.ruv.world.TemplateComponent.LPFireComp", none},
        {38127, "kelo.ruv.world.TemplateComponent.SpawnObjectFireComp", none},
        {38110, "kelo.ruv.world.TemplateComponent.ThrownFireComp", none},
        {38111, "kelo.ruv.world.TemplateComponent.ExplosivesFireComp", none},
        {38201, "kelo.ruv.world.ObjectTemplate.GenericProjectile", none},
        {38202, "kelo.ruv.world.TemplateComponent.DefaultCollisionComp", none},
        {38212, "kelo.ruv.world.TemplateComponent.ReplenishCollisionComp", none},
        {38213, "kelo.ruv.world.TemplateComponent.ResurrectCollisionComp", none},
        {38214, "kelo.ruv.world.TemplateComponent.StickyCollisionComp", none},
        {38203, "kelo.ruv.world.TemplateComponent.DefaultDetonationComp", none},
        {38215, "kelo.ruv.world.TemplateComponent.ReplenishDetonationComp", none},
        {38204, "kelo.ruv.world.TemplateComponent.DefaultProjSoundComp", none},
        {38206, "kelo.ruv.world.TemplateComponent.DefaultPenetrateComp", none},
        {38205, "kelo.ruv.world.TemplateComponent.DefaultRicochetComp", none},
        {38208, "kelo.ruv.world.TemplateComponent.SeekClosestTargetComp", none},
        {38209, "kelo.ruv.world.TemplateComponent.FixedTargetComp", none},
        {38210, "kelo.ruv.world.TemplateComponent.DefaultFollowComp", none},
        {38211, "kelo.ruv.world.TemplateComponent.PreDestinedFollowComp", none},
    };
    classes.insert(classes.end(), rows.begin(), rows.end());
}

bool GameLogicObjTemplZQModule::init() {
    zqTable().registerObjects();
    if (objectTemplateManager)
        for (const TypeName& t : zqTypeNames) objectTemplateManager->registerTemplateClass(t.cid, t.name);
    for (const ConstantRow& c : zqConstants) io::addConstantHelper(c.name, c.value);
    return true;
}

void GameLogicObjTemplZQModule::close() { zqTable().unregisterObjects(); }

} // namespace kelo::ruv::world
