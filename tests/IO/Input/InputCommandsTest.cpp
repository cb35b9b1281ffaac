#include <gtest/gtest.h>

#include <vector>

#include "FakeInputDevices.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Input/ControlMap.h"
#include "IO/Input/ControlMapManager.h"
#include "IO/Input/InputCommands.h"
#include "IO/Input/NullInputDeviceManager.h"
#include "support/ClassRegistry.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

namespace {

// The input commands registered, with a control map manager and a device manager in place.
class InputCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = new ControlMapManager;
        previousManager = controlMapManager;
        controlMapManager = manager;
        ASSERT_TRUE(registerInputCommands());
    }
    void TearDown() override {
        unregisterInputCommands();
        controlMapManager = previousManager;
        manager->release();
    }

    // Runs "object.function args..." as the interpreter would: "" when no active command.
    std::string run(const char* object, const char* function, std::vector<std::string> args = {},
                    bool* found = nullptr) {
        ConsoleObject* binding = mainConsoleObjects->getConsoleObject(object, function);
        if (found) *found = binding != nullptr;
        if (!binding) return "<none>";
        return binding->execute(args.data(), static_cast<int>(args.size()));
    }
    ControlMap* active() { return static_cast<ControlMap*>(manager->getActive()); }

    kzrtest::ScopedClassRegistry registry{{{CID_ControlMap, "kelo.ruv.io.ControlMap.Standard", &ControlMap::create}}};
    ControlMapManager* manager = nullptr;
    IControlMapManager* previousManager = nullptr;
};

} // namespace

TEST_F(InputCommandsTest, MapCommandsNeedAnActiveMap) {
    bool found = true;
    run("ControlMap", "mouseSensitivity", {}, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(run("ControlMap", "create", {"defaultPlayerInputControlMap"}), "");
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(run("ControlMap", "mouseSensitivity"), "1");
    EXPECT_EQ(run("ControlMap", "keyboardSensitivity"), "0.1");
    EXPECT_EQ(run("ControlMap", "InvertMouse"), "0");
    EXPECT_EQ(run("ControlMap", "setMouseSensitivity", {"2"}), "");
    EXPECT_EQ(run("controlmap", "MOUSESENSITIVITY"), "2");
    EXPECT_EQ(run("ControlMap", "invertMouse", {"1"}), "");
    EXPECT_TRUE(active()->getInvertMouse());

    run("ControlMap", "setActive", {"nothing"});
    EXPECT_EQ(active(), nullptr);
    run("ControlMap", "dump", {}, &found);
    EXPECT_FALSE(found);
    run("ControlMap", "create", {"defaultPlayerInputControlMap"}); // the same map again
    EXPECT_EQ(active()->getMouseSensitivity(), 2.0f);
    EXPECT_EQ(manager->getControlMap(1), nullptr);
    run("ControlMap", "deleteControlMap", {"defaultPlayerInputControlMap"});
    EXPECT_EQ(manager->getControlMap(0), nullptr);

    const ConsoleObject* prop = mainConsoleObjects->getConsoleObject("ControlMap", "mouseSensitivity");
    ASSERT_NE(prop, nullptr);
    EXPECT_TRUE(prop->isDynamic());
    EXPECT_STREQ(prop->getObjectName(), "controlMap");
    EXPECT_EQ(prop->getAccess(), endUserAccess);
    const ConsoleObject* add = mainConsoleObjects->getConsoleObject("ControlMap", "addKeysToAxisMapping");
    EXPECT_FALSE(add->isDynamic());
    EXPECT_STREQ(add->getReturnType(), "void");
    EXPECT_STREQ(add->getArgType(2), "InputDeviceKeys");
    EXPECT_STREQ(mainConsoleObjects->getConsoleObject("ControlMap", "setAxisScale")->getArgType(0),
                 "io::InputDeviceAxes");
}

TEST_F(InputCommandsTest, MappingCommandsWithAndWithoutTheSlotArgument) {
    run("ControlMap", "create", {"m"});
    EXPECT_EQ(run("ControlMap", "addAxisToAxisMapping", {"0", "IDFMouse", "IDAxis_0", "0", "1"}), "");
    EXPECT_FALSE(active()->axisExists(PIYaw)); // secondary first: nothing stored
    run("ControlMap", "addAxisToAxisMapping", {"0", "IDFMouse", "IDAxis_0", "0"});
    run("ControlMap", "addAxisToAxisMapping", {"0", "IDFGameController_0", "IDAxis_3", "1", "1"});
    const auto& yaw = active()->getAxisRemaps().at(PIYaw);
    EXPECT_EQ(yaw.primary.device, IDFMouse);
    EXPECT_EQ(yaw.secondary.axis, IDAxis_3);
    EXPECT_TRUE(yaw.secondary.invert);

    run("ControlMap", "AddKeyToTriggerMapping", {"64", "IDFKeyboard", "IDKey_F1", "0"});
    EXPECT_EQ(active()->getReservedKeys().size(), 1u);
    EXPECT_FALSE(active()->triggerExists(64));
    run("ControlMap", "addAxisToTriggerMapping", {"-1", "8", "IDFMouse", "IDAxis_2"});
    EXPECT_EQ(active()->getTriggerRemaps().at(PIFire).primary.half, ATAONegativeHalf);
    run("ControlMap", "addButtonsToAxisMapping", {"3", "IDFMouse", "IDButton_0", "IDButton_32"});
    EXPECT_EQ(active()->getAxisRemaps().at(PIThrottle).primary.negativeButton, IDButton_None);
    run("ControlMap", "addKeysToAxisMapping", {"1", "idfkeyboard", "IDKey_W", "bogus"});
    EXPECT_EQ(active()->getAxisRemaps().at(PIPitch).primary.device, IDFNone);
    EXPECT_EQ(active()->getAxisRemaps().at(PIPitch).primary.negativeKey, IDKey_Unknown);
    run("ControlMap", "addButtonAndKeyToAxisMapping", {"2", "IDFMouse", "IDButton_1", "IDFKeyboard", "IDKey_E"});
    EXPECT_EQ(active()->getAxisRemaps().at(PIRoll).primary.kind, 5);
    run("ControlMap", "addKeyAndButtonToAxisMapping", {"4", "IDFKeyboard", "IDKey_E", "IDFMouse", "IDButton_1", "0"});
    EXPECT_EQ(active()->getAxisRemaps().at(PIMouseLookX).primary.keyFirstPositiveKey, IDKey_E);
    run("ControlMap", "addButtonToTriggerMapping", {"10", "IDFMouse", "IDButton_1", "0.5"});
    EXPECT_EQ(active()->getTriggerRemaps().at(PIUse).primary.repeatRate, 0.5f);
    run("ControlMap", "setAxisScale", {"IDAxis_2", "0.5"});
    EXPECT_EQ(active()->getAxisScale(IDAxis_2), 0.5f);
    run("ControlMap", "setAxisScale", {"IDAxis_9", "0.7"}); // beyond the table: nothing changes
    run("ControlMap", "setYawFactor", {"2"});
    run("ControlMap", "setPitchFactor", {"3"});
    run("ControlMap", "setButtonRiseTime", {"0.25"});
    run("ControlMap", "setButtonFallTime", {"0.5"});
    run("ControlMap", "setDoubleTapTime", {"0.3"});
    EXPECT_EQ(active()->getYawFactor(), 2.0f);
    EXPECT_EQ(active()->getPitchFactor(), 3.0f);
    EXPECT_EQ(active()->getButtonRiseTime(), 0.25f);
    EXPECT_EQ(active()->getButtonFallTime(), 0.5f);
    EXPECT_EQ(active()->getDoubleTapTime(), 0.3f);
    // A count outside the declared ones runs nothing.
    run("ControlMap", "setYawFactor", {});
    run("ControlMap", "setYawFactor", {"x"});
    EXPECT_EQ(active()->getYawFactor(), 2.0f);
}

TEST_F(InputCommandsTest, InputDevicesAnswerWhetherTheDeviceExists) {
    EXPECT_EQ(run("InputDevices", "setInvertAxis", {"IDFMouse", "IDAxis_1", "1"}), "0"); // no device manager
    NullInputDeviceManager* none = new NullInputDeviceManager;
    inputDeviceManager = none;
    EXPECT_EQ(run("InputDevices", "setAxisScale", {"IDFMouse", "IDAxis_1", "2"}), "0");
    inputDeviceManager = nullptr;
    none->release();
    {
        kzrtest::FakeInputDeviceManager devices;
        EXPECT_EQ(run("InputDevices", "setInvertAxis", {"IDFMouse", "IDAxis_1", "1"}), "1");
        EXPECT_TRUE(devices.mouse.inverted[IDAxis_1]);
        EXPECT_EQ(run("InputDevices", "setAxisScale", {"IDFKeyboard", "IDAxis_0", "2.5"}), "1");
        EXPECT_EQ(devices.keyboard.scales[IDAxis_0], 2.5f);
        EXPECT_EQ(run("InputDevices", "setAxisScale", {"IDFGameController_3", "IDAxis_0", "2.5"}), "0");
    }
}
