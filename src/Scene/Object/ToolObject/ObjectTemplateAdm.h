#pragma once
// The administration of templates and objects behind the editing and tool commands of the
// console: 128 named layers, the active object and template, creating and deleting
// objects, text reports (ObjectTemplateAdm.cpp), and writing templates and placed objects
// back as console scripts, loading them again and restoring archives
// (ObjectTemplateAdmSave.cpp). One instance: tool::objectTemplateAdm. Main thread only.
#include <string>
#include <unordered_set>

#include "Core/Base.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv::io {
class File;
class IMemStream;
class IStream;
} // namespace kelo::ruv::io

namespace kelo::ruv::world {
class IObject;
class IObjectTemplate;
} // namespace kelo::ruv::world

namespace kelo::ruv::tool {

// The name of layer 0.
extern const char* const DefaultLayer;

// The names of the templates written by one save operation; names compare exactly.
using WrittenTemplates = std::unordered_set<std::string>;

class ObjectTemplateAdm {
public:
    static constexpr int LayerCount = 128;
    static const std::string mDefaultSaveObjectFile;         // "level/Objects.con"
    static const std::string mDefaultSaveObjectTemplateFile; // "object/ObjectTemplates.con"

    ObjectTemplateAdm();
    ~ObjectTemplateAdm();
    ObjectTemplateAdm(const ObjectTemplateAdm&) = delete;
    ObjectTemplateAdm& operator=(const ObjectTemplateAdm&) = delete;

    // Look-ups: an empty name means the active object or template.
    world::IObject* getObjectFromName(const std::string& name) const;
    world::IObjectTemplate* getTemplateFromName(const std::string& name) const;

    // Active object and template.
    bool activateObject(world::IObject* o, bool toggle);
    bool setActiveObject(world::IObject* o) { return activateObject(o, false); }
    world::IObjectTemplate* setActiveObjectTemplate(const world::IObjectTemplate* t);
    world::IObjectTemplate* setActiveObjectTemplate(const std::string& typeName, const world::IObjectTemplate* t);

    // Creating and deleting.
    world::IObject* createObject(const world::IObjectTemplate* t, const Vec3& position = Vec3(0, 0, 0),
                                 const Vec3& rotation = Vec3(0, 0, 0));
    void deleteObject(world::IObject* o);
    void deleteAllObjects();
    void deleteTemplate(world::IObjectTemplate* t);
    void deleteAllTemplates();

    // Template messages start (0), stop (1), force start (64) and force stop (65).
    void start(world::IObject* o);
    void stop(world::IObject* o);
    void forceStart(world::IObject* o);
    void forceStop(world::IObject* o);

    // Re-running creation scripts after a template changed.
    void updateTemplate(const world::IObjectTemplate* t);
    bool updateAllTemplates();

    // Layers 0 to 127.
    int getLayerId(const std::string& name) const;
    bool getLayerName(int index, std::string& out) const;
    void setActiveLayer(const std::string& name);
    void setActiveLayerId(int index);
    void createNewLayer(const std::string& name);
    void removeLayer(const std::string& name);
    void renameLayer(const std::string& newName, const std::string& oldName);
    void hideLayer(const std::string& name);
    void showLayer(const std::string& name);
    bool isLayerHidden(int index) const;
    void activateNextLayer();
    void deleteAllLayers();
    std::string listLayers() const;
    static const std::string& getActiveLayer() { return mActiveLayer; }
    static int getActiveLayerId() { return mActiveLayerId; }

    // Reports.
    std::string listTemplates(const std::string& prefix) const;
    std::string listAllVehicles() const;
    std::string listObjectsOfTemplate(const world::IObjectTemplate* t) const;
    std::string listObjects() const;
    std::string listMeshes() const;
    std::string listTextures() const;
    std::string getObjectInfo(world::IObject* o) const;
    std::string getObjectTemplateInfo(const world::IObjectTemplate* t) const;
    std::string getTemplateType(const world::IObjectTemplate* t) const;
    std::string printTemplateCreationScript(const world::IObjectTemplate* t);
    std::string printObjectCreationScript(world::IObject* o);
    void initMemStream();

    // Other operations.
    Vec3 setObjectToGround(world::IObject* o) const;
    Vec3 getGroundPos(const Vec3& position) const { return position; }
    Mat4 getMoveObjectToCameraMatrix(world::IObject* o) const;
    bool setShowEntryPoints(bool show);
    bool getShowEntryPoints() const { return m_showEntryPoints; }
    void setSaveVehicles(bool on) { m_saveVehicles = on; }
    bool getSaveVehicles() const { return m_saveVehicles; }
    void quickReloadTemplate(const world::IObjectTemplate* t);
    void quickReloadActiveTemplate(const world::IObjectTemplate* t);

    // Saving templates.
    bool saveTemplate(const world::IObjectTemplate* t, const std::string& unused = std::string());
    bool saveVehicleTemplate(const world::IObjectTemplate* t, const std::string& unused = std::string());
    bool saveTemporaryVehicleTemplate(const world::IObjectTemplate* t, const std::string& unused = std::string());
    bool saveTemplateToFile(const std::string& templateName, const std::string& unused = std::string());
    bool saveAllTemplates(const std::string& fileName);
    bool saveAllSpawnTemplates(const std::string& fileName, bool spawnPoints, bool objectSpawners,
                               bool controlPoints);
    bool saveAllUsedTemplates(const std::string& fileName) const;
    bool saveTemplateTreeStructure(const std::string& templateName, const std::string& fileName);

    // Saving objects.
    bool saveAllObjects(const std::string& fileName, bool spawnPoints, bool objectSpawners, bool controlPoints);
    bool saveAllSpawners();
    void saveSpawners(bool soldierSpawns, bool objectSpawns, bool controlPoints);
    bool saveAllTemplatesAndObjects(const std::string& objectFile, const std::string& templateFile);

    // Loading.
    bool loadAllObjects(const std::string& fileName, const std::string& folder);
    bool loadAllTemplates(const std::string& fileName, const std::string& folder);
    bool loadAllTemplatesAndObjects(const std::string& objectFile, const std::string& objectFolder,
                                    const std::string& templateFile, const std::string& templateFolder);

    // Archives.
    int restoreFolderFromArchive(const std::string& archiveName);
    int saveFolderToArchive(const std::string& folder, bool, bool);
    void saveAllEffects() {}

    // Helpers of the saving side.
    void saveTemplateHierarchy(io::IStream* stream, const world::IObjectTemplate* t, WrittenTemplates& written);
    void saveTemplateHierarchy2(io::IStream* objects, io::IStream* physics, io::IStream* third,
                                const world::IObjectTemplate* t, WrittenTemplates& written);
    void saveVehiclesTemplateHierarchy(io::IStream* stream, const world::IObjectTemplate* t,
                                       WrittenTemplates& written);
    static int getTemplateCategory(const world::IObjectTemplate* t);
    void saveTreeStructure(io::IStream* stream, const world::IObjectTemplate* t, int depth);

    // The largest archive entry restoreFolderFromArchive writes.
    static constexpr unsigned int MaxRestoredFileSize = 64u * 1024u * 1024u;

private:
    struct Layer {
        std::string name;
        bool hidden = false;
    };
    enum class Header { InHierarchy, Separate };

    static void writeHeader(io::IStream* stream, const std::string& name, Header form);
    void walkHierarchy(const world::IObjectTemplate* t, WrittenTemplates& written, Header form, int depth,
                       io::IStream* const streams[3]);
    void writeTemplateScript(io::IStream* stream, const world::IObjectTemplate* t);
    void recreateFromScript(world::IObject* o);
    bool saveHierarchyToFile(const std::string& file, const world::IObjectTemplate* t, Header form);

    bool m_showEntryPoints = false;
    bool m_saveVehicles = false;
    Layer m_layers[LayerCount];
    io::IMemStream* m_memStream = nullptr; // one reference, null until first needed

    static std::string mActiveLayer;
    static int mActiveLayerId;
};

extern ObjectTemplateAdm objectTemplateAdm;

// Copies a console script into out with its includes expanded, its comments dropped and
// the working path set for its relative names (saveAllUsedTemplates).
void addFile(const std::string& path, io::File& out);
// Creates no directory: reports that it must not be used, once per separator level.
void makeDirectory(const std::string& path);

} // namespace kelo::ruv::tool
