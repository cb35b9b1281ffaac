// The score system's and the material system's modules and commands: registration values,
// the managers' values as the scripts read and write them, and commands answered as not
// found while their target is missing.
#include <map>
#include <memory>

#include "CommandTestSupport.h"
#include "Core/ClassManager.h"
#include "Game/GameLogic/MaterialSystem/ModuleMaterialSystem.h"
#include "Game/GameLogic/ScoreSystem/ModuleScoreSystem.h"
#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/Objects/Base/ISoundObjectTemplate.h"
#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/Material.h"
#include "Scene/Object/SceneFixture.h"
#include "support/FakeMaterialManager.h"
#include "support/LogCapture.h"

namespace gamelogictest {
namespace {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

// ---- Score system ----

TEST(ScoreSystemModule, OffersTheManagerAndRegistersItsCommands) {
    ScoreSystemModule* module = static_cast<ScoreSystemModule*>(ScoreSystemModule::create());
    EXPECT_EQ(module->queryInterface(IID_IModule), module);
    EXPECT_EQ(module->queryInterface(2), nullptr);
    std::vector<ClassRegInfo> classes;
    module->getClassList(classes);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].classId, 50361u);
    EXPECT_EQ(classes[0].className, "kelo.ruv.world.ScoreManager");
    IBase* made = classes[0].factory(IID_IScoreManager, nullptr);
    ASSERT_NE(made, nullptr);
    made->release();
    EXPECT_EQ(classes[0].factory(IID_IScoreManager, module), nullptr); // no aggregation

    const std::string table = describeCommands(scoreCommandTable());
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 22);
    EXPECT_EQ(table.substr(0, table.find('\n')), "scoreManager.death 1/2/0 0-1 int(int)");
    EXPECT_NE(table.find("scoreManager.TK 1/2/0 0-1 int(int)\n"), std::string::npos);
    EXPECT_NE(table.find("scoreManager.teamVehicleDamageLimit 1/2/0 0-1 float(float)\n"), std::string::npos);

    // init registers; close leaves the commands registered.
    ASSERT_TRUE(module->init());
    module->close();
    EXPECT_TRUE(scoreCommandTable().unregisterObjects()); // was still registered
    module->release();
}

TEST(ScoreManagerCommands, ReadAndWriteTheManagersValues) {
    ScriptConsole run;
    scoreCommandTable().registerObjects();
    EXPECT_EQ(run("ScoreManager.kill"), "Unknown object or method!"); // no manager yet
    scoreManager = new ScoreManager();
    const std::map<std::string, std::string> initial = {
        {"death", "0"},        {"kill", "2"},         {"ammo", "1"},          {"assistKill", "1"},
        {"inDirectKill", "1"}, {"TK", "-4"},          {"heal", "1"},          {"soldierRevive", "2"},
        {"repair", "1"},       {"vehicleRevive", "2"}, {"flagCapture", "5"},  {"flagReturn", "2"},
        {"controlPointCapture", "4"}, {"objective", "5"}, {"driverPassenger", "1"}, {"teamDamage", "-2"},
        {"teamVehicleDamage", "-1"},  {"healScoreLimit", "100"}, {"repairScoreLimit", "100"},
        {"ammoScoreLimit", "100"},    {"teamDamageLimit", "50"}, {"teamVehicleDamageLimit", "25"}};
    for (const auto& [name, value] : initial) EXPECT_EQ(run("ScoreManager." + name), value) << name;
    EXPECT_EQ(run("scoremanager.tk"), "-4");

    EXPECT_EQ(run("ScoreManager.kill 10"), "");
    EXPECT_EQ(run("ScoreManager.getKill"), "10");
    run("ScoreManager.setHealScoreLimit 0.25");
    EXPECT_EQ(scoreManager->getHealScoreLimit(), 0.25f);
    EXPECT_EQ(run("ScoreManager.healScoreLimit"), "0.25");
    run("ScoreManager.kill abc"); // unreadable: the value stays
    run("ScoreManager.healScoreLimit nan");
    EXPECT_EQ(run("ScoreManager.kill"), "10");
    EXPECT_EQ(run("ScoreManager.healScoreLimit"), "0.25");
    scoreManager->reset(); // a new round keeps what the scripts set
    EXPECT_EQ(run("ScoreManager.kill"), "10");

    scoreManager->release();
    scoreManager = nullptr;
    scoreCommandTable().unregisterObjects();
}

// ---- Material system ----

// A template that answers as a sound template.
class SoundLikeTemplate : public scenetest::TestTemplate {
public:
    SoundLikeTemplate() { classId = CID_SoundObjectTemplate; }
};

class MaterialCommands : public scenetest::SceneFixture {
protected:
    MaterialCommands() {
        materialCommandTable().registerObjects();
        materialManager = fake;
        effect = makeTemplate("Spark");
        sound = static_cast<SoundLikeTemplate*>(templates->createTemplate(CID_SoundObjectTemplate, "Thud"));
    }
    ~MaterialCommands() override {
        materialManager = nullptr;
        fake->release();
        materialCommandTable().unregisterObjects();
    }

    scenetest::TestTemplate* effect = nullptr;
    SoundLikeTemplate* sound = nullptr;
    kzrtest::FakeMaterialManager* fake = new kzrtest::FakeMaterialManager;
    ScriptConsole run;
};

TEST(MaterialSystemModule, OffersTheClassTheSingletonAndTwentyThreeCommands) {
    ZQMaterialSystemModule module;
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].classId, 50351u);
    EXPECT_EQ(classes[0].className, "kelo.ruv.world.MaterialManager");
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    ASSERT_EQ(singletons.size(), 1u);
    EXPECT_EQ(singletons[0].name, "MaterialManager");
    EXPECT_EQ(singletons[0].slot, reinterpret_cast<void**>(&materialManager));
    EXPECT_EQ(singletons[0].iid, 50350u);
    EXPECT_EQ(singletons[0].flags, 0); // the class manager neither makes nor releases it

    const std::string table = describeCommands(materialCommandTable());
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 23);
    for (const char* line : {"material.active 1/2/0 0-1 unsigned int(unsigned int)\n",
                             "material.name 1/2/0 0-1 std::string(std::string)\n",
                             "material.isBarbwire 1/2/0 0-1 bool(bool)\n",
                             "materialManager.attMaterial 0/2/0 1-1 void(unsigned int)\n",
                             "materialManager.createCell 0/2/0 2-2 void(unsigned int,unsigned int)\n",
                             "materialManager.damageMod 1/2/0 0-1 float(float)\n",
                             "materialManager.setSoundTemplate 0/2/0 2-2 void(unsigned int,IObjectTemplate_ptrproxy)\n"})
        EXPECT_NE(table.find(line), std::string::npos) << line;
}

TEST_F(MaterialCommands, ActiveMaterialAndItsInitialValues) {
    EXPECT_EQ(run("Material.active"), "10001");
    EXPECT_EQ(run("Material.friction 2"), "Unknown object or method!"); // no active material
    EXPECT_EQ(run("Material.active 7"), "");
    EXPECT_EQ(fake->materials.count(7), 1u);
    const std::map<std::string, std::string> initial = {
        {"name", ""},         {"type", "1"},           {"friction", "1"},      {"elasticity", "0"},
        {"resistance", "0.01"}, {"projectileCollisionHardness", "0"}, {"damageLoss", "-1"},
        {"minDamageLoss", "0"}, {"maxDamageLoss", "100000"}, {"penetrationDeviation", "0.1"},
        {"overrideNeverPenetrate", "0"}, {"hasWaterPhysics", "0"}, {"isBarbwire", "0"},
        {"isOneSided", "0"},    {"isSeeThrough", "0"}};
    for (const auto& [name, value] : initial) EXPECT_EQ(run("Material." + name), value) << name;

    run("Material.name \"Mud Pit\""); // the name is taken as given
    run("Material.friction 0.25");
    run("Material.isBarbwire 1");
    run("Material.hasWaterPhysics 1");
    EXPECT_EQ(run("Material.name"), "Mud Pit");
    EXPECT_EQ(run("Material.getFriction"), "0.25");
    EXPECT_EQ(run("Material.isBarbwire"), "0"); // never reported
    EXPECT_TRUE(fake->getMaterialPtr(7)->getHasWaterPhysics());
}

TEST_F(MaterialCommands, PairsSelectTheActiveMaterial) {
    run("Material.active 0");
    run("Material.name ground");
    run("Material.active 3");
    run("Material.name rock");
    run("MaterialManager.attMaterial 3");
    EXPECT_EQ(run("Material.name"), "rock");
    run("MaterialManager.createCell 5 3"); // no material 5: material 0 stands in
    EXPECT_EQ(run("Material.name"), "ground");
    EXPECT_EQ(fake->materials.count(5), 0u);
    run("MaterialManager.defMaterial 4");
    EXPECT_EQ(fake->materials.count(4), 0u);
    run("MaterialManager.attMaterial 1");
    EXPECT_EQ(run("MaterialManager.damageMod"), "-1"); // the look-up makes the cell
    EXPECT_EQ(fake->cells.count(kzrtest::FakeMaterialManager::key(1, 4)), 1u);
    run("MaterialManager.damageMod 0.5");
    EXPECT_EQ(fake->cells[kzrtest::FakeMaterialManager::key(1, 4)].damageMod, 0.5f);
}

TEST_F(MaterialCommands, IdsAboveTheTableChangeNothing) {
    kzrtest::LogCapture log;
    run("MaterialManager.createCell 2 3");
    for (const char* line : {"Material.active 10000", "MaterialManager.attMaterial 4294967295",
                             "MaterialManager.defMaterial 10000", "MaterialManager.createCell 10000 3",
                             "MaterialManager.createCell 3 99999"})
        EXPECT_EQ(run(line), "") << line;
    EXPECT_EQ(fake->att, 2u);
    EXPECT_EQ(fake->def, 3u);
    EXPECT_EQ(fake->cells.size(), 1u);
    EXPECT_EQ(fake->materials.size(), 0u);
    EXPECT_TRUE(log.contains(DT_Info, "Material.active: material id 10000 is above 9999"));
    run("MaterialManager.attMaterial -1"); // not a material id either way
    EXPECT_EQ(fake->att, 2u);
}

TEST_F(MaterialCommands, TemplatesOfACell) {
    EXPECT_EQ(run("MaterialManager.setEffectTemplate 0 Spark"), "Unknown object or method!"); // no cell yet
    run("MaterialManager.createCell 1 2");
    kzrtest::FakeCell& cell = fake->cells[kzrtest::FakeMaterialManager::key(1, 2)];
    EXPECT_EQ(run("MaterialManager.setEffectTemplate 0 spark"), ""); // names without case
    EXPECT_EQ(cell.effects[0], effect);
    run("MaterialManager.setDecalTemplate 2 NoSuchTemplate");
    ASSERT_EQ(cell.decals.count(2), 1u);
    EXPECT_EQ(cell.decals[2], nullptr); // an empty entry
    run("MaterialManager.setSoundTemplate 4 NoSuchTemplate");
    EXPECT_EQ(cell.sounds.count(4), 0u);
    run("MaterialManager.setSoundTemplate 4 Thud");
    EXPECT_EQ(cell.sounds[4], sound);
    kzrtest::LogCapture log;
    run("MaterialManager.setSoundTemplate 4 Spark"); // not a sound: counts as none
    EXPECT_EQ(cell.sounds[4], nullptr);
    EXPECT_TRUE(log.contains(DT_Info, "Spark is not a sound template"));
}

TEST_F(MaterialCommands, NotFoundWithoutAManager) {
    materialManager = nullptr;
    for (const char* line : {"Material.active", "Material.active 1", "MaterialManager.attMaterial 1",
                             "MaterialManager.createCell 1 1", "MaterialManager.damageMod"})
        EXPECT_EQ(run(line), "Unknown object or method!") << line;
    materialManager = fake;
}

// The engine's setter: a class that cannot be made leaves no manager.
TEST_F(MaterialCommands, SetMaterialManagerReplacesTheGlobal) {
    fake->addRef();
    EXPECT_EQ(setMaterialManager(CID_MaterialManager), nullptr);
    EXPECT_EQ(materialManager, nullptr);
    EXPECT_EQ(fake->getRef(), 1u); // the old one was released
    materialManager = fake;
}

} // namespace
} // namespace gamelogictest
