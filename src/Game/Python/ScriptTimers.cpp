// Script timers: objects of the scripts' own making with "time", "interval", an optional
// "alwaysTrigger" and "onTrigger", fired on the engine's clock once per host update.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <climits>

#include "Core/System.h"
#include "Game/Python/HostFunctions.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/PythonHostData.h"

namespace kelo::ruv::python {

namespace {

double engineTime() { return g_system ? g_system->getExactTime() : 0.0; }

// The attribute names of timers, made once per interpreter.
struct TimerNames {
    PyRef time, interval, alwaysTrigger, onTrigger;
    bool ready() {
        if (time.isCurrent()) return true;
        time = PyRef::adopt(PyUnicode_InternFromString("time"));
        interval = PyRef::adopt(PyUnicode_InternFromString("interval"));
        alwaysTrigger = PyRef::adopt(PyUnicode_InternFromString("alwaysTrigger"));
        onTrigger = PyRef::adopt(PyUnicode_InternFromString("onTrigger"));
        return time && interval && alwaysTrigger && onTrigger;
    }
};
TimerNames names;

// A number attribute (a float, or an integer taken as float); false when it is missing
// or of another type. No error is left pending.
bool readNumber(PyObject* timer, PyObject* name, double& out) {
    PyObject* v = PyObject_GetAttr(timer, name);
    if (!v) {
        PyErr_Clear();
        return false;
    }
    const int failed = parse_arg(v, out);
    Py_DECREF(v);
    if (failed) PyErr_Clear();
    return !failed;
}

// An optional integer attribute: 0 when missing or not an integer, without raising.
int readOptionalInt(PyObject* timer, PyObject* name) {
    PyObject* v = nullptr;
#if PY_VERSION_HEX >= 0x030D0000
    if (PyObject_GetOptionalAttr(timer, name, &v) < 0) PyErr_Clear();
#else
    if (_PyObject_LookupAttr(timer, name, &v) < 0) PyErr_Clear();
#endif
    if (!v) return 0;
    int overflow = 0;
    const long r = PyLong_Check(v) ? PyLong_AsLongAndOverflow(v, &overflow) : 0;
    Py_DECREF(v);
    if (PyErr_Occurred()) PyErr_Clear();
    return overflow || r < INT_MIN || r > INT_MAX ? 0 : static_cast<int>(r);
}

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
    if (!names.ready()) {
        PyErr_Clear();
        return;
    }
    auto it = d.timers.begin();
    while (it != d.timers.end()) {
        const PyRef timer = *it; // held for the whole visit
        double time = 0.0, interval = 0.0;
        const bool hasTime = readNumber(timer.get(), names.time.get(), time);
        const bool hasInterval = readNumber(timer.get(), names.interval.get(), interval);

        bool remove = false;
        if (!hasTime || !hasInterval) {
            remove = true;
        } else if (now >= time) {
            if (readOptionalInt(timer.get(), names.alwaysTrigger.get()) > 0 || roundRuns()) {
                PyObject* method = PyObject_GetAttr(timer.get(), names.onTrigger.get());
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
                    if (!next || PyObject_SetAttr(timer.get(), names.time.get(), next) != 0) {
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
