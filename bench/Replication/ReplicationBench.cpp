// Replication's per-frame work: collecting the changed state masks of every registered
// descriptor, one client's scope update over the scopable trees, and a frame of ghost
// sections (update and transmit) for 64 connections.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/EventManager.h"
#include "Core/SettingsRepostitory.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/GhostManager.h"
#include "Game/GameEvents/SpawnGroupEvents.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/Common/ServerConnection.h"
#include "IO/BitStream.h"
#include "IO/Network/INetworkableObject.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/SceneClasses.h"
#include "../../tests/support/ClassRegistry.h"
#include "../../tests/support/FakePlayer.h"

namespace {

using namespace kelo::ruv;

constexpr unsigned int CID_BenchTemplate = 990101;

class BenchObject : public world::Object {
public:
    explicit BenchObject(const world::IObjectTemplate* t) : Object(t) {}
    unsigned int getClassID() override { return world::CID_Object; }
    float getBoundingRadiusModifier() override { return 0.0f; }
    void handleUpdate(float, unsigned int) override {}
};

class BenchTemplate : public world::ObjectTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IBase || iid == world::IID_IObjectTemplate) return static_cast<world::IObjectTemplate*>(this);
        return nullptr;
    }
    unsigned int getClassID() override { return CID_BenchTemplate; }
    world::IObject* createObject() override { return new BenchObject(this); }
};

// A networkable that reports a change every `period` collections and writes 48 bits.
class BenchNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int* mask) override {
        if (++calls % period == 0) *mask |= 1u << (calls % 4);
    }
    bool getNetUpdate(io::BitStream& s, io::BaseLineData*, unsigned int mask, int) override {
        s.writeUInt(mask & 0xFu, 4);
        s.writeUInt(calls, 32);
        s.writeUInt(0x5A5, 12);
        return !s.getError();
    }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    int getMinimumBitSize() const override { return 48; }
    void predict(float) override {}
    unsigned int calls = 0;
    unsigned int period = 4;
    io::NetworkableObjectBase view;
};

// The object model's globals and a network manager of trees: each a root with `parts`
// networked children (one unit of one or more groups).
class BenchWorld {
public:
    BenchWorld() : m_registry(classes()) {
        m_savedEvents = eventManager;
        m_savedSettings = settings;
        eventManager = m_events;
        settings = m_settings;
        templates = new world::ObjectTemplateManager;
        world::objectTemplateManager = templates;
        templates->registerTemplateClass(CID_BenchTemplate, "BenchObject");
        manager = new world::ObjectManager;
        world::objectManager = manager;
        m_savedNm = io::networkManager;
        io::networkManager = &nm;
    }
    ~BenchWorld() {
        for (world::IObject* r : roots) {
            if (io::INetworkable* n = r->getNetworkable(); n && n->netId) nm.removeNetworkable(n->netId);
            manager->destroyObject(r);
        }
        manager->destroyObjects();
        io::networkManager = m_savedNm;
        manager->deleteAllRegisteredObjects();
        world::objectManager = nullptr;
        manager->release();
        world::objectTemplateManager = nullptr;
        templates->release();
        eventManager = m_savedEvents;
        settings = m_savedSettings;
        m_events->release();
        m_settings->release();
    }
    world::IObject* tree(const std::string& name, const Vec3& at, int parts) {
        auto* t = static_cast<BenchTemplate*>(templates->createTemplate(CID_BenchTemplate, name));
        world::IObject* root = networked(new BenchObject(t));
        for (int i = 0; i < parts; ++i) {
            auto* pt = static_cast<BenchTemplate*>(templates->createTemplate(CID_BenchTemplate, name + "_p"));
            root->addChild(networked(new BenchObject(pt)));
        }
        root->setAbsolutePosition(at);
        roots.push_back(root);
        nm.addObject(root);
        return root;
    }

    io::NetworkManager nm;
    world::ObjectTemplateManager* templates = nullptr;
    world::ObjectManager* manager = nullptr;
    std::vector<world::IObject*> roots;
    std::vector<std::unique_ptr<BenchNetworkable>> nets;

private:
    static std::vector<ClassRegInfo> classes() {
        std::vector<ClassRegInfo> c;
        world::getSceneClassList(c);
        c.push_back({CID_BenchTemplate, "kelo.ruv.world.BenchObjectTemplate", &createInstanceOf<BenchTemplate>});
        return c;
    }
    world::IObject* networked(BenchObject* o) {
        nets.push_back(std::make_unique<BenchNetworkable>());
        BenchNetworkable* n = nets.back().get();
        n->view.setObject(o);
        n->networkableObject = &n->view;
        o->networkable = n;
        return o;
    }

    kzrtest::ScopedClassRegistry m_registry;
    EventManager* m_events = new EventManager;
    SettingsRepostitory* m_settings = new SettingsRepostitory;
    IEventManager* m_savedEvents = nullptr;
    ISettingsRepostitory* m_savedSettings = nullptr;
    io::NetworkManager* m_savedNm = nullptr;
};

Vec3 spread(int i) { return Vec3(static_cast<float>(i % 50) * 40.0f - 1000.0f, 0.0f, static_cast<float>(i / 50) * 50.0f - 1000.0f); }

// Target: under 1 ms for 5,000 descriptors (roots with two wheels sharing one group).
void BM_UpdateStateMasks(benchmark::State& state) {
    BenchWorld w;
    for (int i = 0; i < 5000; ++i) w.tree("car" + std::to_string(i % 20), spread(i % 2000), 2);
    for (auto _ : state) benchmark::DoNotOptimize(w.nm.updateStateMasks().size());
    state.counters["descriptors"] = static_cast<double>(w.nm.getDescriptorMap().size());
}
BENCHMARK(BM_UpdateStateMasks)->Unit(benchmark::kMicrosecond);

// Target: under 100 us for one client over 2,000 scopable trees spread over 2 km.
void BM_ScopeUpdate(benchmark::State& state) {
    BenchWorld w;
    for (int i = 0; i < 2000; ++i) w.tree("tank" + std::to_string(i % 20), spread(i), 1);
    w.nm.updateStateMasks();
    kzrtest::FakePlayer player(1, "p");
    player.fov = 1.5f;
    player.team = 1;
    world::IObject* camera = w.tree("camera", Vec3(0, 0, 0), 0);
    player.camera = camera;
    ServerConnection c;
    c.setPlayer(&player);
    c.updateGhostManager(500.0f);
    for (auto _ : state) c.updateGhostManager(500.0f);
    state.counters["weighed"] = c.getNumObjectsWeighed();
    state.counters["records"] = c.getGhostManager()->getNumActiveGhosts();
    c.setPlayer(nullptr);
}
BENCHMARK(BM_ScopeUpdate)->Unit(benchmark::kMicrosecond);

// Target: under 3 ms per frame for 64 connections with 1,000 records in scope each: the
// masks merged, each ghost manager's update and one 1400-byte ghost section each.
void BM_GhostFrame64(benchmark::State& state) {
    BenchWorld w;
    for (int i = 0; i < 1000; ++i) w.tree("jeep" + std::to_string(i % 20), spread(i), 0);
    std::vector<std::unique_ptr<GhostManager>> ghosts;
    for (int k = 0; k < 64; ++k) {
        ghosts.push_back(std::make_unique<GhostManager>(GMMLive, 40));
        ghosts.back()->setStreamManagerId(2);
        for (auto& [id, d] : w.nm.getDescriptorMap()) {
            ghosts.back()->ghostObject(d, 1.0f + static_cast<float>(id % 7), false);
            ghosts.back()->addGhostable(id);
        }
    }
    io::BitStream stream(1458);
    PacketStatus status;
    unsigned int tick = 0;
    std::size_t bits = 0;
    for (auto _ : state) {
        const auto& masks = w.nm.updateStateMasks();
        ++tick;
        for (auto& g : ghosts) {
            g->updateStateMasks(masks);
            g->update(tick);
            stream.clear();
            stream.setWriteLimit(1400 * 8);
            bits += g->transmit(&stream, status, 0);
            // The transport reports the packet delivered a few frames later.
            if (g->getSaveListSize() > 4) {
                bool delivered = true;
                g->handlePacketStatus(status, delivered);
            }
        }
    }
    state.counters["bits/section"] =
        benchmark::Counter(static_cast<double>(bits) / 64.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GhostFrame64)->Unit(benchmark::kMicrosecond);

// The spawn manager's part of a joining client's database: a create event per group.
class BenchSpawnManager : public ISpawnManager {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    bool createAllSpawnGroupsOnClient(int) override {
        for (int g = 0; g < groups; ++g)
            target->getGameEventManager()->addEvent(new CreateSpawnGroupEvent(g, 514 + g, 1, true, false, true, 127, 127));
        return true;
    }
    ServerConnection* target = nullptr;
    int groups = 60;
};

// Target: at most 2 ms to queue a joining client's player list and world database on a
// server with 64 players (each seated in a networked vehicle), 1,000 networked objects and
// 60 spawn groups.
void BM_ClientSendDatabase(benchmark::State& state) {
    BenchWorld w;
    for (int i = 0; i < 1000; ++i) w.tree("crate" + std::to_string(i % 20), spread(i), 0);
    world::PlayerManager players;
    world::IPlayerManager* savedPlayers = playerManager;
    playerManager = &players;
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> people;
    for (int i = 0; i < 64; ++i) {
        std::string name = "p";
        name += std::to_string(i);
        people.push_back(std::make_unique<kzrtest::FakePlayer>(i, name));
        people.back()->remote = true;
        people.back()->vehicle = w.roots[static_cast<std::size_t>(i)];
        players.addPlayer(people.back().get());
    }
    ServerConnection c;
    c.setConnectionId(0);
    c.setPlayer(people[0].get());
    BenchSpawnManager spawns;
    spawns.target = &c;
    spawnManager = &spawns;
    std::size_t queued = 0;
    for (auto _ : state) {
        c.clientSendPlayerDatabase();
        c.clientSendDatabase();
        state.PauseTiming();
        queued = c.getGameEventManager()->getSendQueueSize();
        c.getGameEventManager()->reset();
        state.ResumeTiming();
    }
    state.counters["events"] = static_cast<double>(queued);
    spawnManager = nullptr;
    c.setPlayer(nullptr);
    for (auto& p : people) players.removePlayer(p.get());
    playerManager = savedPlayers;
}
BENCHMARK(BM_ClientSendDatabase)->Unit(benchmark::kMicrosecond);

} // namespace
