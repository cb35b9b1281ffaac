// Contracts shared by every physics part: ids, interface answers, the physics type's text
// form, the response lists and the physics system's defaults.
#include <sstream>

#include <gtest/gtest.h>

#include "Physics/CollisionStats.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Nodes/BasicPhysicsSystem.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/PhysicsNodeManager.h"
#include "Physics/Nodes/SoldierPhysicsNode.h"
#include "Physics/Nodes/StaticPhysicsNode.h"
#include "Physics/Nodes/StaticResponse.h"
#include "Physics/PhysicsType.h"

namespace {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

TEST(PhysicsContracts, EachPartAnswersForItselfAndIBaseOnly) {
    auto* node = new StaticPhysicsNode;
    auto* response = new StaticResponsePhysics;
    auto* system = new BasicPhysicsSystem;
    auto* manager = new PhysicsNodeManager;
    auto* rigid = new PhysicsNode;
    auto* soldier = new SoldierPhysicsNode;
    struct Case {
        IBase* part;
        unsigned int own;
    } cases[] = {{node, IID_IPhysicsNode},
                 {response, IID_IResponsePhysics},
                 {system, IID_IPhysicsSystem},
                 {manager, IID_IPhysicsNodeManager},
                 {rigid, IID_IPhysicsNode},
                 {soldier, IID_IPhysicsNode}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.part->queryInterface(IID_IBase), c.part);
        EXPECT_EQ(c.part->queryInterface(c.own), c.part);
        EXPECT_EQ(c.part->queryInterface(IID_IResponsePhysicsManager), nullptr);
        EXPECT_EQ(c.part->getRef(), 1u);
        c.part->release();
    }
    EXPECT_EQ(CID_StaticPhysicsNode, 50214u);
    EXPECT_EQ(CID_SoldierResponsePhysics, 50225u);
    EXPECT_EQ(CollisionStatsCount, 15);
}

TEST(PhysicsContracts, PhysicsTypeReadsNamesAndShortNumbers) {
    const struct {
        const char* text;
        PhysicsType expected;
    } cases[] = {{"2", PhysicsType::RotationalPoint}, {"1", PhysicsType::Point},   {"3", PhysicsType::Mesh},
                 {"7", PhysicsType::None},            {"-1", PhysicsType::None},   {"mesh", PhysicsType::None},
                 {"Mesh", PhysicsType::Mesh},          {"0002", PhysicsType::None}, {"Point", PhysicsType::Point},
                 {"RotationalPoint", PhysicsType::RotationalPoint}};
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        PhysicsType type = PhysicsType::Mesh;
        in >> type;
        EXPECT_EQ(type, c.expected) << c.text;
    }
    std::istringstream empty("");
    PhysicsType type = PhysicsType::Mesh;
    empty >> type;
    EXPECT_EQ(type, PhysicsType::None);
    std::ostringstream out;
    out << PhysicsType::Point << ' ' << PhysicsType::Mesh << ' ' << static_cast<PhysicsType>(9);
    EXPECT_EQ(out.str(), "Point Mesh None");
}

TEST(PhysicsContracts, ResponseListLinksAndRefusesMisuse) {
    StaticResponsePhysics a, b, c;
    ResponsePhysicsList list;
    EXPECT_FALSE(a.removeFromList(list)) << "in no list";
    ASSERT_TRUE(a.pushBackOnList(list, 5));
    EXPECT_EQ(a.isInList(), 5);
    EXPECT_EQ(list.first, &a);
    EXPECT_EQ(list.last, &a);
    EXPECT_EQ(a.getListPrevious(), nullptr);
    EXPECT_EQ(a.getListNext(), nullptr);
    EXPECT_FALSE(a.pushBackOnList(list, 2)) << "already in a list";
    EXPECT_EQ(a.isInList(), 5);

    ASSERT_TRUE(b.pushBackOnList(list, 1));
    ASSERT_TRUE(c.pushBackOnList(list, 1));
    EXPECT_EQ(a.getListNext(), &b);
    EXPECT_EQ(c.getListPrevious(), &b);

    // Inner element, then the first of two, then the only one.
    ASSERT_TRUE(b.removeFromList(list));
    EXPECT_EQ(a.getListNext(), &c);
    EXPECT_EQ(c.getListPrevious(), &a);
    EXPECT_EQ(b.isInList(), 0);
    ASSERT_TRUE(a.removeFromList(list));
    EXPECT_EQ(list.first, &c);
    EXPECT_EQ(c.getListPrevious(), nullptr);
    ASSERT_TRUE(c.removeFromList(list));
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);

    // A list whose last element claims a successor is refused and the pushed links cleared.
    ASSERT_TRUE(a.pushBackOnList(list, 1));
    ResponsePhysicsList broken{&a, &a};
    ResponsePhysicsList other;
    ASSERT_TRUE(b.pushBackOnList(other, 1));
    ASSERT_TRUE(c.pushBackOnList(other, 1)); // b now has a next
    broken.last = &b;
    StaticResponsePhysics d;
    EXPECT_FALSE(d.pushBackOnList(broken, 1));
    EXPECT_EQ(d.isInList(), 0);
    EXPECT_EQ(d.getListNext(), nullptr);
}

TEST(PhysicsContracts, BasicPhysicsSystemDefaultsAndStillWind) {
    BasicPhysicsSystem system;
    EXPECT_FLOAT_EQ(system.getGravity(), -14.73f);
    EXPECT_FLOAT_EQ(system.getAirDensityZeroAtHeight(), 1000.0f);
    system.setWind(Vec3(3, 0, 4));
    const Vec3 wind = system.getWind();
    EXPECT_EQ(wind.x, 0.0f);
    EXPECT_EQ(wind.y, 0.0f);
    EXPECT_EQ(wind.z, 0.0f);
    system.setGravity(-9.81f);
    system.setAirDensityZeroAtHeight(500.0f);
    EXPECT_FLOAT_EQ(system.getGravity(), -9.81f);
    EXPECT_FLOAT_EQ(system.getAirDensityZeroAtHeight(), 500.0f);
    EXPECT_EQ(system.listProperties(), "");
}

} // namespace
