#pragma once
// The commands of the console object "pythonHost" (full access): restarting the scripting
// layer and handing a command word with up to eight arguments to the Python scripts. Part of
// the game module's command list.
namespace kelo::ruv {
class ConsoleTable;
}

namespace kelo::ruv::python {

ConsoleTable& pythonHostCommandTable();

// What `pythonHost.reinitialize` needs of the game before it may restart the host (a game
// logic and a current map entry); the game module sets it. Without it, or while it answers
// false, the command answers "0" and runs nothing.
void setReinitializeCondition(bool (*ready)());

} // namespace kelo::ruv::python
