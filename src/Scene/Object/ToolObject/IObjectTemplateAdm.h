#pragma once
// The editor's administration of templates and objects as its console commands reach it:
// the active object and template, creating and deleting, reports, saving and loading
// scripts, and the layer table. Every operation accepts "none" for an object or a template
// and then does nothing, describes none or gives its failure value.
#include <string>

#include "Math/Vector.h"

namespace kelo::ruv::world {
class IObject;
class IObjectTemplate;
} // namespace kelo::ruv::world

namespace kelo::ruv::tool {

// The default files of the save and load commands.
inline const char* const DefaultSaveObjectFile = "level/Objects.con";
inline const char* const DefaultSaveObjectTemplateFile = "object/ObjectTemplates.con";

class IObjectTemplateAdm {
public:
    using IObject = world::IObject;
    using IObjectTemplate = world::IObjectTemplate;

    virtual ~IObjectTemplateAdm() = default;

    // Objects.
    virtual IObject* createObject(const IObjectTemplate* t, const Vec3& position, const Vec3& rotation) = 0;
    virtual bool setActiveObject(IObject* object) = 0;
    virtual std::string getObjectInfo(const IObject* object) = 0;
    virtual void deleteObject(IObject* object) = 0;
    virtual void deleteAllObjects() = 0;
    virtual std::string listObjects() = 0;
    virtual std::string printObjectCreationScript(IObject* object) = 0;
    virtual std::string listObjectsOfTemplate(const IObjectTemplate* t) = 0;
    virtual void start(IObject* object) = 0;
    virtual void stop(IObject* object) = 0;
    virtual void forceStart(IObject* object) = 0;
    virtual void forceStop(IObject* object) = 0;
    virtual bool saveAllObjects(const std::string& file, bool spawnPoints, bool objectSpawners,
                                bool controlPoints) = 0;
    virtual bool loadAllObjects(const std::string& file, const std::string& folder) = 0;
    virtual Vec3 setObjectToGround(IObject* object) = 0;
    virtual Vec3 getGroundPos(const Vec3& position) = 0;

    // Templates.
    virtual IObjectTemplate* setActiveObjectTemplate(const IObjectTemplate* t) = 0;
    virtual IObjectTemplate* setActiveObjectTemplate(const std::string& className, const IObjectTemplate* t) = 0;
    virtual std::string getObjectTemplateInfo(const IObjectTemplate* t) = 0;
    virtual void deleteTemplate(const IObjectTemplate* t) = 0;
    virtual void updateTemplate(const IObjectTemplate* t) = 0;
    virtual void updateAllTemplates() = 0;
    virtual std::string listTemplates(const std::string& prefix) = 0;
    virtual std::string printTemplateCreationScript(const IObjectTemplate* t) = 0;
    virtual bool saveAllTemplates(const std::string& file) = 0;
    virtual bool saveTemplate(const IObjectTemplate* t, const std::string& folder) = 0;
    virtual bool loadAllTemplates(const std::string& file, const std::string& folder) = 0;
    virtual std::string getTemplateType(const IObjectTemplate* t) = 0;

    // Editor: saving, loading, listings.
    virtual bool saveAllUsedTemplates(const std::string& file) = 0;
    virtual std::string listAllVehicles() = 0;
    virtual bool saveAllSpawners() = 0;
    virtual void saveSpawners(bool soldierSpawns, bool objectSpawns, bool controlPoints) = 0;
    virtual bool saveAllTemplatesAndObjects(const std::string& objectFile, const std::string& templateFile) = 0;
    virtual bool loadAllTemplatesAndObjects(const std::string& objectFile, const std::string& objectFolder,
                                            const std::string& templateFile, const std::string& templateFolder) = 0;
    virtual void quickReloadTemplate(const IObjectTemplate* t) = 0;
    virtual void quickReloadActiveTemplate(const IObjectTemplate* t) = 0;
    virtual bool saveTemplateToFile(const std::string& name, const std::string& second) = 0;
    virtual void saveAllEffects() = 0;
    virtual int saveFolderToArchive(const std::string& folder, bool a, bool b) = 0;
    virtual bool getSaveVehicles() = 0;
    virtual void setSaveVehicles(bool save) = 0;
    virtual int saveTemplateTreeStructure(const std::string& name, const std::string& file) = 0;
    virtual std::string listMeshes() = 0;
    virtual std::string listTextures() = 0;
    virtual bool getShowEntryPoints() = 0;
    virtual bool setShowEntryPoints(bool show) = 0;

    // Layers.
    virtual void deleteAllLayers() = 0;
    virtual std::string getActiveLayer() = 0;
    virtual int getActiveLayerId() = 0;
    virtual std::string listLayers() = 0;
    virtual void setActiveLayer(const std::string& name) = 0;
    virtual void setActiveLayerId(int id) = 0;
    virtual void removeLayer(const std::string& name) = 0;
    virtual void hideLayer(const std::string& name) = 0;
    virtual void showLayer(const std::string& name) = 0;
    virtual void renameLayer(const std::string& newName, const std::string& layer) = 0;
    virtual void createNewLayer(const std::string& name) = 0;
};

// The administration the tool commands work through; null while none is installed (the
// commands then answer their "none" values and change nothing).
IObjectTemplateAdm* getObjectTemplateAdm();
void setObjectTemplateAdm(IObjectTemplateAdm* adm);

} // namespace kelo::ruv::tool
