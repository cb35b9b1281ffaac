#pragma once
// The registry of every object template: template classes by id and name, templates by
// name (without regard to case) and by id, the active template that the template console
// commands work on, and the script file in which each template was defined.
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "Core/Base.h"

namespace kelo::ruv::world {

class IObject;
class IObjectTemplate;

constexpr unsigned int IID_IObjectTemplateManager = 50030;
constexpr unsigned int CID_ObjectTemplateManager = 50031;
constexpr unsigned int CID_ObjectSpawnerTemplate = 38049;

class IObjectTemplateManager : public IBase {
public:
    virtual void setEngineIsInitialized() = 0;
    virtual void registerTemplateClass(unsigned int cid, const std::string& name) = 0;
    virtual void getTemplateClasses(std::list<std::pair<unsigned int, std::string>>& out) const = 0;
    // The registered name, or "UnknownTemplateClass".
    virtual const std::string& getClassNameFromTemplateClassID(unsigned int cid) const = 0;
    // The first class (in id order) of that name without regard to case; 0 when none.
    virtual unsigned int getClassIDFromTemplateClassName(const std::string& name) const = 0;
    virtual IObjectTemplate* getTemplate(const std::string& name) const = 0;
    virtual IObjectTemplate* getTemplate(const std::string& name, unsigned int cid) const = 0;
    virtual IObjectTemplate* getTemplate(IObject* object, unsigned int cid) const = 0;
    virtual IObjectTemplate* getTemplate(const IObjectTemplate* t, unsigned int cid) const = 0;
    // Adds newName for the template of oldName; false when oldName is empty or unknown or
    // newName is taken.
    virtual bool renameTemplate(const std::string& oldName, const std::string& newName) = 0;
    virtual void deleteAll(bool levelTemplatesOnly) = 0;
    virtual void deleteAllNotUsed() = 0;
    virtual void deleteTemplate(const std::string& name) = 0;
    virtual void deleteTemplate(IObjectTemplate* t) = 0;
    virtual IObject* getObjectOfCIDAndInputId(IObject* root, unsigned int cid, int inputId) const = 0;
    virtual IObject* getObjectOfIIDAndInputId(IObject* root, unsigned int iid, int inputId) const = 0;
    virtual IObjectTemplate* getActiveObjectTemplate() const = 0;
    virtual void setActiveObjectTemplate(const IObjectTemplate* t) = 0;
    virtual IObjectTemplate* createTemplate(unsigned int cid, const std::string& name) = 0;
    virtual IObjectTemplate* createTemplate(const std::string& className, const std::string& name) = 0;
    virtual IObjectTemplate* getTemplate(unsigned int id) const = 0;
    virtual const std::list<IObjectTemplate*>& getGlobalTemplateList() const = 0;
    virtual bool setWorkingFolderAndFile(const std::string& name, const std::string& file) = 0;
    virtual const std::string& getWorkingFolderAndFile(const std::string& name) const = 0;
    virtual void getAllUsedTemplates(std::vector<const IObjectTemplate*>& out) const = 0;
    virtual void preCacheObjects() const = 0;
    // Accepted and ignored: no binary template library is written or read.
    virtual bool writeBinary(const std::string& file) const = 0;
    virtual bool readBinary(const std::string& file) = 0;
    virtual void setDisplayError(bool on) = 0;
    virtual unsigned int getClassID() const = 0;
};

// The process's template manager (null until the world module creates it).
extern IObjectTemplateManager* objectTemplateManager;

} // namespace kelo::ruv::world
