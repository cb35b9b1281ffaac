// The spawn system's module and commands: the "SpawnPoint" template type, the spawn-point
// properties of "ObjectTemplate" on the active template, and the lines they write back.
#include "CommandTestSupport.h"
#include "Game/GameLogic/SpawnSystem/ModuleSpawnSystem.h"
#include "Game/GameLogic/SpawnSystem/SpawnManager.h"
#include "Game/GameLogic/SpawnSystem/SpawnPointTemplate.h"
#include "IO/MemStream.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/SceneFixture.h"

namespace gamelogictest {
namespace {

using namespace kelo::ruv;

class SpawnCommands : public scenetest::SceneFixture {
protected:
    SpawnCommands() {
        m_registry.manager()->registerServer(module);
        module->init();
    }
    ~SpawnCommands() override {
        spawnCommandTable().unregisterObjects();
        m_registry.manager()->unregisterServer(module);
        module->release();
    }
    // The spawn-point lines the active template writes after the base template's.
    std::string savedLines() {
        auto* stream = new io::MemStream();
        io::IMemStream* s = stream;
        static_cast<SpawnPointTemplate*>(world::getActiveTemplate(kelo::ruv::CID_SpawnPointTemplate))->makeScript(s);
        std::string text(reinterpret_cast<const char*>(s->getPtr()), s->getSize());
        s->release();
        const std::size_t own = text.find("ObjectTemplate.set");
        return own == std::string::npos ? std::string() : text.substr(own);
    }

    SpawnSystemModule* module = static_cast<SpawnSystemModule*>(SpawnSystemModule::create());
    ScriptConsole run;
};

TEST_F(SpawnCommands, RegistrationAndClasses) {
    EXPECT_EQ(describeCommands(spawnCommandTable()),
              "spawnManager.listSpawnGroups 0/2/0 0-0 void()\n"
              "objectTemplate.setSpawnPositionOffset 0/2/0 1-1 void(Math::Vec3)\n"
              "objectTemplate.setSpawnRotation 0/2/0 1-1 void(Math::Vec3)\n"
              "objectTemplate.setSpawnPreventionDelay 0/2/0 1-1 void(float)\n"
              "objectTemplate.group 1/2/0 0-1 U32(U32)\n"
              "objectTemplate.ControlPointId 1/2/0 0-1 U32(U32)\n"
              "objectTemplate.setSpawnAsParaTroper 0/2/0 1-1 void(bool)\n"
              "objectTemplate.setAIEnterOnSpawn 0/2/0 1-1 void(bool)\n"
              "objectTemplate.setEnterOnSpawn 0/2/0 1-1 void(bool)\n"
              "objectTemplate.setMinSpawnHeight 0/2/0 1-1 void(float)\n"
              "objectTemplate.setMinSpawnHeight 0/2/0 1-1 void(float)\n"
              "objectTemplate.setScatterSpawnPositions 0/2/0 1-1 void(bool)\n"
              "objectTemplate.setOnlyForAI 0/2/0 1-1 void(bool)\n"
              "objectTemplate.setOnlyForHuman 0/2/0 1-1 void(bool)\n"
              "objectTemplate.setAllowSpawnCloseToVehicle 0/2/0 1-1 void(bool)\n");
    std::vector<ClassRegInfo> classes;
    module->getClassList(classes);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].classId, 38026u);
    EXPECT_EQ(classes[0].className, "kelo.zq.SpawnPoint");
    EXPECT_EQ(classes[1].classId, 50311u);
    EXPECT_EQ(classes[1].className, "kelo.zq.SpawnManager");
}

TEST_F(SpawnCommands, PropertiesOfTheActiveSpawnPointTemplate) {
    auto* t = static_cast<SpawnPointTemplate*>(
        templates->createTemplate("SpawnPoint", "sp")->queryImplementation(kelo::ruv::CID_SpawnPointTemplate));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(run("ObjectTemplate.ControlPointId"), "4294967295");
    EXPECT_EQ(run("ObjectTemplate.group"), "0");
    EXPECT_EQ(savedLines(), "");

    run("ObjectTemplate.setSpawnPositionOffset 0/1.02/0");
    EXPECT_EQ(savedLines(), "");
    run("ObjectTemplate.setSpawnRotation 10/20/30"); // taken, kept nowhere
    EXPECT_EQ(t->getSpawnRotation().x, 0.0f);
    run("ObjectTemplate.setMinSpawnHeight 5");
    EXPECT_EQ(t->getMinSpawnHeight(), 5.0f);
    EXPECT_EQ(savedLines(), ""); // never written

    run("ObjectTemplate.setSpawnPositionOffset 0,2,0");
    run("ObjectTemplate.setSpawnPreventionDelay 1.5");
    run("ObjectTemplate.setGroup 4");
    run("ObjectTemplate.controlPointId 3000000000");
    for (const char* flag : {"setEnterOnSpawn", "setAIEnterOnSpawn", "setSpawnAsParaTroper", "setScatterSpawnPositions",
                             "setOnlyForHuman", "setOnlyForAI", "setAllowSpawnCloseToVehicle"})
        run(std::string("ObjectTemplate.") + flag + " 1");
    const std::string lines = savedLines();
    EXPECT_EQ(lines,
              "ObjectTemplate.setSpawnPositionOffset 0/2/0\n"
              "ObjectTemplate.setSpawnPreventionDelay 1.5\n"
              "ObjectTemplate.setGroup 4\n"
              "ObjectTemplate.setControlPointId 3000000000\n"
              "ObjectTemplate.setEnterOnSpawn 1\n"
              "ObjectTemplate.setAIEnterOnSpawn 1\n"
              "ObjectTemplate.setSpawnAsParaTroper 1\n"
              "ObjectTemplate.setScatterSpawnPositions 1\n"
              "ObjectTemplate.setOnlyForHuman 1\n"
              "ObjectTemplate.setOnlyForAI 1\n"
              "ObjectTemplate.setAllowSpawnCloseToVehicle 1\n");

    // The written lines read back into a fresh template give the same lines.
    templates->createTemplate("SpawnPoint", "copy");
    std::size_t at = 0;
    while (at < lines.size()) {
        const std::size_t end = lines.find('\n', at);
        run(lines.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ(savedLines(), lines);

    // Offsets within a float's step of the default are not written.
    run("ObjectTemplate.setSpawnPositionOffset 0/1.0200001/0");
    EXPECT_EQ(savedLines().find("setSpawnPositionOffset"), std::string::npos);
}

TEST_F(SpawnCommands, NotFoundForOtherTemplatesOrUnreadableValues) {
    makeTemplate("box");
    for (const char* line : {"ObjectTemplate.setOnlyForAI 1", "ObjectTemplate.group", "ObjectTemplate.ControlPointId 3"})
        EXPECT_EQ(run(line), "Unknown object or method!") << line;
    auto* t = static_cast<SpawnPointTemplate*>(
        templates->createTemplate("SpawnPoint", "sp")->queryImplementation(kelo::ruv::CID_SpawnPointTemplate));
    run("ObjectTemplate.group 2");
    run("ObjectTemplate.group x"); // unreadable: the group stays
    run("ObjectTemplate.group -1"); // unsigned: no sign
    run("ObjectTemplate.ControlPointId 4294967296");
    run("ObjectTemplate.setSpawnPositionOffset 1/2");
    run("ObjectTemplate.setOnlyForAI yes");
    EXPECT_EQ(t->getGroup(), 2u);
    EXPECT_EQ(t->getControlPointId(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(t->getSpawnPositionOffset().y, 1.02f);
    EXPECT_FALSE(t->getOnlyForAI());
}

TEST_F(SpawnCommands, ListSpawnGroupsNeedsTheManager) {
    EXPECT_EQ(run("SpawnManager.listSpawnGroups"), "Unknown object or method!");
    setSpawnManager(CID_SpawnManager);
    ASSERT_NE(spawnManager, nullptr);
    EXPECT_EQ(run("spawnmanager.listspawngroups"), "");
    spawnManager->release();
    spawnManager = nullptr;
}

} // namespace
} // namespace gamelogictest
