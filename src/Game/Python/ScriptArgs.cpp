#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Python/ScriptArgs.h"

#include "Game/Python/ObjectHandles.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHost.h"

namespace kelo::ruv::python {

PyObject* toScriptValue(int v) { return PyLong_FromLong(v); }
PyObject* toScriptValue(std::int64_t v) { return PyLong_FromLongLong(static_cast<long long>(v)); }
PyObject* toScriptValue(bool v) { return PyLong_FromLong(v ? 1 : 0); }
PyObject* toScriptValue(const std::string& v) { return newString(v); }
PyObject* toScriptValue(const char* v) { return newString(v ? v : ""); }
PyObject* toScriptValue(world::IPlayer* player) { return to_py(player); }
PyObject* toScriptValue(world::IObject* object) { return wrapObject(object); }

PyObject* toScriptValue(const std::vector<int>& list) {
    PyObject* t = PyTuple_New(static_cast<Py_ssize_t>(list.size()));
    for (std::size_t i = 0; t && i < list.size(); ++i) {
        PyObject* v = PyLong_FromLong(list[i]);
        if (!v) {
            Py_DECREF(t);
            return nullptr;
        }
        PyTuple_SET_ITEM(t, static_cast<Py_ssize_t>(i), v);
    }
    return t;
}

PyObject* toScriptValue(const std::vector<std::vector<int>>& lists) {
    PyObject* t = PyTuple_New(static_cast<Py_ssize_t>(lists.size()));
    for (std::size_t i = 0; t && i < lists.size(); ++i) {
        PyObject* v = toScriptValue(lists[i]);
        if (!v) {
            Py_DECREF(t);
            return nullptr;
        }
        PyTuple_SET_ITEM(t, static_cast<Py_ssize_t>(i), v);
    }
    return t;
}

PyObject* toScriptValue(const std::map<world::IPlayer*, int>& pairs) {
    PyObject* t = PyTuple_New(static_cast<Py_ssize_t>(pairs.size()));
    Py_ssize_t i = 0;
    for (const auto& [player, value] : pairs) {
        if (!t) break;
        PyObject* p = to_py(player);
        PyObject* pair = p ? Py_BuildValue("(Ni)", p, value) : nullptr;
        if (!pair) {
            Py_DECREF(t);
            return nullptr;
        }
        PyTuple_SET_ITEM(t, i++, pair);
    }
    return t;
}

bool hostAcceptsEvents() { return pythonHost()->isInitialized(); }

PyRef packArgs(PyObject* const* items, int count) {
    bool ok = true;
    for (int i = 0; i < count; ++i) ok = ok && items[i];
    PyObject* tuple = ok ? PyTuple_New(count) : nullptr;
    if (!tuple) {
        for (int i = 0; i < count; ++i) Py_XDECREF(items[i]);
        PyErr_Clear();
        return PyRef();
    }
    for (int i = 0; i < count; ++i) PyTuple_SET_ITEM(tuple, i, items[i]);
    return PyRef::adopt(tuple);
}

} // namespace kelo::ruv::python
