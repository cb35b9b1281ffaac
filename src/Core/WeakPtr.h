#pragma once
// Weak references to objects that can go away or be renumbered while others still name
// them. The object owns a small shared record {count, object}; every WeakPtr handed out
// holds one share of it. When the object drops the record (it is deleted or gets a new
// id) it clears the record's object pointer, so every WeakPtr taken before reads null;
// the record itself is freed with its last share.
namespace kelo::ruv {

// GCC 12 reports use after free (-Wuse-after-free) for these shares once several weak
// pointers to one record are inlined into a caller: it cannot tell that the record whose
// count reached zero is not the one another pointer still holds. The counting is exact (the
// record goes with its last share; ASan runs check it), so the warning is off for this header.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

struct WeakPtrRecord {
    unsigned int count;
    void* object;
};

template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    // Takes over one share of the record.
    explicit WeakPtr(WeakPtrRecord* record) : m_record(record) {}
    WeakPtr(const WeakPtr& o) : m_record(o.m_record) {
        if (m_record) ++m_record->count;
    }
    WeakPtr(WeakPtr&& o) noexcept : m_record(o.m_record) { o.m_record = nullptr; }
    ~WeakPtr() { reset(); }
    WeakPtr& operator=(WeakPtr o) noexcept {
        WeakPtrRecord* r = m_record;
        m_record = o.m_record;
        o.m_record = r;
        return *this;
    }
    void reset() {
        if (m_record && --m_record->count == 0) delete m_record;
        m_record = nullptr;
    }
    // The object, or null once it has gone or been renumbered.
    T* get() const { return m_record ? static_cast<T*>(m_record->object) : nullptr; }
    bool isValid() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return isValid(); }
    bool operator==(const WeakPtr& o) const { return get() == o.get(); }

private:
    WeakPtrRecord* m_record = nullptr;
};

// The object's side: creates the record on the first request and detaches it when the
// object goes or is renumbered. Copies of an object do not share its record.
template <class T>
class WeakPtrAnchor {
public:
    WeakPtrAnchor() = default;
    WeakPtrAnchor(const WeakPtrAnchor&) {}
    WeakPtrAnchor& operator=(const WeakPtrAnchor&) { return *this; }
    ~WeakPtrAnchor() { detach(); }

    WeakPtr<T> get(T* self) {
        if (!m_record) m_record = new WeakPtrRecord{1, self};
        ++m_record->count;
        return WeakPtr<T>(m_record);
    }
    // Weak pointers taken so far read null; the next get makes a new record.
    void detach() {
        if (!m_record) return;
        m_record->object = nullptr;
        if (--m_record->count == 0) delete m_record;
        m_record = nullptr;
    }
    bool hasRecord() const { return m_record != nullptr; }

private:
    WeakPtrRecord* m_record = nullptr;
};

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

} // namespace kelo::ruv
