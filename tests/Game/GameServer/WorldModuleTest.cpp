// The world module: its records, and the WindManager, ObjectManager, Object and
// ObjectTemplate commands as level and template scripts use them.
#include <gtest/gtest.h>

#include <sstream>

#include "Scene/Object/IPlayerManager.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/ModuleWorld.h"
#include "Game/Objects/Fx/LightSource.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/OldConsole.h"
#include "Scene/Object/WindManager.h"
#include "Scene/Object/SceneFixture.h"
#include "Scene/Object/ToolObject/ModuleToolObject.h"
#include "Scene/Object/WorldServices.h"
#include "Scene/Object/ToolObject/ObjectTemplateAdm.h"
#include "support/LogCapture.h"
#include "support/ScratchFiles.h"

namespace worldmodule_test {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

constexpr unsigned int CID_LightTemplate = 990011;

// A template whose objects are lights.
class LightTemplate : public scenetest::TestTemplate {
public:
    LightTemplate() { classId = CID_LightTemplate; }
    IObject* createObject() override { return new LightSource(this); }
};

class WorldCommands : public scenetest::SceneFixture {
protected:
    WorldCommands() {
        io::mainConsole = &console;
        io::activeMethodConsole = &console;
        windManager = &wind;
        world.init();
        tools.init();
        templates->registerTemplateClass(CID_LightTemplate, "LightSource");
        tree = makeTemplate("tree");
        lamp = new LightTemplate;
        lamp->setName("lamp");
        manager->initGrid(Vec2(-512, -512), Vec2(512, 512), 0, Vec3());
    }
    ~WorldCommands() override {
        tools.close();
        world.close();
        windManager = nullptr;
        isAIInstanceLoaded = nullptr;
        objectManager->setActiveObject(nullptr);
        lamp->release();
        io::mainConsole = nullptr;
        io::activeMethodConsole = nullptr;
    }
    std::string run(const std::string& line) {
        std::string result;
        console.executeLine(line + "\n", result);
        while (!result.empty() && result.back() == '\n') result.pop_back();
        return result;
    }
    IObject* createLight() {
        IObject* o = tool::objectTemplateAdm.createObject(lamp, Vec3(0, 0, 0), Vec3(0, 0, 0));
        o->setName("lamp1");
        return o;
    }

    io::OldConsole console;
    WindManager wind;
    world::Module world;
    tool::ModuleToolObject tools;
    scenetest::TestTemplate* tree = nullptr;
    LightTemplate* lamp = nullptr;
};

TEST(WorldModule, RecordsAndInterfaces) {
    world::Module module;
    for (unsigned int iid : {IID_IBase, IID_IModule, IID_IClassServer}) EXPECT_EQ(module.queryInterface(iid), &module);
    EXPECT_EQ(module.queryInterface(IID_IObjectManager), nullptr);
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    EXPECT_TRUE(classes.empty());
    std::vector<SingletonRegInfo> s;
    module.getSingletonList(s);
    ASSERT_EQ(s.size(), 4u);
    const char* names[] = {"ObjectManager", "ObjectTemplateManager", "PlayerManager", "WindManager"};
    const unsigned int ids[][2] = {{50010, 50012}, {50030, 50031}, {50035, 50036}, {50411, 50013}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i].name, names[i]);
        EXPECT_EQ(s[i].iid, ids[i][0]);
        EXPECT_EQ(s[i].cid, ids[i][1]);
        EXPECT_EQ(s[i].flags, 1);
    }
    EXPECT_EQ(s[0].slot, reinterpret_cast<void**>(&objectManager));
    EXPECT_EQ(s[3].slot, reinterpret_cast<void**>(&windManager));
}

TEST_F(WorldCommands, WindAndDrawStatsAndClose) {
    EXPECT_EQ(run("WindManager.globalWindSpeed"), "0");
    EXPECT_EQ(run("WindManager.globalWindDirection"), "0/0/1");
    EXPECT_EQ(run("windmanager.globalWindSpeed 2"), "");
    EXPECT_EQ(run("WINDMANAGER.globalWindDirection 1/0/0"), "");
    EXPECT_EQ(wind.getGlobalWind().x, 2.0f);
    EXPECT_EQ(run("WindManager.globalWindDirection 0/3/4"), "");
    EXPECT_EQ(run("WindManager.globalWindDirection"), "0/3/4"); // not normalised
    EXPECT_EQ(run("WindManager.globalWindDirection 1/2"), "");
    EXPECT_EQ(run("WindManager.globalWindDirection"), "1/2/2"); // missing components repeat
    EXPECT_EQ(run("WindManager.globalWindSpeed 1 2"), "Properties only takes one argument!");
    EXPECT_EQ(run("ObjectManager.drawStats 1"), "");
    EXPECT_EQ(run("ObjectManager.drawStats"), "1");
    EXPECT_EQ(mainConsoleObjects->typeAsString("world::IObject_ptrproxy"), "object");
    EXPECT_EQ(mainConsoleObjects->typeAsString("const IObjectTemplate*"), "objectTemplate");
    EXPECT_EQ(mainConsoleObjects->typeAsString("IPlayer*"), "IPlayer*");
    windManager = nullptr;
    EXPECT_EQ(run("WindManager.globalWindSpeed"), "Unknown object or method!");
    windManager = &wind;
    world.close();
    EXPECT_EQ(run("ObjectManager.drawStats"), "Unknown object or method!");
    world.init();
}

TEST_F(WorldCommands, TemplateCreateNameAndClasses) {
    EXPECT_EQ(run("ObjectTemplate.create TestObject oak").substr(0, 2), "0x");
    EXPECT_EQ(run("ObjectTemplate.name"), "oak");
    const std::size_t before = templates->getGlobalTemplateList().size();
    EXPECT_NE(run("objectTemplate.create TestObject Tree"), "0");
    EXPECT_NE(run("ObjectTemplate.create OtherTestObject TREE"), "0");
    EXPECT_EQ(templates->getGlobalTemplateList().size(), before);
    EXPECT_EQ(run("ObjectTemplate.name"), "tree");
    EXPECT_EQ(run("ObjectTemplate.create NoSuchType fir"), "0");
    EXPECT_EQ(run("ObjectTemplate.name"), "Unknown object or method!");
    EXPECT_EQ(templates->getTemplate("fir"), nullptr);
    EXPECT_EQ(run("ObjectTemplate.listTemplateClasses"), "TestObject\nOtherTestObject\nLightSource");
    EXPECT_EQ(run("ObjectTemplate.writeBinary x.bin"), "");
    EXPECT_EQ(run("ObjectTemplate.readBinary x.bin"), "");
    objectTemplateManager = nullptr;
    kzrtest::LogCapture log;
    EXPECT_EQ(run("ObjectTemplate.create TestObject pine"), "0");
    EXPECT_TRUE(log.contains(DT_Log, "no template manager"));
    objectTemplateManager = templates;
}

// The template flag commands: each reads and writes its own bit of the active template's
// flag word, preCacheObject is accepted and changes nothing.
TEST_F(WorldCommands, TemplateFlagCommandsReadAndWriteTheirOwnBit) {
    templates->setActiveObjectTemplate(nullptr);
    EXPECT_EQ(run("ObjectTemplate.isDestructable"), "Unknown object or method!");
    ASSERT_NE(run("ObjectTemplate.create TestObject crate"), "0");
    IObjectTemplate* t = templates->getTemplate("crate");
    ASSERT_NE(t, nullptr);
    const struct {
        const char* name;
        std::uint32_t bit;
    } flags[] = {{"saveInSeparateFile", 0x1},    {"createNotInGrid", 0x2},       {"createInvisible", 0x4},
                 {"createVisibleInEditor", 0x8}, {"isNotSaveable", 0x10},        {"templateHasBeenUsed", 0x20},
                 {"createdInEditor", 0x80},      {"isDestructable", 0x200},      {"castsDynamicShadow", 0x800},
                 {"hasRelativeOffset", 0x1000}};
    const std::uint32_t others = 0x40 | 0x100 | 0x400 | 0x2000; // no command of their own
    t->updateFlags(others, ~others);
    for (const auto& f : flags) {
        const std::string cmd = std::string("ObjectTemplate.") + f.name;
        EXPECT_EQ(run(cmd), "0") << f.name;
        EXPECT_EQ(run(cmd + " 1"), "") << f.name;
        EXPECT_EQ(t->getFlags(), others | f.bit) << f.name;
        EXPECT_EQ(run(cmd), "1") << f.name;
        EXPECT_EQ(run(cmd + " 0"), "") << f.name;
        EXPECT_EQ(t->getFlags(), others) << f.name;
    }
    EXPECT_EQ(run("OBJECTTEMPLATE.SAVEINSEPARATEFILE 1"), "");
    EXPECT_EQ(run("objecttemplate.isdestructable 1"), "");
    EXPECT_EQ(run("ObjectTemplate.createdInEditor"), "0");
    EXPECT_EQ(t->getFlags(), others | 0x201);
    EXPECT_EQ(run("ObjectTemplate.preCacheObject"), "0");
    EXPECT_EQ(run("ObjectTemplate.preCacheObject 1"), "");
    EXPECT_EQ(run("ObjectTemplate.preCacheObject"), "0");
    EXPECT_EQ(t->getFlags(), others | 0x201);
    EXPECT_EQ(run("ObjectTemplate.createInvisible 1 1"), "Properties only takes one argument!");
    EXPECT_EQ(t->getFlags(), others | 0x201);
}

TEST_F(WorldCommands, ObjectPlacementLayerGroupRotation) {
    EXPECT_EQ(run("Object.name"), "Unknown object or method!");
    EXPECT_EQ(run("Object.isVisible"), "Unknown object or method!");
    EXPECT_EQ(run("Object.initGrid -256/-256 256/256 0 0/0/0"), "");
    const std::string made = run("Object.create tree 10/2/5");
    IObject* o = objectManager->getActiveObject();
    ASSERT_NE(o, nullptr) << made;
    EXPECT_EQ(made, "id" + std::to_string(o->getId()));
    EXPECT_TRUE(o->flags & 0x20000);
    EXPECT_EQ(run("Object.absolutePosition"), "10/2/5");
    // The position reports its editing range and step but takes any value.
    ConsoleObject* position = mainConsoleObjects->getConsoleObject("Object", "absolutePosition");
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(position->hasRange());
    EXPECT_EQ(position->getRangeAsString(), (std::pair<std::string, std::string>("-4096/-4096/-4096", "4096/4096/4096")));
    EXPECT_EQ(position->getDeltaAsString(), "0.001/0.001/0.001");
    EXPECT_EQ(run("Object.absolutePosition 5000/-9000/2"), "");
    EXPECT_EQ(run("Object.absolutePosition"), "5000/-9000/2");
    run("Object.absolutePosition 10/2/5");
    EXPECT_EQ(run("Object.absoluteTransformation"), "[1/0/0/0][0/1/0/0][0/0/1/0][10/2/5/1]");
    EXPECT_EQ(run("Object.template").substr(0, 2), "0x");
    const std::pair<const char*, const char*> cases[] = {
        {"Object.layer 25", "20"}, {"Object.layer -3", "0"},  {"Object.group 300", "44"},
        {"Object.group -1", "255"}, {"Object.name rock", "rock"}, {"Object.rotation 90/0/0", "90/-0/0"},
    };
    for (const auto& [line, value] : cases) {
        EXPECT_EQ(run(line), "") << line;
        std::string read = line;
        read = read.substr(0, read.find(' '));
        EXPECT_EQ(run(read), value) << line;
    }
    EXPECT_EQ(objectManager->getObjectFromNameHash("rock"), o);
    EXPECT_EQ(run("Object.absolutePosition"), "10/2/5"); // the rotation keeps the position
    EXPECT_EQ(run("Object.rotation 720090/0/0"), "");  // reduced, not looped
    EXPECT_NEAR(std::stof(run("Object.rotation")), 90.0f, 0.01f);
    EXPECT_EQ(run("Object.absoluteTransformation [1/0/0/0][0/1/0/0][0/0/1/0][1/2/3/1]"), "");
    EXPECT_EQ(run("Object.absolutePosition"), "1/2/3");
    EXPECT_EQ(run("Object.getLightSourceMask"), "7");
    EXPECT_EQ(run("Object.fov"), "Unknown object or method!");
    EXPECT_EQ(run("Object.togglePause"), "Unknown object or method!");
    EXPECT_EQ(run("Object.template 1"), "Property is only readable!");
}

TEST_F(WorldCommands, FlagsAndRecursiveFlags) {
    run("Object.create tree");
    IObject* parent = objectManager->getActiveObject();
    IObject* child = makeTemplate("branch", scenetest::CID_OtherTestTemplate)->createObject();
    parent->addChild(child);
    EXPECT_EQ(run("Object.isVisible"), "1");
    EXPECT_EQ(run("Object.isVisible 0"), "");
    EXPECT_EQ(run("Object.isVisible"), "0");
    EXPECT_FALSE(parent->flags & OFVisible);
    EXPECT_EQ(run("Object.isSaveable"), "1");
    EXPECT_EQ(run("Object.setIsSaveableRecursive 0"), "");
    EXPECT_FALSE(parent->flags & 0x20000);
    EXPECT_EQ(run("Object.setIsVisibleRecursive 1"), "");
    EXPECT_TRUE(parent->flags & OFVisible);
    EXPECT_TRUE(child->flags & OFVisible);
    EXPECT_EQ(run("Object.setIsInTweakModeRecursive 1"), "");
    EXPECT_TRUE(child->flags & 0x10000);
    EXPECT_EQ(run("Object.hasCollision 1"), "");
    EXPECT_EQ(run("Object.hasCollision"), "1");
}

// Texts that do not parse run nothing and leave the value; one Info line names the command.
TEST_F(WorldCommands, BadArgumentsAreRefused) {
    run("Object.create tree 1/2/3");
    run("Object.layer 7");
    kzrtest::LogCapture log;
    const char* lines[] = {"Object.layer abc", "Object.absolutePosition 1e999/0/0", "Object.absolutePosition abc",
                           "Object.absolutePosition", "Object.rotation nan/0/0",
                           "Object.absoluteTransformation 1/0/0/0/0/1/0/0/0/0/1/0/0/0/0/1",
                           "Object.initGrid nan/0 1/1 0 0/0/0", "Object.initGrid 0/0 1/1 0 0/0/0"};
    for (const char* line : lines) run(line);
    EXPECT_TRUE(log.contains(DT_Info, "abc"));
    EXPECT_EQ(run("Object.layer"), "7");
    EXPECT_EQ(run("Object.layer 12abc"), "");
    EXPECT_EQ(run("Object.layer"), "12");
    EXPECT_EQ(run("Object.absolutePosition"), "1/2/3");
    EXPECT_EQ(run("Object.absolutePosition \"0 0 1\""), ""); // the second 0 is read as a separator
    EXPECT_EQ(run("Object.absolutePosition"), "0/1/1");
    EXPECT_EQ(run("Object.absolutePosition \"\""), "");
    EXPECT_EQ(run("Object.absolutePosition"), "0/1/1");
}

// With the AI loaded, notInAI destroys the object and no later line reaches it.
TEST_F(WorldCommands, NotInAIWithTheAIDestroysAndClearsTheActiveObject) {
    run("Object.create tree");
    EXPECT_EQ(run("Object.notInAI 1"), "");
    EXPECT_EQ(run("Object.notInAI"), "1"); // no AI: only stored
    isAIInstanceLoaded = [] { return true; };
    const std::size_t before = manager->getAllRegisteredObjects().size();
    EXPECT_EQ(run("Object.notInAI 1"), "");
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);
    EXPECT_EQ(run("Object.name"), "Unknown object or method!");
    manager->destroyObjects();
    EXPECT_LT(manager->getAllRegisteredObjects().size(), before);
}

TEST_F(WorldCommands, LightSettingsAndCaps) {
    createLight();
    kzrtest::LogCapture log;
    EXPECT_EQ(run("Object.fov 200"), "");
    EXPECT_EQ(run("Object.fov"), "180");
    EXPECT_TRUE(log.contains(DT_Log, "Light lamp1 fov >180, capped to 180."));
    const std::pair<const char*, const char*> caps[] = {
        {"Object.coneAngle1 181", "Light lamp1 coneAngle1>180, capped to 180."},
        {"Object.coneAngle2 500", "Light lamp1 coneAngle2 >180, capped to 180."},
        {"Object.attenuationRange1 101", "Light lamp1 attenuation1 >100, capped to 100."},
        {"Object.attenuationRange2 1e6", "Light lamp1 attenuation2 >100, capped to 100."},
    };
    for (const auto& [line, text] : caps) {
        run(line);
        EXPECT_EQ(log.count(text), 1) << line;
    }
    EXPECT_EQ(run("Object.attenuationRange2"), "100");
    EXPECT_EQ(run("Object.coneAngle1 90"), "");
    EXPECT_EQ(run("Object.coneAngle1"), "90");
    EXPECT_EQ(run("Object.direction 0/0/2"), "");
    EXPECT_EQ(run("Object.direction"), "0/0/1");
    EXPECT_EQ(run("Object.direction 0/0/0"), "");
    EXPECT_EQ(run("Object.direction"), "0/0/0");
    EXPECT_EQ(run("Object.color 0.5/0.25/1"), "");
    EXPECT_EQ(run("Object.color"), "0.5/0.25/1");
    EXPECT_EQ(run("Object.HDRIntensity 2.5"), "");
    EXPECT_EQ(run("Object.hdrintensity"), "2.5");
    EXPECT_EQ(run("Object.setAsSkyLight"), "");
    for (const auto& l : log.lines()) EXPECT_NE(l.type, DT_Error);
}

} // namespace worldmodule_test

namespace worldmodule_test {

// The Player commands over a player manager with the server's one player class.
class PlayerCommands : public WorldCommands {
protected:
    PlayerCommands() : kept(playerManager), keptMaker(world::PlayerManager::getPlayerMaker()) {
        players.registerPlayerClass(CID_Player, "Player");
        world::PlayerManager::setPlayerMaker(&world::Player::make);
        playerManager = &players;
    }
    ~PlayerCommands() override {
        const PlayerList all = players.getPlayers();
        for (IPlayer* p : all) {
            players.removePlayer(p);
            p->release();
        }
        playerManager = kept;
        world::PlayerManager::setPlayerMaker(keptMaker);
    }
    kzrtest::ScratchFileManager files;
    world::PlayerManager players;
    IPlayerManager* kept;
    world::PlayerManager::PlayerMaker keptMaker;
};

TEST_F(PlayerCommands, CreateActiveAndLists) {
    EXPECT_EQ(run("Player.listPlayerClasses"), "Player");
    EXPECT_EQ(run("Player.list"), "");
    EXPECT_EQ(run("Player.active"), "NoPlayer");
    EXPECT_EQ(run("Player.create Player Alice"), "Alice");
    EXPECT_EQ(run("Player.active"), "Alice");
    EXPECT_EQ(run("player.create PLAY Bob"), "Bob"); // the class by the beginning of its name, any case
    EXPECT_EQ(run("Player.create Soldier Carl"), "NoPlayer");
    EXPECT_EQ(run("Player.active"), "Bob");
    EXPECT_EQ(run("Player.list"), "Alice\nBob");
    EXPECT_EQ(players.getPlayerFromName("Alice")->getId(), 0);
    EXPECT_EQ(players.getPlayerFromName("Bob")->getId(), 1);
    // A name in use (in any case) creates nothing and clears the active player.
    EXPECT_EQ(run("Player.create Player alice"), "NoPlayer");
    EXPECT_EQ(run("Player.active"), "NoPlayer");
    EXPECT_EQ(run("player.isAi"), "Unknown object or method!");
    EXPECT_EQ(run("Player.active ALICE"), "");
    EXPECT_EQ(run("player.name"), "Alice");
    EXPECT_EQ(run("Player.active nobody"), "");
    EXPECT_EQ(run("Player.active"), "NoPlayer");
    EXPECT_EQ(run("player.name"), "Unknown object or method!");
}

TEST_F(PlayerCommands, FlagsVehicleAndSaveAll) {
    run("Player.create Player Alice");
    IPlayer* alice = players.getActivePlayer();
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(run("player.isAi"), "0");
    EXPECT_EQ(run("player.isAi 1"), "");
    EXPECT_EQ(run("player.isAi"), "1");
    EXPECT_EQ(run("player.isNetwork"), "0");
    EXPECT_TRUE(alice->testFlags(1, 2));
    EXPECT_EQ(run("PLAYER.ISNETWORK 1"), "");
    EXPECT_EQ(run("player.isAi 0"), "");
    EXPECT_TRUE(alice->testFlags(2, 1));
    run("player.isNetwork 0");
    run("player.isAi 1");

    EXPECT_EQ(run("player.vehicle"), "NoObject");
    const Mat4 at = scenetest::translation(1, 2, 3);
    IObject* car = create(tree, &at);
    const std::string id = "id" + std::to_string(car->getId());
    EXPECT_EQ(run("player.vehicle " + id), "");
    EXPECT_EQ(alice->getVehicle(), car);
    EXPECT_EQ(run("player.vehicle"), id);
    EXPECT_EQ(run("player.setVehicleWithInputId " + id + " 3"), "1");

    run("Player.create Player Bob");
    EXPECT_EQ(run("Player.saveAll"), "1");
    EXPECT_EQ(kzrtest::readDiskFile("level/players.con"),
              "Player.create Player \"Alice\"\nPlayer.isAi 1\nPlayer.create Player \"Bob\"\n");
    // The file, run line by line, makes the players again.
    const PlayerList all = players.getPlayers();
    for (IPlayer* p : all) {
        players.removePlayer(p);
        p->release();
    }
    std::istringstream script(kzrtest::readDiskFile("level/players.con"));
    for (std::string line; std::getline(script, line);) {
        const std::string out = run(line);
        if (line.find(".create ") != std::string::npos) EXPECT_NE(out, "NoPlayer") << line;
        else EXPECT_EQ(out, "") << line;
    }
    EXPECT_EQ(run("Player.list"), "Alice\nBob");
    EXPECT_TRUE(players.getPlayerFromName("Alice")->testFlags(1, 2));
    EXPECT_TRUE(players.getPlayerFromName("Bob")->testFlags(0, 3));
    EXPECT_EQ(run("Player.saveAll other.con"), "1");
    EXPECT_NE(kzrtest::readDiskFile("other.con").find("Bob"), std::string::npos);
    kzrtest::LogCapture log;
    EXPECT_EQ(run("Player.saveAll ../players.con"), "0");
    EXPECT_EQ(run("Player.saveAll /tmp/kzr-h47-players.con"), "0");
    EXPECT_EQ(kzrtest::readDiskFile("/tmp/kzr-h47-players.con"), "");
    EXPECT_TRUE(log.contains(DT_Log, "outside the working directory"));
}

} // namespace worldmodule_test
