// The tool-object command table. Rules shared by the 75 commands: an omitted object or
// template reference stands for the active one; an unknown reference is none, which every
// operation accepts; results are the object's name ("id" and its id when unnamed,
// "NoObject"), the template's name ("NoObjectTemplate"), 1/0, numbers or text; commands
// that give no value print nothing. File names that leave the working directory are
// refused with the command's failure value.
#include "Scene/Object/ToolObject/ModuleToolObject.h"

#include "Core/Debug.h"
#include "IO/Console/ConsoleBinding.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/ToolObject/ObjectTemplateAdm.h"
#include "Scene/Object/WorldConsoleTypes.h"

namespace kelo::ruv::tool {

using world::IObject;
using world::IObject_ptrproxy;
using world::IObjectTemplate;
using world::IObjectTemplate_ptrproxy;

namespace {

// The default files of the save and load commands.
const char* const DefaultSaveObjectFile = "level/Objects.con";
const char* const DefaultSaveObjectTemplateFile = "object/ObjectTemplates.con";

IObject* activeObject() { return world::objectManager ? world::objectManager->getActiveObject() : nullptr; }
IObjectTemplate* activeTemplate() {
    return world::objectTemplateManager ? world::objectTemplateManager->getActiveObjectTemplate() : nullptr;
}

// Argument i as an object, the active object when it is left out.
IObject* objectArg(const ConsoleCall& c, int i) {
    return i < c.count() ? c.arg<IObject_ptrproxy>(i).p : activeObject();
}
const IObjectTemplate* templateArg(const ConsoleCall& c, int i) {
    return i < c.count() ? c.arg<IObjectTemplate_ptrproxy>(i).p : activeTemplate();
}
std::string textArg(const ConsoleCall& c, int i, const char* otherwise) {
    return i < c.count() ? c.arg<std::string>(i) : std::string(otherwise);
}

// A file name refused when it leaves the working directory; logged with the command.
bool refusedPath(const char* command, const std::string& path) {
    if (isConfinedToolPath(path)) return false;
    KZR_LOG << command << ": the file " << path << " lies outside the working directory, refused";
    return true;
}

void retObject(ConsoleCall& c, IObject* o) { c.ret(IObject_ptrproxy{o}); }
void retTemplate(ConsoleCall& c, const IObjectTemplate* t) {
    c.ret(IObjectTemplate_ptrproxy{const_cast<IObjectTemplate*>(t)});
}

// ---- Object ----

ObjectTemplateAdm& adm = objectTemplateAdm;

void objectCreate(ConsoleCall& c) {
    const Vec3 zero(0.0f, 0.0f, 0.0f);
    // A script naming a template that does not exist is told so (the console's line report
    // gives the file and line).
    if (c.count() > 0 && !c.arg<IObjectTemplate_ptrproxy>(0).p) KZR_LOG << "Object.create: no such object template";
    retObject(c, adm.createObject(templateArg(c, 0), c.count() > 1 ? c.arg<Vec3>(1) : zero,
                                  c.count() > 2 ? c.arg<Vec3>(2) : zero));
}
void objectActive(ConsoleCall& c) {
    if (c.count() == 0) retObject(c, activeObject());
    else adm.setActiveObject(c.arg<IObject_ptrproxy>(0).p);
}
void objectInfo(ConsoleCall& c) { c.ret(adm.getObjectInfo(objectArg(c, 0))); }
void objectDelete(ConsoleCall& c) { adm.deleteObject(objectArg(c, 0)); }
void deleteAllObjects(ConsoleCall&) { adm.deleteAllObjects(); }
void listObjects(ConsoleCall& c) { c.ret(adm.listObjects()); }
void objectScript(ConsoleCall& c) { c.ret(adm.printObjectCreationScript(objectArg(c, 0))); }
void objectsOfTemplate(ConsoleCall& c) { c.ret(adm.listObjectsOfTemplate(templateArg(c, 0))); }
template <void (ObjectTemplateAdm::*Op)(IObject*)>
void objectMessage(ConsoleCall& c) {
    (adm.*Op)(objectArg(c, 0));
}
void saveObjects(ConsoleCall& c, const char* command) {
    const std::string file = textArg(c, 0, DefaultSaveObjectFile);
    c.ret(!refusedPath(command, file) && adm.saveAllObjects(file, false, false, false));
}
// Gives 1 whether or not the file exists; 0 only for a name outside the working directory.
void loadObjects(ConsoleCall& c, const char* command) {
    const std::string file = textArg(c, 0, "Objects.con");
    if (refusedPath(command, "level/" + file)) {
        c.ret(false);
        return;
    }
    adm.loadAllObjects(file, "level/");
    c.ret(true);
}
void objectSaveAll(ConsoleCall& c) { saveObjects(c, "Object.saveAll"); }
void objectLoadAll(ConsoleCall& c) { loadObjects(c, "Object.loadAll"); }
void objectToGround(ConsoleCall& c) { c.ret(adm.setObjectToGround(c.arg<IObject_ptrproxy>(0).p)); }
void groundPos(ConsoleCall& c) { c.ret(adm.getGroundPos(c.arg<Vec3>(0))); }

// ---- ObjectTemplate ----

void templateActive(ConsoleCall& c) {
    if (c.count() == 0) retTemplate(c, activeTemplate());
    else adm.setActiveObjectTemplate(c.arg<IObjectTemplate_ptrproxy>(0).p);
}
void templateActiveSafe(ConsoleCall& c) {
    adm.setActiveObjectTemplate(c.arg<std::string>(0), c.arg<IObjectTemplate_ptrproxy>(1).p);
}
void templateInfo(ConsoleCall& c) { c.ret(adm.getObjectTemplateInfo(templateArg(c, 0))); }
void deleteTemplate(ConsoleCall& c) { adm.deleteTemplate(const_cast<IObjectTemplate*>(templateArg(c, 0))); }
void updateTemplate(ConsoleCall& c) { adm.updateTemplate(templateArg(c, 0)); }
void updateAll(ConsoleCall&) { adm.updateAllTemplates(); }
void listTemplates(ConsoleCall& c) { c.ret(adm.listTemplates(textArg(c, 0, ""))); }
void templateScript(ConsoleCall& c) { c.ret(adm.printTemplateCreationScript(templateArg(c, 0))); }
void saveAllTemplates(ConsoleCall& c) { c.ret(adm.saveAllTemplates(DefaultSaveObjectTemplateFile)); }
void saveTemplate(ConsoleCall& c) { c.ret(adm.saveTemplate(templateArg(c, 0), "object/")); }
void loadAllTemplates(ConsoleCall& c) {
    adm.loadAllTemplates("ObjectTemplates.con", "object/");
    c.ret(true);
}
void templateType(ConsoleCall& c) { c.ret(adm.getTemplateType(templateArg(c, 0))); }

// ---- Editor ----

void saveAllUsedTemplates(ConsoleCall& c) {
    const std::string& file = c.arg<std::string>(0);
    c.ret(!refusedPath("Editor.saveAllUsedTemplates", file) && adm.saveAllUsedTemplates(file));
}
void getActiveTemplate(ConsoleCall& c) { retTemplate(c, activeTemplate()); }
void getActiveObject(ConsoleCall& c) { retObject(c, activeObject()); }
void editorSaveAllObjects(ConsoleCall& c) { saveObjects(c, "Editor.saveAllObjects"); }
void saveAllSpawners(ConsoleCall& c) {
    adm.saveAllSpawners();
    c.ret(true);
}
void saveSpawners(ConsoleCall& c) { adm.saveSpawners(c.arg<bool>(0), c.arg<bool>(1), c.arg<bool>(2)); }
void saveTemplatesAndObjects(ConsoleCall& c) {
    c.ret(adm.saveAllTemplatesAndObjects(DefaultSaveObjectFile, DefaultSaveObjectTemplateFile));
}
void editorLoadAllObjects(ConsoleCall& c) { loadObjects(c, "Editor.loadAllObjects"); }
void loadTemplatesAndObjects(ConsoleCall& c) {
    adm.loadAllTemplatesAndObjects("Objects.con", "level/", "ObjectTemplates.con", "object/");
    c.ret(true);
}
void listAllVehicles(ConsoleCall& c) { c.ret(adm.listAllVehicles()); }
// Declared as answering a reference; they show nothing.
void setActiveObject(ConsoleCall& c) { adm.setActiveObject(objectArg(c, 0)); }
void setActiveTemplate(ConsoleCall& c) { adm.setActiveObjectTemplate(templateArg(c, 0)); }
void quickReload(ConsoleCall& c) { adm.quickReloadTemplate(c.arg<IObjectTemplate_ptrproxy>(0).p); }
void quickReloadActive(ConsoleCall&) { adm.quickReloadActiveTemplate(activeTemplate()); }
// Declared as answering a bool; it shows nothing.
void saveTemplateToFile(ConsoleCall& c) { adm.saveTemplateToFile(c.arg<std::string>(0), c.arg<std::string>(1)); }
void saveAllEffects(ConsoleCall&) { adm.saveAllEffects(); }
void saveFolderToArchive(ConsoleCall& c) {
    c.ret(adm.saveFolderToArchive(c.arg<std::string>(0), c.arg<bool>(1), c.arg<bool>(2)));
}
void saveVehicles(ConsoleCall& c) {
    if (c.count() == 0) c.ret(adm.getSaveVehicles());
    else adm.setSaveVehicles(c.arg<bool>(0));
}
void saveTreeStructure(ConsoleCall& c) {
    const std::string& file = c.arg<std::string>(1);
    const bool written = !refusedPath("Editor.saveTemplateTreeStructure", file) &&
                         adm.saveTemplateTreeStructure(c.arg<std::string>(0), file);
    c.ret(written ? 1 : 0);
}
void listMeshes(ConsoleCall& c) { c.ret(adm.listMeshes()); }
void listTextures(ConsoleCall& c) { c.ret(adm.listTextures()); }
void deleteAllLayers(ConsoleCall&) { adm.deleteAllLayers(); }
void getActiveLayer(ConsoleCall& c) { c.ret(ObjectTemplateAdm::getActiveLayer()); }
void getActiveLayerId(ConsoleCall& c) { c.ret(ObjectTemplateAdm::getActiveLayerId()); }
void listLayers(ConsoleCall& c) { c.ret(adm.listLayers()); }
void setActiveLayer(ConsoleCall& c) { adm.setActiveLayer(textArg(c, 0, "main")); }
void setActiveLayerId(ConsoleCall& c) { adm.setActiveLayerId(c.count() > 0 ? c.arg<int>(0) : 0); }
// The layer commands that name a layer work on the active one when it is left out.
template <void (ObjectTemplateAdm::*Op)(const std::string&)>
void layerOperation(ConsoleCall& c) {
    (adm.*Op)(c.count() > 0 ? c.arg<std::string>(0) : ObjectTemplateAdm::getActiveLayer());
}
void renameLayer(ConsoleCall& c) {
    adm.renameLayer(c.arg<std::string>(0), c.count() > 1 ? c.arg<std::string>(1) : ObjectTemplateAdm::getActiveLayer());
}
void createNewLayer(ConsoleCall& c) { adm.createNewLayer(c.arg<std::string>(0)); }
void showEntryPoints(ConsoleCall& c) {
    if (c.count() == 0) c.ret(adm.getShowEntryPoints());
    else adm.setShowEntryPoints(c.arg<bool>(0));
}

using G = cmd::Global;
using ObjRef = IObject_ptrproxy;
using TmplRef = IObjectTemplate_ptrproxy;
using S = std::string;
using A = ObjectTemplateAdm;

constexpr ConsoleDecl toolCommands[] = {
    cmd::group("Object", fullAccess, COCDefault).fillVectors(),
    G::custom<&objectCreate, ObjRef, TmplRef, Vec3, Vec3>("create", 0),
    G::custom<&objectActive, ObjRef, ObjRef>("active", 0, COTSetGet),
    G::custom<&objectInfo, S, ObjRef>("info", 0),
    G::custom<&objectDelete, void, ObjRef>("delete", 0),
    G::custom<&deleteAllObjects, S>("deleteAll"),
    G::custom<&listObjects, S>("list"),
    G::custom<&objectScript, S, ObjRef>("printScript", 0),
    G::custom<&objectsOfTemplate, S, TmplRef>("listObjectsOfTemplate", 0),
    G::custom<&objectMessage<&A::start>, void, ObjRef>("start", 0),
    G::custom<&objectMessage<&A::stop>, void, ObjRef>("stop", 0),
    G::custom<&objectMessage<&A::forceStart>, void, ObjRef>("forceStart", 0),
    G::custom<&objectMessage<&A::forceStop>, void, ObjRef>("forceStop", 0),
    G::custom<&objectSaveAll, bool, S>("saveAll", 0),
    G::custom<&objectLoadAll, bool, S>("loadAll", 0),
    G::custom<&objectToGround, Vec3, ObjRef>("setObjectToGround"),
    G::custom<&groundPos, Vec3, Vec3>("getGroundPos"),

    cmd::group("ObjectTemplate", fullAccess, COCDefault),
    G::custom<&templateActive, TmplRef, TmplRef>("active", 0, COTSetGet),
    G::custom<&templateActiveSafe, void, S, TmplRef>("activeSafe"),
    G::custom<&templateInfo, S, TmplRef>("info", 0),
    G::custom<&deleteTemplate, void, TmplRef>("delete", 0),
    G::custom<&updateTemplate, void, TmplRef>("update", 0),
    G::custom<&updateAll, void>("updateAll"),
    G::custom<&listTemplates, S, S>("list", 0),
    G::custom<&templateScript, S, TmplRef>("printScript", 0),
    G::custom<&saveAllTemplates, bool>("saveAll"),
    G::custom<&saveTemplate, bool, TmplRef>("save", 0),
    G::custom<&loadAllTemplates, bool>("loadAll"),
    G::custom<&templateType, S, TmplRef>("type", 0),

    cmd::group("Editor", fullAccess, COCDefault),
    G::custom<&saveAllUsedTemplates, bool, S>("saveAllUsedTemplates"),
    G::custom<&deleteAllObjects, S>("deleteAllObjects"),
    G::custom<&listObjects, S>("listObjects"),
    G::custom<&getActiveTemplate, TmplRef>("getActiveObjectTemplate"),
    G::custom<&getActiveObject, ObjRef>("getActiveObject"),
    G::custom<&saveAllTemplates, bool>("saveAllTemplates"),
    G::custom<&editorSaveAllObjects, bool, S>("saveAllObjects", 0),
    G::custom<&saveAllSpawners, bool>("saveAllSpawners"),
    G::custom<&saveSpawners, void, bool, bool, bool>("saveSpawners"),
    G::custom<&saveTemplatesAndObjects, bool>("saveAllTemplatesAndObjects"),
    G::custom<&editorLoadAllObjects, bool, S>("loadAllObjects", 0),
    G::custom<&loadTemplatesAndObjects, bool>("loadAllTemplatesAndObjects"),
    G::custom<&listAllVehicles, S>("listAllVehicles"),
    G::custom<&updateAll, void>("updateAllTemplates"),
    G::custom<&listTemplates, S, S>("listTemplates", 0),
    G::custom<&setActiveObject, ObjRef, ObjRef>("setActiveObject", 0).hideResult(),
    G::custom<&setActiveTemplate, TmplRef, TmplRef>("setActiveObjectTemplate", 0).hideResult(),
    G::custom<&deleteTemplate, void, TmplRef>("deleteTemplate", 0),
    G::custom<&updateTemplate, void, TmplRef>("updateTemplate", 0),
    G::custom<&objectDelete, void, ObjRef>("deleteObject", 0),
    G::custom<&templateScript, S, TmplRef>("printTemplateCreationScript", 0),
    G::custom<&objectScript, S, ObjRef>("printObjectCreationScript", 0),
    G::custom<&objectsOfTemplate, S, TmplRef>("listObjectsOfTemplate", 0),
    G::custom<&objectMessage<&A::start>, void, ObjRef>("start", 0),
    G::custom<&objectMessage<&A::stop>, void, ObjRef>("stop", 0),
    G::custom<&quickReload, void, TmplRef>("quickReloadTemplate"),
    G::custom<&quickReloadActive, void>("quickReloadActiveTemplate"),
    G::custom<&saveTemplateToFile, bool, S, S>("saveTemplateToFile").hideResult(),
    G::custom<&saveAllEffects, void>("saveAllEffects"),
    G::custom<&saveFolderToArchive, int, S, bool, bool>("saveFolderToArchive"),
    G::custom<&saveVehicles, bool, bool>("saveVehicles", 0, COTSetGet),
    G::custom<&saveTreeStructure, int, S, S>("saveTemplateTreeStructure"),
    G::custom<&listMeshes, S>("listMeshes"),
    G::custom<&listTextures, S>("listTextures"),
    G::custom<&deleteAllLayers, void>("deleteAllLayers"),
    G::custom<&getActiveLayer, S>("getActiveLayer"),
    G::custom<&getActiveLayerId, int>("getActiveLayerId"),
    G::custom<&listLayers, S>("listLayers"),
    G::custom<&setActiveLayer, void, S>("setActiveLayer", 0),
    G::custom<&setActiveLayerId, void, int>("setActiveLayerId", 0),
    G::custom<&layerOperation<&A::removeLayer>, void, S>("removeLayer", 0),
    G::custom<&layerOperation<&A::hideLayer>, void, S>("hideLayer", 0),
    G::custom<&layerOperation<&A::showLayer>, void, S>("showLayer", 0),
    G::custom<&renameLayer, void, S, S>("renameLayer", 1),
    G::custom<&createNewLayer, void, S>("createNewLayer"),
    G::custom<&createNewLayer, void, S>("createNewLayer"),
    G::custom<&showEntryPoints, bool, bool>("ShowEntryPoints", 0, COTSetGet),
};

ConsoleTable& toolTable() {
    static ConsoleTable table(toolCommands);
    return table;
}

} // namespace

bool isConfinedToolPath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    int depth = 0;
    std::string element;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        const char ch = i < path.size() ? path[i] : '/';
        if (ch != '/' && ch != '\\') {
            element += ch;
            continue;
        }
        if (element == "..") {
            if (--depth < 0) return false;
        } else if (!element.empty() && element != ".") {
            ++depth;
        }
        element.clear();
    }
    return true;
}

IBase* ModuleToolObject::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

bool ModuleToolObject::init() {
    toolTable().registerObjects();
    return true;
}

void ModuleToolObject::close() { toolTable().unregisterObjects(); }

} // namespace kelo::ruv::tool
