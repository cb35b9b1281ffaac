#pragma once
// The file cache is not used by the server: its null form answers that nothing is cached.
#include <string>

#include "Core/Base.h"

namespace kelo::ruv::io {

class IStream;
class IFileSystem;

constexpr unsigned int IID_ICacheManager = 1214062334;
constexpr unsigned int CID_NullCacheManager = 1242022142;

class ICacheManager : public IBase {
public:
    virtual IStream* create(const std::string& name) = 0;
    virtual IStream* open(const std::string& name) = 0;
    virtual bool isCached(const std::string& name) = 0;
    virtual void invalidate(const std::string& name) = 0;
    virtual void invalidateAll() = 0;
    virtual void setFileSystem(IFileSystem* fileSystem) = 0;
};

class NullCacheManager : public ICacheManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    static IBase* create(unsigned int iid, IBase* outer);
    IBase* queryInterface(unsigned int iid) override;
    IStream* create(const std::string&) override { return nullptr; }
    IStream* open(const std::string&) override { return nullptr; }
    bool isCached(const std::string&) override { return false; }
    void invalidate(const std::string&) override {}
    void invalidateAll() override {}
    void setFileSystem(IFileSystem*) override {}
};

// The "CacheManager" singleton.
extern ICacheManager* cacheManager;

} // namespace kelo::ruv::io
