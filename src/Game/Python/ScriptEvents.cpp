// Script events and game-status changes: registration and delivery.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>

#include "Game/GameLogic/IGameLogic.h"
#include "Game/Python/HostFunctions.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/PythonHostData.h"

namespace kelo::ruv::python {

PyObject* registerHandler(PyObject*, PyObject* args) {
    PythonHostData& d = *pyHostData();
    if (d.adminOnly) return newNone();
    std::string name;
    PyObject* handler = nullptr;
    int always = 0;
    int failed = py_arg(args, 0, name) + py_arg(args, 1, handler);
    if (!failed && PyTuple_Check(args) && PyTuple_GET_SIZE(args) > 2) failed += py_arg(args, 2, always);
    if (failed) return nullptr;
    if (!PyCallable_Check(handler)) return raiseRuntimeError("not callable");
    const int event = findScriptEvent(name.c_str());
    if (event < 0) return raiseRuntimeError("illegal event name");
    if (static_cast<std::size_t>(event) >= d.eventHandlers.size()) return newNone();
    auto& list = d.eventHandlers[static_cast<std::size_t>(event)];
    for (const auto& entry : list)
        if (entry.first.get() == handler) return newNone();
    list.emplace_back(PyRef::borrow(handler), always > 0);
    return newNone();
}

PyObject* registerGameStatusHandler(PyObject*, PyObject* args) {
    PythonHostData& d = *pyHostData();
    if (d.adminOnly) return newNone();
    PyObject* handler = nullptr;
    if (py_arg(args, 0, handler)) return nullptr;
    if (!PyCallable_Check(handler)) return raiseRuntimeError("not callable");
    d.gameStatusHandlers.insert(d.gameStatusHandlers.begin(), PyRef::borrow(handler));
    return newNone();
}

PyObject* unregisterGameStatusHandler(PyObject*, PyObject* args) {
    PythonHostData& d = *pyHostData();
    if (d.adminOnly) return newNone();
    PyObject* handler = nullptr;
    if (py_arg(args, 0, handler)) return nullptr;
    if (!PyCallable_Check(handler)) return raiseRuntimeError("not callable");
    auto& list = d.gameStatusHandlers;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const PyRef& h) { return h.get() == handler; }),
               list.end());
    return newNone();
}

void PythonHost::handleEvent(ScriptEvent event, PyObject* args) {
    Entry entry(*this);
    PythonHostData& d = *m_data;
    if (!d.initialized || d.adminOnly || !args || !PyTuple_Check(args)) return;
    if (event < 0 || static_cast<std::size_t>(event) >= d.eventHandlers.size()) return;
    const std::size_t e = static_cast<std::size_t>(event);
    // The end of the list is read again after every call: a handler registered during the
    // walk is called in the same walk, and each handler is held while it runs.
    for (std::size_t i = 0; e < d.eventHandlers.size() && i < d.eventHandlers[e].size(); ++i) {
        const auto [handler, always] = d.eventHandlers[e][i];
        if (!always && !roundRuns()) continue;
        if (!handler.isCurrent()) continue;
        PyObject* r = callScript(handler.get(), args);
        if (r) Py_DECREF(r);
        else PyErr_Clear();
    }
}

void PythonHost::handleEvent(EventCategory category, unsigned int eventId, EventNode*, void* data) {
    Entry entry(*this);
    PythonHostData& d = *m_data;
    if (!d.initialized || d.adminOnly || category != EC_GameLogic || eventId != GameLogicGameStatusEvent || !data)
        return;
    const int status = *static_cast<const int*>(data);
    // Pausing and the first change after a pause reach no handler.
    if (!d.paused && status == GSPaused) {
        d.paused = true;
        return;
    }
    if (d.paused && status != GSPaused) {
        d.paused = false;
        return;
    }
    PyObject* args = Py_BuildValue("(i)", status);
    if (!args) {
        PyErr_Clear();
        return;
    }
    // A snapshot: handlers that (un)register others during the walk change the next walk.
    const std::vector<PyRef> handlers = d.gameStatusHandlers;
    for (const PyRef& handler : handlers) {
        if (!handler.isCurrent()) continue;
        PyObject* r = callScript(handler.get(), args);
        if (r) Py_DECREF(r);
        else PyErr_Clear();
    }
    Py_DECREF(args);
}

} // namespace kelo::ruv::python
