// Control maps written as console lines and read back by running them, with the "c_"
// constants of the io module.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "IO/Console/ConsoleObject.h"
#include "IO/Console/OldConsole.h"
#include "IO/Input/ControlMap.h"
#include "IO/Input/ControlMapManager.h"
#include "IO/Input/InputCommands.h"
#include "IO/Input/InputConstants.h"
#include "support/ClassRegistry.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

namespace {

class ControlMapScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedManager = controlMapManager;
        manager = new ControlMapManager;
        controlMapManager = manager;
        console = std::make_unique<OldConsole>();
        savedMain = mainConsole;
        savedActive = activeMethodConsole;
        mainConsole = console.get();
        activeMethodConsole = console.get();
        registerIoConstants();
        registerInputCommands();
    }
    void TearDown() override {
        unregisterInputCommands();
        mainConsole = savedMain;
        activeMethodConsole = savedActive;
        console.reset();
        controlMapManager = savedManager;
        manager->release();
    }
    // Runs the lines as a script does and returns their results.
    std::string script(const std::string& text) {
        std::string result;
        console->executeLine(text, result, false, false, false, false, true);
        return result;
    }
    std::string saved(IControlMap* map) {
        std::ostringstream out;
        map->save(out, true);
        return out.str();
    }
    // A new manager, as a fresh process would have it.
    void newManager() {
        manager->release();
        manager = new ControlMapManager;
        controlMapManager = manager;
    }

    kzrtest::ScopedClassRegistry registry{{{CID_ControlMap, "kelo.ruv.io.ControlMap.Standard", &ControlMap::create}}};
    IControlMapManager* savedManager = nullptr;
    ControlMapManager* manager = nullptr;
    std::unique_ptr<OldConsole> console;
    Console* savedMain = nullptr;
    Console* savedActive = nullptr;
};

} // namespace

TEST_F(ControlMapScriptTest, ConstantsOfTheIoModule) {
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"c_PIFire", "8"},       {"C_PIFIRE", "8"},         {"c_CMMinFallTime", "0.001"}, {"c_CMDoubleTap", "1000"},
        {"c_CMNonRepetive", "10000"}, {"c_CMPushAndHold", "0"}, {"c_NIGhostAlways", "-1"}, {"c_totalAccess", "7"},
        {"c_PINone", "64"},      {"c_PINumInput", "64"},    {"c_GINone", "74"},           {"c_DTError", "4"},
        {"c_GIShowScoreboard", "55"}, {"c_PIShowScoreBoard", "63"}, {"c_GIToggleFreeCamera", "53"},
    };
    for (const Case& c : cases) EXPECT_EQ(script(std::string("echo ") + c.name + "\n"), c.value) << c.name;

    std::string list = console->listConstants("c_GI");
    std::size_t count = 0;
    for (std::size_t at = list.find("c_GI"); at != std::string::npos; at = list.find("c_GI", at + 1)) ++count;
    EXPECT_EQ(count, 62u);
    EXPECT_EQ(list.find("c_GIAltEnter"), std::string::npos);
    EXPECT_EQ(list.find("c_GIScript"), std::string::npos);

    // A name that is defined already keeps its value.
    OldConsole other;
    mainConsole = &other;
    addConstantToAllConsoles("c_PIFire", "99");
    registerIoConstants();
    std::string result;
    other.executeLine("echo c_PIFire\n", result, false, false, false, false, true);
    EXPECT_EQ(result, "99");
    mainConsole = console.get();
}

TEST_F(ControlMapScriptTest, SavedMapsReadBackTheSame) {
    script("ControlMap.create defaultPlayerInputControlMap\n"
           "ControlMap.addAxisToAxisMapping c_PIYaw IDFMouse IDAxis_0 0\n"
           "ControlMap.addKeysToAxisMapping c_PIYaw IDFKeyboard IDKey_A IDKey_D 1\n"
           "ControlMap.addButtonsToAxisMapping c_PIThrottle IDFGameController_0 IDButton_0 IDButton_1\n"
           "ControlMap.addButtonToTriggerMapping c_PIFire IDFMouse IDButton_0 c_CMPushAndHold\n"
           "ControlMap.AddKeyToTriggerMapping c_PIAltSprint IDFKeyboard IDKey_W c_CMDoubleTap\n"
           "ControlMap.addKeyToTriggerMapping c_PIReload IDFKeyboard IDKey_R c_CMNonRepetive\n"
           "ControlMap.addAxisToTriggerMapping -1 c_PIAltFire IDFMouse IDAxis_2\n"
           "ControlMap.addKeyToTriggerMapping c_PINone IDFKeyboard IDKey_F1 0\n"
           "ControlMap.InvertMouse 1\n"
           "ControlMap.mouseSensitivity 2.5\n"
           "ControlMap.setYawFactor 1.5\n"
           "ControlMap.setAxisScale IDAxis_2 0.05\n"
           "ControlMap.setButtonRiseTime 0.3\n");
    IControlMap* original = manager->getControlMap(std::string("defaultPlayerInputControlMap"));
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->getAxisScale(IDAxis_2), 0.05f);
    EXPECT_EQ(original->getButtonRiseTime(), 0.3f);
    std::string text = saved(original);
    ASSERT_FALSE(text.empty());

    newManager();
    script(text);
    IControlMap* copy = manager->getControlMap(std::string("defaultPlayerInputControlMap"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(saved(copy), text);
    EXPECT_EQ(copy->getAxisScale(IDAxis_2), 0.05f);
    EXPECT_EQ(copy->getAxisScale(IDAxis_0), 0.03f);
    EXPECT_TRUE(copy->getInvertMouse());
    EXPECT_EQ(copy->getButtonRiseTime(), 0.001f); // times do not survive
    auto* read = static_cast<ControlMap*>(copy);
    EXPECT_EQ(read->getReservedKeys().size(), 1u);
    EXPECT_EQ(read->getTriggerRemaps().at(PIAltSprint).primary.repeatRate, 1000.0f);
    EXPECT_EQ(read->getAxisRemaps().at(PIYaw).secondary.negativeKey, IDKey_D);
}

TEST_F(ControlMapScriptTest, LinesWithoutAnActiveMapAreRefused) {
    std::string result;
    EXPECT_EQ(console->handleCommand("ControlMap.setYawFactor 2", result, endUserAccess), 2);
    EXPECT_EQ(result, "Unknown object or method!");
    EXPECT_EQ(console->handleCommand("ControlMap.setActive nothing", result, endUserAccess), 0);
    EXPECT_EQ(console->handleCommand("ControlMap.dump", result, endUserAccess), 2);
    EXPECT_EQ(console->handleCommand("ControlMap.create m", result, endUserAccess), 0);
    EXPECT_EQ(console->handleCommand("ControlMap.dump", result, endUserAccess), 0);
    // Misspelt words give the defaults of their enumerations.
    EXPECT_EQ(console->handleCommand("ControlMap.addKeysToAxisMapping c_PIYaw IDFKeyboard IDKey_Aa IDKey_D",
                                     result, endUserAccess),
              0);
    EXPECT_EQ(static_cast<ControlMap*>(manager->getActive())->getAxisRemaps().at(PIYaw).primary.positiveKey,
              IDKey_Unknown);
}
