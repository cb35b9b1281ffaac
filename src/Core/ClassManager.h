#pragma once
#include <map>
#include <string>
#include <vector>

#include "Core/IClassManager.h"
#include "Core/StringUtil.h"

namespace kelo::ruv {

class ClassManager : public IClassManager {
public:
    ClassManager();
    ~ClassManager() override;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override;
    IBase* queryInterface(unsigned int iid) override;

    void registerServer(IClassServer* server) override;
    void unregisterServer(IClassServer* server) override;
    void setDefaultClass(unsigned int iid, unsigned int cid) override;
    bool getDefaultClass(unsigned int iid, unsigned int& cid) override;
    bool getClassName(unsigned int cid, std::string& name) override;
    bool getClassID(const std::string& name, unsigned int& cid) override;
    IBase* createInstance(unsigned int iid, IBase* outer) override;
    IBase* createInstance(unsigned int cid, unsigned int iid, IBase* outer) override;
    IBase* createInstance(std::string name, unsigned int iid, IBase* outer) override;
    bool setSingletonClass(const std::string& name, unsigned int cid) override;
    bool getSingletonClass(const std::string& name, unsigned int& cid) override;
    void registerSingleton(const SingletonRegInfo& info) override;
    void unregisterSingleton(const std::string& name) override;
    void* getSingleton(const std::string& name) override;
    IBase* getSingletonAs(const std::string& name, unsigned int iid) override;
    void registerSimpleSingleton(const std::string& name, void* object) override;
    void unregisterSimpleSingleton(const std::string& name) override;
    void* getSimpleSingleton(const std::string& name) override;
    std::string getPrintableSingletonList() override;
    void getAllClassIncludingSubstring(const std::string& part, std::vector<std::string>& names) override;
    void initSingletons() override;

    struct ClassInfo {
        FactoryFunction factory;
        unsigned int classId;
        std::string className;
        IClassServer* server;
    };
    struct SingletonInfo {
        void** slot;
        unsigned int iid;
        unsigned int cid;
        int flags;
    };

private:
    const ClassInfo* findClass(unsigned int cid) const;
    const ClassInfo* findClass(const std::string& name) const;
    void createSingleton(SingletonInfo& info);

    unsigned int m_refCount = 1;
    std::map<IClassServer*, std::string> m_servers;
    std::map<unsigned int, unsigned int> m_defaultClasses;
    std::vector<ClassInfo> m_classes;
    void rebuildIndex();
    std::map<unsigned int, std::size_t> m_classById; // first record of each id
    std::map<std::string, std::size_t, NoCaseStringCompare> m_classByName;
    std::map<std::string, SingletonInfo> m_singletons;
    bool m_initialised = false;
    std::map<std::string, void*> m_simpleSingletons;
};

} // namespace kelo::ruv
