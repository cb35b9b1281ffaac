#pragma once
// The commands of the console object "SettingsManager" (end-user access): typed set and
// get commands over the user variables of the settings manager.
namespace kelo::ruv {
class ConsoleTable;
}

namespace kelo::ruv::io {

// The command table; the io module registers it at initialisation and unregisters it at close.
ConsoleTable& settingsManagerCommandTable();

} // namespace kelo::ruv::io
