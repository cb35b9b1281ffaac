#include "Core/ClassManager.h"

#include "Core/Debug.h"

#include <utility>

namespace kelo::ruv {

ClassRegInfo::ClassRegInfo(unsigned int id, const char* name, FactoryFunction create)
    : classId(id), className(name), factory(create) {}

ClassRegInfo::ClassRegInfo(unsigned int id, std::string name, FactoryFunction create)
    : classId(id), className(std::move(name)), factory(create) {}

IClassManager* classManager = nullptr;

IBase* createInstanceByClassId(unsigned int classId, unsigned int iid) {
    return classManager ? classManager->createInstance(classId, iid, nullptr) : nullptr;
}

ClassManager::ClassManager() = default;

ClassManager::~ClassManager() {
    if (!m_servers.empty()) {
        KZR_ERROR << static_cast<unsigned int>(m_servers.size())
                  << " Server(s) not released, please run DEBUG build and check result again to find out location!";
    }
    // Owned singletons go in reverse name order.
    while (!m_singletons.empty()) unregisterSingleton(std::prev(m_singletons.end())->first);
    m_simpleSingletons.clear();
    m_classes.clear();
    m_classById.clear();
    m_classByName.clear();
    m_defaultClasses.clear();
    m_servers.clear();
}

void ClassManager::release() {
    if (--m_refCount == 0) delete this;
}

IBase* ClassManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IClassManager) return this;
    return nullptr;
}

void ClassManager::rebuildIndex() {
    m_classById.clear();
    m_classByName.clear();
    for (std::size_t i = 0; i < m_classes.size(); ++i) {
        m_classById.emplace(m_classes[i].classId, i);
        m_classByName.emplace(m_classes[i].className, i);
    }
}

void ClassManager::registerServer(IClassServer* server) {
    if (!server) return;
    m_servers.emplace(server, std::string());
    server->addRef();

    std::vector<ClassRegInfo> classes;
    server->getClassList(classes);
    for (const ClassRegInfo& c : classes) {
        if (const ClassInfo* old = findClass(c.classId)) {
            KZR_ERROR << "Duplicate registration of class id " << c.classId << ". Already used by:" << old->className
                      << " tried to set new name:" << c.className;
        }
        if (const ClassInfo* old = findClass(c.className)) {
            KZR_ERROR << "Duplicate registration of class name \"" << c.className << "\" exists already as:"
                      << old->className;
        }
        m_classes.push_back(ClassInfo{c.factory, c.classId, c.className, server});
        m_classById.emplace(c.classId, m_classes.size() - 1);
        m_classByName.emplace(c.className, m_classes.size() - 1);
    }

    std::vector<SingletonRegInfo> singletons;
    server->getSingletonList(singletons);
    for (const SingletonRegInfo& s : singletons) registerSingleton(s);
}

void ClassManager::unregisterServer(IClassServer* server) {
    if (!server) return;
    std::vector<SingletonRegInfo> singletons;
    server->getSingletonList(singletons);
    for (auto it = singletons.rbegin(); it != singletons.rend(); ++it) unregisterSingleton(it->name);

    std::vector<ClassRegInfo> classes;
    server->getClassList(classes);
    for (auto it = classes.rbegin(); it != classes.rend(); ++it) {
        for (auto c = m_classes.begin(); c != m_classes.end(); ++c) {
            if (c->className == it->className) {
                m_classes.erase(c);
                break;
            }
        }
    }
    rebuildIndex();

    auto s = m_servers.find(server);
    if (s != m_servers.end()) {
        m_servers.erase(s);
        server->release();
    }
}

void ClassManager::setDefaultClass(unsigned int iid, unsigned int cid) { m_defaultClasses[iid] = cid; }

bool ClassManager::getDefaultClass(unsigned int iid, unsigned int& cid) {
    auto it = m_defaultClasses.find(iid);
    if (it == m_defaultClasses.end()) return false;
    cid = it->second;
    return true;
}

const ClassManager::ClassInfo* ClassManager::findClass(unsigned int cid) const {
    auto it = m_classById.find(cid);
    return it == m_classById.end() ? nullptr : &m_classes[it->second];
}

const ClassManager::ClassInfo* ClassManager::findClass(const std::string& name) const {
    auto it = m_classByName.find(name);
    return it == m_classByName.end() ? nullptr : &m_classes[it->second];
}

bool ClassManager::getClassName(unsigned int cid, std::string& name) {
    const ClassInfo* c = findClass(cid);
    if (!c) return false;
    name = c->className;
    return true;
}

bool ClassManager::getClassID(const std::string& name, unsigned int& cid) {
    const ClassInfo* c = findClass(name);
    if (!c) return false;
    cid = c->classId;
    return true;
}

IBase* ClassManager::createInstance(unsigned int iid, IBase* outer) {
    unsigned int cid;
    if (!getDefaultClass(iid, cid)) return nullptr;
    return createInstance(cid, iid, outer);
}

IBase* ClassManager::createInstance(unsigned int cid, unsigned int iid, IBase* outer) {
    const ClassInfo* c = findClass(cid);
    if (!c || !c->factory) return nullptr;
    return c->factory(iid, outer);
}

IBase* ClassManager::createInstance(std::string name, unsigned int iid, IBase* outer) {
    const ClassInfo* c = findClass(name);
    if (!c || !c->factory) return nullptr;
    return c->factory(iid, outer);
}

void ClassManager::createSingleton(SingletonInfo& info) {
    if (!info.slot) return;
    if (*info.slot) static_cast<IBase*>(*info.slot)->release();
    *info.slot = nullptr;
    // Through the interface, as any caller would.
    *info.slot = static_cast<IClassManager*>(this)->createInstance(info.cid, info.iid, nullptr);
}

bool ClassManager::setSingletonClass(const std::string& name, unsigned int cid) {
    auto it = m_singletons.find(name);
    if (it == m_singletons.end()) return false;
    it->second.cid = cid;
    if (m_initialised) createSingleton(it->second);
    return true;
}

bool ClassManager::getSingletonClass(const std::string&, unsigned int&) { return false; }

void ClassManager::registerSingleton(const SingletonRegInfo& info) {
    SingletonInfo& s = m_singletons[info.name];
    s = SingletonInfo{info.slot, info.iid, info.cid, info.flags};
    if (info.flags & SF_CreateNow) createSingleton(s);
}

void ClassManager::unregisterSingleton(const std::string& name) {
    auto it = m_singletons.find(name);
    if (it == m_singletons.end()) return;
    SingletonInfo& s = it->second;
    if ((s.flags & (SF_CreateOnInit | SF_CreateNow)) && s.slot && *s.slot) {
        IBase* object = static_cast<IBase*>(*s.slot);
        *s.slot = nullptr;
        object->release();
    }
    m_singletons.erase(it);
}

void* ClassManager::getSingleton(const std::string& name) {
    auto it = m_singletons.find(name);
    if (it == m_singletons.end() || !it->second.slot) return nullptr;
    return *it->second.slot;
}

IBase* ClassManager::getSingletonAs(const std::string& name, unsigned int iid) {
    void* p = getSingleton(name);
    return p ? static_cast<IBase*>(p)->queryInterface(iid) : nullptr;
}

void ClassManager::registerSimpleSingleton(const std::string& name, void* object) {
    m_simpleSingletons.emplace(name, object);
}

void ClassManager::unregisterSimpleSingleton(const std::string& name) { m_simpleSingletons.erase(name); }

void* ClassManager::getSimpleSingleton(const std::string& name) {
    auto it = m_simpleSingletons.find(name);
    return it == m_simpleSingletons.end() ? nullptr : it->second;
}

std::string ClassManager::getPrintableSingletonList() {
    std::string s = "\nSimple Singletons:\n------------------\n";
    for (const auto& e : m_simpleSingletons) s += e.first + "\n";
    s += "\nNormal Singletons:\n------------------\n";
    for (const auto& e : m_singletons) s += e.first + "\n";
    return s;
}

void ClassManager::getAllClassIncludingSubstring(const std::string& part, std::vector<std::string>& names) {
    for (const ClassInfo& c : m_classes)
        if (c.className.find(part) != std::string::npos) names.push_back(c.className);
}

void ClassManager::initSingletons() {
    for (auto& e : m_singletons)
        if (e.second.flags & SF_CreateOnInit) createSingleton(e.second);
    m_initialised = true;
}

} // namespace kelo::ruv
