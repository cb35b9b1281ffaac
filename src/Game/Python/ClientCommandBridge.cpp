#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Python/ClientCommandBridge.h"

#include <vector>

#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"

namespace kelo::ruv::python {

void ClientCommandBridge::handleClientCommand(int command, world::IPlayer* player, const int arguments[4]) {
    const std::vector<int> values(arguments, arguments + 4);
    PyRef args = buildArgs(command, player, values);
    if (args) pythonHost()->handleEvent(SEClientCommand, args.get());
}

ClientCommandBridge* clientCommandBridge() {
    static ClientCommandBridge bridge;
    return &bridge;
}

} // namespace kelo::ruv::python
