#include <gtest/gtest.h>

#include <sstream>

#include "IO/Input/InputDeviceTypes.h"
#include "IO/Input/NullInputDeviceManager.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

namespace {

template <class E>
std::string write(E value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

template <class E>
E read(const std::string& text, E start) {
    std::istringstream in(text);
    E v = start;
    in >> v;
    return v;
}

} // namespace

TEST(InputDeviceNames, KeysBothWays) {
    EXPECT_EQ(read("IDKey_f5", IDKey_None), 63);
    EXPECT_EQ(read("IDKey_F5", IDKey_None), 63);
    EXPECT_EQ(read("IDKey_f15", IDKey_None), 102);
    EXPECT_EQ(write(InputDeviceKeys(63)), "IDKey_F5");
    EXPECT_EQ(read("idkey_a", IDKey_None), IDKey_Unknown);
    EXPECT_EQ(read("None", IDKey_Escape), IDKey_Unknown);
    EXPECT_EQ(read("1", IDKey_Escape), IDKey_Unknown);
    EXPECT_EQ(read("IDKey_MediaSelect", IDKey_None), 237);
    EXPECT_EQ(write(InputDeviceKeys(255)), "IDKey_Unknown");
    for (int code : {0, 84, 85, 89, 95, 99, 256, -3}) EXPECT_EQ(write(InputDeviceKeys(code)), "None") << code;
    // Every named key reads back as itself.
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        if (!getInputDeviceName(InputDeviceKeys(code))) continue;
        ++named;
        EXPECT_EQ(read(write(InputDeviceKeys(code)), IDKey_None), code);
    }
    EXPECT_EQ(named, 143);
}

TEST(InputDeviceNames, AxesButtonsFlagsTypesAndPovs) {
    EXPECT_EQ(read("IDAxis_None", IDAxis_0), IDAxis_None);
    EXPECT_EQ(write(IDAxis_None), "IDAxis_None");
    EXPECT_EQ(write(InputDeviceAxes(16)), "None");
    EXPECT_EQ(read("3", IDAxis_5), IDAxis_0);
    EXPECT_EQ(read("IDAxis_14", IDAxis_0), IDAxis_14);

    EXPECT_EQ(read("IDFAll", IDFNone), -1);
    EXPECT_EQ(write(IDFAll), "IDFAll");
    EXPECT_EQ(write(InputDeviceFlags(3)), "IDFNone");
    EXPECT_EQ(read("IDFGameController_7", IDFNone), 512);
    EXPECT_EQ(read("idfmouse", IDFMouse), IDFNone);

    EXPECT_EQ(write(IDButton_None), "None");
    EXPECT_EQ(write(InputDeviceButtons(3)), "None");
    EXPECT_EQ(read("IDButton_31", IDButton_None), 0x80000000u);
    EXPECT_EQ(write(IDButton_31), "IDButton_31");
    EXPECT_EQ(read("IDButton_32", IDButton_1), IDButton_None);

    EXPECT_EQ(write(IDTKeyboard), "IDTKeyboard");
    EXPECT_EQ(write(InputDeviceTypes(7)), "IDTUndefined");
    EXPECT_EQ(read("IDTMouse", IDTUndefined), IDTMouse);
    EXPECT_EQ(read("IDPOV_2", IDPOV_0), IDPOV_2);
    EXPECT_EQ(write(InputDevicePOVs(3)), "None");
}

TEST(InputDeviceNames, NoWordLeftFailsTheStreamWithTheDefault) {
    std::istringstream in("IDKey_Q");
    InputDeviceKeys a = IDKey_None, b = IDKey_None;
    in >> a;
    EXPECT_EQ(a, 16);
    EXPECT_FALSE(in.fail());
    in >> b;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(b, IDKey_Unknown);

    std::istringstream flags("   ");
    InputDeviceFlags f = IDFMouse;
    flags >> f;
    EXPECT_TRUE(flags.fail());
    EXPECT_EQ(f, IDFNone);

    std::istringstream bad("bogus IDFMouse");
    InputDeviceFlags g = IDFAll, h = IDFNone;
    bad >> g >> h;
    EXPECT_EQ(g, IDFNone); // a word that is no name does not fail the stream
    EXPECT_EQ(h, IDFMouse);
}

TEST(NullInputDeviceManager, AnswersEveryQueryWithNothing) {
    IBase* object = NullInputDeviceManager::create(IID_IInputDeviceManager, nullptr);
    ASSERT_NE(object, nullptr);
    auto* manager = static_cast<IInputDeviceManager*>(object);
    EXPECT_EQ(manager->getRef(), 1u);
    EXPECT_EQ(manager->getInputDevice(IDFMouse), nullptr);
    EXPECT_EQ(manager->getInputDevice(IDFAll), nullptr);
    unsigned int devices = 77;
    EXPECT_TRUE(manager->initDevices(&devices));
    EXPECT_EQ(devices, 77u);
    EXPECT_EQ(manager->getInputDevices(), 0u);
    EXPECT_EQ(manager->getActiveInputDevices(), 0u);
    EXPECT_TRUE(manager->activateDevices(3));
    EXPECT_TRUE(manager->deActivateDevices(3));
    manager->update(0.1f);
    EXPECT_TRUE(manager->getAllDevices().empty());
    EXPECT_EQ(manager->queryInterface(IID_IBase), manager);
    EXPECT_EQ(manager->queryInterface(12345), nullptr);
    EXPECT_EQ(manager->getRef(), 1u);
    EXPECT_EQ(NullInputDeviceManager::create(IID_IInputDeviceManager, manager), nullptr); // no outer object
    EXPECT_EQ(NullInputDeviceManager::create(12345, nullptr), nullptr);
    manager->release();
}
