// Physics node speed: the node manager's tick over sleeping and awake rigid bodies and over
// point masses, the end-of-frame pass with latency recording, a history look-up and a
// player's latency. Each tick benchmark reports its allocations per iteration.
#include <benchmark/benchmark.h>


#include <cstdint>
#include <string>
#include <vector>

#include "CollisionMeshText.h"
#include "Core/ClassManager.h"
#include "Core/SettingsRepostitory.h"
#include "Physics/Collision/CollisionMesh.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Collision/MeshStream.h"
#include "Physics/Nodes/BasicPhysicsSystem.h"
#include "Physics/Nodes/LatencyCompensation.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/PhysicsNodeManager.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/SceneClasses.h"
#include "support/BenchScene.h"
#include "support/FakePlayer.h"
#include "support/AllocationCounter.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

using kzrbench::AllocationsPerIteration;

constexpr unsigned int CID_NodeBenchTemplate = 990101;

using NodeBenchTemplate = kzrbench::PlainObjectTemplate<CID_NodeBenchTemplate>;
using NodeBenchRegistry = kzrbench::SceneClassServer<NodeBenchTemplate, CID_NodeBenchTemplate>;

// A 2 x 1 x 3 box for level 1.
std::string nodeBenchBoxText() {
    return "collisionmesh 0 8\ntemplate\n  geometry\n    lod\n      v 0 0 0\n      v 1 0 0\n      v 0 1 1\n"
           "      f 0 1 2\n    lod\n      v -1 0 -1.5\n      v 1 0 -1.5\n      v -1 1 1.5\n      v 1 1 1.5\n"
           "      f 0 1 2\n      f 1 3 2\n";
}

// Registry, settings, object and template managers, physics system and node manager.
struct NodeBenchWorld {
    NodeBenchWorld() {
        cm = new ClassManager;
        registry = new NodeBenchRegistry("kelo.ruv.world.NodeBenchTemplate");
        cm->registerServer(registry);
        classManager = cm;
        repo = new SettingsRepostitory;
        settings = repo;
        repo->boolSet("GSUseObjectCache", false);
        templates = new ObjectTemplateManager;
        objectTemplateManager = templates;
        templates->registerTemplateClass(CID_NodeBenchTemplate, "NodeBenchObject");
        manager = new ObjectManager;
        objectManager = manager;
        basicPhysicsSystem = &system;
        physicsNodeManager = nodes;
        tmpl = templates->createTemplate(CID_NodeBenchTemplate, "crate");
        std::string bytes, error;
        kzr::collmesh::compileCollisionMeshText(nodeBenchBoxText(), bytes, error);
        MeshReader in(bytes.data(), bytes.size());
        std::uint32_t major = 0, minor = 0, count = 0;
        in.u32(major);
        in.u32(minor);
        in.u32(count);
        meshTemplate->setVersionToLoad(major, minor);
        meshTemplate->load(&in, nullptr, true);
    }
    ~NodeBenchWorld() {
        for (IPhysicsNode* n = nodes->getPhysicsNodeList().front(); n;) {
            IPhysicsNode* next = PhysicsNodeList::next(n);
            nodes->removePhysicsNode(n);
            n = next;
        }
        manager->deleteAllRegisteredObjects();
        meshTemplate->release();
        physicsNodeManager = nullptr;
        basicPhysicsSystem = nullptr;
        nodes->release();
        objectManager = nullptr;
        manager->release();
        objectTemplateManager = nullptr;
        templates->release();
        settings = nullptr;
        repo->release();
        cm->unregisterServer(registry);
        registry->release();
        classManager = nullptr;
        cm->release();
    }
    template <class Node>
    Node* add(const Vec3& at, bool mesh) {
        Mat4 m;
        m.setTranslation(at);
        IObject* o = manager->createObject(tmpl, 0, &m);
        if (mesh) {
            auto* instance = new CollisionMesh(meshTemplate);
            o->setComponent(IID_ICollisionMesh, instance);
            instance->release();
        }
        auto* node = new Node;
        node->setObject(o);
        o->setComponent(IID_IPhysicsNode, node);
        node->release();
        nodes->addPhysicsNode(node);
        return node;
    }
    ClassManager* cm;
    NodeBenchRegistry* registry;
    SettingsRepostitory* repo;
    ObjectTemplateManager* templates;
    ObjectManager* manager;
    BasicPhysicsSystem system;
    PhysicsNodeManager* nodes = new PhysicsNodeManager;
    IObjectTemplate* tmpl = nullptr;
    CollisionMeshTemplate* meshTemplate = new CollisionMeshTemplate;
};

constexpr float NodeBenchTick = 1.0f / 30;

void BM_UpdateSleepingRigidBodies(benchmark::State& state) {
    NodeBenchWorld w;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) w.add<PhysicsNode>(Vec3(float(i % 100) * 4, 0, float(i / 100) * 4), true)->setIsSleeping();
    for (int i = 0; i < 5; ++i) w.nodes->update(NodeBenchTick, 0, nullptr);
    AllocationsPerIteration count(state);
    for (auto _ : state) w.nodes->update(NodeBenchTick, 0, nullptr);
    state.counters["nodes"] = n;
}
BENCHMARK(BM_UpdateSleepingRigidBodies)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Reference for the tick figures, measured in the same run: the least a tick over these
// bodies must do, reading each registered body's placement through its node.
void BM_ReferenceReadPlacements(benchmark::State& state) {
    NodeBenchWorld w;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) w.add<PhysicsNode>(Vec3(float(i % 100) * 4, 0, float(i / 100) * 4), true);
    for (auto _ : state) {
        float sum = 0.0f;
        for (IPhysicsNode* node = w.nodes->getPhysicsNodeList().front(); node; node = PhysicsNodeList::next(node))
            sum += node->getAbsolutePosition().x;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["nodes"] = n;
}
BENCHMARK(BM_ReferenceReadPlacements)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UpdateAwakeRigidBodies(benchmark::State& state) {
    NodeBenchWorld w;
    const int n = static_cast<int>(state.range(0));
    std::vector<PhysicsNode*> bodies;
    for (int i = 0; i < n; ++i) {
        PhysicsNode* node = w.add<PhysicsNode>(Vec3(float(i % 50) * 4, 100, float(i / 50) * 4), true);
        node->setDrag(0.5f);
        node->setDragModifier(Vec3(1, 1, 1));
        node->setSleepTimeout(1 << 30);
        node->setIsAwake();
        bodies.push_back(node);
    }
    auto spin = [&] {
        for (PhysicsNode* node : bodies) {
            node->setPositionalSpeed(Vec3(1, 0, 2));
            node->setRotationalSpeed(Vec3(0.5f, 1, 0));
        }
    };
    spin();
    w.nodes->update(NodeBenchTick, 0, nullptr);
    AllocationsPerIteration count(state);
    // Every timed tick moves and turns every body: damping and drag would otherwise slow the
    // spin below the turn threshold after some hundred ticks, and the figure would depend
    // on how many ticks the library chose to run.
    for (auto _ : state) {
        state.PauseTiming();
        spin();
        state.ResumeTiming();
        w.nodes->update(NodeBenchTick, 0, nullptr);
    }
    state.counters["nodes"] = n;
}
BENCHMARK(BM_UpdateAwakeRigidBodies)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_UpdatePointNodes(benchmark::State& state) {
    NodeBenchWorld w;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        PointPhysicsNode* node = w.add<PointPhysicsNode>(Vec3(float(i % 100), 500, float(i / 100)), false);
        node->setDrag(0.2f);
        node->setPositionalSpeed(Vec3(3, 0, 1));
    }
    w.nodes->update(NodeBenchTick, 0, nullptr);
    AllocationsPerIteration count(state);
    for (auto _ : state) w.nodes->update(NodeBenchTick, 0, nullptr);
    state.counters["nodes"] = n;
}
BENCHMARK(BM_UpdatePointNodes)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PostFrameUpdateWithLatency(benchmark::State& state) {
    NodeBenchWorld w;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) w.add<PhysicsNode>(Vec3(float(i), 0, 0), true)->initLatencyCompensation();
    LatencyCompensation::m_isEnabled = true;
    w.nodes->postFrameUpdate();
    AllocationsPerIteration count(state);
    for (auto _ : state) w.nodes->postFrameUpdate();
    state.counters["nodes"] = n;
}
BENCHMARK(BM_PostFrameUpdateWithLatency)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_HistoryLookup(benchmark::State& state) {
    NodeBenchWorld w;
    PhysicsNode* node = w.add<PhysicsNode>(Vec3(), true);
    node->initLatencyCompensation();
    for (int i = 0; i < 20; ++i) {
        node->getObject()->setAbsolutePosition(Vec3(float(i), 0, 0));
        node->updateLatencyState();
    }
    float latency = 0.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(node->getLatencyCompensatedTransformation(latency, nullptr));
        latency = latency < 0.4f ? latency + 0.01f : 0.1f;
    }
}
BENCHMARK(BM_HistoryLookup);

void BM_GetLatency(benchmark::State& state) {
    kzrtest::FakePlayer player;
    player.setIsRemote(true);
    player.setPing(120);
    player.setInterpolationTime(100);
    LatencyCompensation::m_isEnabled = true;
    for (auto _ : state) benchmark::DoNotOptimize(LatencyCompensation::getLatency(&player));
}
BENCHMARK(BM_GetLatency);

} // namespace
