#include <gtest/gtest.h>

#include <sstream>

#include "IO/Input/ControlMap.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

namespace {

std::string saved(ControlMap& map, bool playerInputs) {
    std::ostringstream out;
    map.save(out, playerInputs);
    return out.str();
}

} // namespace

TEST(ControlMapFile, AMapWithoutEntriesWritesNothing) {
    ControlMap map;
    map.setName("empty");
    map.setInvertMouse(true);
    map.setMouseSensitivity(3.0f);
    map.addTriggerMapping(PINone, IDFKeyboard, IDKey_F1, 0.0f, false);
    EXPECT_EQ(saved(map, true), "");
    map.dump(true); // renders and drops
}

TEST(ControlMapFile, LinesInTheirOrderWithNamesAndRepeatValues) {
    ControlMap map;
    map.setName("defaultPlayerInputControlMap");
    map.addAxisMapping(PIThrottle, IDFGameController_0, IDButton_0, IDButton_1, false);
    map.addAxisMapping(PIYaw, IDFMouse, IDAxis_0, false, false);
    map.addAxisMapping(PIYaw, IDFKeyboard, IDKey_A, IDKey_D, true);
    map.addAxisMapping(PIRoll, PIPitch, IDFGameController_0, IDPOV_0, false, false, false); // POV: not written
    map.addAxisMapping(PICameraX, IDFMouse, IDButton_2, IDFKeyboard, IDKey_E, false);     // button and key: not written
    map.addTriggerMapping(PIReload, IDFKeyboard, IDKey_R, CMNonRepetive, false);
    map.addTriggerMapping(PIFire, IDFMouse, IDButton_0, 0.5f, false); // auto-repeat: written as the default rate
    map.addTriggerMapping(PIAltSprint, IDFKeyboard, IDKey_W, CMDoubleTap, false);
    map.addTriggerMapping(PIAltSprint, IDFKeyboard, IDKey_Q, CMPushAndHold, true);
    map.addTriggerMapping(-1, PIAltFire, IDFMouse, IDAxis_2, false, 0.0f, 0.0f);
    map.addTriggerMapping(PIUse, -1, IDFMouse, IDAxis_1, false, 0.0f, 0.0f);
    map.addTriggerMapping(PINone, IDFKeyboard, IDKey_F1, 0.0f, false);
    map.setInvertMouse(true);
    map.setMouseSensitivity(2.0f);
    map.setYawFactor(1.5f);
    map.setAxisScale(IDAxis_2, 0.05f);
    map.setButtonRiseTime(0.5f); // times are never written
    map.setDoubleTapTime(0.4f);

    EXPECT_EQ(saved(map, true),
              "ControlMap.create defaultPlayerInputControlMap\n"
              "ControlMap.addAxisToAxisMapping c_PIYaw IDFMouse IDAxis_0 0 0\n"
              "ControlMap.addKeysToAxisMapping c_PIYaw IDFKeyboard IDKey_A IDKey_D 1\n"
              "ControlMap.addButtonsToAxisMapping c_PIThrottle IDFGameController_0 IDButton_0 IDButton_1 0\n"
              "ControlMap.addButtonToTriggerMapping c_PIFire IDFMouse IDButton_0 0 0\n"
              "ControlMap.addAxisToTriggerMapping c_PIUse -1 IDFMouse IDAxis_1 0\n"
              "ControlMap.addKeyToTriggerMapping c_PIAltSprint IDFKeyboard IDKey_W 1000 0\n"
              "ControlMap.addKeyToTriggerMapping c_PIAltSprint IDFKeyboard IDKey_Q 1000 1\n"
              "ControlMap.addAxisToTriggerMapping -1 c_PIAltFire IDFMouse IDAxis_2 0\n"
              "ControlMap.addKeyToTriggerMapping c_PIReload IDFKeyboard IDKey_R 10000 0\n"
              "ControlMap.addKeyToTriggerMapping c_PINone IDFKeyboard IDKey_F1 0 0\n"
              "ControlMap.invertMouse 1\n"
              "ControlMap.mouseSensitivity 2\n"
              "ControlMap.setYawFactor 1.5\n"
              "ControlMap.setAxisScale IDAxis_2 0.05\n"
              "\n");
}

TEST(ControlMapFile, GameInputNamesAndNumbersWithoutANameAndEveryChangedSetting) {
    ControlMap map;
    map.setName("defaultGameControlMap");
    map.addTriggerMapping(GIToggleConsole, IDFKeyboard, IDKey_Grave, 0.0f, false);
    map.addTriggerMapping(GIOk, IDFKeyboard, IDKey_Enter, 0.0f, false);
    map.addTriggerMapping(100, IDFKeyboard, IDKey_Z, 0.0f, false); // a number beyond the names
    map.addAxisMapping(GIMouseLookX, IDFMouse, IDAxis_0, true, false);
    map.setKeyboardSensitivity(0.5f);
    map.setPitchFactor(2.0f);
    map.setAxisScale(IDAxis_0, 1.0f);
    map.setAxisScale(IDAxis_3, 0.25f);
    EXPECT_EQ(saved(map, false),
              "ControlMap.create defaultGameControlMap\n"
              "ControlMap.addAxisToAxisMapping c_GIMouseLookX IDFMouse IDAxis_0 1 0\n"
              "ControlMap.addKeyToTriggerMapping c_GIToggleConsole IDFKeyboard IDKey_Grave 10000 0\n"
              "ControlMap.addKeyToTriggerMapping c_GIOk IDFKeyboard IDKey_Enter 0 0\n"
              "ControlMap.addKeyToTriggerMapping 100 IDFKeyboard IDKey_Z 10000 0\n"
              "ControlMap.keyboardSensitivity 0.5\n"
              "ControlMap.setPitchFactor 2\n"
              "ControlMap.setAxisScale IDAxis_0 1\n"
              "ControlMap.setAxisScale IDAxis_3 0.25\n"
              "\n");
}
