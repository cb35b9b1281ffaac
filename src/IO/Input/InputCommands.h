#pragma once
// The "InputDevices" and "ControlMap" console commands, registered by the io module.
namespace kelo::ruv::io {

bool registerInputCommands();
bool unregisterInputCommands();

} // namespace kelo::ruv::io
