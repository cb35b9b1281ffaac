// The collision manager and mesh instances: names, the object template a mesh belongs to,
// deferred loading, the post-load clean-up and events, file keys, failed parts, refusals,
// archives, geometry switches and lifetimes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/EventManager.h"
#include "Core/LoadStat.h"
#include "Core/StringUtil.h"
#include "IO/Console/Console.h"
#include "IO/File/FileTestSupport.h"
#include "Math/Matrix.h"
#include "MeshTestSupport.h"
#include "Physics/Collision/CollisionManager.h"
#include "Physics/Collision/CollisionMesh.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Scene/Object/SceneFixture.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;
using kzrtest::meshBytes;

namespace {

std::string body(float size) {
    const std::string s = std::to_string(size);
    return "template\n  geometry\n    lod\n      v 0 0 0\n      v " + s + " 0 0\n      v 0 0 " + s +
           "\n      f 0 1 2\n";
}
const std::string Wreck = "  geometry\n    lod\n      v 0 -1 0\n      v 9 -1 0\n      v 0 -1 9\n      f 0 1 2\n";

// Records the events the manager posts.
class Listener : public IEventListener {
public:
    void handleEvent(EventCategory category, unsigned int id, EventNode*, void* data) override {
        if (category == EC_Engine && id == 7) texts.push_back(static_cast<const char*>(data));
        if (category == EC_Core && id == 4) {
            const auto* part = static_cast<const NextLoadPart*>(data);
            parts.push_back({part->count, part->weight, part->name});
        }
    }
    struct Part { std::uint32_t count; float weight; std::string name; };
    std::vector<std::string> texts;
    std::vector<Part> parts;
};

// The one-call box look-up answers as hasLod followed by getBoundingBox, on every slot.
void expectBoxLookUpAgrees(CollisionMesh* mesh) {
    for (int lod = -1; lod <= CollisionLodSlots; ++lod) {
        // Asked first, so that it prepares the geometry on its own.
        const LocalBoundingBox* box = mesh->findBoundingBox(lod);
        EXPECT_EQ(box, mesh->hasLod(lod) ? &mesh->getBoundingBox(lod) : nullptr) << "lod " << lod;
    }
}

struct Manager : ::testing::Test {
    kzrtest::ScratchDir dir;
    io::FileManager* files = nullptr;
    io::IFileManager* previousFiles = io::fileManager;
    IEventManager* previousEvents = eventManager;
    EventManager events;
    Listener listener;
    std::unique_ptr<CollisionManager, void (*)(CollisionManager*)> manager{nullptr, [](CollisionManager* m) {
                                                                               if (m) m->release();
                                                                           }};
    void SetUp() override {
        files = kzrtest::newModFileManager();
        io::fileManager = files;
        eventManager = &events;
        events.registerEventHandler(EC_Engine, &listener, 0);
        events.registerEventHandler(EC_Core, &listener, 0);
        manager.reset(new CollisionManager);
    }
    void TearDown() override {
        manager.reset();
        events.unregisterEventHandler(EC_Engine, &listener);
        events.unregisterEventHandler(EC_Core, &listener);
        eventManager = previousEvents;
        io::fileManager = previousFiles;
        files->release();
    }
    // The file system looks names up in lower case.
    static void writeMesh(const std::string& path, const std::string& text) {
        kzrtest::writeDiskFile(getLowerCase(path), meshBytes(text));
    }
    void setScriptDir(const std::string& path) {
        if (io::mainConsole) io::mainConsole->setWorkingPath(path);
    }
    CollisionMesh* part(const std::string& name, int p) { return manager->getCollisionMeshPart(name, p); }
};

} // namespace

TEST_F(Manager, NamesAreCaseBlindAndKeepTheirFirstDirectory) {
    ASSERT_NE(io::mainConsole, nullptr);
    setScriptDir("objects/tank/");
    manager->create("Tank_Hull");
    setScriptDir("objects/other/");
    manager->create("TANK_hull");
    EXPECT_EQ(manager->getCollisionMeshes().size(), 1u);
    EXPECT_EQ(manager->getCollisionMeshTemplate("tank_HULL")->m_path, "objects/tank/Meshes/");
    EXPECT_EQ(part("nothing", 0), nullptr);
    EXPECT_EQ(part("tank_hull", -1), nullptr);
    setScriptDir("");
}

TEST_F(Manager, AMeshBelongsToTheObjectTemplateActiveWhenItIsDeclared) {
    scenetest::TestTemplate crate;
    ObjectTemplateManager templates;
    IObjectTemplateManager* previous = objectTemplateManager;
    objectTemplateManager = &templates;
    manager->create("before");
    templates.setActiveObjectTemplate(&crate);
    manager->create("crate_hull");
    objectTemplateManager = previous;
    EXPECT_EQ(manager->getCollisionMeshTemplate("before")->m_objectTemplate, nullptr);
    EXPECT_EQ(manager->getCollisionMeshTemplate("crate_hull")->m_objectTemplate, &crate);
}

TEST_F(Manager, DeferredLoadingReadsRequestedFilesAfterTheLevelAndFillsEarlyInstances) {
    setScriptDir("");
    writeMesh("Meshes/crate.collisionMesh", "collisionmesh 0 8\n" + body(2) + Wreck + body(3));
    writeMesh("Meshes/unused.collisionMesh", "collisionmesh 0 8\n" + body(2));
    manager->preLevelLoad();
    manager->create("crate");
    manager->create("unused");
    manager->create("CRATEALIAS"); // a second name for ... another file that is missing
    CollisionMesh* early = part("crate", 0);
    CollisionMesh* third = part("crate", 3); // beyond the file's two templates
    CollisionMesh* alias = part("CRATEALIAS", 0);
    EXPECT_FALSE(early->hasLod(0)); // nothing loaded yet
    expectBoxLookUpAgrees(early);
    EXPECT_EQ(manager->getCollisionMeshes().at("crate").size(), 4u);

    manager->postLevelLoad();
    EXPECT_EQ(listener.texts, std::vector<std::string>{"Loading Collision Meshes.."});
    ASSERT_EQ(listener.parts.size(), 1u);
    EXPECT_EQ(listener.parts[0].count, 2u);
    EXPECT_FLOAT_EQ(listener.parts[0].weight, 0.5f);
    EXPECT_EQ(listener.parts[0].name, "Collision");
    EXPECT_EQ(manager->getCollisionMeshes().count("unused"), 0u); // not asked for: dropped
    EXPECT_TRUE(early->hasLod(0));
    EXPECT_TRUE(early->hasWreckGeom());
    EXPECT_FALSE(third->hasLod(0)); // an empty part stays unloaded
    EXPECT_FALSE(alias->hasLod(0)); // a missing file is skipped silently
    for (CollisionMesh* m : {early, third, alias}) expectBoxLookUpAgrees(m);
    ASSERT_TRUE(early->setGeometry(true)); // the wreck's boxes once the switch is applied
    manager->postFrameUpdate();
    EXPECT_EQ(early->getGeometry(), 1);
    expectBoxLookUpAgrees(early);
    ASSERT_TRUE(early->setGeometry(false));
    manager->postFrameUpdate();
    // Loaded templates are not read again while their name stays registered.
    kzrtest::writeDiskFile("meshes/crate.collisionmesh", "");
    manager->preLevelLoad();
    part("crate", 0)->release();
    manager->postLevelLoad();
    EXPECT_TRUE(early->hasLod(0));
    early->release();
    third->release();
    alias->release();
}

TEST_F(Manager, ImmediateLoadingAndTheBuiltInSoldier) {
    setScriptDir("");
    writeMesh("Meshes/box.collisionMesh", "collisionmesh 0 8\n" + body(1));
    manager->setUseDeferredLoading(false);
    manager->create("box");
    EXPECT_TRUE(manager->getCollisionMeshTemplate("box")->m_loaded);
    manager->create("Soldier_CollisionMesh");
    CollisionMeshTemplate* soldier = manager->getCollisionMeshTemplate("Soldier_CollisionMesh");
    EXPECT_EQ(soldier->getFaceCount(0, 0), 30);
    // The built-in mesh answers to the exact name only; another spelling is a file name.
    manager->deleteCollisionMesh("SOLDIER_collisionmesh");
    manager->create("soldier_CollisionMesh");
    EXPECT_FALSE(manager->getCollisionMeshTemplate("Soldier_CollisionMesh")->m_loaded);
    manager->postLevelLoad(); // does nothing without deferred loading
    EXPECT_TRUE(listener.texts.empty());
}

TEST_F(Manager, OneFileKeyPerFile) {
    setScriptDir("a/b/../");
    writeMesh("a/Meshes/Rock.collisionMesh", "collisionmesh 0 8\n" + body(1));
    manager->create("Rock");
    setScriptDir("a/");
    manager->create("ROCK2");
    manager->getCollisionMeshTemplate("ROCK2")->m_name = "rock"; // same file, other name
    manager->preLevelLoad();
    part("Rock", 0)->release();
    part("ROCK2", 0)->release();
    manager->postLevelLoad();
    EXPECT_EQ(listener.parts.at(0).count, 1u);
    EXPECT_TRUE(manager->getCollisionMeshTemplate("Rock")->m_loaded);
    EXPECT_FALSE(manager->getCollisionMeshTemplate("ROCK2")->m_loaded);
    setScriptDir("");
}

TEST_F(Manager, TrailingFailedPartsAreCutAndRefusalsStopTheFile) {
    setScriptDir("");
    const std::string empty = "template\n";
    // valid: the part's geometry 0 holds a record.
    struct Case { std::string text; std::size_t kept; bool valid[3]; } cases[] = {
        {"collisionmesh 0 8\n" + body(1) + empty + body(2), 3, {true, false, true}},
        {"collisionmesh 0 8\n" + body(1) + empty + empty, 1, {true}},
        {"collisionmesh 0 8\n" + empty + empty + empty, 3, {false, false, false}}, // all failed: none cut
        // A refused body (lod index 7 in 0.10) ends the file: part 2 is not read.
        {"collisionmesh 0 10\n" + body(1) + "template\n  geometry\n    lod 7\n" + body(2), 1, {true}},
    };
    int n = 0;
    for (const Case& c : cases) {
        kzrtest::MessageRecorder log;
        const std::string name = "multi" + std::to_string(n++);
        writeMesh("Meshes/" + name + ".collisionMesh", c.text);
        manager->create(name);
        manager->load(const_cast<CollisionManager::TemplateList&>(manager->getCollisionMeshes().at(name)));
        const auto& list = manager->getCollisionMeshes().at(name);
        ASSERT_EQ(list.size(), c.kept) << name;
        for (std::size_t i = 0; i < c.kept; ++i) EXPECT_EQ(list[i]->isGeomValid(0), c.valid[i]) << name << " " << i;
        if (n == 4) {
            ASSERT_EQ(log.messages().size(), 1u);
            EXPECT_NE(log.messages()[0].second.find("Meshes/multi3.collisionMesh: template 1 refused"),
                      std::string::npos);
        }
    }
}

TEST_F(Manager, FilesWithoutGeometryZeroUseTheirCollisionAsFirstPerson) {
    setScriptDir("");
    writeMesh("Meshes/fp.collisionMesh", "collisionmesh 0 8\ntemplate\n  geometry\n" + Wreck);
    manager->setUseDeferredLoading(false);
    manager->create("fp");
    CollisionMeshTemplate* t = manager->getCollisionMeshTemplate("fp");
    EXPECT_EQ(t->getGeometryCount(), 1);
    EXPECT_TRUE(t->isLodValid(0, 0));
}

TEST_F(Manager, BrokenFilesAreRefusedWithALogLine) {
    setScriptDir("");
    kzrtest::MessageRecorder log;
    kzrtest::writeDiskFile("meshes/empty.collisionmesh", "");
    writeMesh("Meshes/huge.collisionMesh", "collisionmesh 0 8\ntemplatecount 0xFFFFFFFF\n" + body(1));
    manager->setUseDeferredLoading(false);
    manager->create("empty");
    manager->create("huge");
    EXPECT_FALSE(manager->getCollisionMeshTemplate("empty")->m_loaded);
    EXPECT_FALSE(manager->getCollisionMeshTemplate("huge")->m_loaded);
    EXPECT_EQ(manager->getCollisionMeshes().at("huge").size(), 1u);
    EXPECT_EQ(log.messages().size(), 2u);
}

TEST_F(Manager, MeshesLoadFromMountedArchives) {
    setScriptDir("");
    ASSERT_TRUE(kzrtest::makeZip("mods/kzr/objects.zip",
                                 {{"meshes/zipped.collisionmesh", meshBytes("collisionmesh 0 8\n" + body(1))}}));
    files->permitMountArchives(true);
    ASSERT_NE(files->mountArchive("objects.zip", "objects"), nullptr);
    setScriptDir("objects/");
    manager->setUseDeferredLoading(false);
    manager->create("zipped");
    EXPECT_TRUE(manager->getCollisionMeshTemplate("zipped")->m_loaded);
    setScriptDir("");
}

TEST_F(Manager, GeometrySwitchesWaitForThePostFrameUpdate) {
    setScriptDir("");
    writeMesh("Meshes/car.collisionMesh", "collisionmesh 0 8\n" + body(1) + Wreck);
    manager->setUseDeferredLoading(false);
    manager->create("car");
    CollisionMesh* mesh = part("car", 0);
    CollisionMesh* gone = part("car", 0);
    ASSERT_TRUE(mesh->setGeometry(true)); // the first choice applies at once
    EXPECT_EQ(mesh->getGeometry(), 1);
    EXPECT_EQ(manager->getPostFrameCount(), 0u);
    mesh->setGeometry(false);
    mesh->setGeometry(true);
    mesh->setGeometry(false);
    EXPECT_EQ(manager->getPostFrameCount(), 1u); // queued once
    EXPECT_EQ(mesh->getGeometry(), 1);
    // The peek tests the requested geometry and reports the active one.
    Vec3 n, p;
    float e, b;
    CollisionFaceInfo info;
    EXPECT_TRUE(mesh->getDistancePeek(0, false, Mat4(), Mat4(), {0.2f, 1, 0.2f}, {0, -1.5f, 0}, n, p, e, b, nullptr,
                                      &info, true, false));
    EXPECT_EQ(info.geom, 1);
    EXPECT_FALSE(mesh->getDistance(0, false, Mat4(), Mat4(), {0.2f, 1, 0.2f}, {0, -1.5f, 0}, n, p, e, b, nullptr, &info,
                                   true, false));
    gone->setGeometry(true);
    gone->setGeometry(false);
    gone->release(); // skipped by the update
    manager->postFrameUpdate();
    EXPECT_EQ(mesh->getGeometry(), 0);
    EXPECT_EQ(manager->getPostFrameCount(), 0u);
    EXPECT_TRUE(mesh->getDistance(0, false, Mat4(), Mat4(), {0.2f, 1, 0.2f}, {0, -1.5f, 0}, n, p, e, b, nullptr, &info,
                                  true, false));
    // Reset returns a wreck to geometry 0 at once; one-geometry templates refuse the wreck.
    mesh->setGeometry(true);
    manager->postFrameUpdate();
    mesh->reset();
    EXPECT_EQ(mesh->getGeometry(), 0);
    writeMesh("Meshes/solo.collisionMesh", "collisionmesh 0 8\n" + body(1));
    manager->create("solo");
    CollisionMesh* solo = part("solo", 0);
    EXPECT_FALSE(solo->setGeometry(true));
    // Queries on slots that do not exist answer false or empty.
    std::vector<Vec3> ns, ps;
    std::vector<float> ds, vs;
    EXPECT_FALSE(solo->getDistance(-1, false, Mat4(), Mat4(), {0.2f, 1, 0.2f}, {0, -2, 0}, n, p, e, b, nullptr, nullptr,
                                   true, false));
    EXPECT_FALSE(solo->getDistanceToSphere(4, false, Mat4(), Mat4(), {0, 0, 0}, {0, -1, 0}, 1, ns, ps, ds, vs, nullptr));
    EXPECT_FALSE(solo->getDistanceToCapsules(7, Mat4(), Mat4(), {0, 0, 0}, {0, -1, 0}, 1, ns, ps, ds));
    EXPECT_EQ(solo->getEdgeIndexVectorSize(-1), 0);
    EXPECT_EQ(solo->getEdgeIndexVector(9), nullptr);
    solo->release();
    mesh->release();
}

TEST_F(Manager, TemplatesLiveWhileInstancesUseThem) {
    setScriptDir("");
    writeMesh("Meshes/held.collisionMesh", "collisionmesh 0 8\n" + body(1));
    manager->create("held");
    manager->preLevelLoad();
    CollisionMesh* mesh = part("held", 0);
    manager->postLevelLoad();
    manager->deleteCollisionMesh("held");
    manager->preLevelLoad();
    manager->postLevelLoad();
    EXPECT_TRUE(mesh->hasLod(0)); // the template lives on with its instance
    Vec3 n, p;
    float e, b;
    EXPECT_TRUE(mesh->getDistance(0, false, Mat4(), Mat4(), {0.2f, 1, 0.2f}, {0, -2, 0}, n, p, e, b, nullptr, nullptr,
                                  true, false));
    mesh->release();
}

TEST_F(Manager, DebugPrimitivesAreKeptOnlyWhileDrawnAndForOneFrame) {
    manager->drawLine({0, 0, 0}, {1, 1, 1}, 1);
    manager->drawTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2);
    EXPECT_TRUE(manager->getLines().empty());
    EXPECT_TRUE(manager->getTriangles().empty());
    manager->drawPrimitives(true);
    manager->drawForce({0, 0, 0}, {0, 10, 0}, 3);
    EXPECT_TRUE(manager->getLines().empty()); // forces need their own switch
    manager->drawForces(true);
    manager->drawForce({0, 0, 0}, {0, 10, 0}, 3);
    manager->drawTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2);
    EXPECT_EQ(manager->getLines().size(), 4u);
    EXPECT_EQ(manager->getLines()[2], Vec3(0, 9, 0));
    EXPECT_EQ(manager->getTriangles().size(), 3u);
    manager->postFrameUpdate();
    EXPECT_TRUE(manager->getLines().empty());
    EXPECT_TRUE(manager->getTriangles().empty());
    // The drawing event hands them on (no drawer here) and empties them too.
    manager->drawLine({0, 0, 0}, {1, 1, 1}, 1);
    manager->handleEvent(EC_Physics, 0, nullptr, nullptr);
    EXPECT_TRUE(manager->getLines().empty());
    // A new level resets the switches.
    manager->preLevelLoad();
    manager->drawLine({0, 0, 0}, {1, 1, 1}, 1);
    EXPECT_TRUE(manager->getLines().empty());
}

TEST_F(Manager, InstancesOutliveTheirManager) {
    setScriptDir("");
    writeMesh("Meshes/late.collisionMesh", "collisionmesh 0 8\n" + body(1) + Wreck);
    manager->setUseDeferredLoading(false);
    manager->create("late");
    CollisionMesh* mesh = part("late", 0);
    ASSERT_TRUE(mesh->setGeometry(true));
    EXPECT_EQ(collisionManager, manager.get());
    manager.reset();
    EXPECT_EQ(collisionManager, nullptr);
    EXPECT_TRUE(mesh->setGeometry(false)); // no manager to queue at: waits, nothing breaks
    EXPECT_EQ(mesh->getGeometry(), 1);
    mesh->executeSetGeometry(false);
    EXPECT_EQ(mesh->getGeometry(), 0);
    EXPECT_TRUE(mesh->hasLod(0));
    mesh->release();
}
