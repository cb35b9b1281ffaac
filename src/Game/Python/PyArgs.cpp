#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Python/PyArgs.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "Math/Vector.h"

namespace kelo::ruv::python {

namespace {

// The item of the argument tuple, or null with an error set.
PyObject* argItem(PyObject* args, int index) {
    if (!args) {
        PyErr_SetString(PyExc_RuntimeError, "no arguments");
        return nullptr;
    }
    // The interpreter's own index error reports a missing argument.
    return PyTuple_GetItem(args, index);
}

bool readString(PyObject* item, std::string& out) {
    if (!PyUnicode_Check(item)) return false;
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(item, &size);
    if (text) {
        out.assign(text, strnlen(text, static_cast<std::size_t>(size)));
        return true;
    }
    // Lone surrogates: the escaped bytes of engine text come back as they were.
    PyErr_Clear();
    PyObject* bytes = PyUnicode_AsEncodedString(item, "utf-8", "surrogateescape");
    if (!bytes) {
        PyErr_Clear();
        return false;
    }
    const char* raw = PyBytes_AS_STRING(bytes);
    out.assign(raw, strnlen(raw, static_cast<std::size_t>(PyBytes_GET_SIZE(bytes))));
    Py_DECREF(bytes);
    return true;
}

// A 32-bit integer; booleans pass as 0 and 1, everything else and wider values fail.
bool readInt(PyObject* item, int& out) {
    if (!PyLong_Check(item)) return false;
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(item, &overflow);
    if (overflow || (v == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        return false;
    }
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

PyObject* raiseRuntimeError(const char* text) {
    PyErr_SetString(PyExc_RuntimeError, text);
    return nullptr;
}

PyObject* newNone() { Py_RETURN_NONE; }

PyObject* newString(const std::string& text) {
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
}

PyObject* to_py(const Vec3& v) { return Py_BuildValue("(ddd)", double(v.x), double(v.y), double(v.z)); }

int parse_arg(PyObject* item, double& out) {
    double v = 0.0;
    if (PyFloat_Check(item)) {
        v = PyFloat_AS_DOUBLE(item);
    } else if (PyLong_Check(item)) {
        v = PyLong_AsDouble(item);
        if (v == -1.0 && PyErr_Occurred()) PyErr_Clear(), v = NAN; // too large for a double
    } else {
        v = NAN;
    }
    // NaN and infinities from scripts are refused like values of another type.
    if (!std::isfinite(v)) {
        PyErr_SetString(PyExc_RuntimeError, "expected a float (integers are acceptable too)");
        return 1;
    }
    out = v;
    return PyErr_Occurred() ? 1 : 0;
}

int parse_arg(PyObject* item, Vec3& out) {
    if (!PyTuple_Check(item)) {
        PyErr_SetString(PyExc_RuntimeError, "[vec3] expected a tuple");
        return 1;
    }
    if (PyTuple_GET_SIZE(item) != 3) {
        PyErr_SetString(PyExc_RuntimeError, "[vec3] expected a tuple of size 3");
        return 1;
    }
    float* const components[3] = {&out.x, &out.y, &out.z};
    for (int i = 0; i < 3; ++i) {
        PyObject* c = PyTuple_GET_ITEM(item, i);
        // Integers are refused here; the value must also fit a 32-bit float.
        const double v = PyFloat_Check(c) ? PyFloat_AS_DOUBLE(c) : NAN;
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
            PyErr_SetString(PyExc_RuntimeError, "[vec3] expected a float");
            return 1;
        }
        *components[i] = static_cast<float>(v);
    }
    return 0;
}

template <>
int py_arg<std::string>(PyObject* args, int index, std::string& out) {
    if (PyErr_Occurred()) return 1;
    PyObject* item = argItem(args, index);
    if (!item) return 1;
    if (!readString(item, out)) {
        PyErr_SetString(PyExc_RuntimeError, "expected a string");
        return 1;
    }
    return PyErr_Occurred() ? 1 : 0;
}

template <>
int py_arg<int>(PyObject* args, int index, int& out) {
    if (PyErr_Occurred()) return 1;
    PyObject* item = argItem(args, index);
    if (!item) return 1;
    if (!readInt(item, out)) {
        PyErr_SetString(PyExc_RuntimeError, "expected an integer");
        return 1;
    }
    return PyErr_Occurred() ? 1 : 0;
}

template <>
int py_arg<double>(PyObject* args, int index, double& out) {
    if (PyErr_Occurred()) return 1;
    PyObject* item = argItem(args, index);
    if (!item) return 1;
    return parse_arg(item, out);
}

template <>
int py_arg<PyObject*>(PyObject* args, int index, PyObject*& out) {
    if (PyErr_Occurred()) return 1;
    PyObject* item = argItem(args, index);
    if (!item) return 1;
    out = item;
    return 0;
}

template <>
int py_arg<Vec3>(PyObject* args, int index, Vec3& out) {
    if (PyErr_Occurred()) return 1;
    PyObject* item = argItem(args, index);
    if (!item) return 1;
    return parse_arg(item, out);
}

template <>
bool extractField<double>(PyObject* object, const char* name, double& out) {
    if (PyErr_Occurred()) return false;
    if (!object) {
        PyErr_SetString(PyExc_RuntimeError, "no object");
        return false;
    }
    PyObject* value = PyObject_GetAttrString(object, name);
    if (!value) return false;
    parse_arg(value, out);
    Py_DECREF(value);
    return !PyErr_Occurred();
}

template <>
bool extractField<int>(PyObject* object, const char* name, int& out) {
    if (PyErr_Occurred()) return false;
    if (!object) {
        PyErr_SetString(PyExc_RuntimeError, "no object");
        return false;
    }
    PyObject* value = PyObject_GetAttrString(object, name);
    if (!value) return false;
    if (!readInt(value, out)) PyErr_SetString(PyExc_RuntimeError, "expected an integer");
    Py_DECREF(value);
    return !PyErr_Occurred();
}

} // namespace kelo::ruv::python
