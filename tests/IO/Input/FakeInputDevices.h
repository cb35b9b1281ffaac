#pragma once
// A scriptable input device and device manager, so that control maps can be sampled
// as if devices were present.
#include <map>
#include <set>

#include "IO/Input/IInputDevice.h"

namespace kzrtest {

using namespace kelo::ruv;
using namespace kelo::ruv::io;

class FakeInputDevice : public IAdvancedInputDevice {
public:
    explicit FakeInputDevice(InputDeviceTypes type) : type(type) {}
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IBase || (iid == IID_IAdvancedInputDevice && advanced)) return this;
        return nullptr;
    }
    InputDeviceTypes getType() override { return type; }
    bool getNextInput(InputDeviceAxes& a, InputDeviceButtons& b, InputDeviceKeys& k, bool& d) override {
        if (!hasNext) return false;
        a = nextAxis;
        b = nextButton;
        k = nextKey;
        d = nextDirection;
        return true;
    }
    bool isKeyDown(unsigned char key) override { return keysDown.count(key) != 0; }
    bool isKeyPressed(unsigned char key) override { return keysPressed.count(key) != 0; }
    void setInvertAxis(InputDeviceAxes axis, bool invert) override { inverted[axis] = invert; ++invertCalls; }
    void setAxisScale(InputDeviceAxes axis, float scale) override { scales[axis] = scale; }
    bool isButtonDown(InputDeviceButtons button) override { return buttonsDown.count(button) != 0; }
    bool isButtonPressed(InputDeviceButtons button) override { return buttonsPressed.count(button) != 0; }
    float getButtonSampleLatency(InputDeviceButtons) override { return latency; }
    int getPOV(InputDevicePOVs pov) override { return povs.count(pov) ? povs[pov] : -1; }
    float getAxis(InputDeviceAxes axis, bool) override {
        float v = axes.count(axis) ? axes[axis] : 0.0f;
        return inverted[axis] ? -v : v;
    }

    // Holds a key (or button) down; `pressed` marks it as gone down since the last update.
    void key(int code, bool down, bool pressed = false) {
        if (down) keysDown.insert(code); else keysDown.erase(code);
        if (pressed) keysPressed.insert(code); else keysPressed.erase(code);
    }
    void button(InputDeviceButtons b, bool down, bool pressed = false) {
        if (down) buttonsDown.insert(b); else buttonsDown.erase(b);
        if (pressed) buttonsPressed.insert(b); else buttonsPressed.erase(b);
    }

    InputDeviceTypes type;
    bool advanced = true;
    std::set<int> keysDown, keysPressed;
    std::set<unsigned int> buttonsDown, buttonsPressed;
    std::map<int, float> axes;
    std::map<int, bool> inverted;
    std::map<int, float> scales;
    std::map<int, int> povs;
    int invertCalls = 0;
    float latency = 0.0f;
    bool hasNext = false;
    InputDeviceAxes nextAxis = IDAxis_None;
    InputDeviceButtons nextButton = IDButton_None;
    InputDeviceKeys nextKey = IDKey_None;
    bool nextDirection = false;
};

class FakeInputDeviceManager : public IInputDeviceManager {
public:
    FakeInputDeviceManager() : mouse(IDTMouse), keyboard(IDTKeyboard), pad(IDTGameController) {
        devices[IDFMouse] = &mouse;
        devices[IDFKeyboard] = &keyboard;
        devices[IDFGameController_0] = &pad;
        previous = inputDeviceManager;
        inputDeviceManager = this;
    }
    ~FakeInputDeviceManager() override { inputDeviceManager = previous; }
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    bool initDevices(unsigned int*) override { return true; }
    IInputDevice* getInputDevice(InputDeviceFlags flags) const override {
        auto it = devices.find(flags);
        return it == devices.end() ? nullptr : it->second;
    }
    unsigned int getInputDevices() const override { return 0; }
    bool activateDevices(unsigned int) override { return true; }
    bool deActivateDevices(unsigned int) override { return true; }
    void update(float) override { ++updates; }
    unsigned int getActiveInputDevices() const override { return 0; }
    InputDeviceMap& getAllDevices() override { return devices; }

    FakeInputDevice mouse, keyboard, pad;
    InputDeviceMap devices;
    IInputDeviceManager* previous;
    int updates = 0;
};

} // namespace kzrtest
