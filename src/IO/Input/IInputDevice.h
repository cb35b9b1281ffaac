#pragma once
// Device input reaches the control maps through the device manager, which owns the
// devices and hands them out by InputDeviceFlags, and the device interface, which answers
// key, button, axis and POV queries. The server has no devices: its only device manager
// is the null one.
#include <map>

#include "Core/Base.h"
#include "IO/Input/InputDeviceTypes.h"

namespace kelo::ruv::io {

constexpr unsigned int IID_IInputDeviceManager = 0x547701fe;
constexpr unsigned int IID_IAdvancedInputDevice = 0x5c6228fe;
constexpr unsigned int IID_IKeyboardDevice = 0xed83ddfa;
constexpr unsigned int CID_NullInputDeviceManager = 0xb89556fc;

// One input device. A device that also answers axis triggers offers
// IAdvancedInputDevice through queryInterface.
class IInputDevice : public IBase {
public:
    virtual InputDeviceTypes getType() = 0;
    // The next input the user made, if any: an axis (IDAxis_None when none), a button,
    // a key and, for an axis, its direction (true = positive).
    virtual bool getNextInput(InputDeviceAxes& axis, InputDeviceButtons& button, InputDeviceKeys& key,
                              bool& direction) = 0;
    virtual bool isKeyDown(unsigned char key) = 0;
    virtual bool isKeyPressed(unsigned char key) = 0; // went down since the last update
    virtual void setInvertAxis(InputDeviceAxes axis, bool invert) = 0;
    virtual void setAxisScale(InputDeviceAxes axis, float scale) = 0;
    virtual bool isButtonDown(InputDeviceButtons button) = 0;
    virtual bool isButtonPressed(InputDeviceButtons button) = 0; // went down since the last update
    virtual float getButtonSampleLatency(InputDeviceButtons button) = 0;
    virtual int getPOV(InputDevicePOVs pov) = 0; // hundredths of a degree, -1 when centred
    virtual float getAxis(InputDeviceAxes axis, bool query) = 0;
};

// The interface asked for by axis triggers.
class IAdvancedInputDevice : public IInputDevice {};

class IKeyboardDevice : public IBase {
public:
    virtual bool isKeyDown(unsigned char key) = 0;
};

using InputDeviceMap = std::map<InputDeviceFlags, IInputDevice*>;

class IInputDeviceManager : public IBase {
public:
    virtual bool initDevices(unsigned int* devices) = 0;
    virtual IInputDevice* getInputDevice(InputDeviceFlags device) const = 0;
    virtual unsigned int getInputDevices() const = 0;
    virtual bool activateDevices(unsigned int devices) = 0;
    virtual bool deActivateDevices(unsigned int devices) = 0;
    virtual void update(float time) = 0;
    virtual unsigned int getActiveInputDevices() const = 0;
    virtual InputDeviceMap& getAllDevices() = 0;
};

// The process's device manager (the "InputDeviceManager" singleton).
extern IInputDeviceManager* inputDeviceManager;

} // namespace kelo::ruv::io
