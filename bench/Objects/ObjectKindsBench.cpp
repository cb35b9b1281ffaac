// Object kinds: a 40-part vehicle (rigid body root, point-mass parts, each with its node,
// collision response and part of the vehicle's collision mesh) built from its bundle template, one rotational-bundle update
// (input and turn), and 10,000 static simple objects created.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Core/ClassManager.h"
#include "Physics/Collision/CollisionManager.h"
#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/RotationalBundle.h"
#include "Game/Objects/Base/RotationalBundleTemplate.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Game/Objects/Base/StandIn/SoundObjectTemplateStandIn.h"
#include "IO/Input/Input.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Physics/Nodes/PhysicsNodeManager.h"
#include "Core/SettingsRepostitory.h"
#include "Physics/PhysicsIds.h"
#include "Physics/Response/ResponseManager.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/SceneClasses.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

class KindClasses : public IClassServer {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    void getClassList(std::vector<ClassRegInfo>& c) override {
        getSceneClassList(c);
        appendResponseClasses(c);
        c.push_back({CID_SimpleObjectTemplate, SimpleObjectTemplateClassName, &createInstanceOf<SimpleObjectTemplate>});
        c.push_back({CID_BundleTemplate, BundleTemplateClassName, &createInstanceOf<BundleTemplate>});
        c.push_back({CID_RotationalBundleTemplate, RotationalBundleTemplateClassName,
                     &createInstanceOf<RotationalBundleTemplate>});
        c.push_back(
            {CID_SoundObjectTemplate, SoundObjectTemplateClassName, &createInstanceOf<SoundObjectTemplateStandIn>});
    }
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
};

struct World {
    SettingsRepostitory* repo = new SettingsRepostitory;
    ClassManager* classes = new ClassManager;
    KindClasses* server = new KindClasses;
    ObjectTemplateManager* templates = nullptr;
    ObjectManager* objects = nullptr;
    PhysicsNodeManager* nodes = new PhysicsNodeManager;
    IResponsePhysicsManager* responses = nullptr;
    CollisionManager* meshes = new CollisionManager;

    explicit World(bool objectCache = true) {
        settings = repo;
        repo->boolSet("GSUseObjectCache", objectCache);
        classes->registerServer(server);
        classManager = classes;
        templates = new ObjectTemplateManager;
        objectTemplateManager = templates;
        objects = new ObjectManager;
        objectManager = objects;
        physicsNodeManager = nodes;
        responses = static_cast<IResponsePhysicsManager*>(
            classes->createInstance(CID_ResponsePhysicsManager, IID_IResponsePhysicsManager, nullptr));
        responsePhysicsManager = responses;
    }
    ~World() {
        objects->deleteAllRegisteredObjects();
        meshes->release();
        objectManager = nullptr;
        objects->release();
        objectTemplateManager = nullptr;
        templates->release();
        physicsNodeManager = nullptr;
        responsePhysicsManager = nullptr;
        nodes->release();
        responses->release();
        classes->unregisterServer(server);
        server->release();
        classManager = nullptr;
        classes->release();
        settings = nullptr;
        repo->release();
    }
    SimpleObjectTemplate* simple(const std::string& name, PhysicsType type, bool mobile) {
        auto* t = static_cast<SimpleObjectTemplate*>(templates->createTemplate(CID_SimpleObjectTemplate, name));
        t->setHasCollisionPhysics(true);
        t->setHasMobilePhysics(mobile);
        t->setPhysicsType(type);
        return t;
    }
};

// A vehicle of a rigid hull and 40 point-mass parts, each with a part of the hull's mesh.
BundleTemplate* fortyPartVehicle(World& w) {
    auto* vehicle = static_cast<BundleTemplate*>(w.templates->createTemplate(CID_BundleTemplate, "vehicle"));
    vehicle->setHasCollisionPhysics(true);
    vehicle->setHasMobilePhysics(true);
    vehicle->setPhysicsType(PhysicsType::Mesh);
    vehicle->setCollisionMesh("vehicle_hull");
    for (int i = 0; i < 40; ++i) {
        w.simple("part" + std::to_string(i), PhysicsType::Point, true)->setCollisionPart(i + 1);
        vehicle->addTemplate("part" + std::to_string(i));
        vehicle->setPosition(Vec3(float(i % 5), 0.0f, float(i / 5)), i);
    }
    return vehicle;
}

// Vehicles are made into a live world and destroyed through the object manager in batches
// (outside the timing), as a level makes them. Argument 0: the object cache is off, so every
// vehicle is built from its template; 1: the cache is on, so vehicles after the first batch
// are revived from it, as respawns are.
void BM_FortyPartVehicleCreated(benchmark::State& state) {
    World w(state.range(0) != 0);
    BundleTemplate* vehicle = fortyPartVehicle(w);
    std::vector<IObject*> made;
    made.reserve(64);
    for (auto _ : state) {
        made.push_back(w.objects->createObject(vehicle, 0, nullptr));
        if (made.size() == 64) {
            state.PauseTiming();
            for (IObject* o : made) w.objects->destroyObject(o);
            w.objects->destroyObjects();
            made.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FortyPartVehicleCreated)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RotationalBundleUpdate(benchmark::State& state) {
    World w;
    auto* turret =
        static_cast<RotationalBundleTemplate*>(w.templates->createTemplate(CID_RotationalBundleTemplate, "turret"));
    turret->setInputToYaw(io::PIYaw);
    turret->setMaxSpeed(Vec3(40, 0, 0));
    turret->setAcceleration(Vec3(60, 0, 0));
    turret->setMinRotation(Vec3(-170, 0, 0));
    turret->setMaxRotation(Vec3(170, 0, 0));
    auto* hull = static_cast<BundleTemplate*>(w.templates->createTemplate(CID_BundleTemplate, "hull"));
    hull->addTemplate("turret");
    IObject* root = w.objects->createObject(hull, 0, nullptr);
    auto* r = dynamic_cast<RotationalBundle*>(root->getChild());
    io::PlayerInput input;
    input.setInputIsMapped(io::PIYaw, true);
    int tick = 0;
    for (auto _ : state) {
        input.setInput(io::PIYaw, (tick++ / 200) % 2 ? 1.0f : -1.0f);
        r->handlePlayerInput(nullptr, input, 1.0f / 30, 0);
        r->handleUpdate(1.0f / 30, 0);
    }
    benchmark::DoNotOptimize(r->getCurrentRotation());
}
BENCHMARK(BM_RotationalBundleUpdate)->Unit(benchmark::kNanosecond);

// A level's static objects, each built from its template (no cache).
void BM_TenThousandSimpleObjectsCreated(benchmark::State& state) {
    World w(false);
    SimpleObjectTemplate* rock = w.simple("rock", PhysicsType::Mesh, false);
    std::vector<IObject*> made(10000);
    for (auto _ : state) {
        Mat4 at;
        for (int i = 0; i < 10000; ++i) {
            at.setTranslation(Vec3(float(i % 100) * 4.0f, 0.0f, float(i / 100) * 4.0f));
            made[i] = w.objects->createObject(rock, 0, &at);
        }
        state.PauseTiming();
        for (IObject* o : made) w.objects->destroyObject(o);
        w.objects->destroyObjects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenThousandSimpleObjectsCreated)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
