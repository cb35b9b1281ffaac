#pragma once
// The device manager of a machine without input devices: every look-up answers null.
#include "IO/Input/IInputDevice.h"

namespace kelo::ruv::io {

class NullInputDeviceManager : public IInputDeviceManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) override;
    bool initDevices(unsigned int* devices) override;
    IInputDevice* getInputDevice(InputDeviceFlags device) const override;
    unsigned int getInputDevices() const override;
    bool activateDevices(unsigned int devices) override;
    bool deActivateDevices(unsigned int devices) override;
    void update(float time) override;
    unsigned int getActiveInputDevices() const override;
    InputDeviceMap& getAllDevices() override;

private:
    InputDeviceMap m_allDevices; // always empty
};

} // namespace kelo::ruv::io
