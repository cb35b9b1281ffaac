// Vehicles on the server: where a leaving soldier is put when exits are restricted, wheels
// put onto the ground, an empty vehicle driving itself, and the unused-vehicle timer's
// pauses near its spawner and near soldiers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Game/GameServer/PlayerManager.h"
#include "Game/Objects/Controllable/PlayerControlObject.h"
#include "Game/Objects/Game/ObjectSpawnerTemplate.h"
#include "Math/Random.h"
#include "Scene/Object/FakeCollisionMesh.h"
#include "Scene/Object/FakeTerrain.h"
#include "Scene/Object/IArmorGLCompTemplate.h"
#include "SoldierFixture.h"

namespace ctltest {
namespace {

// Line tests while exits are searched use another level of detail: this mesh has them all.
class AllLodMesh : public scenetest::FakeCollisionMesh {
public:
    using FakeCollisionMesh::FakeCollisionMesh;
    bool hasLod(int) override { return true; }
};

// A wheel's mesh: level 1's first vertex lies one radius below the hub.
class WheelMesh : public scenetest::FakeCollisionMesh {
public:
    explicit WheelMesh(float radius) : FakeCollisionMesh(0.0f), vertex(0.0f, -radius, 0.0f) {}
    bool hasLod(int lod) override { return lod == 1; }
    int getVertexCount(int) override { return 1; }
    const Vec3* getVertexVector(int) override { return &vertex; }
    Vec3 vertex;
};

// Ground at 0 west of x = 0 and far below (-20) east of it.
class CliffTerrain : public scenetest::FakeTerrain {
public:
    CliffTerrain() : FakeTerrain(0.0f) {}
    float at(float x) const { return everywhere || x > 0.0f ? -20.0f : 0.0f; }
    float getHeightInWorldCoords(float x, float) const override { return at(x); }
    float getHeightInWorldCoords(const Vec3& p) const override { return at(p.x); }
    bool intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance, Vec3& n,
                                   unsigned char& m, bool) const override {
        const float h = at(from.x);
        if ((from.y - h) * (to.y - h) > 0 || from.y == to.y) return false;
        const float t = (from.y - h) / (from.y - to.y);
        hit = from + (to - from) * t;
        distance = t;
        n = Vec3(0, 1, 0);
        m = 0;
        return true;
    }
    bool everywhere = false;
};

constexpr unsigned int CID_TestWheelTemplate = 990205;
class TestWheelTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override { return CID_SpringTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_TestWheelTemplate ? this : BundleTemplate::queryImplementation(cid);
    }
};

class ExplodingArmourTemplate : public IArmorGLCompTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IObjectTemplateComponent ? this : nullptr;
    }
    unsigned int getClassID() override { return CID_ArmorGLCompTemplate; }
    unsigned int getInterfaceID() override { return IID_IArmorGLComp; }
    IBase* createComponent() override { return nullptr; }
    void setTemplate(IObjectTemplate*) override {}
    bool getCanBeRepairedWhenWreck() override { return false; }
    float getExplosionRadius() override { return radius; }
    float radius = 5.0f;
};

// The game logic as the unused-vehicle timer asks it for the vehicle's spawner.
class SpawnerLogic : public kindtest::RecordingRules {
public:
    IObject* getObjectSpawner(unsigned int id) const override { return id == 7 ? spawner : nullptr; }
    IObject* spawner = nullptr;
};

std::vector<ClassRegInfo> upkeepTestClasses() {
    std::vector<ClassRegInfo> c = soldierTestClasses();
    c.push_back({CID_TestWheelTemplate, "kelo.ruv.world.ObjectTemplate.TestWheel", &createInstanceOf<TestWheelTemplate>});
    c.push_back({CID_ObjectSpawnerTemplate, "kelo.ruv.world.ObjectTemplate.ObjectSpawner",
                 &createInstanceOf<ObjectSpawnerTemplate>});
    return c;
}

class VehicleUpkeepTest : public SoldierFixture {
protected:
    ~VehicleUpkeepTest() override {
        manager->deleteAllRegisteredObjects();
        heightmapCluster = nullptr;
        playerManager = keptPlayers;
    }
    PlayerControlObject* vehicle(PlayerControlObjectTemplate* t, const Vec3& at = Vec3()) {
        return dynamic_cast<PlayerControlObject*>(place(t, at));
    }
    // An object in the way of line tests, hit within radius of its position.
    IObject* obstacle(const Vec3& at, float radius) {
        IObject* o = place(simple("crate_" + std::to_string(++obstacles)), at);
        o->updateFlags(OFCollision, 0);
        auto* mesh = new AllLodMesh(radius, radius);
        o->setComponent(IID_ICollisionMesh, mesh);
        mesh->release();
        manager->updateObjectsInGrid();
        return o;
    }
    void setTerrain(scenetest::FakeTerrain* t) {
        terrain.reset(t);
        heightmapCluster = t;
    }
    Soldier* onFoot(kzrtest::FakePlayer& p, const Vec3& at = Vec3()) {
        Mat4 m;
        m.setTranslation(at);
        Soldier* s = spawn(m);
        p.defaultVehicle = s;
        EXPECT_TRUE(s->enter(&p));
        return s;
    }
    void runTimer(int halfSeconds) {
        for (int i = 0; i < halfSeconds; ++i) manager->updateObjects(0.5f, UFT_Normal, 1);
    }

    kzrtest::ScopedClassRegistry m_upkeepClasses{upkeepTestClasses()};
    std::unique_ptr<scenetest::FakeTerrain, void (*)(scenetest::FakeTerrain*)> terrain{
        nullptr, [](scenetest::FakeTerrain* t) { t->release(); }};
    kzrtest::FakePlayer driver{11, "driver"};
    world::IPlayerManager* keptPlayers = playerManager;
    int obstacles = 0;
};

TEST_F(VehicleUpkeepTest, RestrictedExitTakesTheFirstOpenStandablePlaceWithGroundBelow) {
    // Exits at +x (primary), -x (mirrored) and +z (alternative and its mirror, the same).
    struct Case {
        const char* what;
        bool wallEast, cliff, cliffEverywhere, helicopter;
        bool allowed;
        Vec3 at;
    };
    const Case cases[] = {
        {"open ground: the primary exit", false, false, false, false, true, Vec3(2, 1, 0)},
        {"a crate on the primary side: its mirror", true, false, false, false, true, Vec3(-2, 1, 0)},
        {"a drop on the primary side: its mirror has ground", false, true, false, false, true, Vec3(-2, 1, 0)},
        {"a drop all round: the last standable place", false, true, true, false, true, Vec3(0, 1, 3)},
        {"a helicopter takes the first place over the drop", false, true, false, true, true, Vec3(2, 1, 0)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* cliff = new CliffTerrain;
        cliff->everywhere = c.cliffEverywhere;
        if (c.cliff) setTerrain(cliff);
        else {
            cliff->release();
            setTerrain(new scenetest::FakeTerrain(0.0f));
        }
        PlayerControlObjectTemplate* t = pcoTemplate("exit_car_" + std::to_string(++n));
        t->hasRestrictedExit = true;
        t->setSoldierExitPosition(Vec3(2, 0, 0));
        t->altSoldierExitPosition = Vec3(0, 0, 3);
        if (c.helicopter) t->setVehicleCategory(VCHelicopter);
        const Vec3 base(100.0f * static_cast<float>(n), 0.5f, 0.0f);
        // The cliff runs along x = 0.
        PlayerControlObject* car = vehicle(t, c.cliff ? Vec3(0, 0.5f, 0) : base);
        if (c.wallEast) obstacle(car->getAbsolutePosition() + Vec3(2, 0.5f, 0), 0.5f);
        kzrtest::FakePlayer p{20 + n, "exiting"};
        onFoot(p, car->getAbsolutePosition() + Vec3(0, 0, -10));
        ASSERT_TRUE(car->enter(&p));
        EXPECT_EQ(car->isAllowedToExit(), c.allowed);
        Vec3 at;
        car->getAltExitPosition(at);
        const Vec3 expected = car->getAbsolutePosition() + c.at - Vec3(0, 0.5f, 0);
        EXPECT_NEAR(at.x, expected.x, 1e-4f);
        EXPECT_NEAR(at.y, expected.y, 1e-4f);
        EXPECT_NEAR(at.z, expected.z, 1e-4f);
        EXPECT_EQ(objectManager->getOverrideLineTestLod(), -1);
        car->exit();
        manager->deleteAllRegisteredObjects();
    }
}

TEST_F(VehicleUpkeepTest, NoExitWithoutASoldierInsideOrWhenTheTemplateForbidsIt) {
    PlayerControlObjectTemplate* t = pcoTemplate("locked");
    t->hasRestrictedExit = true;
    t->setSoldierExitPosition(Vec3(2, 0, 0));
    PlayerControlObject* car = vehicle(t);
    EXPECT_FALSE(car->isAllowedToExit()); // nobody inside
    onFoot(driver, Vec3(0, 0, -10));
    ASSERT_TRUE(car->enter(&driver));
    t->dontAllowExit = true;
    EXPECT_FALSE(car->isAllowedToExit());
    EXPECT_EQ(objectManager->getOverrideLineTestLod(), -1);
}

TEST_F(VehicleUpkeepTest, ExitRayStartsOnTheVehiclesCollisionBox) {
    PlayerControlObject* car = vehicle(pcoTemplate("boxed"), Vec3(10, 0, 0));
    // Without a level-2 mesh: the vehicle's position.
    Vec3 s = car->getExitPosRayTestStart(Vec3(14, 0, 0));
    EXPECT_NEAR(s.x, 10.0f, 1e-5f);
    auto* mesh = new AllLodMesh(1.0f, 1.0f);
    mesh->box.min = Vec3(-1, -1, -1);
    mesh->box.max = Vec3(1, 1, 1);
    car->setComponent(IID_ICollisionMesh, mesh);
    mesh->release();
    // The line through the exit position meets the box one unit from the centre.
    s = car->getExitPosRayTestStart(Vec3(14, 0, 0));
    EXPECT_NEAR(std::fabs(s.x - 10.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(s.y, 0.0f, 1e-4f);
}

TEST_F(VehicleUpkeepTest, WheelsNearTheGroundArePutOntoItOthersStay) {
    setTerrain(new scenetest::FakeTerrain(0.0f));
    make<TestWheelTemplate>(CID_TestWheelTemplate, "wheel");
    PlayerControlObjectTemplate* t = pcoTemplate("buggy");
    t->addTemplate("wheel");
    const struct {
        float height, after;
    } cases[] = {{0.2f, 0.5f}, {0.45f, 0.5f}, {0.8f, 0.8f}};
    for (const auto& c : cases) {
        PlayerControlObject* buggy = vehicle(t, Vec3(0, c.height, 0));
        // The vehicle's own body is never the ground its wheels stand on.
        auto* hull = new AllLodMesh(5.0f, 5.0f);
        buggy->updateFlags(OFCollision, 0);
        buggy->setComponent(IID_ICollisionMesh, hull);
        hull->release();
        IObject* wheel = buggy->getChild();
        ASSERT_NE(wheel, nullptr);
        auto* mesh = new WheelMesh(0.5f);
        wheel->setComponent(IID_ICollisionMesh, mesh);
        mesh->release();
        manager->updateObjectsInGrid();
        buggy->handleMessage(TMSnapWheels, nullptr, false);
        EXPECT_NEAR(wheel->getAbsolutePosition().y, c.after, 1e-4f) << c.height;
        manager->deleteAllRegisteredObjects();
    }
}

TEST_F(VehicleUpkeepTest, AnEmptyVehicleDrivesItselfOnARandomCourse) {
    PlayerControlObjectTemplate* t = pcoTemplate("drone");
    PlayerControlObject* drone = vehicle(t);
    Rand.setState(12345);
    io::PlayerInput in;
    drone->getUnmannedInput(in);
    // Replayed from the same generator state: the major axis and its sign.
    Random r(12345);
    const int major = static_cast<int>(std::lround(r.getUnit() * 2.0f));
    const float sign = r.getUnit() > 0.5f ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = r.getUnit();
        const float want = i == 0 ? sign : (i == major ? sign * (d * 0.4f + 0.6f) : d * 0.8f - 0.4f);
        EXPECT_TRUE(in.getInputIsMapped(io::PlayerInputMap(i)));
        EXPECT_NEAR(in.getInput(io::PlayerInputMap(i)), want, 1e-6f) << i;
        if (i != major && i != 0) {
            EXPECT_LE(std::fabs(in.getInput(io::PlayerInputMap(i))), 0.4f);
        }
    }
    EXPECT_EQ(in.getInput(io::PIThrottle), 1.0f);
    // Kept until the next draw, 10 s later.
    const io::PlayerInput first = in;
    WorldPref::resetTickCount(WorldPref::getTickCount() + 299);
    drone->getUnmannedInput(in);
    EXPECT_EQ(in.getInput(io::PIPitch), first.getInput(io::PIPitch));
    const std::int32_t before = Rand.getState();
    WorldPref::resetTickCount(WorldPref::getTickCount() + 1);
    drone->getUnmannedInput(in);
    EXPECT_NE(Rand.getState(), before);
}

TEST_F(VehicleUpkeepTest, UnusedTimerPausesNearItsSpawnerAndNearStandingSoldiers) {
    SpawnerLogic logic;
    IGameLogic* keptLogic = gameLogic;
    gameLogic = &logic;
    PlayerManager players;
    playerManager = &players;
    auto* spawnerTemplate = make<ObjectSpawnerTemplate>(CID_ObjectSpawnerTemplate, "jeep_spawner");
    spawnerTemplate->setDistance(20.0f);
    spawnerTemplate->setDamageWhenLost(3.0f);
    logic.spawner = place(spawnerTemplate, Vec3(0, 0, 0));
    ASSERT_NE(logic.spawner, nullptr);

    // Near its spawner: the remaining time goes back to the full time and never runs out.
    PlayerControlObject* near = vehicle(pcoTemplate("near_jeep"), Vec3(10, 0, 0));
    near->setObjectSpawnerId(7);
    near->setTimeToLiveUnused(1.0f);
    runTimer(12);
    EXPECT_EQ(near->getTimeToLiveUnused(), 1.0f);
    EXPECT_TRUE(logicState.damages.empty());

    // Far from it: it ages and then takes half the spawner's damage-when-lost each time.
    near->setAbsolutePosition(Vec3(30, 0, 0));
    runTimer(20);
    EXPECT_LE(near->getTimeToLiveUnused(), 0.0f);
    ASSERT_FALSE(logicState.damages.empty());
    EXPECT_EQ(logicState.damages.back().amount, 1.5f);
    near->setAbsolutePosition(Vec3(-500, 0, 0));

    // A living soldier within three explosion radii pauses the countdown without resetting it.
    PlayerControlObjectTemplate* armoured = pcoTemplate("armoured_jeep");
    auto* armour = new ExplodingArmourTemplate;
    armoured->setComponent(IID_IArmorGLComp, armour);
    armour->release();
    PlayerControlObject* jeep = vehicle(armoured, Vec3(200, 0, 0));
    jeep->setTimeToLiveUnused(2.0f);
    runTimer(2); // the first message comes after 0.5 s: 1.5 s left
    const float left = jeep->getTimeToLiveUnused();
    EXPECT_LT(left, 2.0f);
    kzrtest::FakePlayer walker{30, "walker"};
    walker.alive = true;
    onFoot(walker, Vec3(210, 0, 0));
    players.addPlayer(&walker);
    runTimer(30);
    EXPECT_EQ(jeep->getTimeToLiveUnused(), left);
    walker.alive = false; // a dead soldier does not count
    runTimer(12);
    EXPECT_LT(jeep->getTimeToLiveUnused(), left);
    manager->deleteAllRegisteredObjects();
    playerManager = keptPlayers;
    gameLogic = keptLogic;
}

} // namespace
} // namespace ctltest
