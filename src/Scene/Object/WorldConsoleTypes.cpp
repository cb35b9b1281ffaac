#include "Scene/Object/WorldConsoleTypes.h"

#include <cinttypes>
#include <cstdio>

#include "IO/Console/ConsoleStreamType.h"

namespace kelo::ruv::world {

namespace {

// A handle as the standard stream writes a pointer.
template <class P>
void formatHandle(const void* value, std::string& out) {
    P p;
    std::memcpy(&p, value, sizeof p);
    if (!p) {
        out += '0';
        return;
    }
    char b[32];
    const int n = std::snprintf(b, sizeof b, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(p));
    out.append(b, n > 0 ? static_cast<std::size_t>(n) : 0);
}
// Handles are results only: no text reads as one.
bool parseNoHandle(const std::string&, void*) { return false; }

} // namespace

KZR_DEFINE_CONSOLE_STREAM_TYPE(objectProxyConsole, IObject_ptrproxy, "world::IObject_ptrproxy")
KZR_DEFINE_CONSOLE_STREAM_TYPE(templateProxyConsole, IObjectTemplate_ptrproxy, "world::IObjectTemplate_ptrproxy")

extern constexpr ConsoleType templatePointerConsole{"IObjectTemplate*", consoleStorageOf<IObjectTemplate*>(),
                                                    &parseNoHandle, &formatHandle<IObjectTemplate*>, nullptr,
                                                    nullptr, false};
extern constexpr ConsoleType constTemplatePointerConsole{
    "const IObjectTemplate*", consoleStorageOf<const IObjectTemplate*>(), &parseNoHandle,
    &formatHandle<const IObjectTemplate*>, nullptr, nullptr, false};

} // namespace kelo::ruv::world
