// The node manager: registration rules, which nodes a tick steps, the end-of-frame pass
// and its latency switch.
#include <gtest/gtest.h>

#include "Physics/Collision/CollisionManager.h"
#include "Physics/Collision/CollisionMesh.h"
#include "Physics/Nodes/LatencyCompensation.h"
#include "Physics/Nodes/PhysicsNodeManager.h"
#include "Physics/Nodes/StaticPhysicsNode.h"
#include "Scene/Object/SceneFixture.h"

namespace scenetest {
namespace {

// A mobile node that counts what the manager asks of it.
class CountingNode : public StaticPhysicsNode {
public:
    bool getIsMobile() override { return true; }
    bool getHasSeparatePhysicsUpdate() override { return separate; }
    void reset(bool full) override { fullResets += full ? 1 : 0; }
    void updatePhysics(float) override { ++steps; }
    void updateLatencyState() override { ++latencyStates; }
    void postFrameUpdate() override { ++frames; }
    bool separate = false;
    int fullResets = 0, steps = 0, latencyStates = 0, frames = 0;
};

class NodeManagerTest : public SceneFixture {
protected:
    NodeManagerTest() {
        useObjectCache(false);
        nodes = new PhysicsNodeManager;
        LatencyCompensation::m_isEnabled = false;
    }
    ~NodeManagerTest() override {
        nodes->getPhysicsNodeList().clear();
        nodes->release();
        LatencyCompensation::m_isEnabled = true;
    }
    // An object with a counting node (the object keeps the node alive).
    CountingNode* withNode(const std::string& name, TestObject** out = nullptr) {
        TestObject* o = create(makeTemplate(name));
        auto* node = new CountingNode;
        node->setObject(o);
        o->setComponent(IID_IPhysicsNode, node);
        node->release();
        if (out) *out = o;
        return node;
    }
    std::vector<IPhysicsNode*> listed() {
        std::vector<IPhysicsNode*> v;
        for (IPhysicsNode* n = nodes->getPhysicsNodeList().front(); n; n = PhysicsNodeList::next(n)) v.push_back(n);
        return v;
    }
    PhysicsNodeManager* nodes;
};

TEST_F(NodeManagerTest, RegistrationRules) {
    CountingNode* a = withNode("a");
    CountingNode* b = withNode("b");
    StaticPhysicsNode still;
    nodes->addPhysicsNode(nullptr);
    nodes->addPhysicsNode(&still);
    EXPECT_FALSE(still.isRegistered()) << "immobile nodes stay out";
    nodes->addPhysicsNode(a);
    nodes->addPhysicsNode(a);
    EXPECT_EQ(a->fullResets, 1) << "registration resets fully, once";
    nodes->addPhysicsNode(b);
    EXPECT_EQ(listed(), (std::vector<IPhysicsNode*>{b, a}));
    nodes->removePhysicsNode(&still); // never added: nothing happens
    nodes->removePhysicsNode(a);
    nodes->addPhysicsNode(a);
    EXPECT_EQ(listed(), (std::vector<IPhysicsNode*>{a, b})) << "re-added nodes go to the front";
    EXPECT_EQ(nodes->getPhysicsNodeList().size(), 2);
    for (int i = 0; i < 100; ++i) {
        nodes->removePhysicsNode(b);
        nodes->removePhysicsNode(b);
        nodes->addPhysicsNode(b);
    }
    EXPECT_EQ(nodes->getPhysicsNodeList().size(), 2);
    nodes->removePhysicsNode(a);
    nodes->removePhysicsNode(b);
    EXPECT_TRUE(nodes->getPhysicsNodeList().empty());
}

TEST_F(NodeManagerTest, UpdateSkipsDisabledSeparateAndSwitchedOffNodes) {
    TestObject *rootObject = nullptr, *childObject = nullptr, *offObject = nullptr;
    CountingNode* plain = withNode("plain");
    CountingNode* root = withNode("root", &rootObject);
    CountingNode* child = withNode("child", &childObject);
    CountingNode* separate = withNode("separate");
    CountingNode* switchedOff = withNode("switchedOff");
    CountingNode* disabled = withNode("disabled", &offObject);
    rootObject->addChild(childObject);
    separate->separate = true;
    switchedOff->setEnabled(false);
    for (IPhysicsNode* n : std::vector<IPhysicsNode*>{plain, root, child, separate, switchedOff, disabled})
        nodes->addPhysicsNode(n);
    offObject->flags |= OFDisabled;
    rootObject->flags |= OFDisabled; // the child stays enabled itself

    nodes->update(1.0f / 30, 0, nullptr);
    EXPECT_EQ(plain->steps, 1);
    EXPECT_EQ(root->steps, 0);
    EXPECT_EQ(child->steps, 0) << "its root is disabled";
    EXPECT_EQ(separate->steps, 0);
    EXPECT_EQ(switchedOff->steps, 0);
    EXPECT_EQ(disabled->steps, 0);

    nodes->update(1.0f / 30, 0, separate);
    nodes->update(1.0f / 30, 0, disabled);
    nodes->update(1.0f / 30, 0, switchedOff);
    EXPECT_EQ(separate->steps, 1) << "stepped on its own";
    EXPECT_EQ(disabled->steps, 0);
    EXPECT_EQ(switchedOff->steps, 0);
    EXPECT_EQ(plain->steps, 1) << "the only form walks no list";
    EXPECT_EQ(nodes->getUpdateCount(), 4);

    // End of frame: only a disabled own object is skipped; the latency switch decides the
    // history records.
    nodes->postFrameUpdate();
    EXPECT_EQ(child->frames, 1) << "enabled child of a disabled root";
    EXPECT_EQ(root->frames, 0);
    EXPECT_EQ(disabled->frames, 0);
    EXPECT_EQ(plain->latencyStates, 0);
    LatencyCompensation::m_isEnabled = true;
    nodes->postFrameUpdate();
    EXPECT_EQ(plain->latencyStates, 1);
    EXPECT_EQ(plain->frames, 2);
    EXPECT_EQ(root->latencyStates, 0);
    rootObject->flags &= ~OFDisabled;
    offObject->flags &= ~OFDisabled;
    for (IPhysicsNode* n : std::vector<IPhysicsNode*>{plain, root, child, separate, switchedOff, disabled})
        nodes->removePhysicsNode(n);
}

TEST_F(NodeManagerTest, EndOfFrameHandsOverToTheCollisionManager) {
    auto* collisions = new CollisionManager;
    collisionManager = collisions;
    auto* mesh = new CollisionMesh(nullptr);
    collisions->addToPostFrameUpdate(mesh);
    ASSERT_EQ(collisions->getPostFrameCount(), 1u);
    nodes->postFrameUpdate();
    EXPECT_EQ(collisions->getPostFrameCount(), 0u);
    collisionManager = nullptr;
    mesh->release();
    collisions->release();
}

} // namespace
} // namespace scenetest
