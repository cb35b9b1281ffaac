// The collision pass: which responses are listed, which pairs are tested once, the point
// response's earliest contact and pushes, the per-object updates, and handlers that
// destroy or unlist objects in the middle of a pass.
#include <gtest/gtest.h>

#include "Core/Debug.h"
#include "Physics/PhysicsUpdateHooks.h"
#include "Physics/Response/PhysicsUpdate.h"
#include "ResponseWorld.h"
#include "Scene/Object/IProjectileObject.h"
#include "support/FakePlayer.h"
#include "support/LogCapture.h"

namespace scenetest {
namespace {

// A response of the mesh class for listing tests (tests nothing itself).
class MeshClassResponse : public StaticResponsePhysics {
public:
    unsigned int getClassID() override { return CID_ResponsePhysics; }
    void setCollisionChecked(unsigned int s) override { stamp = s; }
    unsigned int getCollisionChecked() override { return stamp; }
    void checkObjectVsObject(IObject* a, IObject* b, float, bool tree) override { tests.push_back({a, b, tree}); }
    void impulseOn(Vec3, Vec3, Vec3, float, int, int) override { ++impulses; }
    int impulses = 0;
    struct Test {
        IObject* a;
        IObject* b;
        bool tree;
    };
    std::vector<Test> tests;
    unsigned int stamp = 0;
};

class ResponseManagerTest : public ResponseWorld {
protected:
    int logged(const std::string& part) { return log.count(part); }
    kzrtest::LogCapture log;
};

TEST_F(ResponseManagerTest, ListsRootsByClassAndChildrenOnlyWhileTheirRootIsNot) {
    RecordingObject* shot = bullet("shot", Vec3(0, 5, 0), Vec3());
    EXPECT_EQ(shot->responsePhysics->isInList(), 2);
    EXPECT_EQ(responses->getList(2).first, shot->responsePhysics);

    RecordingObject* rock = wall("rock", Vec3(5, 0, 0), Vec3(-1, -1, -1), Vec3(1, 1, 1));
    EXPECT_EQ(rock->responsePhysics->isInList(), 0) << "static responses are never listed";

    RecordingObject* car = make("car", Vec3(0, 0, 0));
    attachNode<PointPhysicsNode>(car);
    attachResponse<MeshClassResponse>(car);
    car->updateFlags(OFCollision, 0);
    EXPECT_EQ(car->responsePhysics->isInList(), 1);

    RecordingObject* wheel = make("wheel", Vec3(0, 0, 0));
    attachResponse<MeshClassResponse>(wheel);
    car->addChild(wheel);
    wheel->updateFlags(OFCollision, 0);
    EXPECT_EQ(wheel->responsePhysics->isInList(), 0) << "its root is listed";

    // Unlisting the root later does not move the child to the child list.
    car->updateFlags(0, OFCollision);
    EXPECT_EQ(car->responsePhysics->isInList(), 0);
    EXPECT_EQ(wheel->responsePhysics->isInList(), 0);

    // A child whose root is not listed goes to the child list.
    RecordingObject* door = make("door", Vec3(0, 0, 0));
    attachResponse<MeshClassResponse>(door);
    car->addChild(door);
    door->updateFlags(OFCollision, 0);
    EXPECT_EQ(door->responsePhysics->isInList(), 5);

    // Unlisting an object without a node still unlists it, and says so once.
    door->updateFlags(0, OFCollision);
    EXPECT_EQ(door->responsePhysics->isInList(), 0);
    door->updateFlags(OFCollision, 0);
    door->updateFlags(0, OFCollision);
    EXPECT_EQ(logged("Object does not have a physics node."), 1);
}

TEST_F(ResponseManagerTest, BulletReportsTheWallItMeetsFirstAndPushesNothingImmovable) {
    // Walls at x = 2 and x = 4; the bullet ends this tick at x = 5, coming from x = -1.
    RecordingObject* near = wall("near", Vec3(2, 0, 0), Vec3(-0.1f, -1, -1), Vec3(0.1f, 1, 1));
    RecordingObject* far = wall("far", Vec3(4, 0, 0), Vec3(-0.1f, -1, -1), Vec3(0.1f, 1, 1));
    RecordingObject* shot = bullet("shot", Vec3(5, 0, 0), Vec3(180, 0, 0));
    pass();
    ASSERT_EQ(shot->reports.size(), 1u);
    EXPECT_EQ(shot->reports[0].other, near);
    EXPECT_NEAR(shot->reports[0].position.x, 1.9f - 5.0f, 1e-4f);
    EXPECT_NEAR(shot->reports[0].normal.x, -1.0f, 1e-5f);
    EXPECT_TRUE(far->reports.empty());
    // Solving consumed the contact.
    EXPECT_FALSE(static_cast<PointResponsePhysics*>(shot->responsePhysics)->hasContact());
}

TEST_F(ResponseManagerTest, BulletMeetsTheGroundBeforeAWallBehindIt) {
    flatTerrain(0.0f);
    wall("wall", Vec3(4, 0, 0), Vec3(-0.1f, -5, -1), Vec3(0.1f, 5, 1));
    // From (0, 2, 0) to (6, -4, 0): the ground is crossed at x = 2, the wall (buried in the
    // ground) at x = 3.9 later along the path.
    RecordingObject* shot = bullet("shot", Vec3(6, -4, 0), Vec3(180, -180, 0));
    pass();
    ASSERT_EQ(shot->reports.size(), 1u);
    EXPECT_EQ(shot->reports[0].other, nullptr) << "the terrain is met first";
    EXPECT_NEAR(shot->reports[0].position.y, 4.0f, 1e-3f);
}

TEST_F(ResponseManagerTest, ShotNeverHitsTheVehicleTreeOfItsShooter) {
    RecordingObject* tank = wall("tank", Vec3(2, 0, 0), Vec3(-0.5f, -1, -1), Vec3(0.5f, 1, 1));
    RecordingObject* turret = make("turret", Vec3(2, 0, 0));
    tank->addChild(turret);
    kzrtest::FakePlayer gunner;
    gunner.vehicle = turret;
    RecordingObject* shot = bullet("shell", Vec3(5, 0, 0), Vec3(180, 0, 0));
    shot->projectile = true;
    shot->shooter = &gunner;
    pass();
    EXPECT_TRUE(shot->reports.empty());

    gunner.vehicle = nullptr;
    pass();
    EXPECT_EQ(shot->reports.size(), 1u);
}

TEST_F(ResponseManagerTest, PointOutsideTheTerrainIsToldToEndItsFlightUntested) {
    flatTerrain(0.0f);
    wall("wall", Vec3(40, 5, 0), Vec3(-0.1f, -1, -1), Vec3(0.1f, 1, 1));
    RecordingObject* shot = bullet("shot", Vec3(41, 5, 0), Vec3(180, 0, 0));
    pass();
    EXPECT_TRUE(shot->reports.empty());
    EXPECT_NE(shot->responsePhysics->getCollisionChecked(), collisionCheckedCounter) << "not stamped";
}

TEST_F(ResponseManagerTest, LightObjectHitIsPushedHeavyOneIsNot) {
    for (float mass : {50.0f, 100.0f}) {
        RecordingObject* crate = make("crate" + std::to_string(int(mass)), Vec3(2, 20, 0));
        attachMesh(crate, Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, 0.5f, 0.5f));
        auto* node = attachNode<PointPhysicsNode>(crate);
        node->setIsAwake();
        node->setMass(mass);
        auto* r = attachResponse<MeshClassResponse>(crate);
        crate->updateFlags(OFCollision, 0);
        RecordingObject* shot = bullet("s" + std::to_string(int(mass)), Vec3(5, 20, 0), Vec3(180, 0, 0));
        pass();
        ASSERT_EQ(shot->reports.size(), 1u);
        EXPECT_EQ(r->impulses, mass < 100.0f ? 1 : 0) << mass;
        shot->updateFlags(OFDisabled, 0);
        crate->updateFlags(OFDisabled, 0);
    }
}

TEST_F(ResponseManagerTest, SharedCollisionGroupPreventsTheTest) {
    RecordingObject* target = wall("glass", Vec3(2, 0, 0), Vec3(-0.1f, -1, -1), Vec3(0.1f, 1, 1));
    target->responsePhysics->setCollisionGroups(0x4);
    RecordingObject* shot = bullet("shot", Vec3(5, 0, 0), Vec3(180, 0, 0));
    shot->responsePhysics->setCollisionGroups(0x6);
    pass();
    EXPECT_TRUE(shot->reports.empty());
}

TEST_F(ResponseManagerTest, MeshPairIsTestedOnceAndStaticEveryPass) {
    auto mesh = [&](const std::string& name, const Vec3& p) {
        RecordingObject* o = make(name, p);
        attachMesh(o, Vec3(-1, -1, -1), Vec3(1, 1, 1));
        auto* n = attachNode<PointPhysicsNode>(o);
        n->setIsAwake();
        n->setSleepiness(1000);
        auto* r = attachResponse<MeshClassResponse>(o);
        o->updateFlags(OFCollision, 0);
        return r;
    };
    MeshClassResponse* a = mesh("a", Vec3(0, 0, 0));
    MeshClassResponse* b = mesh("b", Vec3(1.5f, 0, 0));
    IObject* rock = wall("rock", Vec3(0.75f, 2.0f, 0), Vec3(-1, -1, -1), Vec3(1, 1, 1));
    for (int i = 0; i < 2; ++i) {
        a->tests.clear();
        b->tests.clear();
        pass();
        // a (walked first) tests b both ways (equal sizes) and the rock both ways; b finds a
        // stamped, and tests the rock, whose stamp is always 0, both ways too.
        auto involving = [](const MeshClassResponse* r, IObject* o) {
            int n = 0;
            for (const auto& t : r->tests) n += t.a == o || t.b == o;
            return n;
        };
        EXPECT_EQ(involving(a, b->getObject()), 2);
        EXPECT_EQ(involving(b, a->getObject()), 0);
        EXPECT_EQ(involving(a, rock), 2);
        EXPECT_EQ(involving(b, rock), 2);
    }
}

TEST_F(ResponseManagerTest, HandlerThatDestroysAndUnlistsObjectsMidPassIsSafe) {
    RecordingObject* target = wall("target", Vec3(2, 0, 0), Vec3(-0.1f, -1, -1), Vec3(0.1f, 1, 1));
    std::vector<RecordingObject*> shots;
    for (int i = 0; i < 4; ++i) shots.push_back(bullet("shot" + std::to_string(i), Vec3(5, 0, 0), Vec3(180, 0, 0)));
    // The first shot's report destroys every shot and the target.
    shots[0]->onCollision = [&](IObject*) {
        for (RecordingObject* s : shots) manager->destroyObject(s);
        manager->destroyObject(target);
        for (RecordingObject* s : shots) s->updateFlags(0, OFCollision);
    };
    pass();
    EXPECT_EQ(shots[0]->reports.size(), 1u);
    manager->destroyObjects();
    pass();
    EXPECT_EQ(responses->getList(2).first, nullptr);
}

TEST_F(ResponseManagerTest, ResponseFreedWhileListedLeavesTheList) {
    RecordingObject* shot = bullet("shot", Vec3(5, 0, 0), Vec3(180, 0, 0));
    IResponsePhysics* r = shot->responsePhysics;
    r->addRef();
    shot->setComponent(IID_IResponsePhysics, nullptr);
    EXPECT_NE(r->isInList(), 0);
    r->release();
    EXPECT_EQ(responses->getList(2).first, nullptr);
    pass();
}

TEST_F(ResponseManagerTest, SeparatelyUpdatedTreeIsLeftByTheWorldPassAndCollidedApart) {
    wall("wall", Vec3(2, 0, 0), Vec3(-0.1f, -1, -1), Vec3(0.1f, 1, 1));
    RecordingObject* shot = bullet("shot", Vec3(5, 0, 0), Vec3(180, 0, 0));
    kelo::ruv::disablePhysics(shot, false);
    EXPECT_TRUE(kelo::ruv::isPhysicsDisabled(shot));
    EXPECT_TRUE(shot->physicsNode->getHasSeparatePhysicsUpdate());
    pass();
    EXPECT_TRUE(shot->reports.empty());
    ASSERT_NE(world::performMobileCollisionUpdate, nullptr) << "the manager sets up the per-player hooks";
    world::performMobileCollisionUpdate(1.0f / 30, shot, false);
    EXPECT_EQ(shot->reports.size(), 1u);
    kelo::ruv::reenablePhysics(shot, false);
    EXPECT_FALSE(kelo::ruv::isPhysicsDisabled(shot));
    EXPECT_FALSE(shot->physicsNode->getHasSeparatePhysicsUpdate());
}

TEST_F(ResponseManagerTest, SingleObjectWithoutNodeIsOnlyReported) {
    RecordingObject* ghost = make("ghost", Vec3(0, 0, 0));
    attachResponse<PointResponsePhysics>(ghost);
    ghost->updateFlags(OFCollision, 0);
    for (int i = 0; i < 3; ++i) responses->update(1.0f / 30, ghost);
    EXPECT_EQ(logged("Making a seprarate collisionDetection test for not physicsNode object; only resetting."), 1);
}

TEST_F(ResponseManagerTest, MobileUpdatesSkipSeatedSoldiersAndDisabledChildren) {
    RecordingObject* jeep = make("jeep", Vec3(0, 10, 0));
    auto* jeepNode = attachNode<PointPhysicsNode>(jeep);
    jeepNode->setIsAwake();
    RecordingObject* driver = make("driver", Vec3(0, 10, 0), tcid::Soldier);
    auto* driverNode = attachNode<PointPhysicsNode>(driver);
    driverNode->setIsAwake();
    driverNode->setPositionalSpeed(Vec3(0, -3, 0));
    jeep->addChild(driver);
    RecordingObject* gun = make("gun", Vec3(0, 10, 0));
    auto* gunNode = attachNode<PointPhysicsNode>(gun);
    gunNode->setIsAwake();
    gunNode->setPositionalAcceleration(Vec3(0, -10, 0));
    jeep->addChild(gun);
    gun->updateFlags(OFDisabled, 0);

    const float y0 = driver->getAbsolutePosition().y;
    kelo::ruv::performMobilePhysicsUpdate(1.0f / 30, jeep, false);
    EXPECT_EQ(driver->getAbsolutePosition().y, y0) << "the seated soldier is skipped";
    kelo::ruv::performMobilePhysicsUpdate(1.0f / 30, jeep, true);
    EXPECT_LT(driver->getAbsolutePosition().y, y0);
    EXPECT_EQ(gunNode->getPositionalSpeed().y, 0.0f) << "disabled children never";

    // disableObject leaves a plain child enabled; isPhysicsDisabled is the object alone.
    RecordingObject* seat = make("seat", Vec3());
    jeep->addChild(seat);
    kelo::ruv::disableObject(seat, false);
    EXPECT_FALSE(seat->flags & OFDisabled);
    kelo::ruv::disablePhysics(jeep, false);
    EXPECT_TRUE(kelo::ruv::isPhysicsDisabled(jeep));
    EXPECT_TRUE(kelo::ruv::isPhysicsDisabled(seat));
    kelo::ruv::reenablePhysics(seat, false);
    EXPECT_TRUE(kelo::ruv::isPhysicsDisabled(jeep));
}

} // namespace
} // namespace scenetest
