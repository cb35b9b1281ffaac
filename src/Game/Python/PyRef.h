#pragma once
// An owning reference to one interpreter object (null allowed). Copying takes a
// reference, destruction releases it. A reference remembers the interpreter generation
// it was taken in: once that interpreter is finalised the reference is dropped without
// touching the object, so nothing outlives its interpreter or reaches a newer one.
#include <cstdint>

struct _object;
using PyObject = _object;

namespace kelo::ruv::python {

class PyRef {
public:
    PyRef() = default;
    ~PyRef() { reset(); }
    PyRef(const PyRef& other);
    PyRef(PyRef&& other) noexcept : m_object(other.m_object), m_generation(other.m_generation) {
        other.m_object = nullptr;
    }
    PyRef& operator=(const PyRef& other);
    PyRef& operator=(PyRef&& other) noexcept;

    // Takes a new reference to a borrowed object.
    static PyRef borrow(PyObject* object);
    // Adopts a new reference (the result of a call that creates an object).
    static PyRef adopt(PyObject* object);

    PyObject* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // True when the reference belongs to the interpreter that runs now.
    bool isCurrent() const;
    // Hands the reference over to the caller.
    PyObject* release();
    void reset();

    bool operator<(const PyRef& other) const { return m_object < other.m_object; }
    bool operator==(const PyRef& other) const { return m_object == other.m_object; }

private:
    PyObject* m_object = nullptr;
    std::uint32_t m_generation = 0;
};

// The generation of the running interpreter: raised at every start, so 0 never runs.
std::uint32_t interpreterGeneration();
// True while an interpreter runs (started by the host and not yet finalised).
bool interpreterRunning();
void beginInterpreterGeneration();
void endInterpreterGeneration();

} // namespace kelo::ruv::python
