// The vehicle template module: classes, type names, engine-type constants, the engine's
// drive and heat commands and Sound.startEngines; and both modules' registrations.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Core/ClassManager.h"
#include "Game/Objects/Base/TemplateValueTypes.h"
#include "Game/Objects/Visual/LightSourceTemplate.h"
#include "IO/Console/Console.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/ConsoleNumbers.h"
#include "IO/MemStream.h"
#include "TemplateCommandFixture.h"

namespace objtest {
namespace {

using VehicleTemplates = TemplateCommandFixture;

TEST_F(VehicleTemplates, EngineTypesByConstantAndByNumber) {
    auto* engine = makeAs<EngineTemplate>("engine", "tank_engine");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(line("ObjectTemplate.engineType"), "0");
    std::string out;
    console->executeLine("ObjectTemplate.engineType c_ETNewCar2\n", out);
    EXPECT_EQ(engine->getEngineType(), 194);
    for (const char* ignored : {"196", "-1"}) {
        line(std::string("ObjectTemplate.engineType ") + ignored);
        EXPECT_EQ(line("ObjectTemplate.engineType"), "194") << ignored;
    }
    line("ObjectTemplate.engineType 195");
    EXPECT_EQ(engine->getEngineType(), 195);
    console->executeLine("ObjectTemplate.engineType c_ETTank\n", out);
    EXPECT_EQ(engine->getEngineType(), 6);
}

TEST_F(VehicleTemplates, EngineDriveValuesAreClampedWhereTheEngineNeedsIt) {
    make("Engine", "e");
    const std::pair<const char*, const char*> defaults[] = {
        {"torque", "60"},         {"differential", "10"},   {"numberOfGears", "1"},
        {"gearUp", "0.7"},        {"gearDown", "0.3"},      {"gearChangeTime", "1"},
        {"noPropellerEffectAtSpeed", "100"}, {"heatIncrement", "-1"}, {"coolingFactor", "0"},
        {"inverseHeatBar", "0"},  {"getHeatBarType", "4"},
    };
    for (const auto& [command, value] : defaults) EXPECT_EQ(line(std::string("ObjectTemplate.") + command), value) << command;
    const std::tuple<const char*, const char*, const char*> writes[] = {
        {"torque", "0.05", "0.1"},      {"torque", "5000", "5000"},   {"numberOfGears", "9", "5"},
        {"numberOfGears", "0", "1"},    {"numberOfGears", "-3", "1"}, {"gearChangeTime", "0", "0.1"},
        {"gearChangeTime", "250", "100"}, {"gearChangeTime", "2.5", "2.5"},
    };
    for (const auto& [command, value, read] : writes) {
        line(std::string("ObjectTemplate.") + command + " " + value);
        EXPECT_EQ(line(std::string("ObjectTemplate.") + command), read) << command << " " << value;
    }
}

TEST_F(VehicleTemplates, GearRatiosAndHeatBar) {
    auto* engine = makeAs<EngineTemplate>("Engine", "e");
    line("ObjectTemplate.setGearRatios 4 3 2 1.5 1");
    EXPECT_FLOAT_EQ(engine->gearRatios.getValue(30), 3.5f);
    EXPECT_FLOAT_EQ(engine->gearRatios.getValue(10), 2.5f);
    EXPECT_FLOAT_EQ(engine->gearRatios.getValue(100), 1.0f);
    const std::pair<const char*, const char*> bars[] = {
        {"g", "5"}, {"B", "6"}, {"r", "4"}, {"1", "5"}, {"6", "6"}, {"Rx", "4"}, {"7", "4"}, {"05", "4"},
    };
    for (const auto& [word, read] : bars) {
        line(std::string("ObjectTemplate.setHeatBarType ") + word);
        EXPECT_EQ(line("ObjectTemplate.getHeatBarType"), read) << word;
    }
    ConsoleObject* get = mainConsoleObjects->getConsoleObject("ObjectTemplate", "getHeatBarType");
    ASSERT_NE(get, nullptr);
    EXPECT_FALSE(get->isDynamic());
    std::ostringstream written;
    for (heatBarType t : {HBT_R, HBT_G, HBT_B, heatBarType(3)}) written << t << ",";
    EXPECT_EQ(written.str(), "R,G,B,,");
    // On another class the engine's commands are not there.
    make("Bundle", "b");
    EXPECT_EQ(line("ObjectTemplate.torque"), "Unknown object or method!");
}

TEST_F(VehicleTemplates, StartEnginesWorksWithAnyTemplateOrNone) {
    EXPECT_EQ(line("Sound.startEngines"), "0");
    EXPECT_EQ(line("Sound.startEngines 1"), "");
    EXPECT_EQ(line("Sound.startEngines"), "1");
    make("LightSource", "lamp");
    EXPECT_EQ(line("sound.STARTENGINES"), "1");
    ConsoleObject* c = mainConsoleObjects->getConsoleObject("Sound", "startEngines");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->getObjectName(), "Sound");
    EXPECT_FALSE(c->isDynamic());
}

TEST_F(VehicleTemplates, CloseTakesTheCommandsButLeavesConstantsAndTypeNames) {
    vehicleModule->close();
    EXPECT_EQ(line("Sound.startEngines"), "Unknown object or method!");
    std::string out;
    console->executeLine("ObjectTemplate.cullRadiusScale c_ETTank\n", out);
    make("Spring", "s"); // no class yet: no template, but the name is known
    EXPECT_EQ(templates->getClassIDFromTemplateClassName("Spring"), 38017u);
    make("SimpleObject", "rock");
    console->executeLine("ObjectTemplate.cullRadiusScale c_ETTank\n", out);
    EXPECT_EQ(line("ObjectTemplate.cullRadiusScale"), "6");
    vehicleModule->init();
}

TEST(TemplateModules, ClassesTypeNamesAndInterfaces) {
    ClassManager manager;
    auto* base = new GameLogicObjTemplBaseModule;
    auto* vehicle = new GameLogicObjTemplVehicleModule;
    std::vector<ClassRegInfo> classes;
    base->getClassList(classes);
    ASSERT_EQ(classes.size(), 11u);
    const unsigned int baseIds[] = {38001, 40001, 38002, 38007, 38013, 38014, 38027, 38028, 38087, 19381293, 50380};
    for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(classes[i].classId, baseIds[i]) << i;
    EXPECT_EQ(classes[8].className, "kelo.ruv.world.ObjectTemplate.LightSource");
    EXPECT_EQ(classes[10].className, "kelo.ruv.world.TemplateComponent.Ik");
    vehicle->getClassList(classes);
    vehicle->getClassList(classes);
    EXPECT_EQ(classes.size(), 25u);
    EXPECT_EQ(classes[11].className, "kelo.ruv.world.ObjectTemplate.Engine");
    // Registered together without a duplicate, and the light is made for its interface only.
    manager.registerServer(base);
    manager.registerServer(vehicle);
    IBase* light = manager.createInstance(std::string("kelo.ruv.world.ObjectTemplate.LightSource"),
                                          IID_IObjectTemplate, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getRef(), 1u);
    EXPECT_NE(static_cast<IObjectTemplate*>(light)->queryImplementation(CID_ObjectTemplate), nullptr);
    EXPECT_EQ(static_cast<IObjectTemplate*>(light)->queryImplementation(CID_SimpleObjectTemplate), nullptr);
    light->release();
    EXPECT_EQ(manager.createInstance(CID_LightSourceTemplate, IID_IObjectTemplate, static_cast<IBase*>(&manager)), nullptr);
    EXPECT_EQ(manager.createInstance(CID_LightSourceTemplate, 12345u, nullptr), nullptr);
    for (IModule* m : {static_cast<IModule*>(base), static_cast<IModule*>(vehicle)}) {
        for (unsigned int iid : {IID_IBase, IID_IClassServer, IID_IModule}) EXPECT_EQ(m->queryInterface(iid), m);
        EXPECT_EQ(m->queryInterface(IID_IObjectTemplate), nullptr);
    }
    // Type names: the base module's nine, then the vehicle module's eight ("Bundle" again).
    ObjectTemplateManager templates;
    IObjectTemplateManager* kept = objectTemplateManager;
    objectTemplateManager = &templates;
    base->init();
    vehicle->init();
    std::list<std::pair<unsigned int, std::string>> names;
    templates.getTemplateClasses(names);
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(templates.getClassIDFromTemplateClassName("lightsource"), 38087u);
    EXPECT_EQ(templates.getClassIDFromTemplateClassName("Bundle"), 38001u);
    EXPECT_EQ(templates.getClassIDFromTemplateClassName("ForceObject"), 38025u);
    vehicle->close();
    base->close();
    objectTemplateManager = kept;
    manager.unregisterServer(vehicle);
    manager.unregisterServer(base);
    vehicle->release();
    base->release();
}

TEST(TemplateValueTypes, GripFlagTexts) {
    const std::pair<const char*, int> reads[] = {
        {"PGFRollGrip", 4}, {"c_PGFRollGrip", 4}, {"4", 4},       {"128", 128}, {"3", 1},  {"0", 1},
        {"-1", 1},          {"1", 1},             {"999", 1},     {"0128", 1},  {"pgfrollgrip", 1},
        {"16x", 16},        {"PGFStaticFriction", 64}, {"c_PGFEngineDummyGrip", 128},
    };
    for (const auto& [text, value] : reads) {
        std::istringstream in(text);
        PhysicsGripFlags f = PGFEngineGrip;
        in >> f;
        EXPECT_EQ(static_cast<int>(f), value) << text;
    }
    std::ostringstream out;
    for (int v : {64, 6, -1, 2}) out << PhysicsGripFlags(v) << ",";
    EXPECT_EQ(out.str(), "PGFStaticFriction,PGFNoGrip,PGFNoGrip,PGFContactGrip,");
}

} // namespace
} // namespace objtest

namespace objtest {
namespace {

// What an engine template writes reads back into an equal engine, through the commands.
TEST_F(VehicleTemplates, EngineScriptReadsBack) {
    auto* engine = makeAs<EngineTemplate>("Engine", "written");
    std::string out;
    for (const char* l : {"ObjectTemplate.engineType 3", "ObjectTemplate.torque 250", "ObjectTemplate.numberOfGears 4",
                          "ObjectTemplate.setGearRatios 4 3 2 1.5 1", "ObjectTemplate.gearChangeTime 0.5",
                          "ObjectTemplate.heatIncrement 0.25", "ObjectTemplate.setHeatBarType B",
                          "ObjectTemplate.inverseHeatBar 1"})
        line(l);
    io::IMemStream* stream = new io::MemStream();
    ASSERT_TRUE(engine->makeScript(stream));
    const std::string script(reinterpret_cast<const char*>(stream->getPtr()), stream->getSize());
    stream->release();
    EXPECT_NE(script.find("ObjectTemplate.setEngineType 3\n"), std::string::npos) << script;
    EXPECT_NE(script.find("ObjectTemplate.setHeatBarType B\n"), std::string::npos);
    EXPECT_EQ(script.find("CoolingFactor"), std::string::npos);
    auto* copy = makeAs<EngineTemplate>("Engine", "copy");
    for (std::size_t at = 0; at < script.size();) {
        const std::size_t end = script.find('\n', at);
        const std::string l = script.substr(at, end - at);
        at = end + 1;
        if (l.find("ObjectTemplate.create") == std::string::npos && l.find("ObjectTemplate.activeTemplate") == std::string::npos)
            console->executeLine(l + "\n", out);
    }
    EXPECT_EQ(copy->getEngineType(), 3);
    EXPECT_FLOAT_EQ(copy->torque, 250.0f);
    EXPECT_EQ(copy->numberOfGears, 4);
    EXPECT_FLOAT_EQ(copy->gearRatios.getValue(30), 3.5f);
    EXPECT_FLOAT_EQ(copy->gearChangeTime, 0.5f);
    EXPECT_FLOAT_EQ(copy->heatIncrement, 0.25f);
    EXPECT_EQ(copy->heatBar, HBT_B);
    EXPECT_TRUE(copy->inverseHeatBar);
    line("ObjectTemplate.engineType 70");
    stream = new io::MemStream();
    ASSERT_TRUE(copy->makeScript(stream));
    EXPECT_NE(std::string(reinterpret_cast<const char*>(stream->getPtr()), stream->getSize())
                  .find("ObjectTemplate.setEngineType c_ETNewTank\n"),
              std::string::npos);
    stream->release();
}

} // namespace
} // namespace objtest

namespace objtest {
namespace {

// Script texts of every shape (fixed seed): the template value readers always end with a
// defined value or a refusal, and never read past the text.
TEST(TemplateValueTypes, ReadersTakeAnyText) {
    std::mt19937 random(20261218);
    const std::string alphabet = "0123456789+-.eE/,x PGFRrGgBbnaiNf\t\"c_";
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 24, ' ');
        for (char& ch : text) ch = alphabet[random() % alphabet.size()];
        float v[3] = {7, 7, 7};
        if (consoleParseFillingFloats(text, v, 3)) {
            for (float f : v) EXPECT_TRUE(std::isfinite(f)) << text;
        }
        std::istringstream grip(text), bar(text);
        PhysicsGripFlags g = PGFEngineGrip;
        grip >> g;
        const int gv = static_cast<int>(g);
        EXPECT_TRUE(gv > 0 && gv <= 128 && (gv & (gv - 1)) == 0) << text;
        heatBarType h = HBT_G;
        bar >> h;
        EXPECT_TRUE(h == HBT_R || h == HBT_G || h == HBT_B) << text;
    }
}

} // namespace
} // namespace objtest
