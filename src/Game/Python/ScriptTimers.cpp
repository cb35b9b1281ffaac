// Script timers: objects of the scripts' own making with "time", "interval", an optional
// "alwaysTrigger" and "onTrigger", fired on the engine's clock once per host update.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Core/System.h"
#include "Game/Python/HostFunctions.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/PythonHostData.h"

namespace kelo::ruv::python {

namespace {
double engineTime() { return g_system ? g_system->getExactTime() : 0.0; }
} // namespace

void PythonHost::insertTimer(PyObject* timer) {
    if (timer) m_data->timers.insert(PyRef::borrow(timer));
}

void PythonHost::removeTimer(PyObject* timer) {
    if (timer) m_data->timersToRemove.push_back(PyRef::borrow(timer));
}

void PythonHost::updateTimers() {
    Entry entry(*this);
    PythonHostData& d = *m_data;
    const double now = engineTime();
    PyErr_Clear();
    auto it = d.timers.begin();
    while (it != d.timers.end()) {
        const PyRef timer = *it; // held for the whole visit
        double time = 0.0, interval = 0.0;
        int always = 0;
        const bool hasTime = extractField(timer.get(), "time", time);
        PyErr_Clear();
        const bool hasInterval = extractField(timer.get(), "interval", interval);
        PyErr_Clear();
        if (!extractField(timer.get(), "alwaysTrigger", always)) always = 0;
        PyErr_Clear();

        bool remove = false;
        if (!hasTime || !hasInterval) {
            remove = true;
        } else if (now >= time) {
            if (always > 0 || roundRuns()) {
                PyObject* method = PyObject_GetAttrString(timer.get(), "onTrigger");
                PyObject* r = method ? callScript(method) : nullptr;
                Py_XDECREF(method);
                if (r) {
                    Py_DECREF(r);
                } else {
                    PyErr_Clear();
                    remove = true;
                }
            }
            // Due firings are never kept for later: re-armed from now, or dropped.
            if (!remove) {
                if (interval > 0.0) {
                    PyObject* next = PyFloat_FromDouble(now + interval);
                    if (!next || PyObject_SetAttrString(timer.get(), "time", next) != 0) {
                        PyErr_Clear();
                        remove = true;
                    }
                    Py_XDECREF(next);
                } else {
                    remove = true;
                }
            }
        }
        if (remove) d.timers.erase(timer);
        // The visit goes on after this timer, whatever the scripts changed in the set.
        it = d.timers.upper_bound(timer);
    }
    for (const PyRef& t : d.timersToRemove) d.timers.erase(t);
    d.timersToRemove.clear();
}

PyObject* timer_getWallTime(PyObject*, PyObject*) { return PyFloat_FromDouble(engineTime()); }

PyObject* timer_getTimers(PyObject*, PyObject*) {
    PythonHostData& d = *pyHostData();
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(d.timers.size()));
    if (!tuple) return nullptr;
    Py_ssize_t i = 0;
    for (const PyRef& t : d.timers) {
        Py_INCREF(t.get());
        PyTuple_SET_ITEM(tuple, i++, t.get());
    }
    return tuple;
}

PyObject* timer_created(PyObject*, PyObject* args) {
    PyObject* timer = nullptr;
    if (py_arg(args, 0, timer)) return nullptr;
    pythonHost()->insertTimer(timer);
    return newNone();
}

PyObject* timer_destroy(PyObject*, PyObject* args) {
    PyObject* timer = nullptr;
    if (py_arg(args, 0, timer)) return nullptr;
    pythonHost()->removeTimer(timer);
    return newNone();
}

} // namespace kelo::ruv::python
