#include <gtest/gtest.h>

#include "FakeInputDevices.h"
#include "IO/Input/ControlMap.h"
#include "IO/Input/ControlMapManager.h"
#include "support/ClassRegistry.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

namespace {

class ControlMapManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = static_cast<ControlMapManager*>(
            static_cast<IControlMapManager*>(ControlMapManager::create(IID_IControlMapManager, nullptr)));
    }
    void TearDown() override { manager->release(); }
    // The control map class offered by the process's registry.
    kzrtest::ScopedClassRegistry registry{{{CID_ControlMap, "kelo.ruv.io.ControlMap.Standard", &ControlMap::create}}};
    ControlMapManager* manager = nullptr;
};

} // namespace

TEST_F(ControlMapManagerTest, CreateFindsOrMakesAndActivates) {
    EXPECT_EQ(manager->getActive(), nullptr);
    IControlMap* a = manager->create("alpha");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getName(), "alpha");
    EXPECT_EQ(a->getID(), 0);
    EXPECT_EQ(manager->getActive(), a);
    IControlMap* b = manager->create("beta");
    EXPECT_EQ(b->getID(), 1);
    EXPECT_EQ(manager->create("alpha"), a); // existing: made active, no new id
    EXPECT_EQ(manager->getActive(), a);
    IControlMap* c = manager->create("ALPHA"); // names are case-sensitive
    EXPECT_NE(c, a);
    EXPECT_EQ(c->getID(), 2);

    EXPECT_EQ(manager->getControlMap(std::string("beta")), b);
    EXPECT_EQ(manager->getControlMap(1), b);
    EXPECT_EQ(manager->getControlMap(7), nullptr);
    EXPECT_EQ(manager->getControlMap(std::string("gamma")), nullptr);
    manager->create("");
    EXPECT_EQ(manager->getControlMap(std::string("")), nullptr); // never for an empty name

    EXPECT_EQ(manager->queryInterface(IID_IControlMapManager), manager);
    EXPECT_EQ(manager->queryInterface(3), nullptr);
    EXPECT_EQ(ControlMapManager::create(IID_IControlMapManager, manager), nullptr);
}

TEST_F(ControlMapManagerTest, CreateWithoutTheControlMapClassClearsTheActiveMap) {
    manager->create("alpha");
    classManager = nullptr;
    EXPECT_EQ(manager->create("beta"), nullptr);
    EXPECT_EQ(manager->getActive(), nullptr);
    classManager = registry.manager();
}

TEST_F(ControlMapManagerTest, DeleteAndSetActive) {
    IControlMap* a = manager->create("alpha");
    manager->create("beta");
    manager->setActive("alpha");
    manager->deleteControlMap(std::string("alpha"));
    EXPECT_EQ(manager->getControlMap(std::string("alpha")), nullptr);
    EXPECT_EQ(manager->getControlMap(0), nullptr);
    EXPECT_EQ(manager->getActive(), a); // still usable through the pointer
    a->setMouseSensitivity(2.0f);
    manager->deleteControlMap(1);
    EXPECT_EQ(manager->getControlMap(std::string("beta")), nullptr);
    manager->deleteControlMap(std::string("nothing"));
    manager->deleteControlMap(static_cast<const IControlMap*>(nullptr));

    manager->setActive("nothing");
    EXPECT_EQ(manager->getActive(), nullptr);
    IControlMap* again = manager->create("alpha"); // a new map under the old name
    EXPECT_NE(again, a);
    EXPECT_EQ(again->getID(), 2);
}

TEST_F(ControlMapManagerTest, ActivatingCopiesMouseSettingsIntoTheDefaultPlayerMap) {
    IControlMap* defaults = manager->create("defaultPlayerInputControlMap");
    IControlMap* vehicle = manager->create("LandPlayerInputControlMap");
    vehicle->setInvertMouse(true);
    vehicle->setMouseSensitivity(2.5f);
    vehicle->setKeyboardSensitivity(0.3f);
    vehicle->setYawFactor(1.5f);
    vehicle->setPitchFactor(0.5f);
    vehicle->setAxisScale(IDAxis_3, 0.07f);
    vehicle->setButtonRiseTime(0.5f);
    vehicle->addAxisMapping(PIYaw, IDFMouse, IDAxis_0, false, false);
    manager->setActive(vehicle);
    EXPECT_TRUE(defaults->getInvertMouse());
    EXPECT_EQ(defaults->getMouseSensitivity(), 2.5f);
    EXPECT_EQ(defaults->getKeyboardSensitivity(), 0.3f);
    EXPECT_EQ(defaults->getYawFactor(), 1.5f);
    EXPECT_EQ(defaults->getPitchFactor(), 0.5f);
    EXPECT_EQ(defaults->getAxisScale(IDAxis_3), 0.07f);
    EXPECT_EQ(defaults->getButtonRiseTime(), 0.001f); // times and bindings are not copied
    EXPECT_FALSE(defaults->axisExists(PIYaw));
}

TEST_F(ControlMapManagerTest, RepeatRatesAndSharedInputs) {
    EXPECT_EQ(manager->getRepeatRate(PIFire, true), 0.0f);
    EXPECT_EQ(manager->getRepeatRate(PIReload, true), 10000.0f);
    EXPECT_EQ(manager->getRepeatRate(GIVoipPushToTalk, false), 0.0f);
    EXPECT_EQ(manager->getRepeatRate(PIFire, false), 10000.0f); // 8 is GIPageDown
    EXPECT_EQ(manager->getRepeatRate(PINone, true), 10000.0f);
    EXPECT_TRUE(manager->allowDuplicate(PICameraX, true));
    EXPECT_FALSE(manager->allowDuplicate(PIFire, true));
    EXPECT_TRUE(manager->allowDuplicate(GIMenuSelect9, false));
    EXPECT_FALSE(manager->allowDuplicate(GIMenu, false));
}

TEST_F(ControlMapManagerTest, UpdateSamplesEveryMap) {
    kzrtest::FakeInputDeviceManager devices;
    IControlMap* a = manager->create("a");
    IControlMap* b = manager->create("b");
    a->addTriggerMapping(PIFire, IDFMouse, IDButton_0, 0.0f, false);
    b->addTriggerMapping(PIUse, IDFKeyboard, IDKey_E, 0.0f, false);
    devices.mouse.button(IDButton_0, true);
    devices.keyboard.key(IDKey_E, true);
    manager->update(1.0f / 30.0f);
    EXPECT_TRUE(a->getTriggerState(PIFire));
    EXPECT_TRUE(b->getTriggerState(PIUse));
}

TEST_F(ControlMapManagerTest, MapNextInputBindsClearsAndReportsConflicts) {
    kzrtest::FakeInputDeviceManager devices;
    std::string conflict;
    EXPECT_EQ(manager->mapNextInput(nullptr, PIFire, false, false, false, true, conflict), 2);

    IControlMap* player = manager->create("_defaultPlayerInputControlMap");
    devices.keyboard.hasNext = true;
    devices.keyboard.nextKey = IDKey_W;
    EXPECT_EQ(manager->mapNextInput(player, PIThrottle, false, true, false, true, conflict), 0);
    const auto& throttle = static_cast<ControlMap*>(player)->getAxisRemaps().at(PIThrottle).primary;
    EXPECT_EQ(throttle.positiveKey, IDKey_W);
    // The throttle key doubles as the double-tap sprint key.
    const auto& sprint = static_cast<ControlMap*>(player)->getTriggerRemaps().at(PIAltSprint).primary;
    EXPECT_EQ(sprint.key, IDKey_W);
    EXPECT_EQ(sprint.repeatRate, CMDoubleTap);

    devices.keyboard.nextKey = IDKey_S;
    EXPECT_EQ(manager->mapNextInput(player, PIThrottle, false, true, true, true, conflict), 0);
    EXPECT_EQ(throttle.negativeKey, IDKey_S);
    EXPECT_EQ(throttle.positiveKey, IDKey_W); // the other side stays

    // The same key on another input of the same map conflicts.
    EXPECT_EQ(manager->mapNextInput(player, PIReload, false, false, false, true, conflict), 1);
    EXPECT_EQ(conflict, "_defaultPlayerInputControlMap");
    EXPECT_FALSE(player->triggerExists(PIReload));
    // Binding it again on its own slot is no conflict.
    EXPECT_EQ(manager->mapNextInput(player, PIThrottle, false, true, true, true, conflict), 0);

    // Another map conflicts with any binding of the default player map.
    IControlMap* land = manager->create("LandPlayerInputControlMap");
    conflict.clear();
    EXPECT_EQ(manager->mapNextInput(land, PIFire, false, false, false, true, conflict), 1);
    EXPECT_EQ(conflict, "_defaultPlayerInputControlMap");

    // A moved axis is ignored while a trigger is wanted; then a button binds with its repeat rate.
    devices.keyboard.hasNext = false;
    devices.mouse.hasNext = true;
    devices.mouse.nextAxis = IDAxis_0;
    devices.pad.hasNext = true;
    devices.pad.nextButton = IDButton_4;
    EXPECT_EQ(manager->mapNextInput(land, PIFire, false, false, false, true, conflict), 0);
    const auto& fire = static_cast<ControlMap*>(land)->getTriggerRemaps().at(PIFire).primary;
    EXPECT_EQ(fire.device, IDFGameController_0);
    EXPECT_EQ(fire.button, IDButton_4);
    EXPECT_EQ(fire.repeatRate, 0.0f);

    // An axis when an axis is wanted: inverted when the side and the direction differ.
    devices.mouse.nextDirection = true;
    EXPECT_EQ(manager->mapNextInput(land, PIYaw, false, true, false, true, conflict), 0);
    const auto& yaw = static_cast<ControlMap*>(land)->getAxisRemaps().at(PIYaw).primary;
    EXPECT_EQ(yaw.kind, 1);
    EXPECT_EQ(yaw.device, IDFMouse);
    EXPECT_TRUE(yaw.invert);

    // Escape clears the slot instead, and the throttle's sprint key with it.
    devices.mouse.hasNext = false;
    devices.pad.hasNext = false;
    devices.keyboard.hasNext = true;
    devices.keyboard.nextKey = IDKey_Escape;
    EXPECT_EQ(manager->mapNextInput(player, PIThrottle, false, true, false, true, conflict), 0);
    EXPECT_EQ(throttle.positiveKey, IDKey_None);
    EXPECT_EQ(throttle.negativeKey, IDKey_S);
    EXPECT_EQ(sprint.device, IDFNone);
}
