#pragma once
// The process-wide typed store of start-up and engine settings: one independent table per
// value type, keys compared exactly. A get never creates its key: it answers with the
// caller's default. Reached through the global `settings`, published as the singleton
// "SettingsRepostitory" (the name is spelled so throughout the system).
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/IClassManager.h"

namespace kelo::ruv {

struct Vec3;
struct Vec4;

class ISettingsRepostitory : public IBase {
public:
    virtual const std::int32_t& intGet(const std::string& key, const std::int32_t& def) = 0;
    virtual void intSet(const std::string& key, const std::int32_t& value) = 0;
    virtual bool intExists(const std::string& key) = 0;
    virtual std::size_t intErase(const std::string& key) = 0;

    virtual const float& floatGet(const std::string& key, const float& def) = 0;
    virtual void floatSet(const std::string& key, const float& value) = 0;
    virtual bool floatExists(const std::string& key) = 0;
    virtual std::size_t floatErase(const std::string& key) = 0;

    virtual const std::uint32_t& U32Get(const std::string& key, const std::uint32_t& def) = 0;
    virtual void U32Set(const std::string& key, const std::uint32_t& value) = 0;
    virtual bool U32Exists(const std::string& key) = 0;
    virtual std::size_t U32Erase(const std::string& key) = 0;

    virtual const std::string& stringGet(const std::string& key, const std::string& def) = 0;
    virtual void stringSet(const std::string& key, const std::string& value) = 0;
    virtual bool stringExists(const std::string& key) = 0;
    virtual std::size_t stringErase(const std::string& key) = 0;

    virtual const bool& boolGet(const std::string& key, const bool& def) = 0;
    virtual void boolSet(const std::string& key, const bool& value) = 0;
    virtual bool boolExists(const std::string& key) = 0;
    virtual std::size_t boolErase(const std::string& key) = 0;

    virtual const Vec3& Vec3Get(const std::string& key, const Vec3& def) = 0;
    virtual void Vec3Set(const std::string& key, const Vec3& value) = 0;
    virtual bool Vec3Exists(const std::string& key) = 0;
    virtual std::size_t Vec3Erase(const std::string& key) = 0;

    virtual const Vec4& Vec4Get(const std::string& key, const Vec4& def) = 0;
    virtual void Vec4Set(const std::string& key, const Vec4& value) = 0;
    virtual bool Vec4Exists(const std::string& key) = 0;
    virtual std::size_t Vec4Erase(const std::string& key) = 0;

    // Creates the repository into `settings` (once) and publishes it with the registry as
    // "SettingsRepostitory" (flags 4: the registry never releases it).
    static void createSingleton();
};

extern ISettingsRepostitory* settings;

// Registers / unregisters the event name "ECCoreCEChangedSetting" (core category 5, id 1).
void initSettingsRepostitory();
void shutdownSettingsRepostitory();

} // namespace kelo::ruv
