// The physics module: its records, and the Physics, heightmapcluster, heightmap and
// collisionManager commands as level scripts use them.
#include <fstream>

#include "Core/ClassManager.h"
#include "IO/Console/OldConsole.h"
#include "Physics/Collision/CollisionManager.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/IPhysicsNodeManager.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Physics/PhysicsIds.h"
#include "Physics/PhysicsModule.h"
#include "TerrainText.h"
#include "TerrainTestSupport.h"
#include "support/ScratchFiles.h"

namespace physicsmodule_test {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

// A class of the world's dotted prefix that is no heightmap cluster.
class NotACluster : public IBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
};

class PhysicsCommands : public ::testing::Test {
protected:
    PhysicsCommands() : m_previous(classManager) {
        classManager = registry;
        registry->registerServer(module);
        registry->registerServer(extra);
        registry->initSingletons();
        io::mainConsole = &console;
        io::activeMethodConsole = &console;
        module->init();
    }
    ~PhysicsCommands() override {
        module->close();
        registry->unregisterServer(extra);
        registry->unregisterServer(module);
        module->release();
        extra->release();
        registry->release();
        classManager = m_previous;
        io::mainConsole = nullptr;
        io::activeMethodConsole = nullptr;
    }
    std::string run(const std::string& line) {
        std::string result;
        console.executeLine(line + "\n", result);
        while (!result.empty() && result.back() == '\n') result.pop_back();
        return result;
    }

    // Offers the class "kelo.ruv.world.NotACluster".
    class Extra : public IClassServer {
        KZR_IMPLEMENT_REFCOUNT
    public:
        IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
        void getClassList(std::vector<ClassRegInfo>& c) override {
            c.push_back({990100, "kelo.ruv.world.NotACluster", &createInstanceOf<NotACluster>});
        }
        void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    };

    kzrtest::ScratchFileManager files;
    IClassManager* m_previous;
    ClassManager* registry = new ClassManager;
    PhysicsModule* module = new PhysicsModule;
    Extra* extra = new Extra;
    io::OldConsole console;
};

TEST(PhysicsModuleRecords, InterfacesClassesSingletons) {
    PhysicsModule module;
    for (unsigned int iid : {IID_IBase, IID_IModule, IID_IClassServer}) EXPECT_EQ(module.queryInterface(iid), &module);
    EXPECT_EQ(module.queryInterface(IID_IPhysicsSystem), nullptr);
    std::vector<ClassRegInfo> c;
    module.getClassList(c);
    const char* names[] = {"kelo.ruv.world.PhysicsSystem.Basic",    "kelo.ruv.world.PhysicsNode.Basic",
                           "kelo.ruv.world.PhysicsNodeManager.Basic", "kelo.ruv.world.ResponsePhysics.Basic",
                           "kelo.ruv.world.ResponsePhysicsManager.Basic", "kelo.ruv.world.Heightmap",
                           "kelo.ruv.world.HeightmapEditable",      "kelo.ruv.world.HeightmapCluster",
                           "kelo.ruv.world.HeightmapClusterEditable", "kelo.ruv.world.CollisionManager"};
    ASSERT_EQ(c.size(), std::size(names));
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].className, names[i]);
        EXPECT_EQ(c[i].factory(IID_IBase, &module), nullptr) << names[i];
    }
    std::vector<SingletonRegInfo> s;
    module.getSingletonList(s);
    const char* singletons[] = {"BasicPhysicsSystem", "PhysicsNodeManager", "ResponsePhysicsManager",
                                "HeightmapCluster", "CollisionManager"};
    ASSERT_EQ(s.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s[i].name, singletons[i]);
        EXPECT_EQ(s[i].flags, 1);
    }
    EXPECT_EQ(s[3].iid, 820000u);
    EXPECT_EQ(s[4].cid, 831000u);
}

TEST_F(PhysicsCommands, PhysicsSettings) {
    ASSERT_NE(basicPhysicsSystem, nullptr);
    ASSERT_NE(physicsNodeManager, nullptr);
    ASSERT_NE(responsePhysicsManager, nullptr);
    EXPECT_EQ(run("Physics.gravity"), "-14.73");
    EXPECT_EQ(run("physics.gravity -9.81"), "");
    EXPECT_EQ(run("Physics.gravity"), "-9.81");
    EXPECT_EQ(run("Physics.wind 1/2/3"), "");
    EXPECT_EQ(run("Physics.wind"), "0/0/0");
    EXPECT_EQ(run("Physics.airDensityZeroAtHeight"), "1000");
    EXPECT_EQ(run("Physics.listProperties"), "");
    EXPECT_EQ(run("Physics.listProperties 1"), "Too many arguments, the max no of arguments is 0!");
    EXPECT_EQ(run("Physics.gravity abc"), "");
    EXPECT_EQ(run("Physics.gravity"), "-9.81");
}

TEST_F(PhysicsCommands, ClusterCreationAndSectors) {
    ASSERT_NE(heightmapCluster, nullptr);
    IHeightmapCluster* first = heightmapCluster;
    EXPECT_EQ(run("heightmap.setSize 3 3"), "Unknown object or method!");
    terraintest::LogCapture log;
    EXPECT_EQ(run("heightmapcluster.addHeightmap Heightmap 0 0"), ""); // no grid yet
    EXPECT_TRUE(log.contains("before setClusterSize"));
    EXPECT_EQ(run("heightmapcluster.create HeighmapCluster"), ""); // not registered: kept
    EXPECT_EQ(heightmapCluster, first);
    EXPECT_EQ(run("heightmapcluster.create NotACluster"), "");
    EXPECT_EQ(heightmapCluster, first);
    EXPECT_TRUE(log.contains("is no heightmap cluster"));
    EXPECT_EQ(run("heightmapcluster.create HeightmapClusterEditable"), "");
    EXPECT_NE(heightmapCluster, first);
    EXPECT_EQ(getHeightmapClusterEditable(), nullptr);
    EXPECT_EQ(run("heightmapcluster.stitchEdges"), "Unknown object or method!");
    EXPECT_EQ(run("heightmapcluster.importSurroundingRawHeightMap x.raw"), "Unknown object or method!");
    EXPECT_EQ(run("heightmapcluster.setClusterSize 2"), "");
    EXPECT_EQ(heightmapCluster->getClusterSize(), 3);
    EXPECT_EQ(run("heightmapcluster.setHeightmapSize 64"), "");
    EXPECT_EQ(run("heightmapcluster.addHeightmap Heightmap 2 0"), "");
    EXPECT_TRUE(log.contains("outside the cluster"));
    EXPECT_EQ(run("heightmapcluster.addHeightmap Nothing 0 0"), "");
    EXPECT_TRUE(log.contains("no heightmap class"));
    EXPECT_EQ(run("heightmapcluster.addHeightmap HeightmapEditable 1 0"), "");
    IHeightmap* active = getActiveHeightmap();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->queryInterface(IID_IHeightmapEditable), nullptr); // a plain heightmap
    int x = 0, z = 0;
    active->getPos(x, z);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(run("heightmapcluster.setSeaWaterLevel 3"), ""); // empty sectors skipped
    EXPECT_EQ(run("heightmapcluster.compileWaterMeshesIntoHeightmap"), "");
    for (const char* line : {"heightmapcluster.setClusterSize 100000", "heightmapcluster.setHeightmapSize 0",
                             "heightmap.setBitResolution 12", "heightmap.setSize 100000 100000",
                             "heightmap.setSize 0 5", "heightmap.setScale nan/1/1", "heightmap.setScale 1e999/1/1"})
        EXPECT_EQ(run(line), "") << line;
    EXPECT_EQ(heightmapCluster->getClusterSize(), 3);
    EXPECT_EQ(active->getBitResolution(), 0); // 12 refused, nothing set before
}

TEST_F(PhysicsCommands, HeightDataLoadsClampedAndMissingFilesAreLogged) {
    run("heightmapcluster.setClusterSize 1");
    run("heightmapcluster.setHeightmapSize 4");
    run("heightmapcluster.addHeightmap Heightmap 0 0");
    run("heightmap.setSize 2 2");
    run("heightmap.setScale 1/1/1");
    run("heightmap.setBitResolution 16");
    {
        std::ofstream f("h.raw", std::ios::binary);
        const unsigned char bytes[] = {0xFF, 0xFF, 0x00, 0x01, 0x02, 0x00, 0x03, 0x00};
        f.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    EXPECT_EQ(run("heightmap.loadHeightData h.raw"), "");
    IHeightmap* h = getActiveHeightmap();
    EXPECT_EQ(h->getHeightFromGrid(-1, -1), 65280u);
    EXPECT_EQ(h->getHeightFromGrid(0, -1), 256u);
    terraintest::LogCapture log;
    EXPECT_EQ(run("heightmap.loadMaterialData missing.mat"), "");
    EXPECT_TRUE(log.contains("not found"));
    EXPECT_EQ(run("heightmap.setModified 1"), "");
    EXPECT_EQ(run("heightmap.setMaterialScale 2"), "");
    EXPECT_EQ(h->getMaterialScale(), 2);
}

// A terrain written by the terrain tool loads through its own script, and the ground's
// height answers as the text says.
TEST_F(PhysicsCommands, ATerrainToolScriptBuildsTheGround) {
    const char* text = "cluster 3\nseaWaterLevel -2\ndirectory levels/t\n\n"
                       "heightmap 0 0\nsize 33\nbits 16\nscale 2 0.01 2\nheights flat 20\nheights bump 0 0 8 6\n\n"
                       "heightmap 1 0\nsize 9\nbits 8\nscale 8 0.5 8\nheights flat 10\n";
    kzrterrain::TerrainText t;
    std::string error;
    ASSERT_TRUE(kzrterrain::parseTerrainText(text, t, error)) << error;
    ASSERT_TRUE(kzrterrain::writeTerrain(t, ".", error)) << error;
    ASSERT_TRUE(console.run("levels/t/Heightdata.con"));
    ASSERT_NE(heightmapCluster->getPrimaryHeightmap(), nullptr);
    EXPECT_NEAR(heightmapCluster->getHeightInWorldCoords(20.0f, -20.0f), 20.0f, 0.01f);
    EXPECT_NEAR(heightmapCluster->getHeightInWorldCoords(0.0f, 0.0f), 26.0f, 0.02f);
    EXPECT_NEAR(heightmapCluster->getHeightInWorldCoords(64.0f, 0.0f), 10.0f, 0.01f);
    Vec3 hit, normal;
    float distance = 0.0f;
    unsigned char material = 0;
    ASSERT_TRUE(heightmapCluster->intersectRayInWorldCoords(Vec3(20, 100, -20), Vec3(20, -100, -20), hit, distance,
                                                            normal, material, false));
    EXPECT_NEAR(hit.y, 20.0f, 0.01f);
}

TEST_F(PhysicsCommands, ASelfRunningTerrainScriptStops) {
    std::ofstream("loop.con") << "heightmapcluster.setClusterSize 1\nrun loop.con\n";
    console.run("loop.con");
    EXPECT_EQ(heightmapCluster->getClusterSize(), 1);
}

TEST_F(PhysicsCommands, CollisionManagerCommands) {
    ASSERT_NE(collisionManager, nullptr);
    EXPECT_EQ(run("collisionManager.useDeferredLoading"), "1");
    EXPECT_EQ(run("collisionManager.create rock"), "");
    EXPECT_EQ(run("collisionManager.create rock"), "");
    EXPECT_EQ(collisionManager->getCollisionMeshes().size(), 1u);
    EXPECT_EQ(collisionManager->getCollisionMeshTemplate("rock")->m_path, "Meshes/");
    EXPECT_EQ(run("collisionManager.createTemplate rock"), "");
    EXPECT_EQ(run("CollisionManager.createTemplate stone"), "");
    EXPECT_EQ(collisionManager->getCollisionMeshes().size(), 2u);
    for (const char* line : {"collisionManager.setActiveLod 2", "collisionManager.setGeometry 1",
                             "collisionManager.setDrawDistance 50", "collisionManager.drawOnlyRoot 0.5",
                             "collisionManager.drawMeshes 1", "collisionManager.getNameOfObjectInFocus",
                             "collisionManager.updateFlagsOfObjectInFocus 1 2",
                             "collisionManager.rotateObjectInFocusAroundAxis 7 30",
                             "collisionManager.rotateObjectInFocusAroundVector 0/1/0 30",
                             "collisionManager.identityRotateObjectInFocus",
                             "collisionManager.setSleepinessOfObjectInFocus 3"})
        EXPECT_EQ(run(line), "") << line;
    EXPECT_EQ(collisionManager->getDrawDistance(), 50.0f);
    EXPECT_EQ(run("collisionManager.useDeferredLoading 0"), "");
    EXPECT_EQ(run("collisionManager.useDeferredLoading"), "0");
}

} // namespace physicsmodule_test
