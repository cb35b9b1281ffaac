#include "IO/Input/NullInputDeviceManager.h"

#include "IO/Input/IInputManager.h"

namespace kelo::ruv::io {

IInputDeviceManager* inputDeviceManager = nullptr;
IInputManager* inputManager = nullptr;

IBase* NullInputDeviceManager::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<NullInputDeviceManager>(iid, outer);
}

IBase* NullInputDeviceManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IInputDeviceManager) return this;
    return nullptr;
}

bool NullInputDeviceManager::initDevices(unsigned int*) { return true; }
IInputDevice* NullInputDeviceManager::getInputDevice(InputDeviceFlags) const { return nullptr; }
unsigned int NullInputDeviceManager::getInputDevices() const { return 0; }
bool NullInputDeviceManager::activateDevices(unsigned int) { return true; }
bool NullInputDeviceManager::deActivateDevices(unsigned int) { return true; }
void NullInputDeviceManager::update(float) {}
unsigned int NullInputDeviceManager::getActiveInputDevices() const { return 0; }
InputDeviceMap& NullInputDeviceManager::getAllDevices() { return m_allDevices; }

} // namespace kelo::ruv::io
