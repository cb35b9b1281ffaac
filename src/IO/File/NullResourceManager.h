#pragma once
// Resources are not loaded and unloaded by priority on the server: the null resource
// manager keeps only its memory limit.
#include <cstdint>

#include "Core/Base.h"

namespace kelo::ruv::io {

class IResource;

constexpr unsigned int IID_IResourceManager = 2429030397;
constexpr unsigned int CID_NullResourceManager = 1742786302;

enum ResourceType : std::int32_t {};

class IResourceManager : public IBase {
public:
    virtual void addPriority(IResource* resource, float priority) = 0;
    virtual void update(float dt) = 0;
    virtual void registerResource(IResource* resource, ResourceType type) = 0;
    virtual void unregisterResource(IResource* resource) = 0;
    virtual void unloadAll() = 0;
    virtual void setMemoryLimit(unsigned int limit) = 0;
    virtual unsigned int getMemoryLimit() = 0;
    virtual void tempPrintPriorityList() = 0;
    virtual void setInstantLoading(bool instant) = 0;
    virtual bool getInstantLoading() = 0;
};

class NullResourceManager : public IResourceManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    static IBase* create(unsigned int iid, IBase* outer);
    IBase* queryInterface(unsigned int iid) override;
    void addPriority(IResource*, float) override {}
    void update(float) override {}
    void registerResource(IResource*, ResourceType) override {}
    void unregisterResource(IResource*) override {}
    void unloadAll() override {}
    void setMemoryLimit(unsigned int limit) override { m_memoryLimit = limit; }
    unsigned int getMemoryLimit() override { return m_memoryLimit; }
    void tempPrintPriorityList() override {}
    void setInstantLoading(bool) override {}
    bool getInstantLoading() override { return false; }

private:
    std::uint32_t m_memoryLimit = 50000;
};

// The "ResourceManager" singleton.
extern IResourceManager* resourceManager;

} // namespace kelo::ruv::io
