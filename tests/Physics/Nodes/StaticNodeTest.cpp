// The immovable node and response: constant answers, forwarding to the object, and the
// next-to-check chain that a root builds over its tree.
#include <gtest/gtest.h>

#include "Physics/Nodes/StaticPhysicsNode.h"
#include "Physics/Nodes/StaticResponse.h"
#include "Scene/Object/SceneFixture.h"

namespace scenetest {
namespace {

// A point-class response: it qualifies for a chain without a collision mesh.
class PointLikeResponse : public StaticResponsePhysics {
public:
    unsigned int getClassID() override { return CID_PointResponsePhysics; }
};

class StaticNodeTest : public SceneFixture {
protected:
    StaticNodeTest() { useObjectCache(false); }
    // An object of its own template (a tree may not repeat a template).
    TestObject* make(const std::string& name, StaticResponsePhysics* response = nullptr) {
        TestObject* o = create(makeTemplate(name));
        if (response) {
            o->setComponent(IID_IResponsePhysics, response);
            response->setObject(o);
            response->release();
        }
        return o;
    }
    TestObject* part(const std::string& name) {
        TestObject* o = make(name, new PointLikeResponse);
        o->updateFlags(OFCollision, 0);
        return o;
    }
};

TEST_F(StaticNodeTest, NodeIsAnInfinitelyHeavyBodyAtRest) {
    TestObject* o = make("rock");
    o->setAbsolutePosition(Vec3(1, 2, 3));
    auto* node = new StaticPhysicsNode;
    node->setObject(o);
    o->setComponent(IID_IPhysicsNode, node);
    node->release();

    node->setPositionalSpeed(Vec3(5, 5, 5));
    node->setMass(2.0f);
    node->setSleepiness(4);
    node->updatePhysics(1.0f / 30);
    EXPECT_EQ(node->getPositionalSpeed().y, 0.0f);
    EXPECT_EQ(node->getTangentSpeed(Vec3(9, 9, 9)).x, 0.0f);
    EXPECT_EQ(node->getMass(), 3.4028235e38f);
    EXPECT_TRUE(node->getIsSleeping());
    EXPECT_EQ(node->getSleepiness(), -1);
    EXPECT_FALSE(node->getIsMobile());
    EXPECT_FALSE(node->getIsPoint());
    EXPECT_FALSE(node->hasLatencyCompensation());
    EXPECT_EQ(node->getInertiaModifier().x, 1.0f);
    EXPECT_EQ(node->getGravityModifier(), 1.0f);
    EXPECT_EQ(node->getOtherCollisionLod(), 1);
    EXPECT_EQ(node->getHandleCollisionSpeed(), 1.0f);
    node->setHandleCollisionSpeed(0.5f);
    node->setTreeCollisionRadius(7.0f);
    EXPECT_EQ(node->getHandleCollisionSpeed(), 0.5f);
    EXPECT_EQ(node->getTreeCollisionRadius(), 7.0f);

    // Position questions go to the object; the history is the present.
    EXPECT_EQ(node->getAbsolutePosition().y, 2.0f);
    node->setAbsolutePosition(Vec3(4, 5, 6));
    EXPECT_EQ(o->getAbsolutePosition().z, 6.0f);
    int pose = 42;
    const Mat4 past = node->getLatencyCompensatedTransformation(0.2f, &pose);
    EXPECT_EQ(pose, 42);
    EXPECT_EQ(past.getTranslation().x, 4.0f);
    EXPECT_EQ(node->getPrevTransformation().getTranslation().y, 5.0f);
    EXPECT_EQ(node->getRootNode(), node);
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(StaticNodeTest, ChildNodeFindsItsParentAndRoot) {
    TestObject* root = make("car");
    TestObject* wheel = make("wheel");
    auto* rootNode = new StaticPhysicsNode;
    auto* wheelNode = new StaticPhysicsNode;
    rootNode->setObject(root);
    wheelNode->setObject(wheel);
    root->setComponent(IID_IPhysicsNode, rootNode);
    wheel->setComponent(IID_IPhysicsNode, wheelNode);
    rootNode->release();
    wheelNode->release();
    root->addChild(wheel);
    EXPECT_EQ(wheelNode->getParent(), rootNode);
    EXPECT_EQ(wheelNode->getRootNode(), rootNode);
}

TEST_F(StaticNodeTest, ResponseGroupsAndConstantAnswers) {
    StaticResponsePhysics r;
    EXPECT_EQ(r.getClassID(), CID_StaticResponsePhysics);
    r.addToCollisionGroup(0x5);
    r.addToCollisionGroup(0x2);
    r.removeFromCollisionGroup(0x4);
    EXPECT_EQ(r.getCollisionGroups(), 0x3u);
    r.setCollisionChecked(9);
    EXPECT_EQ(r.getCollisionChecked(), 0u);
    Vec3 out(1, 1, 1);
    EXPECT_FALSE(r.getIsIntersectingTerrain(out));
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_TRUE(r.poseChangeTest(nullptr, nullptr, 0.0f));
    EXPECT_TRUE(r.testIfValidTransformation(Mat4::getIdentity(), false));
    EXPECT_FALSE(r.shouldCheckCollision()) << "no object";
}

// Chain order: the first child, its later siblings with their descendants (the last
// sibling's first), then the first child's own descendants.
TEST_F(StaticNodeTest, RootChainsQualifyingPartsInTreeOrder) {
    TestObject* root = make("root", new StaticResponsePhysics);
    TestObject* a = part("a");
    TestObject* b = part("b");
    TestObject* c = make("c", new StaticResponsePhysics); // no mesh, not a point: skipped
    TestObject* a1 = part("a1");
    TestObject* b1 = part("b1");
    TestObject* c1 = part("c1");
    TestObject* off = part("off");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    a->addChild(a1);
    b->addChild(b1);
    c->addChild(c1);
    c->addChild(off);
    off->updateFlags(OFDisabled, 0);

    std::vector<IObject*> order;
    for (IResponsePhysics* r = root->responsePhysics->getNextToCheck(); r; r = r->getNextToCheck())
        order.push_back(r->getObject());
    const std::vector<IObject*> expected{a, b, c1, b1, a1};
    EXPECT_EQ(order, expected);

    // Dirtying resets the whole old chain: a former member answers null until a rebuild.
    off->updateFlags(0, OFDisabled); // the object model dirties the root's chain
    EXPECT_EQ(a->responsePhysics->getNextToCheck(), nullptr);
    order.clear();
    for (IResponsePhysics* r = root->responsePhysics->getNextToCheck(); r; r = r->getNextToCheck())
        order.push_back(r->getObject());
    const std::vector<IObject*> again{a, b, c1, off, b1, a1};
    EXPECT_EQ(order, again);
}

TEST_F(StaticNodeTest, ChainOfAChildlessRootIsEmptyAndClean) {
    TestObject* root = make("lonely", new StaticResponsePhysics);
    EXPECT_EQ(root->responsePhysics->getNextToCheck(), nullptr);
    root->responsePhysics->setNextToCheck(root->responsePhysics);
    EXPECT_EQ(root->responsePhysics->getNextToCheck(), root->responsePhysics) << "clean: no rebuild";
    root->responsePhysics->setDirtyNextToCheck(); // a self-loop still ends
    EXPECT_EQ(root->responsePhysics->getSimpleNextToCheck(), nullptr);
}

TEST_F(StaticNodeTest, ThousandsOfSiblingsChainWithoutDeepRecursion) {
    TestObject* root = make("base", new StaticResponsePhysics);
    std::vector<TestObject*> parts;
    for (int i = 0; i < 3000; ++i) {
        parts.push_back(part("p" + std::to_string(i)));
        root->addChild(parts.back());
    }
    int count = 0;
    for (IResponsePhysics* r = root->responsePhysics->getNextToCheck(); r; r = r->getNextToCheck()) ++count;
    EXPECT_EQ(count, 3000);
}

} // namespace
} // namespace scenetest
