#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Python/PyRef.h"

namespace kelo::ruv::python {

namespace {
std::uint32_t s_generation = 0;
bool s_running = false;
} // namespace

std::uint32_t interpreterGeneration() { return s_generation; }
bool interpreterRunning() { return s_running; }
void beginInterpreterGeneration() {
    ++s_generation;
    s_running = true;
}
void endInterpreterGeneration() { s_running = false; }

PyRef PyRef::borrow(PyObject* object) {
    PyRef r;
    if (object && s_running) {
        Py_INCREF(object);
        r.m_object = object;
        r.m_generation = s_generation;
    }
    return r;
}

PyRef PyRef::adopt(PyObject* object) {
    PyRef r;
    if (object && s_running) {
        r.m_object = object;
        r.m_generation = s_generation;
    }
    return r;
}

PyRef::PyRef(const PyRef& other) {
    if (other.isCurrent()) {
        Py_INCREF(other.m_object);
        m_object = other.m_object;
        m_generation = other.m_generation;
    }
}

PyRef& PyRef::operator=(const PyRef& other) {
    // Take the new reference first, so assigning a reference to itself is safe.
    PyRef copy(other);
    *this = std::move(copy);
    return *this;
}

PyRef& PyRef::operator=(PyRef&& other) noexcept {
    if (this != &other) {
        reset();
        m_object = other.m_object;
        m_generation = other.m_generation;
        other.m_object = nullptr;
    }
    return *this;
}

bool PyRef::isCurrent() const { return m_object && s_running && m_generation == s_generation; }

PyObject* PyRef::release() {
    PyObject* o = isCurrent() ? m_object : nullptr;
    m_object = nullptr;
    return o;
}

void PyRef::reset() {
    if (isCurrent()) Py_DECREF(m_object);
    m_object = nullptr;
}

} // namespace kelo::ruv::python
