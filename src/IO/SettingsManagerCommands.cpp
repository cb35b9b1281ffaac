#include "IO/SettingsManagerCommands.h"

#include "IO/Console/ConsoleBinding.h"
#include "IO/SettingsManager.h"

namespace kelo::ruv::io {

namespace {

using G = cmd::Global;

constexpr ConsoleDecl settingsManagerCommands[] = {
    cmd::group("SettingsManager", endUserAccess, COCDefault),
    G::method<&settingsManagerStringSet>("stringSet"),
    G::method<&settingsManagerBoolSet>("boolSet"),
    G::method<&settingsManagerIntSet>("intSet"),
    G::method<&settingsManagerFloatSet>("floatSet"),
    G::method<&settingsManagerU32Set>("U32Set"),
    G::method<&settingsManagerStringGet>("stringGet"),
    G::method<&settingsManagerBoolGet>("boolGet"),
    G::method<&settingsManagerIntGet>("intGet"),
    G::method<&settingsManagerFloatGet>("floatGet"),
    G::method<&settingsManagerU32Get>("U32Get"),
};

} // namespace

ConsoleTable& settingsManagerCommandTable() {
    static ConsoleTable table(settingsManagerCommands);
    return table;
}

} // namespace kelo::ruv::io
