#pragma once
// The standard template manager. The name table finds templates without regard to case;
// names added by renaming are remembered so that deleting a template unlinks all of them.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Core/Hash.h"
#include "Core/IEventManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

class ObjectTemplateManager : public IObjectTemplateManager, public IEventListener {
public:
    ObjectTemplateManager();
    ~ObjectTemplateManager() override;
    ObjectTemplateManager(const ObjectTemplateManager&) = delete;
    ObjectTemplateManager& operator=(const ObjectTemplateManager&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

    void setEngineIsInitialized() override { m_engineInitialized = true; }
    void registerTemplateClass(unsigned int cid, const std::string& name) override;
    void getTemplateClasses(std::list<std::pair<unsigned int, std::string>>& out) const override;
    const std::string& getClassNameFromTemplateClassID(unsigned int cid) const override;
    unsigned int getClassIDFromTemplateClassName(const std::string& name) const override;
    IObjectTemplate* getTemplate(const std::string& name) const override;
    IObjectTemplate* getTemplate(const std::string& name, unsigned int cid) const override;
    IObjectTemplate* getTemplate(IObject* object, unsigned int cid) const override;
    IObjectTemplate* getTemplate(const IObjectTemplate* t, unsigned int cid) const override;
    bool renameTemplate(const std::string& oldName, const std::string& newName) override;
    void deleteAll(bool levelTemplatesOnly) override;
    void deleteAllNotUsed() override;
    void deleteTemplate(const std::string& name) override;
    void deleteTemplate(IObjectTemplate* t) override;
    IObject* getObjectOfCIDAndInputId(IObject* root, unsigned int cid, int inputId) const override;
    IObject* getObjectOfIIDAndInputId(IObject* root, unsigned int iid, int inputId) const override;
    IObjectTemplate* getActiveObjectTemplate() const override { return m_active; }
    void setActiveObjectTemplate(const IObjectTemplate* t) override { m_active = const_cast<IObjectTemplate*>(t); }
    IObjectTemplate* createTemplate(unsigned int cid, const std::string& name) override;
    IObjectTemplate* createTemplate(const std::string& className, const std::string& name) override;
    IObjectTemplate* getTemplate(unsigned int id) const override;
    const std::list<IObjectTemplate*>& getGlobalTemplateList() const override { return m_templates; }
    bool setWorkingFolderAndFile(const std::string& name, const std::string& file) override;
    const std::string& getWorkingFolderAndFile(const std::string& name) const override;
    void getAllUsedTemplates(std::vector<const IObjectTemplate*>& out) const override;
    void preCacheObjects() const override;
    bool writeBinary(const std::string&) const override { return true; }
    bool readBinary(const std::string&) override { return true; }
    void setDisplayError(bool on) override { m_displayError = on; }
    unsigned int getClassID() const override { return CID_ObjectTemplateManager; }

    // Core event 3 (a level finished loading) deletes the templates no object was made from.
    void handleEvent(EventCategory category, unsigned int id, EventNode* node, void* data) override;

private:
    unsigned int m_refCount = 1;
    std::map<unsigned int, IObjectTemplate*> m_byId;
    std::map<unsigned int, std::string> m_files;
    unsigned int m_nextId = 0;
    unsigned int m_nextHighId = 0x1000000;
    bool m_displayError = false;
    std::list<IObjectTemplate*> m_templates; // holds the manager's reference to each
    Hash<std::string, IObjectTemplate*, StringHashNoCaseHashFunc> m_names{3011};
    std::multimap<IObjectTemplate*, std::string> m_aliases; // names added by renameTemplate
    std::map<unsigned int, std::string> m_classes;
    IObjectTemplate* m_active = nullptr;
    bool m_engineInitialized = false;
    bool m_listening = false;
};

} // namespace kelo::ruv::world
