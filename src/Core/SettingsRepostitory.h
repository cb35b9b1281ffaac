#pragma once
#include <map>
#include <string>

#include "Core/ISettingsRepostitory.h"
#include "Math/Vector.h"

namespace kelo::ruv {

// An ordered map with the position of the last look-up kept as a cache (no result
// depends on it).
template <class K, class V>
class VariableStorage {
public:
    VariableStorage() = default;
    VariableStorage(const VariableStorage&) = delete;
    VariableStorage& operator=(const VariableStorage&) = delete;

    const V& get(const K& key, const V& def) {
        auto it = find(key);
        return it == m_map.end() ? def : it->second;
    }
    void set(const K& key, const V& value) {
        auto it = find(key);
        if (it != m_map.end()) {
            it->second = value;
            return;
        }
        m_last = m_map.emplace(key, value).first;
    }
    bool exists(const K& key) { return find(key) != m_map.end(); }
    std::size_t erase(const K& key) {
        auto it = find(key);
        if (it == m_map.end()) return 0;
        m_last = m_map.end();
        m_map.erase(it);
        return 1;
    }
    void clear() {
        m_map.clear();
        m_last = m_map.end();
    }

private:
    typename std::map<K, V>::iterator find(const K& key) {
        if (m_last != m_map.end() && m_last->first == key) return m_last;
        auto it = m_map.find(key);
        if (it != m_map.end()) m_last = it;
        return it;
    }

    std::map<K, V> m_map;
    typename std::map<K, V>::iterator m_last = m_map.end();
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
