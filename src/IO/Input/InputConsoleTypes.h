#pragma once
// Console argument types of the input enumerations, read and written with their stream
// operators: the player and game inputs and the device, axis, button and key names.
#include "IO/Console/ConsoleBinding.h"
#include "IO/Input/Input.h"
#include "IO/Input/InputDeviceTypes.h"

namespace kelo::ruv::io {
extern const ConsoleType playerInputMapConsole;      // "io::PlayerInputMap"
extern const ConsoleType gameInputMapConsole;        // "io::GameInputMap"
extern const ConsoleType inputDeviceFlagsConsole;    // "InputDeviceFlags"
extern const ConsoleType inputDeviceAxesConsole;     // "InputDeviceAxes"
extern const ConsoleType inputDeviceAxesIoConsole;   // "io::InputDeviceAxes" (same values)
extern const ConsoleType inputDeviceButtonsConsole;  // "InputDeviceButtons"
extern const ConsoleType inputDeviceKeysConsole;     // "InputDeviceKeys"
} // namespace kelo::ruv::io

KZR_CONSOLE_TYPE(kelo::ruv::io::PlayerInputMap, kelo::ruv::io::playerInputMapConsole)
KZR_CONSOLE_TYPE(kelo::ruv::io::GameInputMap, kelo::ruv::io::gameInputMapConsole)
KZR_CONSOLE_TYPE(kelo::ruv::io::InputDeviceFlags, kelo::ruv::io::inputDeviceFlagsConsole)
KZR_CONSOLE_TYPE(kelo::ruv::io::InputDeviceAxes, kelo::ruv::io::inputDeviceAxesConsole)
KZR_CONSOLE_TYPE(kelo::ruv::io::InputDeviceButtons, kelo::ruv::io::inputDeviceButtonsConsole)
KZR_CONSOLE_TYPE(kelo::ruv::io::InputDeviceKeys, kelo::ruv::io::inputDeviceKeysConsole)
