#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"

#include <algorithm>

#include "Core/Debug.h"
#include "Core/IClassManager.h"
#include "Core/StringUtil.h"
#include "IO/Console/Console.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/Vars.h"

namespace kelo::ruv::world {

IObjectTemplateManager* objectTemplateManager = nullptr;

namespace {
// Registered for the console; nothing reads them.
[[maybe_unused]] const int* const listPhysicsNodes = Vars::getInt("phy-list-physics-nodes", 0);
[[maybe_unused]] const int* const listResponsePhysics = Vars::getInt("phy-list-response-physics", 0);

constexpr unsigned int kPostLoad = 3;
constexpr int kListenerPriority = -1000;

template <class Test>
IObject* findInTree(IObject* root, Test test) {
    if (!root) return nullptr;
    std::vector<IObject*> stack{root};
    while (!stack.empty()) {
        IObject* o = stack.back();
        stack.pop_back();
        if (test(o)) return o;
        // Children in sibling order: push them reversed.
        const std::size_t mark = stack.size();
        for (IObject* c = o->getChild(); c; c = c->getNextSibling()) stack.push_back(c);
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
    }
    return nullptr;
}
} // namespace

ObjectTemplateManager::ObjectTemplateManager() {
    if (!eventManager) return;
    m_listening = eventManager->registerEventHandler(EC_Core, this, kListenerPriority);
    if (!m_listening) KZR_ERROR << "Failed to register ObjectTemplateManagers as event handler for ECCore.";
}

ObjectTemplateManager::~ObjectTemplateManager() {
    if (m_listening && eventManager) eventManager->unregisterEventHandler(EC_Core, this);
    deleteAll(false);
}

IBase* ObjectTemplateManager::queryInterface(unsigned int iid) {
    return (iid == IID_IBase || iid == IID_IObjectTemplateManager) ? static_cast<IObjectTemplateManager*>(this)
                                                                    : nullptr;
}

void ObjectTemplateManager::handleEvent(EventCategory category, unsigned int id, EventNode*, void*) {
    if (category == EC_Core && id == kPostLoad) deleteAllNotUsed();
}

void ObjectTemplateManager::registerTemplateClass(unsigned int cid, const std::string& name) {
    for (auto it = m_classes.begin(); it != m_classes.end(); ++it) {
        if (equalsIgnoreCase(it->second, name)) {
            m_classes.erase(it);
            break;
        }
    }
    m_classes[cid] = name;
}

void ObjectTemplateManager::getTemplateClasses(std::list<std::pair<unsigned int, std::string>>& out) const {
    for (const auto& entry : m_classes) out.push_back(entry);
}

const std::string& ObjectTemplateManager::getClassNameFromTemplateClassID(unsigned int cid) const {
    static const std::string unknown = "UnknownTemplateClass";
    auto it = m_classes.find(cid);
    return it == m_classes.end() ? unknown : it->second;
}

unsigned int ObjectTemplateManager::getClassIDFromTemplateClassName(const std::string& name) const {
    for (const auto& [cid, n] : m_classes)
        if (n.size() == name.size() && equalsIgnoreCase(n, name)) return cid;
    return 0;
}

IObjectTemplate* ObjectTemplateManager::getTemplate(const std::string& name) const {
    if (name.empty()) return nullptr;
    IObjectTemplate* const* found = m_names.find(name);
    return found ? *found : nullptr;
}

IObjectTemplate* ObjectTemplateManager::getTemplate(const std::string& name, unsigned int cid) const {
    IObjectTemplate* t = getTemplate(name);
    return t && t->getClassID() == cid ? t : nullptr;
}

IObjectTemplate* ObjectTemplateManager::getTemplate(IObject* object, unsigned int cid) const {
    IObjectTemplate* t = object ? object->getTemplate() : nullptr;
    return t && t->getClassID() == cid ? t : nullptr;
}

IObjectTemplate* ObjectTemplateManager::getTemplate(const IObjectTemplate* t, unsigned int cid) const {
    auto* m = const_cast<IObjectTemplate*>(t);
    return m && m->getClassID() == cid ? m : nullptr;
}

IObjectTemplate* ObjectTemplateManager::getTemplate(unsigned int id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

bool ObjectTemplateManager::renameTemplate(const std::string& oldName, const std::string& newName) {
    if (oldName.empty() || newName.empty() || getTemplate(newName)) return false;
    IObjectTemplate* t = getTemplate(oldName);
    if (!t) return false;
    m_names.insert(newName, t);
    m_aliases.emplace(t, newName);
    return true;
}

IObjectTemplate* ObjectTemplateManager::createTemplate(unsigned int cid, const std::string& name) {
    if (IObjectTemplate* existing = getTemplate(name)) {
        m_active = existing;
        return existing;
    }
    IBase* made = classManager ? classManager->createInstance(cid, IID_IObjectTemplate, nullptr) : nullptr;
    auto* t = static_cast<IObjectTemplate*>(made);
    if (!t) {
        m_active = nullptr;
        return nullptr;
    }
    if (m_engineInitialized) t->updateFlags(TFCreatedByLevel, 0);
    t->setName(name);
    const unsigned int id = (t->getFlags() & TFHighId) ? m_nextHighId++ : m_nextId++;
    t->setId(id);
    t->templateInitialize();
    if (io::mainConsole && !io::mainConsole->getWorkingFile().empty())
        m_files.emplace(id, io::mainConsole->getWorkingFile());
    m_byId.emplace(id, t);
    if (io::mainConsole) io::mainConsole->addAutoComplArgument(name);
    m_names.insert(name, t);
    m_templates.push_back(t);
    m_active = t;
    return t;
}

IObjectTemplate* ObjectTemplateManager::createTemplate(const std::string& className, const std::string& name) {
    return createTemplate(getClassIDFromTemplateClassName(className), name);
}

void ObjectTemplateManager::deleteTemplate(const std::string& name) { deleteTemplate(getTemplate(name)); }

void ObjectTemplateManager::deleteTemplate(IObjectTemplate* t) {
    if (!t) return;
    auto listed = std::find(m_templates.begin(), m_templates.end(), t);
    if (listed == m_templates.end()) return; // not one of ours
    if (m_active == t) m_active = nullptr;
    if (io::mainConsole) io::mainConsole->removeAutoComplArgument(t->getName());
    // Every name that designates it goes: its own and those added by renaming.
    if (IObjectTemplate* const* found = m_names.find(t->getName()); found && *found == t) m_names.remove(t->getName());
    auto [from, to] = m_aliases.equal_range(t);
    for (auto it = from; it != to; ++it) m_names.remove(it->second);
    m_aliases.erase(from, to);
    m_templates.erase(listed);
    if (auto it = m_byId.find(t->getId()); it != m_byId.end() && it->second == t) {
        m_byId.erase(it);
        m_files.erase(t->getId());
    }
    // Objects still made from it hold references of their own.
    t->release();
}

void ObjectTemplateManager::deleteAll(bool levelTemplatesOnly) {
    if (levelTemplatesOnly) {
        std::vector<IObjectTemplate*> level;
        for (IObjectTemplate* t : m_templates)
            if (t->getFlags() & TFCreatedByLevel) level.push_back(t);
        for (IObjectTemplate* t : level) deleteTemplate(t);
    } else {
        std::list<IObjectTemplate*> all;
        all.swap(m_templates);
        m_names.clear();
        m_aliases.clear();
        m_files.clear();
        m_byId.clear();
        for (IObjectTemplate* t : all) t->release();
    }
    m_active = nullptr;
    m_nextId = 0;
}

void ObjectTemplateManager::deleteAllNotUsed() {
    std::vector<IObjectTemplate*> unused;
    for (IObjectTemplate* t : m_templates)
        if (!(t->getFlags() & TFObjectCreated)) unused.push_back(t);
    for (IObjectTemplate* t : unused) deleteTemplate(t);
}

IObject* ObjectTemplateManager::getObjectOfCIDAndInputId(IObject* root, unsigned int cid, int inputId) const {
    return findInTree(root, [&](IObject* o) {
        return o->getTemplate() && o->getTemplate()->getClassID() == cid && o->getInputId() == inputId;
    });
}

IObject* ObjectTemplateManager::getObjectOfIIDAndInputId(IObject* root, unsigned int iid, int inputId) const {
    return findInTree(root, [&](IObject* o) { return o->queryInterface(iid) && o->getInputId() == inputId; });
}

bool ObjectTemplateManager::setWorkingFolderAndFile(const std::string& name, const std::string& file) {
    IObjectTemplate* t = getTemplate(name);
    if (!t) return false;
    m_files[t->getId()] = file;
    return true;
}

const std::string& ObjectTemplateManager::getWorkingFolderAndFile(const std::string& name) const {
    static const std::string empty;
    IObjectTemplate* t = getTemplate(name);
    if (!t) return empty;
    auto it = m_files.find(t->getId());
    return it == m_files.end() ? empty : it->second;
}

void ObjectTemplateManager::getAllUsedTemplates(std::vector<const IObjectTemplate*>& out) const {
    for (IObjectTemplate* t : m_templates)
        if (t->getFlags() & TFObjectCreated) out.push_back(t);
}

void ObjectTemplateManager::preCacheObjects() const {
    std::vector<IObjectTemplate*> list(m_templates.begin(), m_templates.end());
    for (IObjectTemplate* t : list) {
        const std::uint32_t f = t->getFlags();
        if (t->getClassID() == CID_ObjectSpawnerTemplate || ((f & TFPreCache) && !(f & TFObjectCreated)))
            t->preCache();
    }
    if (objectManager) objectManager->destroyObjects();
}

} // namespace kelo::ruv::world
