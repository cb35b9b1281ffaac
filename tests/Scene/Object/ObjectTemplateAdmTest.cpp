#include "IO/File/File.h"
#include "Scene/Object/ToolObject/ObjectTemplateAdm.h"
#include "../../IO/File/FileTestSupport.h"
#include "SceneFixture.h"
#include "support/LogCapture.h"

namespace scenetest {
namespace {

using kelo::ruv::tool::ObjectTemplateAdm;

// Reads a file back through the file manager, as the server would.
std::string readBack(const std::string& name) {
    io::File in;
    if (!in.open(name, io::FM_Open, io::FA_Read)) return "<missing>";
    std::string out(in.getSize(), '\0');
    if (!out.empty()) in.read(out.data(), static_cast<unsigned int>(out.size()));
    return out;
}

class ObjectTemplateAdmTest : public SceneFixture {
protected:
    ObjectTemplateAdmTest() : files(kzrtest::newModFileManager()) {
        previousFiles = io::fileManager;
        io::fileManager = files;
        useObjectCache(false);
        manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    }
    ~ObjectTemplateAdmTest() override {
        manager->deleteAllRegisteredObjects();
        io::fileManager = previousFiles;
        files->release();
    }
    kzrtest::ScratchDir dir;
    io::IFileManager* previousFiles = nullptr;
    io::FileManager* files;
    ObjectTemplateAdm adm;
};

TEST_F(ObjectTemplateAdmTest, LayersKeepLayerZeroAndRefuseAFullTable) {
    EXPECT_EQ(adm.listLayers(), "0 main \n");
    EXPECT_EQ(ObjectTemplateAdm::getActiveLayer(), "None");
    EXPECT_EQ(ObjectTemplateAdm::getActiveLayerId(), -1);
    adm.activateNextLayer();
    EXPECT_EQ(ObjectTemplateAdm::getActiveLayerId(), 0);
    adm.removeLayer("main");
    adm.renameLayer("other", "main");
    adm.hideLayer("main");
    EXPECT_EQ(adm.listLayers(), "0 main is hidden is active\n");
    adm.showLayer("main");

    for (int i = 1; i < ObjectTemplateAdm::LayerCount; ++i) adm.createNewLayer("layer" + std::to_string(i));
    EXPECT_EQ(ObjectTemplateAdm::getActiveLayerId(), 127);
    adm.createNewLayer("one too many");
    EXPECT_EQ(adm.getLayerId("one too many"), -1);
    adm.removeLayer("layer5");
    EXPECT_FALSE(adm.getLayerId("layer5") >= 0);
    adm.createNewLayer("again");
    EXPECT_EQ(adm.getLayerId("again"), 5);
    adm.activateNextLayer(); // from 5 to the next used slot
    EXPECT_EQ(ObjectTemplateAdm::getActiveLayerId(), 6);
    adm.deleteAllLayers();
    EXPECT_EQ(adm.listLayers(), "");
    std::string name;
    EXPECT_FALSE(adm.getLayerName(128, name));
    EXPECT_FALSE(adm.isLayerHidden(-1));
}

TEST_F(ObjectTemplateAdmTest, CreatingActivatingAndReports) {
    TestTemplate* t = makeTemplate("T");
    IObject* o = adm.createObject(t, Vec3(1, 2, 3));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->flags & 0x20000);
    EXPECT_EQ(manager->getActiveObject(), o);
    EXPECT_EQ(templates->getActiveObjectTemplate(), t);
    EXPECT_EQ(adm.getObjectInfo(o),
              "\"Untitled\" with ID " + std::to_string(o->getId()) + " of template \"T\" of primitive TestObject");
    EXPECT_EQ(adm.getObjectInfo(nullptr), "No object");
    EXPECT_EQ(adm.getObjectTemplateInfo(nullptr), "No object template");
    EXPECT_TRUE(adm.activateObject(o, true)); // toggling the active object clears it
    EXPECT_EQ(manager->getActiveObject(), nullptr);
    EXPECT_EQ(adm.createObject(nullptr), nullptr);

    makeTemplate("tank_a");
    makeTemplate("Tank_b");
    makeTemplate("jeep");
    EXPECT_EQ(adm.listTemplates("TANK"), "tank_a\nTank_b\n");

    kzrtest::LogCapture log;
    adm.quickReloadTemplate(t);
    EXPECT_TRUE(log.contains(DT_Log, "Tool removed"));

    adm.deleteObject(o);
    manager->destroyObjects();
    EXPECT_EQ(manager->getAllObjectsFromGrid().size(), 0u);
}

TEST_F(ObjectTemplateAdmTest, SaveAllTemplatesWritesSeparateFilesAndTheMainFile) {
    TestTemplate* tank = makeTemplate("tank");
    tank->updateFlags(TFSaveInSeparateFile, 0);
    makeTemplate("rock");
    TestTemplate* hidden = makeTemplate("hidden");
    hidden->updateFlags(TFIsNotSaveable, 0);
    ASSERT_TRUE(adm.saveAllTemplates(ObjectTemplateAdm::mDefaultSaveObjectTemplateFile));
    EXPECT_EQ(readBack("object/ObjectTemplates.con"),
              "rem\nrem *** Templates in separate files ***\nrem\nrun object/tank.con\n"
              "rem\nrem *** rock ***\nrem\nObjectTemplate.activeSafe TestObject rock\n");
    EXPECT_EQ(readBack("object/tank.con"),
              "\n\nrem *** tank ***\nObjectTemplate.activeSafe TestObject tank\nObjectTemplate.saveInSeparateFile 1\n");

    // Only templates saved in their own file are saved alone, and never over another's file.
    EXPECT_FALSE(adm.saveTemplate(templates->getTemplate("rock")));
    templates->setWorkingFolderAndFile("tank", "objects/shared.con");
    templates->setWorkingFolderAndFile("rock", "objects/shared.con");
    kzrtest::LogCapture log;
    EXPECT_FALSE(adm.saveTemplate(tank));
    EXPECT_TRUE(log.contains(DT_Log, "also holds template rock"));
    templates->setWorkingFolderAndFile("rock", "objects/rock.con");
    EXPECT_TRUE(adm.saveTemplate(tank));
    EXPECT_EQ(readBack("objects/shared.con"), readBack("object/tank.con"));
}

TEST_F(ObjectTemplateAdmTest, AddFileFlattensIncludesAndDropsComments) {
    kzrtest::writeDiskFile("mods/kzr/objects/a/main.con",
                           "rem a comment\r\nObjectTemplate.create A\r\n\r\ninclude part.con\r\n"
                           "include\nREM shouting\nlast line\n");
    kzrtest::writeDiskFile("mods/kzr/objects/a/part.con", "ObjectTemplate.create Part\ninclude main.con\n");
    io::File out;
    ASSERT_TRUE(out.open("flat.con", io::FM_Create, io::FA_Write));
    kzrtest::LogCapture log;
    kelo::ruv::tool::addFile("objects/a/main.con", out);
    out.close();
    EXPECT_EQ(readBack("flat.con"),
              "console.workingPath objects/a/\r\nObjectTemplate.create A\r\n"
              "console.workingPath objects/a/\r\nObjectTemplate.create Part\r\n"
              "console.workingPath objects/a/\r\n" // the cycle back into main.con stops
              "console.workingPath objects/a/\r\nlast line\r\n");
    EXPECT_TRUE(log.contains(DT_Log, "include cycle"));
}

TEST_F(ObjectTemplateAdmTest, SaveAllObjectsDropsNearDuplicatesAndWritesToolObjectsOnce) {
    TestTemplate* crate = makeTemplate("crate");
    TestTemplate* barrel = makeTemplate("barrel");
    IObject* first = adm.createObject(crate, Vec3(10, 0, 10));
    first->setName("first");
    IObject* near = adm.createObject(crate, Vec3(10.2f, 0, 10));
    IObject* otherKind = adm.createObject(barrel, Vec3(10.1f, 0, 10));
    otherKind->setName("other");
    IObject* far = adm.createObject(crate, Vec3(10.5f, 0, 10));
    far->setName("far");
    IObject* level = create(crate, nullptr);
    level->setAbsolutePosition(Vec3(50, 0, 50)); // not made by the tool: not saved
    manager->updateObjectsInGrid();
    const unsigned int nearId = near->getId();

    ASSERT_TRUE(adm.saveAllObjects(ObjectTemplateAdm::mDefaultSaveObjectFile, false, false, false));
    EXPECT_EQ(manager->getRegisteredObject(static_cast<int>(nearId)), nullptr);
    const std::string text = readBack("level/Objects.con");
    for (const char* name : {"first", "other", "far"}) {
        const std::string header = std::string("rem\nrem *** ") + name + " ***\nrem\n";
        const auto at = text.find(header);
        EXPECT_NE(at, std::string::npos) << name;
        EXPECT_EQ(text.find(header, at + 1), std::string::npos) << name;
    }
    EXPECT_EQ(text.find("rem *** "), text.find("rem *** first"));
}

TEST_F(ObjectTemplateAdmTest, RestoringAnArchiveKeepsEntriesInsideTheWorkingDirectory) {
    ASSERT_TRUE(kzrtest::makeZip("backup.zip", {{"../escape.txt", "x"},
                                                {"/abs.txt", "x"},
                                                {"saved/ok.txt", "fine"},
                                                {"saved/../also.txt", "folded"}}));
    // Names that leave the working directory never become paths (the archive layer does not
    // list them either); the others are written.
    EXPECT_GE(adm.restoreFolderFromArchive("backup.zip"), 1);
    EXPECT_EQ(readBack("saved/ok.txt"), "fine");
    EXPECT_FALSE(kzrtest::diskFileExists(dir.path() + "/../escape.txt"));
    EXPECT_FALSE(kzrtest::diskFileExists("/abs.txt"));
    EXPECT_EQ(adm.saveFolderToArchive("saved", false, false), 0);
    EXPECT_EQ(adm.restoreFolderFromArchive("missing.zip"), 0);
}

} // namespace
} // namespace scenetest
