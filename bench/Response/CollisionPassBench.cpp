// Collision pass speed: one full physics tick (node step and the world collision pass) over a
// flat terrain with box meshes: 64 soldiers, 50 four-wheeled vehicles, 300 bullets and 500
// static props; and the resolution of a soldier that cannot be freed (all its iterations).
// Each benchmark reports its allocations per iteration.
#include <benchmark/benchmark.h>


#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "CollisionMeshText.h"
#include "Core/ClassManager.h"
#include "Core/SettingsRepostitory.h"
#include "Physics/Collision/CollisionMesh.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Collision/MeshStream.h"
#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/HeightmapEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include "Physics/Nodes/BasicPhysicsSystem.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/PhysicsNodeManager.h"
#include "Physics/Nodes/SoldierPhysicsNode.h"
#include "Physics/Nodes/StaticPhysicsNode.h"
#include "Physics/Response/Response.h"
#include "Physics/Response/ResponseManager.h"
#include "Physics/Response/SoldierResponse.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "support/BenchScene.h"
#include "support/AllocationCounter.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

using PassAllocations = kzrbench::AllocationsPerIteration;

constexpr unsigned int CID_PassBenchTemplate = 990201;
constexpr unsigned int CID_PassBenchSpring = 38017;
using PassBenchTemplate = kzrbench::PlainObjectTemplate<CID_PassBenchTemplate>;
using PassBenchSpring = kzrbench::PlainObjectTemplate<CID_PassBenchSpring>;

class PassBenchClasses : public IClassServer {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    void getClassList(std::vector<ClassRegInfo>& c) override {
        getSceneClassList(c);
        appendTerrainClasses(c);
        c.push_back({CID_PassBenchTemplate, "kelo.ruv.world.PassBenchTemplate", &createInstanceOf<PassBenchTemplate>});
        c.push_back({CID_PassBenchSpring, "kelo.ruv.world.PassBenchSpring", &createInstanceOf<PassBenchSpring>});
    }
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
};

// A box between the corners as levels 0 to 2 (12 faces each).
std::string passBenchBox(const Vec3& mn, const Vec3& mx) {
    std::ostringstream s;
    s << "collisionmesh 0 8\ntemplate\n  geometry\n";
    const int faces[12][3] = {{0, 1, 2}, {1, 3, 2}, {4, 6, 5}, {5, 6, 7}, {0, 4, 1}, {1, 4, 5},
                              {2, 3, 6}, {3, 7, 6}, {0, 2, 4}, {2, 6, 4}, {1, 5, 3}, {3, 5, 7}};
    for (int l = 0; l < 3; ++l) {
        s << "    lod\n";
        for (int i = 0; i < 8; ++i)
            s << "      v " << (i & 1 ? mx.x : mn.x) << " " << (i & 2 ? mx.y : mn.y) << " " << (i & 4 ? mx.z : mn.z)
              << "\n";
        for (const auto& f : faces) s << "      f " << f[0] << " " << f[1] << " " << f[2] << "\n";
    }
    return s.str();
}

CollisionMeshTemplate* loadPassBenchMesh(const Vec3& mn, const Vec3& mx) {
    std::string bytes, error;
    kzr::collmesh::compileCollisionMeshText(passBenchBox(mn, mx), bytes, error);
    MeshReader in(bytes.data(), bytes.size());
    std::uint32_t major = 0, minor = 0, count = 0;
    in.u32(major);
    in.u32(minor);
    in.u32(count);
    auto* t = new CollisionMeshTemplate;
    t->setVersionToLoad(major, minor);
    t->load(&in, nullptr, true);
    return t;
}

constexpr float PassTick = 1.0f / 30;

struct PassWorld {
    PassWorld() {
        cm = new ClassManager;
        classes = new PassBenchClasses;
        cm->registerServer(classes);
        classManager = cm;
        repo = new SettingsRepostitory;
        settings = repo;
        repo->boolSet("GSUseObjectCache", false);
        templates = new ObjectTemplateManager;
        objectTemplateManager = templates;
        templates->registerTemplateClass(CID_PassBenchTemplate, "PassBenchObject");
        templates->registerTemplateClass(CID_PassBenchSpring, "PassBenchSpring");
        manager = new ObjectManager;
        objectManager = manager;
        manager->initGrid(Vec2(-512, -512), Vec2(512, 512), 0, Vec3());
        basicPhysicsSystem = &system;
        physicsNodeManager = nodes;
        responses = new ResponsePhysicsManager;
        responsePhysicsManager = responses;
        // A flat terrain at height 0 over [-512, 512].
        cluster = new HeightmapClusterEditable();
        cluster->setClusterSize(1);
        cluster->setHeightmapSize(1024);
        cluster->addHeightmap("Heightmap", 0, 0);
        auto* h = dynamic_cast<HeightmapEditable*>(cluster->getActiveHeightmap());
        h->setSize(1025, 1025);
        h->setBitResolution(16);
        h->setScale(Vec3(1, 0.01f, 1));
        std::vector<std::uint16_t> samples(1025 * 1025, 0);
        h->setHeightData(samples.data(), samples.size() * 2);
        heightmapCluster = cluster;
        plain = templates->createTemplate(CID_PassBenchTemplate, "thing");
        spring = templates->createTemplate(CID_PassBenchSpring, "wheel");
        propMesh = loadPassBenchMesh(Vec3(-1, 0, -1), Vec3(1, 2, 1));
        carMesh = loadPassBenchMesh(Vec3(-1, 0.3f, -2), Vec3(1, 1.5f, 2));
        wheelMesh = loadPassBenchMesh(Vec3(-0.2f, -0.35f, -0.35f), Vec3(0.2f, 0.35f, 0.35f));
        soldierMesh = loadPassBenchMesh(Vec3(-0.25f, -1.0f, -0.25f), Vec3(0.25f, 0.7f, 0.25f));
    }
    ~PassWorld() {
        for (IPhysicsNode* n = nodes->getPhysicsNodeList().front(); n;) {
            IPhysicsNode* next = PhysicsNodeList::next(n);
            nodes->removePhysicsNode(n);
            n = next;
        }
        manager->deleteAllRegisteredObjects();
        for (CollisionMeshTemplate* t : {propMesh, carMesh, wheelMesh, soldierMesh}) t->release();
        heightmapCluster = nullptr;
        cluster->release();
        responsePhysicsManager = nullptr;
        responses->release();
        physicsNodeManager = nullptr;
        basicPhysicsSystem = nullptr;
        nodes->release();
        objectManager = nullptr;
        manager->release();
        objectTemplateManager = nullptr;
        templates->release();
        settings = nullptr;
        repo->release();
        cm->unregisterServer(classes);
        classes->release();
        classManager = nullptr;
        cm->release();
    }
    IObject* object(IObjectTemplate* t, const Vec3& at, CollisionMeshTemplate* mesh) {
        Mat4 m;
        m.setTranslation(at);
        IObject* o = manager->createObject(t, 0, &m);
        if (mesh) {
            auto* instance = new CollisionMesh(mesh);
            o->setComponent(IID_ICollisionMesh, instance);
            instance->release();
        }
        return o;
    }
    template <class T>
    T* attach(IObject* o, unsigned int iid) {
        auto* c = new T;
        c->setObject(o);
        o->setComponent(iid, c);
        c->release();
        return c;
    }
    void prop(const Vec3& at) {
        IObject* o = object(plain, at, propMesh);
        attach<StaticPhysicsNode>(o, IID_IPhysicsNode);
        attach<StaticResponsePhysics>(o, IID_IResponsePhysics);
        o->updateFlags(OFCollision, 0);
    }
    void vehicle(const Vec3& at) {
        IObject* car = object(plain, at, carMesh);
        auto* body = attach<PhysicsNode>(car, IID_IPhysicsNode);
        body->setMass(1500.0f);
        body->setIsAwake();
        body->setSleepTimeout(1 << 30);
        body->setPositionalSpeed(Vec3(0, 0, 2));
        nodes->addPhysicsNode(body);
        attach<ResponsePhysics>(car, IID_IResponsePhysics)->setPermanentGrip(PGFRollGrip);
        for (int w = 0; w < 4; ++w) {
            IObject* wheel = object(spring, at, wheelMesh);
            car->addChild(wheel);
            wheel->setRelativePosition(Vec3(w & 1 ? 1.0f : -1.0f, 0.35f, w & 2 ? 1.5f : -1.5f));
            attach<PhysicsNode>(wheel, IID_IPhysicsNode);
            attach<ResponsePhysics>(wheel, IID_IResponsePhysics)->setPermanentGrip(PGFRollGrip);
            wheel->updateFlags(OFCollision, 0);
        }
        car->updateFlags(OFCollision | OFMobile, 0);
    }
    IObject* soldier(const Vec3& feet) {
        IObject* o = object(plain, feet + Vec3(0, 1.0f, 0), soldierMesh);
        auto* n = attach<SoldierPhysicsNode>(o, IID_IPhysicsNode);
        n->setIsAwake();
        nodes->addPhysicsNode(n);
        attach<SoldierResponsePhysics>(o, IID_IResponsePhysics);
        o->updateFlags(OFCollision | OFMobile, 0);
        return o;
    }
    IObject* bullet(const Vec3& at) {
        IObject* o = object(plain, at, nullptr);
        auto* n = attach<PointPhysicsNode>(o, IID_IPhysicsNode);
        n->setIsAwake();
        n->setGravityModifier(0.0f);
        nodes->addPhysicsNode(n);
        attach<PointResponsePhysics>(o, IID_IResponsePhysics);
        o->updateFlags(OFCollision | OFMobile, 0);
        return o;
    }
    void tick() {
        nodes->update(PassTick, 0, nullptr);
        responses->resetCachedCollisionObjects();
        manager->updateObjectsInGrid();
        responses->reset();
        responses->update(PassTick, nullptr);
        responses->resetCachedCollisionObjects();
    }

    ClassManager* cm;
    PassBenchClasses* classes;
    SettingsRepostitory* repo;
    ObjectTemplateManager* templates;
    ObjectManager* manager;
    BasicPhysicsSystem system;
    PhysicsNodeManager* nodes = new PhysicsNodeManager;
    ResponsePhysicsManager* responses;
    HeightmapClusterEditable* cluster;
    IObjectTemplate* plain = nullptr;
    IObjectTemplate* spring = nullptr;
    CollisionMeshTemplate *propMesh, *carMesh, *wheelMesh, *soldierMesh;
};

void BM_CollisionPassFullTick(benchmark::State& state) {
    PassWorld w;
    for (int i = 0; i < 500; ++i) w.prop(Vec3(float(i % 25) * 16 - 200, 0, float(i / 25) * 16 - 160));
    for (int i = 0; i < 50; ++i) w.vehicle(Vec3(float(i % 10) * 16 - 192, 0.05f, float(i / 10) * 16 - 152));
    for (int i = 0; i < 64; ++i) w.soldier(Vec3(float(i % 8) * 16 - 196, 0.0f, float(i / 8) * 16 - 148));
    std::vector<IObject*> bullets;
    for (int i = 0; i < 300; ++i) bullets.push_back(w.bullet(Vec3()));
    // Bullets fly 300 m/s across the props and soldiers; each tick starts them again, so the
    // figure does not depend on how many ticks the library runs.
    auto aim = [&] {
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            const float lane = float(i % 30) * 12 - 180;
            bullets[i]->setAbsolutePosition(Vec3(-220, 1.0f + float(i / 30) * 0.1f, lane));
            bullets[i]->physicsNode->setPositionalSpeed(Vec3(300, 0, 0));
        }
    };
    for (int i = 0; i < 10; ++i) {
        aim();
        w.tick();
    }
    PassAllocations count(state);
    for (auto _ : state) {
        aim();
        w.tick();
    }
}
BENCHMARK(BM_CollisionPassFullTick)->Unit(benchmark::kMicrosecond);

void BM_StuckSoldierResolution(benchmark::State& state) {
    PassWorld w;
    // Two soldiers on one spot stay touching through every iteration.
    IObject* s = w.soldier(Vec3(0, 0, 0));
    w.soldier(Vec3(0, 0, 0));
    w.manager->updateObjectsInGrid();
    IPhysicsNode* node = s->physicsNode;
    auto* r = static_cast<SoldierResponsePhysics*>(s->responsePhysics);
    r->solveImpulse(node);
    PassAllocations count(state);
    for (auto _ : state) {
        s->setAbsolutePosition(Vec3(0, 1.0f, 0));
        node->setPrevTransformation(s->getAbsoluteTransformation());
        r->solveImpulse(node);
    }
}
BENCHMARK(BM_StuckSoldierResolution)->Unit(benchmark::kMicrosecond);

} // namespace
