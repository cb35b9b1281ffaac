// The scripts' side of the console: run console text, send "rcon: " feedback, write to the
// host's log stream; and the console's side of the scripts: ConsoleSendCommand.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Core/IEventManager.h"
#include "Game/Python/HostFunctions.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/PythonHostData.h"
#include "IO/Console/Console.h"

namespace kelo::ruv::python {

PyObject* log_write(PyObject*, PyObject* args) {
    std::string text;
    if (py_arg(args, 0, text)) return nullptr;
    if (std::ostringstream* out = pyHostData()->logStream) *out << text << '\n';
    return newNone();
}

PyObject* rcon_invoke(PyObject*, PyObject* args) {
    PythonHostData& d = *pyHostData();
    std::string text;
    if (py_arg(args, 0, text)) return nullptr;
    if (text.empty()) return newString(std::string());
    if (d.rconDepth >= MaxRconInvokeNesting) return raiseRuntimeError("rcon_invoke nested too deep");
    if (text.back() != '\n') text += '\n';
    std::string output;
    if (io::mainConsole) {
        ++d.rconDepth;
        io::mainConsole->executeLine(text, output, false, false, false, false, false);
        --d.rconDepth;
    }
    // A script always receives at least one line feed.
    if (output.empty() || output.back() != '\n') output += '\n';
    return newString(output);
}

PyObject* rcon_feedback(PyObject*, PyObject* args) {
    int playerId = 0;
    std::string text;
    if (py_arg(args, 0, playerId) + py_arg(args, 1, text)) return nullptr;
    RemoteConsoleFeedback feedback{playerId, "rcon: " + text};
    // Delivered before postEvent returns, so the record may live here.
    if (eventManager) eventManager->postEvent(EC_Network, RemoteConsoleFeedbackEvent, &feedback, 0.0f);
    return newNone();
}

bool PythonHost::consoleSendCommand(std::string command, std::string a1, std::string a2, std::string a3,
                                    std::string a4, std::string a5, std::string a6, std::string a7,
                                    std::string a8) {
    Entry entry(*this);
    if (!m_data->initialized) return true;
    const std::string* const all[8] = {&a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8};
    int count = 0;
    for (int i = 0; i < 8; ++i)
        if (!all[i]->empty()) count = i + 1;
    PyObject* list = PyTuple_New(count);
    PyObject* cmd = newString(command);
    if (!list || !cmd) {
        Py_XDECREF(list);
        Py_XDECREF(cmd);
        PyErr_Clear();
        return true;
    }
    for (int i = 0; i < count; ++i) {
        PyObject* s = newString(*all[i]);
        if (!s) {
            PyErr_Clear();
            s = newString(std::string());
        }
        PyTuple_SET_ITEM(list, i, s);
    }
    PyObject* args = PyTuple_Pack(2, cmd, list);
    Py_DECREF(cmd);
    Py_DECREF(list);
    if (args) {
        handleEvent(SEConsoleSendCommand, args);
        Py_DECREF(args);
    }
    PyErr_Clear();
    return true;
}

} // namespace kelo::ruv::python
