#pragma once
// The object component that caches an object's script handle, so every wrap of the object
// hands out the same handle instance. Destroying the component (the object is destroyed
// or parked in the object cache) releases the handle; scripts that still hold it keep a
// stale handle.
#include "Game/Python/PyRef.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::python {

constexpr unsigned int IID_IPythonComp = 50500;

class PythonComp : public world::IObjectComponent {
public:
    explicit PythonComp(PyRef handle) : m_handle(std::move(handle)) {}

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return static_cast<unsigned int>(m_refCount); }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getInterfaceID() override { return world::IID_IObjectComponent; }
    void init(world::IObject*) override {}
    void destroy() override { m_handle.reset(); }
    void setObject(world::IObject*) override {}
    world::IObject* getObject() override { return nullptr; }

    // The handle (borrowed), or null once released or left from an earlier interpreter.
    PyObject* getPythonObject() const { return m_handle.isCurrent() ? m_handle.get() : nullptr; }
    void setPythonObject(PyRef handle) { m_handle = std::move(handle); }

private:
    ~PythonComp() override = default;
    int m_refCount = 1;
    PyRef m_handle;
};

} // namespace kelo::ruv::python
