#pragma once
// The class and singleton registry through which modules, the engine and the AI library
// create and find each other.
#include <string>
#include <vector>

#include "Core/Base.h"

namespace kelo::ruv {

constexpr unsigned int IID_IModule = 40000;
constexpr unsigned int IID_IClassServer = 40003;
constexpr unsigned int IID_IClassManager = 40004;
constexpr unsigned int IID_IMemoryPool = 40005;
constexpr unsigned int IID_ITime = 40006;
constexpr unsigned int IID_ITimer = 40007;
constexpr unsigned int IID_IStringInit = 40008;
constexpr unsigned int IID_IEventManager = 40010;
constexpr unsigned int IID_ISettingsRepostitory = 40011;

constexpr unsigned int CID_MemoryPool = 40051;
constexpr unsigned int CID_EventManager = 40053;
constexpr unsigned int CID_SettingsRepostitory = 40054;
constexpr unsigned int CID_Profiler = 42453;
constexpr unsigned int CID_System = 42454;

using FactoryFunction = IBase* (*)(unsigned int iid, IBase* outer);

struct ClassRegInfo {
    ClassRegInfo() = default;
    // Out of line: class lists are built from long literal names, and an inlined copy of each
    // into a temporary only costs code (and trips a false out-of-bounds warning in g++ 12).
    ClassRegInfo(unsigned int id, const char* name, FactoryFunction create);
    ClassRegInfo(unsigned int id, std::string name, FactoryFunction create);
    unsigned int classId = 0;
    std::string className;
    FactoryFunction factory = nullptr;
};

// Singleton flags.
enum SingletonFlags : int {
    SF_CreateOnInit = 1,     // created by initSingletons
    SF_CreateNow = 2,        // created when registered
    SF_ExistingObject = 4,   // the slot already holds an object; only published
};

struct SingletonRegInfo {
    std::string name;
    void** slot;             // address of the global pointer that holds the instance
    unsigned int iid;
    unsigned int cid;
    int flags;
};

// What a module offers the registry.
class IClassServer : public IBase {
public:
    virtual void getClassList(std::vector<ClassRegInfo>& classes) = 0;
    virtual void getSingletonList(std::vector<SingletonRegInfo>& singletons) = 0;
};

class IModule : public IClassServer {
public:
    virtual bool init() = 0;
    virtual void close() = 0;
};

class IClassManager : public IBase {
public:
    virtual void registerServer(IClassServer* server) = 0;
    virtual void unregisterServer(IClassServer* server) = 0;

    virtual void setDefaultClass(unsigned int iid, unsigned int cid) = 0;
    virtual bool getDefaultClass(unsigned int iid, unsigned int& cid) = 0;

    virtual bool getClassName(unsigned int cid, std::string& name) = 0;
    virtual bool getClassID(const std::string& name, unsigned int& cid) = 0;

    virtual IBase* createInstance(unsigned int iid, IBase* outer) = 0;
    virtual IBase* createInstance(unsigned int cid, unsigned int iid, IBase* outer) = 0;
    virtual IBase* createInstance(std::string name, unsigned int iid, IBase* outer) = 0;

    virtual bool setSingletonClass(const std::string& name, unsigned int cid) = 0;
    virtual bool getSingletonClass(const std::string& name, unsigned int& cid) = 0;

    virtual void registerSingleton(const SingletonRegInfo& info) = 0;
    virtual void unregisterSingleton(const std::string& name) = 0;
    virtual void* getSingleton(const std::string& name) = 0;
    virtual IBase* getSingletonAs(const std::string& name, unsigned int iid) = 0;

    virtual void registerSimpleSingleton(const std::string& name, void* object) = 0;
    virtual void unregisterSimpleSingleton(const std::string& name) = 0;
    virtual void* getSimpleSingleton(const std::string& name) = 0;

    virtual std::string getPrintableSingletonList() = 0;
    virtual void getAllClassIncludingSubstring(const std::string& part, std::vector<std::string>& names) = 0;
    virtual void initSingletons() = 0;
};

// The process's registry (null until the engine creates it).
extern IClassManager* classManager;

// Typed access to a singleton's interface: null when absent or not offered.
template <class T>
T* getSingletonInterface(IClassManager* cm, const std::string& name, unsigned int iid) {
    return cm ? static_cast<T*>(cm->getSingletonAs(name, iid)) : nullptr;
}

} // namespace kelo::ruv
