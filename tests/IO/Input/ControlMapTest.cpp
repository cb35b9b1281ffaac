#include <gtest/gtest.h>

#include <vector>

#include "FakeInputDevices.h"
#include "IO/Input/ControlMap.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;
using kzrtest::FakeInputDeviceManager;

namespace {

constexpr float tick = 1.0f / 30.0f;

class ControlMapTest : public ::testing::Test {
protected:
    ControlMap map;
};

class SampledControlMapTest : public ControlMapTest {
protected:
    FakeInputDeviceManager devices;
};

} // namespace

TEST_F(ControlMapTest, NewEntriesAndTheSecondarySlotRule) {
    EXPECT_FALSE(map.addAxisMapping(PIYaw, IDFMouse, IDAxis_0, false, true)); // secondary first: refused
    EXPECT_FALSE(map.axisExists(PIYaw));
    EXPECT_TRUE(map.addAxisMapping(PIYaw, IDFMouse, IDAxis_0, false, false));
    EXPECT_TRUE(map.addAxisMapping(PIYaw, IDFKeyboard, IDKey_A, IDKey_D, true));
    EXPECT_EQ(map.getAxisValue(PIYaw), 0.0f);
    EXPECT_FALSE(map.isAxisValueAnalogue(PIYaw));

    EXPECT_FALSE(map.addTriggerMapping(PIFire, IDFMouse, IDButton_0, 0.0f, true));
    EXPECT_TRUE(map.addTriggerMapping(PIFire, IDFMouse, IDButton_0, 0.0f, false));
    EXPECT_FALSE(map.getTriggerState(PIFire));
    EXPECT_FALSE(map.axisExists(PIFire));
    EXPECT_TRUE(map.triggerExists(PIFire));

    // Queries about inputs without entries.
    EXPECT_EQ(map.getAxisValue(PIRoll), 0.0f);
    EXPECT_FALSE(map.getTriggerState(PIUse));
    EXPECT_EQ(map.getTriggerSampleLatency(PIUse), 0.0f);

    // Input 64 with a key is a reserved key, also when the secondary flag is set.
    EXPECT_TRUE(map.addTriggerMapping(PINone, IDFKeyboard, IDKey_F1, 0.0f, true));
    EXPECT_FALSE(map.triggerExists(PINone));
    ASSERT_EQ(map.getReservedKeys().size(), 1u);
    EXPECT_EQ(map.getReservedKeys().front().key, IDKey_F1);

    // Axis triggers: -1 leaves a half unbound; both -1 succeeds with nothing bound.
    EXPECT_TRUE(map.addTriggerMapping(-1, PIAltFire, IDFMouse, IDAxis_2, false, 0.0f, 0.0f));
    const auto& alt = map.getTriggerRemaps().at(PIAltFire).primary;
    EXPECT_EQ(alt.kind, 1);
    EXPECT_EQ(alt.half, ATAONegativeHalf);
    EXPECT_EQ(alt.repeatRate, 0.0f);
    EXPECT_TRUE(map.addTriggerMapping(-1, -1, IDFMouse, IDAxis_2, false, 0.0f, 0.0f));
    EXPECT_FALSE(map.addTriggerMapping(PIReload, -1, IDFMouse, IDAxis_2, true, 0.0f, 0.0f));
}

TEST_F(ControlMapTest, ButtonsResetAnAxisSlotAndKeysDoNot) {
    map.addAxisMapping(PIThrottle, IDFGameController_0, IDAxis_2, true, false);
    map.addAxisMapping(PIThrottle, IDFGameController_0, IDButton_3, IDButton_4, false);
    const auto& slot = map.getAxisRemaps().at(PIThrottle).primary;
    EXPECT_EQ(slot.kind, 2);
    EXPECT_EQ(slot.axis, IDAxis_0); // reset before the buttons were written
    EXPECT_FALSE(slot.invert);
    map.addAxisMapping(PIThrottle, IDFGameController_0, IDButton_None, IDButton_5, false);
    EXPECT_EQ(slot.positiveButton, IDButton_3); // a zero button keeps the old one
    EXPECT_EQ(slot.negativeButton, IDButton_5);

    map.addAxisMapping(PIThrottle, IDFKeyboard, IDKey_W, IDKey_S, false);
    EXPECT_EQ(slot.kind, 3);
    EXPECT_EQ(slot.positiveButton, IDButton_3); // keys do not reset the slot
    EXPECT_EQ(slot.positiveKey, IDKey_W);
}

TEST_F(ControlMapTest, ClearingOneSideOfASlot) {
    map.addAxisMapping(PIThrottle, IDFMouse, IDButton_0, IDButton_None, false);
    map.reset(PIThrottle, true, false, false);
    const auto& slot = map.getAxisRemaps().at(PIThrottle).primary;
    EXPECT_EQ(slot.positiveButton, IDButton_None);
    EXPECT_EQ(slot.axis, IDAxis_None);
    EXPECT_EQ(slot.device, IDFNone);
    EXPECT_TRUE(map.axisExists(PIThrottle)); // the entry stays

    map.addAxisMapping(PIRoll, IDFKeyboard, IDKey_Q, IDKey_E, false);
    map.reset(PIRoll, false, true, false);
    const auto& roll = map.getAxisRemaps().at(PIRoll).primary;
    EXPECT_EQ(roll.negativeKey, IDKey_None);
    EXPECT_EQ(roll.positiveKey, IDKey_Q);
    EXPECT_EQ(roll.device, IDFKeyboard);

    map.addTriggerMapping(PIFire, IDFMouse, IDButton_0, 0.0f, false);
    map.reset(PIFire, true, false, false); // trigger slot goes back to its defaults
    const auto& fire = map.getTriggerRemaps().at(PIFire).primary;
    EXPECT_EQ(fire.device, IDFNone);
    EXPECT_EQ(fire.repeatRate, 10000.0f);
    map.reset(PIUse, true, true, false); // no entry: nothing

    map.removeMapping(PIFire);
    EXPECT_FALSE(map.triggerExists(PIFire));
    map.removeMapping(PIRoll);
    EXPECT_FALSE(map.axisExists(PIRoll));
    map.removeMapping(1000);
}

TEST_F(ControlMapTest, ResetClearsBindingsAndSettingsButNotTimes) {
    map.setName("m");
    map.setID(4);
    map.addAxisMapping(PIYaw, IDFMouse, IDAxis_0, false, false);
    map.addTriggerMapping(PINone, IDFKeyboard, IDKey_F1, 0.0f, false);
    map.setInvertMouse(true);
    map.setMouseSensitivity(3);
    map.setKeyboardSensitivity(0.5f);
    map.setYawFactor(2);
    map.setPitchFactor(3);
    map.setAxisScale(IDAxis_2, 0.5f);
    map.setButtonRiseTime(0.3f);
    map.reset();
    EXPECT_FALSE(map.axisExists(PIYaw));
    EXPECT_TRUE(map.getReservedKeys().empty());
    EXPECT_FALSE(map.getInvertMouse());
    EXPECT_EQ(map.getMouseSensitivity(), 1.0f);
    EXPECT_EQ(map.getKeyboardSensitivity(), 0.1f);
    EXPECT_EQ(map.getYawFactor(), 1.0f);
    EXPECT_EQ(map.getPitchFactor(), 1.0f);
    EXPECT_EQ(map.getAxisScale(IDAxis_2), 0.03f);
    EXPECT_EQ(map.getButtonRiseTime(), 0.3f);
    EXPECT_EQ(map.getName(), "m");
    EXPECT_EQ(map.getID(), 4);
}

TEST_F(ControlMapTest, AxisScalesBeyondTheFourthAxisChangeNothing) {
    map.setAxisScale(IDAxis_None, 9.0f);
    map.setAxisScale(InputDeviceAxes(-1), 9.0f);
    map.setAxisScale(IDAxis_4, 9.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(map.getAxisScale(InputDeviceAxes(i)), 0.03f);
    EXPECT_EQ(map.getMouseSensitivity(), 1.0f);
}

TEST_F(ControlMapTest, CopyTakesBindingsAndSettingsNotNameOrId) {
    map.setName("source");
    map.setID(3);
    map.addAxisMapping(PIYaw, IDFMouse, IDAxis_0, true, false);
    map.addTriggerMapping(PIFire, IDFMouse, IDButton_0, 0.5f, false);
    map.addTriggerMapping(PINone, IDFKeyboard, IDKey_F2, 0.0f, false);
    map.setDoubleTapTime(0.4f);
    map.setAxisScale(IDAxis_1, 0.2f);
    ControlMap copy;
    copy.setName("copy");
    copy.addAxisMapping(PIRoll, IDFMouse, IDAxis_2, false, false);
    copy = map;
    EXPECT_EQ(copy.getName(), "copy");
    EXPECT_EQ(copy.getID(), 0);
    EXPECT_FALSE(copy.axisExists(PIRoll));
    EXPECT_TRUE(copy.getAxisRemaps().at(PIYaw).primary.invert);
    EXPECT_EQ(copy.getTriggerRemaps().at(PIFire).primary.repeatRate, 0.5f);
    EXPECT_EQ(copy.getReservedKeys().size(), 1u);
    EXPECT_EQ(copy.getDoubleTapTime(), 0.4f);
    EXPECT_EQ(copy.getAxisScale(IDAxis_1), 0.2f);
    EXPECT_EQ(copy.getRef(), 1u);
}

TEST_F(ControlMapTest, FindDuplicateAndMouseButtonLookUp) {
    map.addAxisMapping(PIThrottle, IDFKeyboard, IDKey_W, IDKey_S, false);
    map.addAxisMapping(PIYaw, IDFMouse, IDAxis_1, false, false);
    map.addAxisMapping(PIRoll, IDFMouse, IDButton_1, IDButton_2, false);
    map.addTriggerMapping(PIFire, IDFMouse, IDButton_0, 0.0f, false);
    map.addTriggerMapping(PIFire, IDFKeyboard, IDKey_S, 0.0f, true);
    map.addTriggerMapping(PIAltSprint, IDFKeyboard, IDKey_W, CMDoubleTap, false);
    map.addTriggerMapping(PINone, IDFKeyboard, IDKey_F1, 0.0f, false);

    InputDeviceFlags keyboard = IDFKeyboard, mouse = IDFMouse;
    InputDeviceAxes none = IDAxis_None, axis1 = IDAxis_1;
    InputDeviceButtons noButton = IDButton_None, button2 = IDButton_2, button0 = IDButton_0;
    InputDeviceKeys s = IDKey_S, w = IDKey_W, f1 = IDKey_F1, noKey = IDKey_None;

    DuplicateKeyVector hits;
    EXPECT_TRUE(map.findDuplicate(keyboard, none, noButton, s, hits));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits.inputs[0], PIThrottle);
    EXPECT_TRUE(hits.negative[0]);
    EXPECT_EQ(hits.inputs[1], PIFire);
    EXPECT_TRUE(hits.secondary[1]);

    DuplicateKeyVector wHits; // the double-tap binding of W never conflicts
    EXPECT_TRUE(map.findDuplicate(keyboard, none, noButton, w, wHits));
    ASSERT_EQ(wHits.size(), 1u);
    EXPECT_EQ(wHits.inputs[0], PIThrottle);

    DuplicateKeyVector reserved; // a reserved key answers true at once, with no hit
    EXPECT_TRUE(map.findDuplicate(keyboard, none, noButton, f1, reserved));
    EXPECT_EQ(reserved.size(), 0u);

    DuplicateKeyVector mouseHits;
    EXPECT_TRUE(map.findDuplicate(mouse, axis1, noButton, noKey, mouseHits));
    ASSERT_EQ(mouseHits.size(), 1u);
    EXPECT_EQ(mouseHits.inputs[0], PIYaw);
    DuplicateKeyVector buttonHits;
    EXPECT_TRUE(map.findDuplicate(mouse, none, button2, noKey, buttonHits));
    ASSERT_EQ(buttonHits.size(), 1u);
    EXPECT_EQ(buttonHits.inputs[0], PIRoll);
    EXPECT_TRUE(buttonHits.negative[0]);
    DuplicateKeyVector fireHits;
    EXPECT_TRUE(map.findDuplicate(mouse, none, button0, noKey, fireHits));
    EXPECT_EQ(fireHits.inputs[0], PIFire);

    PlayerInputMap found = PINone;
    EXPECT_TRUE(map.getInputMappedToMouseButton(true, found));
    EXPECT_EQ(found, PIFire);
    EXPECT_TRUE(map.getInputMappedToMouseButton(false, found));
    EXPECT_EQ(found, PIRoll);
    ControlMap empty;
    EXPECT_FALSE(empty.getInputMappedToMouseButton(true, found));
}

TEST_F(ControlMapTest, WithoutDevicesEverythingSamplesAsNothing) {
    // No device manager at all, as before the singletons exist.
    map.addAxisMapping(PIYaw, IDFMouse, IDAxis_0, false, false);
    map.addTriggerMapping(PIFire, IDFMouse, IDButton_0, 0.0f, false);
    map.update(tick);
    EXPECT_EQ(map.getAxisValue(PIYaw), 0.0f);
    EXPECT_TRUE(map.isAxisValueAnalogue(PIYaw));
    EXPECT_FALSE(map.getTriggerState(PIFire));
}

TEST_F(SampledControlMapTest, MouseAxesWithSensitivityFactorsAndInversion) {
    devices.mouse.axes[IDAxis_0] = 0.5f;
    devices.mouse.axes[IDAxis_1] = 0.25f;
    map.addAxisMapping(PIMouseLookX, IDFMouse, IDAxis_0, false, false);
    map.addAxisMapping(PIMouseLookY, IDFMouse, IDAxis_1, false, false);
    map.setMouseSensitivity(2.0f);
    map.setYawFactor(3.0f);
    map.setPitchFactor(1.5f);
    map.setInvertMouse(true);
    map.update(tick);
    EXPECT_FLOAT_EQ(map.getAxisValue(PIMouseLookX), 0.5f * 2.0f * 3.0f / 1.5f);
    EXPECT_FLOAT_EQ(map.getAxisValue(PIMouseLookY), -0.25f * 2.0f); // smaller factor: not amplified
    EXPECT_TRUE(map.isAxisValueAnalogue(PIMouseLookX));
    EXPECT_FALSE(devices.mouse.inverted[IDAxis_1]); // switched back off after the read
    EXPECT_EQ(devices.mouse.invertCalls, 2);

    // Halves of one axis: the negative half is reported as a positive value.
    devices.pad.axes[IDAxis_2] = -0.6f;
    map.addAxisMapping(PIThrottle, PISprint, IDFGameController_0, IDAxis_2, false, false);
    map.addAxisMapping(PIRoll, IDFGameController_0, IDAxis_2, true, false);
    map.update(tick);
    EXPECT_FLOAT_EQ(map.getAxisValue(PIThrottle), 0.0f);
    EXPECT_FLOAT_EQ(map.getAxisValue(PISprint), 0.6f);
    EXPECT_FLOAT_EQ(map.getAxisValue(PIRoll), 0.6f); // slot invert
}

TEST_F(SampledControlMapTest, DigitalAxesRampAndReturnToZero) {
    map.addAxisMapping(PIThrottle, IDFKeyboard, IDKey_W, IDKey_S, false);
    devices.keyboard.key(IDKey_W, true);
    map.update(tick);
    EXPECT_FLOAT_EQ(map.getAxisValue(PIThrottle), 1.0f); // default rise time: all the way at once
    EXPECT_FALSE(map.isAxisValueAnalogue(PIThrottle));
    devices.keyboard.key(IDKey_S, true); // both held: positive wins
    map.update(tick);
    EXPECT_FLOAT_EQ(map.getAxisValue(PIThrottle), 1.0f);

    map.setButtonRiseTime(0.1f);
    map.setButtonFallTime(0.2f);
    devices.keyboard.key(IDKey_W, false);
    map.update(tick); // towards -1 by a third
    EXPECT_NEAR(map.getAxisValue(PIThrottle), 2.0f / 3.0f, 1e-5);
    devices.keyboard.key(IDKey_S, false);
    for (int i = 0; i < 3; ++i) map.update(tick); // falls by 1/6 per tick
    EXPECT_NEAR(map.getAxisValue(PIThrottle), 1.0f / 6.0f, 1e-5);
    for (int i = 0; i < 3; ++i) map.update(tick);
    EXPECT_EQ(map.getAxisValue(PIThrottle), 0.0f); // stops at 0

    // A zero rise time moves at once instead of dividing by zero.
    map.setButtonRiseTime(0.0f);
    devices.keyboard.key(IDKey_S, true);
    map.update(0.0f);
    EXPECT_EQ(map.getAxisValue(PIThrottle), -1.0f);
}

TEST_F(SampledControlMapTest, ButtonAndKeyAxesAndPovs) {
    map.addAxisMapping(PIYaw, IDFMouse, IDButton_0, IDFKeyboard, IDKey_A, false);     // button then key
    map.addAxisMapping(PIPitch, IDFKeyboard, IDKey_Q, IDFMouse, IDButton_1, false);   // key then button
    devices.keyboard.key(IDKey_A, true);
    devices.mouse.button(IDButton_1, true);
    map.update(tick);
    EXPECT_EQ(map.getAxisValue(PIYaw), -1.0f);
    EXPECT_EQ(map.getAxisValue(PIPitch), -1.0f);
    devices.keyboard.key(IDKey_Q, true);
    map.update(tick);
    EXPECT_EQ(map.getAxisValue(PIPitch), 1.0f);

    map.addAxisMapping(PICameraX, PICameraY, IDFGameController_0, IDPOV_0, false, false, false);
    devices.pad.povs[IDPOV_0] = 9000; // right
    map.update(tick);
    EXPECT_EQ(map.getAxisValue(PICameraX), 1.0f);
    EXPECT_EQ(map.getAxisValue(PICameraY), 0.0f);
    devices.pad.povs[IDPOV_0] = 18000; // down: minus cosine is positive
    map.update(tick);
    EXPECT_EQ(map.getAxisValue(PICameraX), 0.0f);
    EXPECT_EQ(map.getAxisValue(PICameraY), 1.0f);
    devices.pad.povs[IDPOV_0] = -1; // centred
    map.update(tick);
    EXPECT_EQ(map.getAxisValue(PICameraY), 0.0f);
}

TEST_F(SampledControlMapTest, FrozenPrimaryAndSecondaryTakeOver) {
    devices.mouse.axes[IDAxis_0] = 0.5f;
    map.addAxisMapping(PIYaw, IDFMouse, IDAxis_0, false, false);
    map.addAxisMapping(PIYaw, IDFKeyboard, IDKey_A, IDKey_D, true);
    map.update(tick);
    EXPECT_FLOAT_EQ(map.getAxisValue(PIYaw), 0.5f);
    EXPECT_TRUE(map.isAxisValueAnalogue(PIYaw));

    devices.mouse.axes[IDAxis_0] = 0.00005f; // below the threshold: the secondary takes over
    devices.keyboard.key(IDKey_D, true);
    map.update(tick);
    EXPECT_EQ(map.getAxisValue(PIYaw), -1.0f);
    EXPECT_FALSE(map.isAxisValueAnalogue(PIYaw));

    // An unbound primary freezes the entry, secondary included.
    map.getAxisRemaps(); // (read access only)
    map.reset(PIYaw, true, true, false);
    devices.keyboard.key(IDKey_D, false);
    map.update(tick);
    EXPECT_EQ(map.getAxisValue(PIYaw), -1.0f);

    // Triggers: the state is the OR of both slots.
    map.addTriggerMapping(PIFire, IDFMouse, IDButton_0, 0.0f, false);
    map.addTriggerMapping(PIFire, IDFKeyboard, IDKey_Space, 0.0f, true);
    devices.keyboard.key(IDKey_Space, true);
    map.update(tick);
    EXPECT_TRUE(map.getTriggerState(PIFire));
    devices.keyboard.key(IDKey_Space, false);
    map.update(tick);
    EXPECT_FALSE(map.getTriggerState(PIFire));
}

TEST_F(SampledControlMapTest, PushAndHoldAndNonRepetitiveTriggers) {
    map.addTriggerMapping(PIFire, IDFMouse, IDButton_0, CMPushAndHold, false);
    map.addTriggerMapping(PIReload, IDFKeyboard, IDKey_R, CMNonRepetive, false);
    devices.mouse.button(IDButton_0, true, true);
    devices.keyboard.key(IDKey_R, true, true);
    map.update(tick);
    EXPECT_TRUE(map.getTriggerState(PIFire));
    EXPECT_TRUE(map.getTriggerState(PIReload));
    devices.mouse.button(IDButton_0, true, false);
    devices.keyboard.key(IDKey_R, true, false);
    map.update(tick);
    EXPECT_TRUE(map.getTriggerState(PIFire));
    EXPECT_FALSE(map.getTriggerState(PIReload)); // once per press

    devices.mouse.latency = 0.02f;
    EXPECT_FLOAT_EQ(map.getTriggerSampleLatency(PIFire), 0.02f);
    EXPECT_EQ(map.getTriggerSampleLatency(PIReload), 0.0f);
}

TEST_F(SampledControlMapTest, AutoRepeatFiresOnThePressAndEveryPeriod) {
    map.addTriggerMapping(PIFire, IDFMouse, IDButton_0, 0.5f, false);
    std::vector<int> fired;
    for (int i = 0; i < 36; ++i) { // 1.2 s held
        devices.mouse.button(IDButton_0, true, i == 0);
        map.update(tick);
        if (map.getTriggerState(PIFire)) fired.push_back(i);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 15, 30}));
}

TEST_F(SampledControlMapTest, DoubleTapWindowDependsOnTheDevice) {
    auto twoPresses = [&](bool keyboard, int gapTicks) {
        ControlMap m;
        if (keyboard)
            m.addTriggerMapping(PIAltSprint, IDFKeyboard, IDKey_W, CMDoubleTap, false);
        else
            m.addTriggerMapping(PIAltSprint, IDFMouse, IDButton_2, CMDoubleTap, false);
        auto press = [&](bool down, bool pressed) {
            if (keyboard)
                devices.keyboard.key(IDKey_W, down, pressed);
            else
                devices.mouse.button(IDButton_2, down, pressed);
            m.update(tick);
            return m.getTriggerState(PIAltSprint);
        };
        bool first = press(true, true); // a new binding fires on its first press
        press(false, false);
        for (int i = 0; i < 30; ++i) press(false, false); // a long pause
        bool slow = press(true, true);                      // too late: arms the timer
        for (int i = 1; i < gapTicks; ++i) press(false, false);
        bool second = press(true, true);
        bool held = press(true, false);
        bool released = press(false, false);
        EXPECT_TRUE(first);
        EXPECT_FALSE(slow);
        EXPECT_FALSE(released);
        if (second) {
            EXPECT_TRUE(held);
        }
        return second;
    };
    EXPECT_TRUE(twoPresses(true, 5));   // 0.15 s apart on the keyboard (window 0.2 s)
    EXPECT_FALSE(twoPresses(false, 5)); // on a mouse button the window is 0.1 s
    EXPECT_TRUE(twoPresses(false, 2));
}

TEST_F(SampledControlMapTest, AxisTriggers) {
    map.addTriggerMapping(PIFire, PIAltFire, IDFMouse, IDAxis_2, false, 0.0f, 0.0f);
    devices.mouse.axes[IDAxis_2] = -0.3f;
    map.update(tick);
    EXPECT_FALSE(map.getTriggerState(PIFire));
    EXPECT_TRUE(map.getTriggerState(PIAltFire));
    devices.mouse.axes[IDAxis_2] = 0.3f;
    map.update(tick);
    EXPECT_TRUE(map.getTriggerState(PIFire));
    EXPECT_FALSE(map.getTriggerState(PIAltFire));

    devices.mouse.advanced = false; // a device without the advanced interface gives false
    map.update(tick);
    EXPECT_FALSE(map.getTriggerState(PIFire));
}
