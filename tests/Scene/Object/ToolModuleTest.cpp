// The object model's modules (object, portal and template-base) and the tool-object
// commands, through a console.
#include <gtest/gtest.h>

#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/OldConsole.h"
#include "IO/File/File.h"
#include "Scene/Object/ICuller.h"
#include "Scene/Object/PortalManager.h"
#include "Scene/Object/SceneFixture.h"
#include "Scene/Object/SceneModules.h"
#include "Scene/Object/ToolObject/ModuleToolObject.h"
#include "Scene/Object/ToolObject/ObjectTemplateAdm.h"
#include "support/ScratchFiles.h"
#include "support/LogCapture.h"

namespace toolmodule_test {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

// A file as the server reads it back, through the file manager.
std::string readBackFile(const std::string& name) {
    io::File in;
    if (!in.open(name, io::FM_Open, io::FA_Read)) return "<missing>";
    std::string out(in.getSize(), '\0');
    if (!out.empty()) in.read(out.data(), static_cast<unsigned int>(out.size()));
    return out;
}

class ConsoleScene : public scenetest::SceneFixture {
protected:
    ConsoleScene() {
        io::mainConsole = &console;
        io::activeMethodConsole = &console;
        tools.init();
        objects.init();
        portals.init();
        tree = makeTemplate("tree");
        templates->setActiveObjectTemplate(nullptr);
    }
    ~ConsoleScene() override {
        portals.close();
        objects.close();
        tools.close();
        portalManager = nullptr;
        objectManager->setActiveObject(nullptr);
        io::mainConsole = nullptr;
        io::activeMethodConsole = nullptr;
    }
    std::string run(const std::string& line) {
        std::string result;
        console.executeLine(line + "\n", result);
        while (!result.empty() && result.back() == '\n') result.pop_back();
        return result;
    }

    kzrtest::ScratchFileManager files;
    io::OldConsole console;
    tool::ModuleToolObject tools;
    ObjectModule objects;
    ObjTemplPortalModule portals;
    scenetest::TestTemplate* tree = nullptr;
};

// Each module answers only its three interfaces; the lists come in order; factories refuse
// an outer object.
TEST(SceneModules, InterfacesClassesAndSingletons) {
    ObjectModule objects;
    ObjTemplPortalModule portals;
    ObjTemplBaseModule base;
    tool::ModuleToolObject tools;
    IModule* modules[] = {&objects, &portals, &base, &tools};
    for (IModule* m : modules) {
        for (unsigned int iid : {IID_IBase, IID_IModule, IID_IClassServer}) EXPECT_EQ(m->queryInterface(iid), m);
        for (unsigned int iid : {2u, 40001u, 40004u, IID_IPortalManager}) EXPECT_EQ(m->queryInterface(iid), nullptr);
    }
    std::vector<ClassRegInfo> c;
    objects.getClassList(c);
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].className, "kelo.ruv.world.ObjectManager.Standard");
    EXPECT_EQ(c[1].className, "kelo.ruv.world.WindManager.Standard");
    EXPECT_EQ(c[2].className, "kelo.ruv.world.Object.Standard");
    EXPECT_EQ(c[3].className, "kelo.ruv.world.ObjectPriorityCalculator.Standard");
    EXPECT_EQ(c[4].classId, CID_QuadTreeCuller);
    EXPECT_EQ(c[5].className, "kelo.ruv.world.Culler.BinTreeCuller");
    base.getClassList(c);
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[6].className, "kelo.ruv.world.ObjectTemplateManager.Standard");
    portals.getClassList(c);
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[7].className, "kelo.ruv.world.PortalManager.Standard");
    IBase* made = c[7].factory(IID_IPortalManager, nullptr);
    ASSERT_NE(made, nullptr);
    made->release();
    ObjectModule dummy;
    for (const ClassRegInfo& r : c) EXPECT_EQ(r.factory(IID_IBase, &dummy), nullptr) << r.className;
    IBase* plain = c[2].factory(IID_IObject, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(static_cast<IObject*>(plain)->getTemplate(), nullptr);
    plain->release();
    std::vector<SingletonRegInfo> s;
    objects.getSingletonList(s);
    base.getSingletonList(s);
    tools.getSingletonList(s);
    EXPECT_TRUE(s.empty());
    portals.getSingletonList(s);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].name, "PortalManager");
    EXPECT_EQ(s[0].iid, 3779117819u);
    EXPECT_EQ(s[0].cid, 283933184u);
    EXPECT_EQ(s[0].flags, 1);
    EXPECT_EQ(s[0].slot, reinterpret_cast<void**>(&portalManager));
}

TEST_F(ConsoleScene, TerrainAndPortalCommands) {
    EXPECT_EQ(run("Terrain.refreshTerrainSampling"), "");
    EXPECT_EQ(run("Portal.showStats"), "Unknown object or method!");
    PortalManager pm;
    portalManager = &pm;
    EXPECT_EQ(run("Portal.showStats"), "0");
    EXPECT_EQ(run("Portal.showStats 1"), "");
    EXPECT_EQ(run("Portal.showStats"), "1");
    EXPECT_EQ(run("portal.debugLevel 3"), "");
    EXPECT_EQ(run("Portal.debugLevel"), "3");
    portalManager = nullptr;
    objectManager = nullptr;
    EXPECT_EQ(run("Terrain.refreshTerrainSampling"), "Unknown object or method!");
    objectManager = manager;
    objects.close();
    EXPECT_EQ(run("Terrain.refreshTerrainSampling"), "Unknown object or method!");
    objects.init();
}

TEST_F(ConsoleScene, ObjectRows) {
    EXPECT_EQ(run("Object.create"), "NoObject"); // nothing active
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);
    EXPECT_EQ(run("Object.info"), "No object");
    const std::string made = run("Object.create tree 1/2/3 0/0/0");
    IObject* o = objectManager->getActiveObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(made, "id" + std::to_string(o->getId()));
    EXPECT_TRUE(o->flags & 0x20000);
    EXPECT_EQ(o->getAbsolutePosition().y, 2.0f);
    const std::string info = "\"Untitled\" with ID " + std::to_string(o->getId()) + " of template \"tree\" of primitive TestObject";
    EXPECT_EQ(run("Object.active"), made);
    EXPECT_EQ(run("Object.info"), info);
    EXPECT_EQ(run("Object.info nothing"), "No object");
    EXPECT_EQ(run("Object.info id99999999999"), "No object");
    EXPECT_EQ(run("Object.active nothing"), "");
    EXPECT_EQ(run("Object.active"), "NoObject");
    EXPECT_EQ(run("Object.info " + made), info);
    EXPECT_EQ(run("Editor.setActiveObject " + made), "");
    EXPECT_EQ(run("Editor.getActiveObject"), made);
    EXPECT_EQ(run("Editor.getActiveObjectTemplate"), "tree");
    EXPECT_EQ(run("Object.create tree 1/2/3 0/0/0 4"), "Too many arguments, the max no of arguments is 3!");
    EXPECT_EQ(run("Object.getGroundPos 1/2"), "1/2/2");
    EXPECT_EQ(run("Object.setObjectToGround " + made), "1/2/3");
    EXPECT_EQ(run("Object.setObjectToGround nothing"), "0/0/0");
    EXPECT_NE(run("Object.printScript").find("Object.create tree"), std::string::npos);
    for (const char* line : {"Object.start", "Object.stop nothing", "Object.forceStart", "Object.forceStop",
                             "Editor.start", "Editor.stop", "Object.delete nothing", "Object.list"})
        run(line);
    EXPECT_EQ(objectManager->getActiveObject(), o);
    // Without a running game nothing is destroyed, but the active object is let go.
    EXPECT_EQ(run("Object.delete"), "");
    EXPECT_EQ(objectManager->getActiveObject(), nullptr);
    EXPECT_EQ(objectManager->getRegisteredObject(static_cast<int>(o->getId())), o);
}

TEST_F(ConsoleScene, SaveAndLoadAndTheirPaths) {
    run("Object.create tree 4/0/0");
    EXPECT_EQ(run("Object.saveAll"), "1");
    EXPECT_NE(readBackFile("level/Objects.con").find("Object.create tree"), std::string::npos);
    EXPECT_EQ(run("Editor.saveAllObjects sub/objs.con"), "1");
    EXPECT_NE(readBackFile("sub/objs.con").find("Object.absolutePosition 4/0/0"), std::string::npos);
    EXPECT_EQ(run("Object.loadAll"), "1");
    EXPECT_EQ(run("Object.loadAll missing.con"), "1");
    kzrtest::LogCapture log;
    const char* refused[] = {"Object.saveAll ../x",
                             "Object.saveAll /tmp/kzr-h31-x",
                             "Object.loadAll ../../x",
                             "Editor.loadAllObjects ../../etc/x",
                             "Editor.saveAllObjects a/../../x",
                             "Editor.saveAllUsedTemplates /tmp/kzr-h31-y",
                             "Editor.saveTemplateTreeStructure tree ../t"};
    for (const char* line : refused) EXPECT_EQ(run(line), "0") << line;
    EXPECT_EQ(kzrtest::readDiskFile("../x"), "");
    EXPECT_EQ(kzrtest::readDiskFile("/tmp/kzr-h31-x"), "");
    EXPECT_TRUE(log.contains(DT_Log, "outside the working directory"));
    EXPECT_TRUE(tool::isConfinedToolPath("level/./a/../b.con"));
    EXPECT_FALSE(tool::isConfinedToolPath(""));
    EXPECT_FALSE(tool::isConfinedToolPath("\\x"));
}

TEST_F(ConsoleScene, TemplateAndEditorRows) {
    EXPECT_EQ(run("ObjectTemplate.active"), "NoObjectTemplate");
    EXPECT_EQ(run("ObjectTemplate.active tree"), "");
    EXPECT_EQ(run("ObjectTemplate.active"), "tree");
    EXPECT_EQ(run("ObjectTemplate.active nothing"), "");
    EXPECT_EQ(run("ObjectTemplate.active"), "NoObjectTemplate");
    EXPECT_EQ(run("ObjectTemplate.activeSafe Whatever tree"), "");
    EXPECT_EQ(run("Editor.getActiveObjectTemplate"), "tree");
    EXPECT_EQ(run("ObjectTemplate.info"), "\"tree\" of primitive TestObject");
    EXPECT_EQ(run("ObjectTemplate.type nothing"), "No object template");
    EXPECT_EQ(run("ObjectTemplate.list TR"), "tree");
    EXPECT_EQ(run("Editor.listTemplates x"), "");
    EXPECT_EQ(run("ObjectTemplate.save"), "0"); // not marked for a file of its own
    EXPECT_EQ(run("ObjectTemplate.saveAll"), "1");
    EXPECT_NE(readBackFile("object/ObjectTemplates.con").find("tree"), std::string::npos);
    EXPECT_EQ(run("Editor.saveAllSpawners"), "1");
    EXPECT_EQ(run("Editor.saveFolderToArchive f 1 0"), "0");
    EXPECT_EQ(run("Editor.saveTemplateToFile tree x"), "");
    EXPECT_EQ(run("Editor.saveVehicles"), "0");
    EXPECT_EQ(run("Editor.saveVehicles 1"), "");
    EXPECT_EQ(run("Editor.saveVehicles"), "1");
    run("Editor.saveVehicles 0");
    EXPECT_EQ(run("Editor.setActiveObjectTemplate"), "");
    EXPECT_EQ(run("Editor.getActiveObjectTemplate"), "tree");
    // The layer table is the process's; its active layer is left as it is.
    EXPECT_EQ(run("Editor.getActiveLayer"), tool::ObjectTemplateAdm::getActiveLayer());
    EXPECT_EQ(run("Editor.getActiveLayerId"), std::to_string(tool::ObjectTemplateAdm::getActiveLayerId()));
    EXPECT_EQ(run("Editor.hideLayer main"), "");
    EXPECT_NE(run("Editor.listLayers").find("0 main is hidden"), std::string::npos);
    EXPECT_EQ(run("Editor.showLayer main"), "");
    EXPECT_EQ(run("Editor.listLayers").find("is hidden"), std::string::npos);
    EXPECT_EQ(run("Editor.createNewLayer"), "Too few arguments, the min no of arguments is 1!");
    EXPECT_EQ(run("Editor.renameLayer"), "Too few arguments, the min no of arguments is 1!");
    EXPECT_EQ(run("ObjectTemplate.delete"), "");
    EXPECT_EQ(templates->getTemplate("tree"), nullptr);
    EXPECT_EQ(run("ObjectTemplate.active"), "NoObjectTemplate");
}

// The 75 rows as the registry holds them: object names as written, counts, types, order.
TEST_F(ConsoleScene, ToolTableRecords) {
    std::list<ConsoleObject*> rows;
    for (ConsoleObject* o : mainConsoleObjects->getConsoleObjects())
        if (std::string(o->getFunctionName()).size() && (std::string(o->getObjectName()) == "Object" ||
                                                         std::string(o->getObjectName()) == "ObjectTemplate" ||
                                                         std::string(o->getObjectName()) == "Editor"))
            rows.push_back(o);
    ASSERT_EQ(rows.size(), 75u);
    auto at = [&](std::size_t i) {
        auto it = rows.begin();
        std::advance(it, i);
        return *it;
    };
    EXPECT_STREQ(at(0)->getFunctionName(), "create");
    EXPECT_STREQ(at(0)->getArgType(0), "world::IObjectTemplate_ptrproxy");
    EXPECT_STREQ(at(0)->getReturnType(), "world::IObject_ptrproxy");
    EXPECT_EQ(at(0)->getMaxNoArgs(), 3);
    EXPECT_STREQ(at(16)->getObjectName(), "ObjectTemplate");
    EXPECT_STREQ(at(16)->getFunctionName(), "active");
    EXPECT_EQ(at(16)->getType(), COTSetGet);
    EXPECT_STREQ(at(28)->getFunctionName(), "saveAllUsedTemplates");
    EXPECT_STREQ(at(72)->getFunctionName(), "createNewLayer");
    EXPECT_STREQ(at(73)->getFunctionName(), "createNewLayer");
    EXPECT_STREQ(at(74)->getFunctionName(), "ShowEntryPoints");
    for (ConsoleObject* o : rows) {
        EXPECT_FALSE(o->isDynamic()) << o->getFunctionName();
        EXPECT_EQ(o->getAccess(), fullAccess);
        EXPECT_TRUE(o->isActive());
    }
}

} // namespace toolmodule_test
