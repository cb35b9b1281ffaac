// The game's template module: its classes, type names and constants, the text forms of the
// game's enumerations, its command list, the commands on the templates it builds, and the
// static collision-mesh check.
#include "Scene/Object/FaceListMesh.h"
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Core/SettingsRepostitory.h"
#include "IO/File/File.h"
#include "IO/MemStream.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Game/Objects/Controllable/SoldierTemplate.h"
#include "Game/Objects/Game/AnimatedTemplates.h"
#include "Game/Objects/Game/SupplyObjectTemplate.h"
#include "Game/Objects/Game/AreaTemplates.h"
#include "Game/Objects/Game/DestroyableTemplates.h"
#include "Game/Objects/Game/ModuleWorldObjTemplZQ.h"
#include "Game/Objects/Game/StaticCollisionCheck.h"
#include "Game/Objects/Game/TemplateEnums.h"
#include "Physics/Collision/CollisionFace.h"
#include "Physics/ICollisionMesh.h"
#include "Scene/Object/Object.h"
#include "TemplateCommandFixture.h"

namespace objtest {
namespace {

class ZQModule : public TemplateCommandFixture {
protected:
    void SetUp() override {
        TemplateCommandFixture::SetUp();
        registry.reset();
        std::vector<ClassRegInfo> classes = fakeTemplateClasses();
        GameLogicObjTemplZQModule classesOnly;
        classesOnly.getClassList(classes);
        registry = std::make_unique<kzrtest::ScopedClassRegistry>(classes);
        module = new GameLogicObjTemplZQModule;
        module->init();
    }
    void TearDown() override {
        module->close();
        module->release();
        TemplateCommandFixture::TearDown();
    }
    GameLogicObjTemplZQModule* module = nullptr;
};

TEST_F(ZQModule, ClassesTypeNamesAndConstants) {
    EXPECT_EQ(module->queryInterface(1), module);
    EXPECT_EQ(module->queryInterface(40000), module);
    EXPECT_EQ(module->queryInterface(40003), module);
    EXPECT_EQ(module->queryInterface(2), nullptr);
    EXPECT_EQ(module->getRef(), 1u);

    std::vector<ClassRegInfo> list(5);
    module->getClassList(list);
    ASSERT_EQ(list.size(), 66u);
    EXPECT_EQ(list[5].classId, 38034u);
    EXPECT_EQ(list[65].className, "kelo.ruv.world.TemplateComponent.PreDestinedFollowComp");
    for (const ClassRegInfo& c : list) {
        if (c.className == "kelo.ruv.world.TemplateComponent.DefaultProjSoundComp") {
            EXPECT_EQ(c.classId, 38204u);
        }
    }

    // A built class by its dotted name; an outer object makes nothing; an unbuilt class is null.
    IBase* area = createInstanceByClassId(38067, IID_IObjectTemplate);
    ASSERT_NE(area, nullptr);
    for (const ClassRegInfo& c : list) {
        if (c.classId == 38067) {
            EXPECT_EQ(c.factory(IID_IObjectTemplate, area), nullptr);
        }
    }
    area->release();
    EXPECT_EQ(createInstanceByClassId(38099, IID_IObjectTemplate), nullptr); // fire arms are not built yet

    EXPECT_EQ(templates->getClassIDFromTemplateClassName("soldier"), 38035u);
    EXPECT_EQ(templates->getClassIDFromTemplateClassName("GENERICPROJECTILE"), 38201u);
    EXPECT_EQ(templates->getClassIDFromTemplateClassName("Flag"), 38042u);
    EXPECT_EQ(make("Flag", "flag_1"), nullptr); // the id has no class
    const std::pair<const char*, const char*> constants[] = {
        {"c_CGLadders", "4"}, {"c_True", "1"}, {"c_CGLandscape", "1"}, {"c_False", "0"}, {"c_CGProjectiles", "8"},
    };
    for (const auto& [name, value] : constants) {
        std::string v;
        EXPECT_TRUE(console->exchangeConstant(name, v)) << name;
        EXPECT_EQ(v, value) << name;
    }
}

// ---- enumerations ----

template <class E>
std::string readBack(const std::string& word, E start) {
    E v = start;
    std::istringstream in(word);
    in >> v;
    std::ostringstream out;
    if (in.fail()) out << "refused:";
    out << static_cast<int>(v);
    return out.str();
}
template <class E>
std::string writeOf(int v) {
    std::ostringstream out;
    out << static_cast<E>(v);
    return out.str();
}

TEST(ZQEnumerations, ReadingRules) {
    using namespace kelo::ruv::world;
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        // Strict: exact words, a fallback for any other word.
        {readBack<AmmoType>("Icon", ATNone), "2"},
        {readBack<AmmoType>("aticon", ATNone), "7"},
        {readBack<AmmoType>("", ATIcon), "7"},
        {readBack<ControlPointType>("CPAreaValue", CPSpawnGroup), "16"},
        {readBack<ControlPointType>("cpareavalue", CPAreaValue), "2"},
        {readBack<VehicleType>("VTDefGun", VTApc), "15"},
        {readBack<ToolTipType>("BF110", ToolTipType(3)), "16"},
        {readBack<ToolTipType>("ttheavytank", ToolTipType(3)), "22"},
        {readBack<KitType>("6", KTSpecops), "6"},
        {readBack<KitType>("7", KTSpecops), "13"},
        {readBack<KitType>("Medic extra", KTSpecops), "5"},
        {readBack<KitType>("medic", KTSpecops), "13"},
        // With a digit.
        {readBack<VehicleCategory>("2", VCLand), "2"},
        {readBack<VehicleCategory>("7", VCLand), "4"},
        {readBack<VehicleCategory>("12", VCLand), "4"},
        {readBack<VehicleCategory>("VCsea", VCLand), "4"},
        {readBack<VehicleCategory>("Sea", VCLand), "1"},
        // Lenient: any case, one character read as a number; no name leaves the value.
        {readBack<world::TargetType>("ttheat", world::TTNone), "2"},
        {readBack<world::TargetType>("1", world::TTNone), "1"},
        {readBack<world::TargetType>("x", world::TTHeat), "0"},
        {readBack<world::TargetType>("7", world::TTHeat), "refused:2"},
        {readBack<TriggerType>("3", TTYTime), "refused:1"},
        {readBack<TriggerType>("4", TTYTime), "4"},
        {readBack<CameraShakeTriggers>("-1", CstHitShake), "-1"},
        {readBack<CameraShakeTriggers>("cstnoshake", CstHitShake), "-1"},
        {readBack<CameraShakeTriggers>("2", CstNoShake), "2"},
        {readBack<CameraShakeTriggers>("-2", CstDieShake), "refused:3"},
        {readBack<CameraShakeTriggers>("5", CstDieShake), "refused:3"},
        {readBack<RadiusTriggerType>("mtypersonnel", MTYNone), "1"},
        {readBack<CameraViewMode>("CVMNOSE", CVMInside), "2"},
        // Writers: names, nothing for values without one, VehicleType's own fallback name.
        {writeOf<VehicleType>(15), "VTNoVehicleType"},
        {writeOf<VehicleType>(-1), "VTNoVehicleType"},
        {writeOf<VehicleType>(3), "VTApc"},
        {writeOf<ToolTipType>(15) + writeOf<ToolTipType>(22), ""},
        {writeOf<ToolTipType>(16), "TTBF110"},
        {writeOf<ControlPointType>(3), ""},
        {writeOf<KitType>(13), ""},
        {writeOf<TargetSystem>(3), "TSWireGuided"},
        {writeOf<WeaponTrigger>(9), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// ---- the command list ----

TEST_F(ZQModule, CommandListOrderAndRecords) {
    const std::list<ConsoleObject*>& list = objTemplZQList();
    // Object 9, Renderer 3, general 32, default components 71, the player-controlled objects'
    // seat, area, trigger and control-point rows 68, CollisionCheck 1 (the weapon and HUD
    // groups join with their templates).
    ASSERT_EQ(list.size(), 184u);
    const ConsoleObject* first = list.front();
    EXPECT_STREQ(first->getObjectName(), "object");
    EXPECT_STREQ(first->getFunctionName(), "setTeam");
    const ConsoleObject* last = list.back();
    EXPECT_STREQ(last->getObjectName(), "CollisionCheck");
    EXPECT_STREQ(last->getFunctionName(), "checkStaticCollisionMeshes");
    EXPECT_FALSE(last->isDynamic());
    int objects = 0, renderer = 0, radius = 0, teams = 0;
    for (const ConsoleObject* c : list) {
        const std::string object = c->getObjectName(), function = c->getFunctionName();
        if (object == "object") ++objects;
        if (object == "Renderer") {
            ++renderer;
            EXPECT_FALSE(c->isDynamic()) << function;
        }
        if (object == "objectTemplate" && function == "radius") ++radius;
        if (object == "objectTemplate" && function == "team") ++teams;
        // Dynamic: the lowered names' commands that give a value.
        if (object == "objectTemplate" || object == "object") {
            EXPECT_EQ(c->isDynamic(), std::string(c->getReturnType()) != "void") << function;
        }
    }
    EXPECT_EQ(objects, 9);
    EXPECT_EQ(renderer, 3);
    EXPECT_EQ(radius, 5);
    EXPECT_EQ(teams, 5);
    EXPECT_EQ(line("Renderer.soldier.debugDrawCollision"), "0");
    line("Renderer.soldier.debugDrawSkeletons 1");
    EXPECT_EQ(line("Renderer.soldier.debugDrawSkeletons true"), "");
    EXPECT_EQ(line("Renderer.soldier.debugDrawSkeletons"), "1"); // the unreadable word ran nothing
    line("Renderer.soldier.debugDrawSkeletons 0");
}

TEST_F(ZQModule, TemplatesOfOtherClassesAndNoneFindNoCommand) {
    for (const char* l : {"ObjectTemplate.nrOfRespawns 3", "ObjectTemplate.kitType 5", "Object.setTeam 1",
                          "Object.addAbsolutePoint", "ObjectTemplate.triggerRadius"})
        EXPECT_EQ(line(l), "Unknown object or method!") << l;
    make("SimpleObject", "rock");
    EXPECT_EQ(line("ObjectTemplate.nrOfRespawns 3"), "Unknown object or method!");
    make("Obstacle", "tank_trap");
    EXPECT_EQ(line("ObjectTemplate.kitType 5"), "Unknown object or method!");
}

// ---- commands on the module's own templates ----

TEST_F(ZQModule, DestroyableObjectsAndWindowBundles) {
    make("DestroyableWindowsBundle", "windows");
    EXPECT_EQ(line("ObjectTemplate.respawnDelay"), "-1");
    EXPECT_EQ(line("ObjectTemplate.windowSizeVector"), "0.2/1/1.8");
    EXPECT_EQ(line("ObjectTemplate.effectTemplateBaseName"), "e_destroyableWindow_");
    EXPECT_EQ(line("ObjectTemplate.setWindowSizeVector 1/2"), "");
    EXPECT_EQ(line("ObjectTemplate.windowSizeVector"), "1/2/2");
    line("ObjectTemplate.setNumWindows 12");
    auto* windows = makeAs<DestroyableWindowsBundleTemplate>("DestroyableWindowsBundle", "windows");
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->numWindows, 12);

    make("DestroyableObject", "crate");
    const std::pair<const char*, const char*> defaults[] = {
        {"respawnDelay", "0"}, {"nrOfRespawns", "1"},        {"usedByAi", "0"},
        {"initiallyWalkable", "1"}, {"minCorner", "0/0/0"}, {"maxCorner", "0/0/0"},
    };
    for (const auto& [command, value] : defaults) EXPECT_EQ(line(std::string("ObjectTemplate.") + command), value) << command;
    EXPECT_EQ(line("ObjectTemplate.respawnDelay 30"), "");
    EXPECT_EQ(line("ObjectTemplate.respawnDelay"), "30");
    line("ObjectTemplate.maxCorner 4");
    EXPECT_EQ(line("ObjectTemplate.maxCorner"), "4/4/4");
    line("ObjectTemplate.usedByAi 1");
    EXPECT_EQ(line("ObjectTemplate.usedByAi 2"), ""); // does not read: nothing written
    EXPECT_EQ(line("ObjectTemplate.usedByAi"), "1");
    // The other class's value is untouched.
    make("DestroyableWindowsBundle", "windows");
    EXPECT_EQ(line("ObjectTemplate.respawnDelay"), "-1");
}

TEST_F(ZQModule, AreasObstaclesAntennasAndAnimatedBundles) {
    auto* area = makeAs<AreaObjectTemplate>("AreaObject", "area");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(line("ObjectTemplate.triggerRadius"), "0");
    line("ObjectTemplate.triggerRadius -5");
    EXPECT_EQ(line("ObjectTemplate.triggerRadius"), "5");
    line("ObjectTemplate.triggerRadius 10");
    line("ObjectTemplate.addLinePoint 3/-4");
    EXPECT_EQ(area->getBox().min, Vec3(-20, -20, -24));
    EXPECT_EQ(area->getBox().max, Vec3(23, 20, 20));
    ASSERT_EQ(area->getLinePoints().size(), 1u);

    make("Obstacle", "trap");
    EXPECT_EQ(line("ObjectTemplate.damage"), "5");

    make("AntennaObject", "mast");
    EXPECT_EQ(line("ObjectTemplate.antenna.maxSwayAngle"), "45/45");
    line("ObjectTemplate.antenna.maxSwayAngle 30/10");
    EXPECT_EQ(line("ObjectTemplate.antenna.maxSwayAngle"), "30/10");
    EXPECT_EQ(line("ObjectTemplate.antenna.damping"), "0.1");
    line("ObjectTemplate.antenna.skeleton objects/mast.ske");
    EXPECT_EQ(line("ObjectTemplate.antenna.skeleton"), "");

    auto* animated = makeAs<AnimatedBundleTemplate>("AnimatedBundle", "turret");
    ASSERT_NE(animated, nullptr);
    line("ObjectTemplate.animationSystem1P animations/turret.inc");
    EXPECT_EQ(animated->getAnimationSystem1P(), "animations/turret.inc");
}

TEST_F(ZQModule, SoldierItemKitSpawnerAndSupplyCommands) {
    make("Soldier", "us_soldier");
    EXPECT_EQ(line("ObjectTemplate.inventorySize"), "6");
    EXPECT_EQ(line("ObjectTemplate.sprintLimit 1.5"), "");
    EXPECT_EQ(line("ObjectTemplate.sprintLimit"), "1");
    line("ObjectTemplate.sprintLimit -0.3");
    EXPECT_EQ(line("ObjectTemplate.sprintLimit"), "0");
    auto* soldier = makeAs<SoldierTemplate>("Soldier", "us_soldier");
    line("ObjectTemplate.poseCameraPosition 1 0.2/1.5/0.7");
    line("ObjectTemplate.poseCameraPosition 7 0/9/0"); // no such pose: nothing stored
    EXPECT_EQ(soldier->getPoseCameraPosition(1), Vec3(0, 1.5f, 0));
    EXPECT_EQ(line("ObjectTemplate.inventorySize 8"), "");

    make("Kit", "medic_kit");
    const std::pair<const char*, const char*> kitReads[] = {
        {"timeToLiveAftherDeath", "30"}, {"kitType", ""},   {"kitTeam", "0"}, {"unlockIndex", "-1"},
        {"defaultWeaponIndex", "3"},    {"geometry.dropGeom", "1"}, {"abilityRestoreRate", "-1"},
        {"dropHeadwear", ""},           {"teamChange", "0"}, {"team", "-1"}, // the item's team
    };
    for (const auto& [command, value] : kitReads) EXPECT_EQ(line(std::string("ObjectTemplate.") + command), value) << command;
    line("ObjectTemplate.kitType medic");
    EXPECT_EQ(line("ObjectTemplate.kitType"), "");
    line("ObjectTemplate.kitType 5");
    EXPECT_EQ(line("ObjectTemplate.kitType"), "KTMedic");
    line("ObjectTemplate.abilityRestoreRate 0.15");
    EXPECT_EQ(line("ObjectTemplate.abilityRestoreRate"), "0.15");
    EXPECT_EQ(line("ObjectTemplate.inventorySize 8"), "Unknown object or method!");

    make("KitPart", "helmet");
    EXPECT_EQ(line("ObjectTemplate.boneName"), "Invalid bone name index");
    EXPECT_EQ(line("ObjectTemplate.copyLinksCount"), "0");

    make("ObjectSpawner", "jeep_spawner");
    line("ObjectTemplate.setSpawnDelay 12");
    line("ObjectTemplate.minSpawnDelay 5");
    EXPECT_EQ(line("ObjectTemplate.minSpawnDelay") + "," + line("ObjectTemplate.maxSpawnDelay"), "5,12");
    line("ObjectTemplate.spawnOffset 1/2");
    EXPECT_EQ(line("ObjectTemplate.spawnOffset"), "1/2/2");
    line("ObjectTemplate.setObjectTemplate 1 jeep");
    line("ObjectTemplate.setObjectTemplate 3 tank"); // only entries 0 to 2
    line("ObjectTemplate.objectTemplate buggy");
    EXPECT_EQ(line("ObjectTemplate.objectTemplate"), "buggy\njeep\n");
    line("ObjectTemplate.team 4294967295");
    EXPECT_EQ(line("ObjectTemplate.team"), "4294967295");

    make("SupplyDepot", "depot");
    EXPECT_EQ(line("ObjectTemplate.radius") + line("ObjectTemplate.team") + line("ObjectTemplate.workOnVehicles") +
                  line("ObjectTemplate.workOnSoldiers"),
              "2001");
    EXPECT_EQ(line("ObjectTemplate.addVehicleType x"), "Too few arguments, the min no of arguments is 4!");
    line("ObjectTemplate.workOnVehicles true"); // does not read: nothing written
    EXPECT_EQ(line("ObjectTemplate.workOnVehicles"), "0");

    auto* supply = makeAs<SupplyObjectTemplate>("SupplyObject", "ammo_box");
    EXPECT_EQ(line("ObjectTemplate.addVehicleType 1 2 3 4"), "Too many arguments, the max no of arguments is 1!");
    line("ObjectTemplate.addVehicleType Air");
    line("ObjectTemplate.addVehicleType bogus");
    ASSERT_EQ(supply->getVehicleCategories().size(), 2u);
    EXPECT_EQ(supply->getVehicleCategories()[1], VCNoVehicleCategory);
    EXPECT_EQ(line("ObjectTemplate.healStorageSize"), "-1");
}

// The templates' saved lines make the same template again.
TEST_F(ZQModule, SavedLinesMakeTheSameTemplates) {
    const auto saved = [&](const std::string& name) {
        io::IMemStream* out = new io::MemStream();
        EXPECT_TRUE(templates->getTemplate(name)->makeScript(out));
        const std::string text = tool::getAsString(out);
        out->release();
        templates->deleteTemplate(name);
        return text;
    };
    make("AreaObject", "area");
    line("ObjectTemplate.triggerRadius 10");
    line("ObjectTemplate.addLinePoint 3/-4");
    make("DestroyableWindowsBundle", "windows");
    line("ObjectTemplate.setNumWindows 4");
    line("ObjectTemplate.windowSizeVector 1/2/3");
    line("ObjectTemplate.clientHitDetection 0");
    make("DestroyableObject", "crate");
    line("ObjectTemplate.usedByAi 1");
    line("ObjectTemplate.maxCorner 1/2/3");
    make("Obstacle", "trap");
    line("ObjectTemplate.damage 7");
    const std::string text = saved("area") + saved("windows") + saved("crate") + saved("trap");
    EXPECT_NE(text.find("ObjectTemplate.setWindowSizeVector 1/2/3\n"), std::string::npos) << text;
    EXPECT_EQ(templates->getTemplate("area"), nullptr);
    // The template administration's activeSafe is not part of this console: make the template
    // the line names, run the others.
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        std::istringstream words(l);
        std::string command, type, name;
        words >> command >> type >> name;
        if (command == "ObjectTemplate.activeSafe") make(type, name);
        else EXPECT_EQ(line(l), "") << l;
    }

    auto* area = dynamic_cast<AreaObjectTemplate*>(templates->getTemplate("area"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getTriggerRadius(), 10.0f);
    EXPECT_EQ(area->getBox().max, Vec3(23, 20, 20));
    auto* windows = dynamic_cast<DestroyableWindowsBundleTemplate*>(templates->getTemplate("windows"));
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->numWindows, 4);
    EXPECT_EQ(windows->windowSizeVector, Vec3(1, 2, 3));
    EXPECT_FALSE(windows->clientHitDetection);
    auto* crate = dynamic_cast<DestroyableObjectTemplate*>(templates->getTemplate("crate"));
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->usedByAi);
    EXPECT_EQ(crate->maxCorner, Vec3(1, 2, 3));
    auto* trap = dynamic_cast<ObstacleTemplate*>(templates->getTemplate("trap"));
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->damage, 7.0f);
}

// ---- the static collision-mesh check ----

using MeshOf = scenetest::FaceListMesh;

class CollisionCheck : public ZQModule {
protected:
    // A root object of the template named name with a mesh of the faces over four vertices.
    Object* meshObject(const std::string& name, std::vector<CollisionFace> faces) {
        IObjectTemplate* t = make("SimpleObject", name);
        auto* o = new Object(t);
        auto* mesh = new MeshOf;
        mesh->vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1.5f, 0), Vec3(0, 0, -2)};
        mesh->faces = std::move(faces);
        o->setComponent(IID_ICollisionMesh, mesh);
        mesh->release();
        owned.push_back(o);
        return o;
    }
    void TearDown() override {
        for (Object* o : owned) o->release();
        ZQModule::TearDown();
    }
    std::vector<Object*> owned;
};

CollisionFace face(unsigned short a, unsigned short b, unsigned short c) { return CollisionFace{{a, b, c}, 0}; }

TEST_F(CollisionCheck, EdgesSharedByMoreThanTwoFaces) {
    EXPECT_EQ(collisionCheckReport({}, 0), "\nTotal number of errors: 0\n");
    // A closed tetrahedron: every edge joins two faces.
    Object* closed = meshObject("tetra", {face(0, 1, 2), face(0, 3, 1), face(1, 3, 2), face(2, 3, 0)});
    // The edge 0-1 in three faces, then four; a repeated face in another order adds 2 only.
    Object* fan = meshObject("fan", {face(0, 1, 2), face(1, 0, 3), face(0, 1, 3), face(2, 3, 1), face(1, 0, 2)});
    Object* noMesh = new Object(make("SimpleObject", "bare"));
    owned.push_back(noMesh);
    ObjectIdMap objects = {{7, fan}, {3, closed}, {5, noMesh}};
    EXPECT_EQ(collisionCheckReport(objects, 0),
              "\nChecking collision mesh tetra on lodlevel 0\n"
              "\nChecking collision mesh fan on lodlevel 0\n"
              "ERROR: 3 found using edge 1/0/0\t\t0/0/0\n"
              "ERROR: 3 found using edge 1/0/0\t\t0/0/-2\n"
              "ERROR: 3 found using edge 1/0/0\t\t0/1.5/0\n"
              "ERROR: 4 found using edge 0/0/0\t\t1/0/0\n"
              "\nTotal number of errors: 4\n");
    // A level that the mesh lacks is noted, not read.
    EXPECT_EQ(collisionCheckReport({{3, closed}}, -1),
              "\nChecking collision mesh tetra on lodlevel -1\nSkipped: the collision mesh has no lodlevel -1\n"
              "\nTotal number of errors: 0\n");
    // A face that names a vertex beyond the mesh skips the object.
    Object* broken = meshObject("broken", {face(0, 1, 9)});
    EXPECT_NE(collisionCheckReport({{1, broken}}, 0).find("Skipped: face 0 names vertex 9 of 4"), std::string::npos);
}

TEST_F(CollisionCheck, CommandWritesTheReportInTheLevelDirectory) {
    auto* repository = new SettingsRepostitory;
    ISettingsRepostitory* saved = settings;
    settings = repository;
    repository->stringSet("GSLevelDirectory", "Levels/");
    repository->stringSet("GSLoadLevel", "outpost");
    EXPECT_EQ(line("CollisionCheck.checkStaticCollisionMeshes 0"), "");
    io::File report;
    ASSERT_TRUE(report.open("Levels/outpost/collisionCheck.txt", io::FM_Open, io::FA_Read)) << (log.lines().empty() ? std::string() : log.lines().back().text);
    std::string text(report.getSize(), '\0');
    report.read(text.data(), static_cast<unsigned int>(text.size()));
    EXPECT_EQ(text, "\nTotal number of errors: 0\n");
    // A level name that climbs out of the mod's directory writes nothing.
    repository->stringSet("GSLoadLevel", "../../escape");
    line("CollisionCheck.checkStaticCollisionMeshes 0");
    EXPECT_FALSE(std::ifstream("../escape/collisionCheck.txt").good());
    EXPECT_TRUE(log.contains("lies outside the mod's directory"));
    settings = saved;
    repository->release();
}

} // namespace
} // namespace objtest
