#pragma once
// Conventions shared by every function of the module `host`: arguments are taken out of
// the positional tuple by index and converted to native types; every error a function
// raises itself is a RuntimeError with a fixed text. Extractors return 0 on success and 1
// on failure (with the interpreter's error set); once an error is pending, every further
// extractor fails at once, so a script sees the error of its first bad argument.
#include <string>

#include "Game/Python/PyRef.h"

namespace kelo::ruv {
struct Vec3;
}

namespace kelo::ruv::python {

template <class T>
int py_arg(PyObject* args, int index, T& out);
template <>
int py_arg<std::string>(PyObject* args, int index, std::string& out);
template <>
int py_arg<int>(PyObject* args, int index, int& out);
template <>
int py_arg<double>(PyObject* args, int index, double& out);
template <>
int py_arg<PyObject*>(PyObject* args, int index, PyObject*& out);
template <>
int py_arg<Vec3>(PyObject* args, int index, Vec3& out);

// Converters of one tuple item.
int parse_arg(PyObject* item, double& out);
int parse_arg(PyObject* item, Vec3& out);

// Reads an attribute of a script object; true on success (the opposite sense of py_arg).
template <class T>
bool extractField(PyObject* object, const char* name, T& out);
template <>
bool extractField<double>(PyObject* object, const char* name, double& out);
template <>
bool extractField<int>(PyObject* object, const char* name, int& out);

// Engine text as a script string: UTF-8, with undecodable bytes kept as surrogate escapes.
PyObject* newString(const std::string& text);
// A vector as the tuple of its three floats.
PyObject* to_py(const Vec3& v);
// None with a new reference.
PyObject* newNone();
// Sets RuntimeError with the text and returns null (the failure result of a host function).
PyObject* raiseRuntimeError(const char* text);

// True on the thread that started the interpreter.
bool onMainThread();
// Every host function and handle method runs on the main thread only; a script thread gets a
// RuntimeError.
template <PyObject* (*F)(PyObject*, PyObject*)>
PyObject* mainThreadOnly(PyObject* self, PyObject* args) {
    if (!onMainThread()) return raiseRuntimeError("host functions must be called from the main thread");
    return F(self, args);
}

} // namespace kelo::ruv::python
