#pragma once
// The root interface of managers and most objects: intrusive reference counting and
// interface queries by numeric id. queryInterface adds no reference.
namespace kelo::ruv {

constexpr unsigned int IID_IBase = 1;
constexpr unsigned int IID_IPersistant = 2;

class IBase {
public:
    virtual void addRef() = 0;
    virtual unsigned int getRef() = 0;
    virtual void release() = 0;
    virtual IBase* queryInterface(unsigned int iid) = 0;
    virtual ~IBase() = default;
};

// An object that knows its registered class.
class IPersistant : public IBase {
public:
    virtual unsigned int getClassID() = 0;
};

// Reference counting for a class that implements one or more IBase-derived interfaces.
// The count starts at 1: the creator holds the first reference.
#define KZR_IMPLEMENT_REFCOUNT                                                   \
public:                                                                          \
    void addRef() override { ++m_refCount; }                                     \
    unsigned int getRef() override { return m_refCount; }                        \
    void release() override {                                                    \
        if (--m_refCount == 0) delete this;                                      \
    }                                                                            \
                                                                                 \
private:                                                                         \
    unsigned int m_refCount = 1;

// The factory pattern of every registered class: no aggregation (a non-null outer object
// gives null); a new object with one reference, returned as the requested interface, or
// released again when it does not offer it.
template <class T>
IBase* createInstanceOf(unsigned int iid, IBase* outer) {
    if (outer) return nullptr;
    T* object = new T();
    IBase* itf = object->queryInterface(iid);
    if (!itf) object->release();
    return itf;
}

// Creates an instance of a class id for an interface id through the process's registry
// (null without a registry, an unknown class or an interface the class does not offer).
IBase* createInstanceByClassId(unsigned int classId, unsigned int iid);

// Owning pointer to an interface: releases its reference when it goes. With the
// interface's id given, it can also create its object by class id.
template <class T, unsigned int IID = 0>
class SmartItf {
public:
    SmartItf() = default;
    explicit SmartItf(T* p) : m_p(p) {} // takes over one reference
    SmartItf(const SmartItf& o) : m_p(o.m_p) { if (m_p) m_p->addRef(); }
    SmartItf(SmartItf&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~SmartItf() { reset(); }
    SmartItf& operator=(SmartItf o) noexcept {
        T* t = m_p;
        m_p = o.m_p;
        o.m_p = t;
        return *this;
    }
    void reset(T* p = nullptr) {
        if (m_p) m_p->release();
        m_p = p;
    }
    T* detach() {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    // Releases what it holds and keeps a new instance of the class (one reference).
    bool create(unsigned int classId) {
        static_assert(IID != 0, "SmartItf::create needs the interface id");
        reset(static_cast<T*>(createInstanceByClassId(classId, IID)));
        return m_p != nullptr;
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

} // namespace kelo::ruv
