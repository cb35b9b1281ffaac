#pragma once
// A template administration for tests of the tool commands: creating and selecting objects
// as the editor does (the tool-created mark 0x20000, the active object and template), a
// description of an object, and a record of the other calls and their arguments. Installed
// with tool::setObjectTemplateAdm while it lives.
#include <string>
#include <vector>

#include "Math/Matrix.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/ToolObject/IObjectTemplateAdm.h"

namespace kzrtest {

class FakeObjectTemplateAdm : public kelo::ruv::tool::IObjectTemplateAdm {
public:
    FakeObjectTemplateAdm() : m_previous(kelo::ruv::tool::getObjectTemplateAdm()) {
        kelo::ruv::tool::setObjectTemplateAdm(this);
    }
    ~FakeObjectTemplateAdm() override { kelo::ruv::tool::setObjectTemplateAdm(m_previous); }
    FakeObjectTemplateAdm(const FakeObjectTemplateAdm&) = delete;
    FakeObjectTemplateAdm& operator=(const FakeObjectTemplateAdm&) = delete;

    using Vec3 = kelo::ruv::Vec3;

    IObject* createObject(const IObjectTemplate* t, const Vec3& position, const Vec3& rotation) override {
        using namespace kelo::ruv::world;
        calls.push_back("createObject");
        if (!t) {
            objectManager->setActiveObject(nullptr);
            return nullptr;
        }
        objectTemplateManager->setActiveObjectTemplate(t);
        IObject* o = const_cast<IObjectTemplate*>(t)->createObject();
        if (!o) {
            objectManager->setActiveObject(nullptr);
            return nullptr;
        }
        o->setAbsolutePosition(position);
        kelo::ruv::Mat4 m = o->getAbsoluteTransformation();
        kelo::ruv::setRotationZXY(m, -rotation.z, -rotation.y, -rotation.x);
        o->setAbsoluteTransformation(m);
        o->updateFlags(0x20000, 0);
        o->init();
        setActiveObject(o);
        return o;
    }
    bool setActiveObject(IObject* o) override {
        using namespace kelo::ruv::world;
        if (o && !o->getTemplate()) return false;
        objectManager->setActiveObject(o);
        if (o) objectTemplateManager->setActiveObjectTemplate(o->getTemplate());
        return true;
    }
    std::string getObjectInfo(const IObject* o) override {
        if (!o) return "No object";
        return "\"" + o->getName() + "\" with ID " + std::to_string(o->getId());
    }
    void deleteObject(IObject* o) override { record("deleteObject", o); }
    void deleteAllObjects() override { calls.push_back("deleteAllObjects"); }
    std::string listObjects() override { return "objects\n"; }
    std::string printObjectCreationScript(IObject* o) override { return record("printObjectCreationScript", o); }
    std::string listObjectsOfTemplate(const IObjectTemplate* t) override { return record("listObjectsOfTemplate", t); }
    void start(IObject* o) override { record("start", o); }
    void stop(IObject* o) override { record("stop", o); }
    void forceStart(IObject* o) override { record("forceStart", o); }
    void forceStop(IObject* o) override { record("forceStop", o); }
    bool saveAllObjects(const std::string& file, bool a, bool b, bool c) override {
        calls.push_back("saveAllObjects " + file + " " + flags(a, b, c));
        return saveResult;
    }
    bool loadAllObjects(const std::string& file, const std::string& folder) override {
        calls.push_back("loadAllObjects " + folder + file);
        return true;
    }
    Vec3 setObjectToGround(IObject* o) override { return o ? o->getAbsolutePosition() : Vec3(0, 0, 0); }
    Vec3 getGroundPos(const Vec3& p) override { return p; }

    IObjectTemplate* setActiveObjectTemplate(const IObjectTemplate* t) override {
        kelo::ruv::world::objectTemplateManager->setActiveObjectTemplate(t);
        return const_cast<IObjectTemplate*>(t);
    }
    IObjectTemplate* setActiveObjectTemplate(const std::string&, const IObjectTemplate* t) override {
        return setActiveObjectTemplate(t);
    }
    std::string getObjectTemplateInfo(const IObjectTemplate* t) override {
        return t ? "\"" + t->getName() + "\"" : "No object template";
    }
    void deleteTemplate(const IObjectTemplate* t) override { record("deleteTemplate", t); }
    void updateTemplate(const IObjectTemplate* t) override { record("updateTemplate", t); }
    void updateAllTemplates() override { calls.push_back("updateAllTemplates"); }
    std::string listTemplates(const std::string& prefix) override { return "list[" + prefix + "]"; }
    std::string printTemplateCreationScript(const IObjectTemplate* t) override {
        return record("printTemplateCreationScript", t);
    }
    bool saveAllTemplates(const std::string& file) override {
        calls.push_back("saveAllTemplates " + file);
        return saveResult;
    }
    bool saveTemplate(const IObjectTemplate* t, const std::string& folder) override {
        record("saveTemplate", t);
        calls.back() += " " + folder;
        return saveResult;
    }
    bool loadAllTemplates(const std::string& file, const std::string& folder) override {
        calls.push_back("loadAllTemplates " + folder + file);
        return true;
    }
    std::string getTemplateType(const IObjectTemplate* t) override { return t ? "TestObject" : "No object template"; }

    bool saveAllUsedTemplates(const std::string& file) override {
        calls.push_back("saveAllUsedTemplates " + file);
        return saveResult;
    }
    std::string listAllVehicles() override { return "vehicles\n"; }
    bool saveAllSpawners() override {
        calls.push_back("saveAllSpawners");
        return false;
    }
    void saveSpawners(bool a, bool b, bool c) override { calls.push_back("saveSpawners " + flags(a, b, c)); }
    bool saveAllTemplatesAndObjects(const std::string& o, const std::string& t) override {
        calls.push_back("saveAllTemplatesAndObjects " + o + " " + t);
        return saveResult;
    }
    bool loadAllTemplatesAndObjects(const std::string& of, const std::string& od, const std::string& tf,
                                    const std::string& td) override {
        calls.push_back("loadAllTemplatesAndObjects " + od + of + " " + td + tf);
        return false;
    }
    void quickReloadTemplate(const IObjectTemplate* t) override { record("quickReloadTemplate", t); }
    void quickReloadActiveTemplate(const IObjectTemplate* t) override { record("quickReloadActiveTemplate", t); }
    bool saveTemplateToFile(const std::string& name, const std::string& second) override {
        calls.push_back("saveTemplateToFile " + name + " " + second);
        return true;
    }
    void saveAllEffects() override { calls.push_back("saveAllEffects"); }
    int saveFolderToArchive(const std::string& folder, bool, bool) override {
        calls.push_back("saveFolderToArchive " + folder);
        return 0;
    }
    bool getSaveVehicles() override { return saveVehicles; }
    void setSaveVehicles(bool on) override { saveVehicles = on; }
    int saveTemplateTreeStructure(const std::string& name, const std::string& file) override {
        calls.push_back("saveTemplateTreeStructure " + name + " " + file);
        return 1;
    }
    std::string listMeshes() override { return "meshes\n"; }
    std::string listTextures() override { return "textures\n"; }
    bool getShowEntryPoints() override { return showEntryPoints; }
    bool setShowEntryPoints(bool on) override { return showEntryPoints = on; }

    void deleteAllLayers() override { calls.push_back("deleteAllLayers"); }
    std::string getActiveLayer() override { return activeLayer; }
    int getActiveLayerId() override { return activeLayerId; }
    std::string listLayers() override { return "0 main \n"; }
    void setActiveLayer(const std::string& name) override { calls.push_back("setActiveLayer " + name); }
    void setActiveLayerId(int id) override { calls.push_back("setActiveLayerId " + std::to_string(id)); }
    void removeLayer(const std::string& name) override { calls.push_back("removeLayer " + name); }
    void hideLayer(const std::string& name) override { calls.push_back("hideLayer " + name); }
    void showLayer(const std::string& name) override { calls.push_back("showLayer " + name); }
    void renameLayer(const std::string& to, const std::string& from) override {
        calls.push_back("renameLayer " + to + " " + from);
    }
    void createNewLayer(const std::string& name) override { calls.push_back("createNewLayer " + name); }

    std::vector<std::string> calls;
    bool saveResult = true;
    bool saveVehicles = false;
    bool showEntryPoints = false;
    std::string activeLayer = "None";
    int activeLayerId = -1;

private:
    static std::string flags(bool a, bool b, bool c) {
        return std::string(a ? "1" : "0") + (b ? "1" : "0") + (c ? "1" : "0");
    }
    std::string record(const std::string& what, const IObject* o) {
        calls.push_back(what + " " + (o ? "id" + std::to_string(o->getId()) : std::string("none")));
        return calls.back();
    }
    std::string record(const std::string& what, const IObjectTemplate* t) {
        calls.push_back(what + " " + (t ? t->getName() : std::string("none")));
        return calls.back();
    }

    kelo::ruv::tool::IObjectTemplateAdm* m_previous;
};

} // namespace kzrtest
