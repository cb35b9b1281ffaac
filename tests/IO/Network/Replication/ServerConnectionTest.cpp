// Interest management of one client: object priorities, trees weighed once, the scope
// update through the player's camera and the compression centre.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Common/GhostManager.h"
#include "Game/Common/ServerConnection.h"
#include "IO/Network/INetworkableObject.h"
#include "IO/Network/Replication/NetworkManager.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/SceneFixture.h"
#include "support/FakePlayer.h"

namespace {

using namespace kelo::ruv;
using namespace scenetest;

class PlainNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    void predict(float) override {}
    io::NetworkableObjectBase view;
};

class Projectile : public TestObject, public world::IProjectileObject {
public:
    using TestObject::TestObject;
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IProjectileObject) return static_cast<IProjectileObject*>(this);
        return TestObject::queryInterface(iid);
    }
    void addRef() override { TestObject::addRef(); }
    unsigned int getRef() override { return TestObject::getRef(); }
    void release() override { TestObject::release(); }
};

class ServerConnectionTest : public SceneFixture {
protected:
    ServerConnectionTest() {
        m_saved = io::networkManager;
        io::networkManager = &nm;
        player.fov = 1.5f;
        connection.setPlayer(&player);
    }
    ~ServerConnectionTest() override {
        connection.setPlayer(nullptr);
        for (IObject* r : m_roots) manager->destroyObject(r);
        manager->destroyObjects();
        io::networkManager = m_saved;
    }
    template <class T = TestObject>
    T* object(const std::string& templ, Vec3 at, float basePriority = 2.0f) {
        auto* o = new T(makeTemplate(templ));
        m_nets.push_back(std::make_unique<PlainNetworkable>());
        PlainNetworkable* n = m_nets.back().get();
        n->basePriority = basePriority;
        n->view.setObject(o);
        n->networkableObject = &n->view;
        o->networkable = n;
        o->setAbsolutePosition(at);
        m_roots.push_back(o);
        nm.addObject(o);
        return o;
    }
    float priority(IObject* o, bool raw = false) {
        Mat4 view; // at the origin, looking along +z (third row)
        return connection.calculateObjectPriority(nm.getDescriptor(o->getNetworkable()->netId),
                                                  player.fov * 0.5f * 1.3333334f, &player, view, Vec3(), 100.0f,
                                                  10000.0f, raw);
    }

    io::NetworkManager nm;
    io::NetworkManager* m_saved = nullptr;
    kzrtest::FakePlayer player{3, "p"};
    ServerConnection connection;
    std::vector<std::unique_ptr<PlainNetworkable>> m_nets;
    std::vector<IObject*> m_roots;
};

TEST_F(ServerConnectionTest, PrioritiesFromDistanceFacingAndKind) {
    EXPECT_NEAR(priority(object("jeep", Vec3(0, 0, 40))), 3.2f, 1e-5f);
    EXPECT_NEAR(priority(object<Projectile>("shell", Vec3(0, 0, 40))), 3.8f, 1e-5f);
    EXPECT_NEAR(priority(object("behind", Vec3(0, 0, -40))), 1.2f, 1e-5f); // not facing
    EXPECT_NEAR(priority(object("raw", Vec3(0, 0, 40)), true), 1.6f, 1e-5f);
    EXPECT_EQ(priority(object("far", Vec3(0, 0, 100.5f))), 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(priority(object("lost", Vec3(nan, 0, 0))), 0.0f);
    auto* mine = object("mine", Vec3(0, 0, 10));
    mine->getNetworkable()->networkableObject->setOwnerID(player.getId());
    EXPECT_EQ(priority(mine), 0.0f);
    EXPECT_EQ(connection.getNumObjectsWeighed(), 7);
}

TEST_F(ServerConnectionTest, TheScopeUpdateWeighsEachTreeOnceThroughTheCamera) {
    IObject* camera = object("camera", Vec3(0, 0, 0), 0.0f);
    player.camera = camera;
    IObject* nearJeep = object("jeep", Vec3(0, 0, 40));
    IObject* farJeep = object("tank", Vec3(0, 0, 900));
    nm.updateStateMasks();
    connection.updateGhostManager(500.0f);
    EXPECT_EQ(connection.getNumObjectsWeighed(), 2);
    GhostManager* g = connection.getGhostManager();
    ASSERT_NE(g->findGhost(nearJeep->getNetworkable()->netId), nullptr);
    EXPECT_EQ(g->findGhost(farJeep->getNetworkable()->netId), nullptr);

    // Out of range after the next pass: the record turns into a removal.
    nearJeep->setAbsolutePosition(Vec3(0, 0, 800));
    connection.updateGhostManager(500.0f);
    EXPECT_EQ(g->findGhost(nearJeep->getNetworkable()->netId)->state, GARemove);
}

TEST_F(ServerConnectionTest, TheCompressionCentreFollowsTheControlledRoot) {
    IObject* jeep = object("jeep", Vec3(5, 6, 7));
    player.vehicle = jeep;
    EXPECT_FALSE(connection.updatePlayerControlObject(0));
    EXPECT_TRUE(connection.updatePlayerControlObject(4));
    EXPECT_EQ(connection.getGhostManager()->getControlNetId(), jeep->getNetworkable()->netId);
    const Vec3 centre = connection.getGhostManager()->getCompressionVector();
    EXPECT_EQ(centre.x, 5.0f);
    EXPECT_EQ(centre.z, 7.0f);
}

} // namespace
