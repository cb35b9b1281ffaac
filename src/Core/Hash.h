#pragma once
// The engine's chained hash table: a fixed number of buckets chosen at creation, each a
// singly linked chain with new entries at its head. The hash-function type places keys
// and decides how they compare. Buckets are allocated on first insertion, so a table
// can be a constant-initialised global that is usable during static initialisation.
#include <cstddef>
#include <string>

namespace kelo::ruv {

unsigned int calcStringHashValueNoCase(const std::string& text);

// String keys placed by the case-insensitive hash, compared exactly.
struct StringHashFunc {
    static unsigned int hash(const std::string& k) { return calcStringHashValueNoCase(k); }
    static bool equal(const std::string& a, const std::string& b) { return a == b; }
};

// String keys placed by the case-insensitive hash, compared without regard to ASCII case.
struct StringHashNoCaseHashFunc {
    static unsigned int hash(const std::string& k) { return calcStringHashValueNoCase(k); }
    static bool equal(const std::string& a, const std::string& b);
};

struct UIntHashFunc {
    static unsigned int hash(unsigned int k) { return k; }
    static bool equal(unsigned int a, unsigned int b) { return a == b; }
};

template <class K, class V, class HF>
class Hash {
public:
    struct Entry {
        Entry* next;
        K key;
        V value;
    };

    constexpr explicit Hash(unsigned int bucketCount = 101) : m_bucketCount(bucketCount ? bucketCount : 1) {}
    ~Hash() { clear(); delete[] m_buckets; }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    unsigned int bucketCount() const { return m_bucketCount; }
    unsigned int bucketOf(const K& key) const { return HF::hash(key) % m_bucketCount; }
    std::size_t size() const { return m_size; }

    // Puts a new entry at the head of the key's bucket (no check for an existing key).
    V& insert(const K& key, const V& value) {
        if (!m_buckets) m_buckets = new Entry*[m_bucketCount]();
        unsigned int b = bucketOf(key);
        m_buckets[b] = new Entry{m_buckets[b], key, value};
        ++m_size;
        return m_buckets[b]->value;
    }

    // The value of the first matching entry of the key's bucket, or null.
    V* find(const K& key) const {
        Entry* e = findEntry(key, bucketOf(key));
        return e ? &e->value : nullptr;
    }
    bool exists(const K& key) const { return find(key) != nullptr; }
    bool exists(const K& key, unsigned int bucket) const {
        return bucket < m_bucketCount && findEntry(key, bucket) != nullptr;
    }

    // Unlinks and frees the first matching entry; false when the key is absent.
    bool remove(const K& key) {
        if (!m_buckets) return false;
        Entry** link = &m_buckets[bucketOf(key)];
        for (; *link; link = &(*link)->next) {
            if (HF::equal((*link)->key, key)) {
                Entry* dead = *link;
                *link = dead->next;
                delete dead;
                --m_size;
                return true;
            }
        }
        return false;
    }

    void clear() {
        if (!m_buckets) return;
        for (unsigned int i = 0; i < m_bucketCount; ++i) {
            Entry* e = m_buckets[i];
            while (e) {
                Entry* n = e->next;
                delete e;
                e = n;
            }
            m_buckets[i] = nullptr;
        }
        m_size = 0;
    }

    // Calls f(key, value) for every entry, bucket by bucket.
    template <class F>
    void forEach(F&& f) const {
        if (!m_buckets) return;
        for (unsigned int i = 0; i < m_bucketCount; ++i)
            for (Entry* e = m_buckets[i]; e; e = e->next) f(e->key, e->value);
    }

private:
    Entry* findEntry(const K& key, unsigned int bucket) const {
        if (!m_buckets) return nullptr;
        for (Entry* e = m_buckets[bucket]; e; e = e->next)
            if (HF::equal(e->key, key)) return e;
        return nullptr;
    }

    unsigned int m_bucketCount;
    Entry** m_buckets = nullptr;
    std::size_t m_size = 0;
};

} // namespace kelo::ruv
