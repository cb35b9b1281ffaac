#pragma once
// The console value types of the world's commands: object and template references
// ("world::IObject_ptrproxy", "world::IObjectTemplate_ptrproxy"; see ActiveTemplate.h for
// their text forms) and template handles printed in the stream's pointer form ("0x" and
// lower-case hexadecimal, "0" for none; results only).
#include "IO/Console/ConsoleBinding.h"
#include "Scene/Object/ActiveTemplate.h"

namespace kelo::ruv::world {
extern const ConsoleType objectProxyConsole;
extern const ConsoleType templateProxyConsole;
extern const ConsoleType templatePointerConsole;      // "IObjectTemplate*"
extern const ConsoleType constTemplatePointerConsole; // "const IObjectTemplate*"
} // namespace kelo::ruv::world

KZR_CONSOLE_TYPE(kelo::ruv::world::IObject_ptrproxy, kelo::ruv::world::objectProxyConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::IObjectTemplate_ptrproxy, kelo::ruv::world::templateProxyConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::IObjectTemplate*, kelo::ruv::world::templatePointerConsole)
KZR_CONSOLE_TYPE(const kelo::ruv::world::IObjectTemplate*, kelo::ruv::world::constTemplatePointerConsole)
