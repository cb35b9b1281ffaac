// Soldiers: one server tick of 64 occupied soldiers, each given its player's input (walk,
// strafe, look, now and then a jump or a pose key) and then updated, with the soldier
// physics node and collision response present but no physics step run (the contact state is
// set as a step would leave it). Reports the allocations per tick, which must be none.
#include <benchmark/benchmark.h>


#include <cstdint>
#include <vector>

#include "Core/ClassManager.h"
#include "Core/WorldPref.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Controllable/Soldier.h"
#include "Game/Objects/Controllable/SoldierTemplate.h"
#include "IO/Input/Input.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Physics/Nodes/PhysicsNodeManager.h"
#include "Physics/PhysicsIds.h"
#include "Physics/Response/SoldierResponse.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/SceneClasses.h"
#include "support/FakePlayer.h"
#include "support/AllocationCounter.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace kelo::ruv::world {
// The physics module's response classes.
void appendResponseClasses(std::vector<ClassRegInfo>& classes);
} // namespace kelo::ruv::world

namespace {

class SoldierBenchClasses : public IClassServer {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    void getClassList(std::vector<ClassRegInfo>& c) override {
        getSceneClassList(c);
        appendResponseClasses(c);
        c.push_back({CID_SoldierTemplate, "kelo.ruv.world.ObjectTemplate.Soldier", &createInstanceOf<SoldierTemplate>});
    }
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
};

struct SoldierWorld {
    ClassManager* classes = new ClassManager;
    SoldierBenchClasses* server = new SoldierBenchClasses;
    ObjectTemplateManager* templates = nullptr;
    ObjectManager* objects = nullptr;
    PhysicsNodeManager* nodes = new PhysicsNodeManager;
    IResponsePhysicsManager* responses = nullptr;
    std::vector<kzrtest::FakePlayer*> players;
    std::vector<Soldier*> soldiers;

    explicit SoldierWorld(int count) {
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
        auto* t = static_cast<SoldierTemplate*>(templates->createTemplate(CID_SoldierTemplate, "us_light_soldier"));
        t->setHasCollisionPhysics(true);
        t->setHasMobilePhysics(true);
        for (int i = 0; i < count; ++i) {
            Mat4 at = Mat4::getIdentity();
            at.setTranslation(Vec3(float(i % 8) * 3.0f, 0.0f, float(i / 8) * 3.0f));
            auto* s = static_cast<Soldier*>(objects->createObject(t, 0, &at));
            auto* p = new kzrtest::FakePlayer(i, "bot");
            p->defaultVehicle = s;
            s->enter(p);
            players.push_back(p);
            soldiers.push_back(s);
        }
    }
    ~SoldierWorld() {
        for (Soldier* s : soldiers) s->exit();
        objects->deleteAllRegisteredObjects();
        for (auto* p : players) p->release();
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
    }
};

io::PlayerInput benchInput(float throttle, float yaw, float lookX, float lookY, bool jump, bool crouch) {
    io::PlayerInput in;
    const std::pair<io::PlayerInputMap, float> values[] = {{io::PIThrottle, throttle}, {io::PIYaw, yaw},
                                                           {io::PIMouseLookX, lookX},  {io::PIMouseLookY, lookY},
                                                           {io::PIAction, jump ? 1.0f : 0.0f},
                                                           {io::PICrouch, crouch ? 1.0f : 0.0f}};
    for (const auto& [map, value] : values) {
        in.setInputIsMapped(map, true);
        in.setInput(map, value);
    }
    return in;
}

void BM_SixtyFourSoldiersInputAndUpdate(benchmark::State& state) {
    SoldierWorld w(64);
    // Eight input records that the players cycle through.
    std::vector<io::PlayerInput> inputs;
    for (int k = 0; k < 8; ++k)
        inputs.push_back(benchInput(k % 3 == 0 ? 0.0f : 1.0f, k % 2 ? 0.5f : -0.5f, 0.3f * float(k - 4),
                                    0.1f * float(4 - k), k == 5, k == 7));
    constexpr float dt = 1.0f / 30.0f;
    unsigned int tick = 0;
    // A warm-up tick, so that what the first input allocates once is not counted.
    for (Soldier* s : w.soldiers) s->handlePlayerInput(s->getOccupingPlayer(), inputs[0], dt, 0);
    kzrbench::AllocationsPerIteration allocations(state, "allocs/tick");
    for (auto _ : state) {
        WorldPref::resetTickCount(++tick);
        for (std::size_t i = 0; i < w.soldiers.size(); ++i) {
            Soldier* s = w.soldiers[i];
            if (auto* r = dynamic_cast<SoldierResponsePhysics*>(s->responsePhysics))
                r->setContactState(true, false, Vec3(0.0f, 1.0f, 0.0f));
            io::PlayerInput& in = inputs[(i + tick) % inputs.size()];
            s->handlePlayerInput(s->getOccupingPlayer(), in, dt, 0);
            if (s->getIsNewPoseRequested()) s->executePoseChange(); // the physics step would
        }
        for (Soldier* s : w.soldiers) s->handleUpdate(dt, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SixtyFourSoldiersInputAndUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
