#pragma once
#include <unordered_map>
#include <string>

#include "Core/ISettingsRepostitory.h"
#include "Math/Vector.h"

namespace kelo::ruv {

// A map from key to value, plus the entry found by the last look-up as a cache (no result
// depends on it). Entries never move, so references handed out stay valid until their key
// is erased. Keys are compared exactly.
template <class K, class V>
class VariableStorage {
public:
    VariableStorage() = default;
    VariableStorage(const VariableStorage&) = delete;
    VariableStorage& operator=(const VariableStorage&) = delete;

    const V& get(const K& key, const V& def) {
        Entry* e = find(key);
        return e ? e->second : def;
    }
    void set(const K& key, const V& value) {
        if (Entry* e = find(key)) {
            e->second = value;
            return;
        }
        m_last = &*m_map.emplace(key, value).first;
    }
    bool exists(const K& key) { return find(key) != nullptr; }
    std::size_t erase(const K& key) {
        m_last = nullptr;
        return m_map.erase(key);
    }
    void clear() {
        m_last = nullptr;
        m_map.clear();
    }

private:
    using Map = std::unordered_map<K, V>;
    using Entry = typename Map::value_type;

    Entry* find(const K& key) {
        if (m_last && m_last->first == key) return m_last;
        auto it = m_map.find(key);
        if (it == m_map.end()) return nullptr;
        m_last = &*it;
        return m_last;
    }

    Map m_map;
    Entry* m_last = nullptr;
};

class SettingsRepostitory : public ISettingsRepostitory {
    KZR_IMPLEMENT_REFCOUNT
public:
    SettingsRepostitory() = default;
    ~SettingsRepostitory() override = default;

    IBase* queryInterface(unsigned int iid) override {
        return (iid == IID_IBase || iid == IID_ISettingsRepostitory) ? this : nullptr;
    }

#define KZR_SETTINGS_TYPE(Name, T, table)                                                              \
    const T& Name##Get(const std::string& key, const T& def) override { return table.get(key, def); } \
    void Name##Set(const std::string& key, const T& value) override { table.set(key, value); }        \
    bool Name##Exists(const std::string& key) override { return table.exists(key); }                  \
    std::size_t Name##Erase(const std::string& key) override { return table.erase(key); }

    KZR_SETTINGS_TYPE(int, std::int32_t, m_ints)
    KZR_SETTINGS_TYPE(float, float, m_floats)
    KZR_SETTINGS_TYPE(U32, std::uint32_t, m_u32s)
    KZR_SETTINGS_TYPE(string, std::string, m_strings)
    KZR_SETTINGS_TYPE(bool, bool, m_bools)
    KZR_SETTINGS_TYPE(Vec3, Vec3, m_vec3s)
    KZR_SETTINGS_TYPE(Vec4, Vec4, m_vec4s)
#undef KZR_SETTINGS_TYPE

private:
    VariableStorage<std::string, std::int32_t> m_ints;
    VariableStorage<std::string, float> m_floats;
    VariableStorage<std::string, std::uint32_t> m_u32s;
    VariableStorage<std::string, std::string> m_strings;
    VariableStorage<std::string, bool> m_bools;
    VariableStorage<std::string, Vec3> m_vec3s;
    VariableStorage<std::string, Vec4> m_vec4s;
};

} // namespace kelo::ruv
