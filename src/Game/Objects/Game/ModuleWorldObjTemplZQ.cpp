#include "Game/Objects/Game/ModuleWorldObjTemplZQ.h"

#include <algorithm>
#include <array>
#include <string>

#include "Game/Objects/Base/TemplateCommandSupport.h"
#include "Game/Objects/Game/AnimatedTemplates.h"
#include "Game/Objects/Game/AreaTemplates.h"
#include "Game/Objects/Game/DestroyableTemplates.h"
#include "Game/Objects/Game/GameTemplateIds.h"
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

// ---- Commands whose template or object class is not part of the server yet ----
// They keep their record and their place in the list, and are never active, so that a line
// for them is answered "Unknown object or method!".
void* zqNotBuilt() { return nullptr; }
using NotBuilt = cmd::Target<&zqNotBuilt>;
void zqNothing(ConsoleCall&) {}
template <class T>
constexpr ConsoleDecl notBuiltProp(const char* name) {
    return NotBuilt::custom<&zqNothing, T, T>(name, 0, COTSetGet);
}
template <class R, class... A>
constexpr ConsoleDecl notBuiltMethod(const char* name) {
    return NotBuilt::custom<&zqNothing, R, A...>(name);
}

// ---- Object: the active object as an object spawner or an area object ----

IObject* activeObjectOfTemplate(unsigned int cid) {
    IObject* o = objectManager ? objectManager->getActiveObject() : nullptr;
    IObjectTemplate* t = o ? o->getTemplate() : nullptr;
    return t && t->getClassID() == cid ? o : nullptr;
}
IObject* activeAreaObject() { return activeObjectOfTemplate(zqcid::AreaObject); }
using AreaObjectTarget = cmd::Target<&activeAreaObject>;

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
    notBuiltMethod<void, int>("setTeam"),
    notBuiltProp<int>("team"),
    notBuiltMethod<void, bool>("setActive"),
    notBuiltMethod<void, int>("setControlPointId"),
    notBuiltMethod<int>("getControlPointId"),
    notBuiltMethod<void, int>("setVisibleTeam"),
    notBuiltMethod<int>("getVisibleTeam"),
    notBuiltProp<Vec3>("spawnOffset"),
    AreaObjectTarget::custom<&addAbsolutePoint, void>("addAbsolutePoint"),
};

// ---- Renderer: the soldiers' debug drawing (process-wide; nothing draws on the server) ----

bool g_drawSkeleton = false;
bool g_drawCollision = false;
int g_debugCharacterMode = 0;
bool getDrawSkeleton() { return g_drawSkeleton; }
void setDrawSkeleton(bool on) { g_drawSkeleton = on; }
bool getDrawCollision() { return g_drawCollision; }
void setDrawCollision(bool on) { g_drawCollision = on; }
int getDebugCharacterMode() { return g_debugCharacterMode; }
void setDebugCharacterMode(int mode) { g_debugCharacterMode = mode; }

constexpr ConsoleDecl rendererRows[] = {
    cmd::group("Renderer", fullAccess, COCDefault),
    cmd::Global::prop<&getDrawSkeleton, &setDrawSkeleton>("soldier.debugDrawSkeletons"),
    cmd::Global::prop<&getDrawCollision, &setDrawCollision>("soldier.debugDrawCollision"),
    cmd::Global::prop<&getDebugCharacterMode, &setDebugCharacterMode>("soldier.debugCharacterMode"),
};

// ---- ObjectTemplate, general: soldiers, animated bundles, antennas, items, item containers ----

using AnimatedBundle = cmd::Target<&activeTemplateAs<AnimatedBundleTemplate, zqcid::AnimatedBundle>>;
using Antenna = cmd::Target<&activeTemplateAs<AntennaObjectTemplate, zqcid::AntennaObject>>;

constexpr ConsoleDecl generalRows[] = {
    cmd::group("ObjectTemplate", fullAccess, COCDefault).dynamicNames().fillVectors(),
    notBuiltMethod<void, std::string>("geometry1P"),
    notBuiltMethod<void, std::string>("geometry3P"),
    notBuiltMethod<void, std::string>("skeleton1P"),
    notBuiltMethod<void, std::string>("skeleton3P"),
    notBuiltMethod<void, std::string>("animationSystem1P"),
    notBuiltMethod<void, std::string>("animationSystem3P"),
    notBuiltMethod<void, int, Vec3>("poseCameraPosition"),
    notBuiltProp<unsigned int>("inventorySize"),
    notBuiltMethod<void, std::string, int, Vec3, float, float>("setSkeletonCollisionBone"),
    notBuiltProp<std::string>("soundFilter"),
    notBuiltProp<float>("manDownCameraOffsetInDof"),
    notBuiltProp<float>("manDownCameraOffsetInUp"),
    notBuiltProp<float>("sprintRecoverTime"),
    notBuiltProp<float>("sprintDissipationTime"),
    notBuiltProp<float>("sprintLimit").range(0, 1),
    notBuiltProp<float>("sprintLossAtJump"),
    notBuiltProp<float>("ragdollLandedDelay"),
    AnimatedBundle::method<&AnimatedBundleTemplate::skeleton>("skeleton"),
    AnimatedBundle::method<&AnimatedBundleTemplate::animationSystem1P>("animationSystem1P"),
    AnimatedBundle::method<&AnimatedBundleTemplate::animationSystem3P>("animationSystem3P"),
    Antenna::prop<&AntennaObjectTemplate::getSkeleton, &AntennaObjectTemplate::setSkeleton>("antenna.skeleton"),
    Antenna::prop<&AntennaObjectTemplate::maxSwayAngle>("antenna.maxSwayAngle"),
    Antenna::prop<&AntennaObjectTemplate::stiffness>("antenna.stiffness"),
    Antenna::prop<&AntennaObjectTemplate::damping>("antenna.damping"),
    Antenna::prop<&AntennaObjectTemplate::accelerationFactor>("antenna.accelerationFactor"),
    Antenna::prop<&AntennaObjectTemplate::speedFactor>("antenna.speedFactor"),
    notBuiltProp<int>("itemType"),
    notBuiltProp<float>("yawSpeed"),
    notBuiltProp<int>("team"),
    notBuiltProp<bool>("teamChange"),
    notBuiltProp<int>("unlockLevel"),
    notBuiltMethod<void, std::string>("replaceItem"),
};

// ---- ObjectTemplate, default components: destroyables, spawners, kit parts, kits, supply,
// obstacles and areas ----

using Destroyable = cmd::Target<&activeTemplateAs<DestroyableObjectTemplate, zqcid::DestroyableObject>>;
using Windows = cmd::Target<&activeTemplateAs<DestroyableWindowsBundleTemplate, zqcid::DestroyableWindowsBundle>>;
using Obstacle = cmd::Target<&activeTemplateAs<ObstacleTemplate, zqcid::Obstacle>>;
using Area = cmd::Target<&activeTemplateAs<AreaObjectTemplate, zqcid::AreaObject>>;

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
    notBuiltMethod<void, int, std::string>("setObjectTemplate"),
    notBuiltMethod<void, float>("setSpawnDelay"),
    notBuiltMethod<void, float>("spawnDelay"),
    notBuiltProp<bool>("spawnDelayAtStart"),
    notBuiltProp<float>("timeToLive"),
    notBuiltProp<float>("distance"),
    notBuiltProp<unsigned int>("team"),
    notBuiltProp<std::string>("objectTemplate"),
    notBuiltProp<int>("nrOfObjectToSpawn"),
    notBuiltProp<unsigned int>("maxNrOfObjectSpawned"),
    notBuiltProp<float>("maxSpawnDelay"),
    notBuiltProp<float>("minSpawnDelay"),
    notBuiltProp<float>("useButtonRadius"),
    notBuiltProp<std::string>("effectOnSpawn"),
    notBuiltProp<Vec3>("spawnOffset"),
    notBuiltProp<float>("damageWhenLost"),
    notBuiltProp<bool>("holdObject"),
    notBuiltProp<bool>("teamOnVehicle"),
    notBuiltProp<int>("controlPointId"),
    // Kit parts.
    notBuiltProp<std::string>("boneName"),
    notBuiltProp<int>("copyLinksCount"),
    notBuiltMethod<void, int, std::string>("setTeamGeometry"),
    // Kits.
    notBuiltProp<float>("timeToLiveAftherDeath"),
    notBuiltProp<KitType>("kitType"),
    notBuiltProp<int>("kitTeam"),
    notBuiltProp<int>("unlockIndex"),
    notBuiltProp<int>("defaultWeaponIndex"),
    notBuiltMethod<void, std::string, int>("addKitVehicleMod"),
    notBuiltProp<float>("sprintStaminaDissipationFactor"),
    notBuiltProp<int>("geometry.kit"),
    notBuiltProp<int>("geometry.dropGeom"),
    notBuiltProp<float>("abilityRestoreRate"),
    notBuiltProp<std::string>("dropHeadwear"),
    notBuiltProp<float>("abilityInVehicleRadius"),
    notBuiltProp<float>("abilityInVehicleStrength"),
    notBuiltProp<int>("abilityInVehicleMaterial"),
    // Supply depots.
    notBuiltProp<float>("radius"),
    notBuiltProp<int>("team"),
    notBuiltMethod<void, int, int, float, float>("addAmmoType"),
    notBuiltMethod<void, std::string, int, float, float>("addVehicleType"),
    notBuiltMethod<void, int, float, float>("setHealth"),
    notBuiltProp<bool>("workOnVehicles"),
    notBuiltProp<bool>("workOnSoldiers"),
    // Supply objects.
    notBuiltProp<float>("radius"),
    notBuiltProp<int>("team"),
    notBuiltProp<bool>("workOnVehicles"),
    notBuiltProp<bool>("workOnSoldiers"),
    notBuiltProp<float>("healSpeed"),
    notBuiltProp<float>("damageSpeed"),
    notBuiltProp<float>("refillAmmoSpeed"),
    notBuiltProp<float>("restoreSpeed"),
    notBuiltProp<float>("healStorageSize"),
    notBuiltProp<float>("ammoStorageSize"),
    notBuiltProp<float>("sharedStorageSize"),
    notBuiltProp<bool>("destroyWhenEmptyStorage"),
    notBuiltProp<bool>("teamFromClosestCP"),
    notBuiltMethod<void, VehicleCategory>("addVehicleType").types(cmd::typeList<&vehicleCategoryShortConsole>),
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

// The list in registration order. The weapon groups (fire arms, projectiles) and the
// controllable and HUD groups come between the general and the default-component rows,
// and after them, as their template classes join the server.
template <std::size_t... N>
constexpr auto joinRows(const ConsoleDecl (&... parts)[N]) {
    std::array<ConsoleDecl, (N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts, parts + N, out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return out;
}
constexpr auto zqRows = joinRows(objectRows, rendererRows, generalRows, defaultRows, collisionCheckRows);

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
        {38034, "kelo.ruv.world.ObjectTemplate.Item", none},
        {38041, "kelo.ruv.world.ObjectTemplate.ItemContainer", none},
        {50396, "kelo.ruv.world.ObjectTemplate.DestroyableWindowsBundle",
         &createInstanceOf<DestroyableWindowsBundleTemplate>},
        {50397, "kelo.ruv.world.ObjectTemplate.DestroyableWindow", &createInstanceOf<DestroyableWindowTemplate>},
        {50384, "kelo.ruv.world.ObjectTemplate.DestroyableObject", &createInstanceOf<DestroyableObjectTemplate>},
        {38038, "kelo.ruv.world.ObjectTemplate.Kit", none},
        {38045, "kelo.ruv.world.ObjectTemplate.AntennaObject", &createInstanceOf<AntennaObjectTemplate>},
        {38044, "kelo.ruv.world.ObjectTemplate.AnimatedBundle", &createInstanceOf<AnimatedBundleTemplate>},
        {38035, "kelo.ruv.world.ObjectTemplate.Soldier", none},
        {38099, "kelo.ruv.world.ObjectTemplate.GenericFireArm", none},
        {38049, "kelo.ruv.world.ObjectTemplate.ObjectSpawner", none},
        {50370, "kelo.ruv.world.ObjectTemplate.PlayerControlObject", none},
        {50600, "kelo.ruv.world.ObjectTemplate.Parachute", none},
        {38051, "kelo.ruv.world.ObjectTemplate.KitPart", none},
        {38052, "kelo.ruv.world.ObjectTemplate.SupplyDepot", none},
        {40007, "kelo.ruv.world.ObjectTemplate.SupplyObject", none},
        {38053, "kelo.ruv.world.ObjectTemplate.ControlPoint", none},
        {38063, "kelo.ruv.world.ObjectTemplate.Obstacle", &createInstanceOf<ObstacleTemplate>},
        {38067, "kelo.ruv.world.ObjectTemplate.AreaObject", &createInstanceOf<AreaObjectTemplate>},
        {38078, "kelo.ruv.world.ObjectTemplate.TargetObject", none},
        {40000, "kelo.ruv.world.ObjectTemplate.Ladder", none},
        {40006, "kelo.ruv.world.ObjectTemplate.LadderContainer", none},
        {40002, "kelo.ruv.world.ObjectTemplate.RemoteControlledObject", none},
        {40003, "kelo.ruv.world.ObjectTemplate.TurnableRemoteControlledObject", none},
        {40005, "kelo.ruv.world.ObjectTemplate.Trigger", none},
        {40004, "kelo.ruv.world.ObjectTemplate.AmbientEffectArea", none},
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
