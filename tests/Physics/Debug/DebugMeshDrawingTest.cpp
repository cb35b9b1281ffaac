// Collision mesh drawing over the real object manager: which objects' meshes are handed
// their drawing call, in which order, and with what.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/Object/Vars.h"
#include "Physics/Debug/CollisionDebugTools.h"
#include "Scene/Object/FakeCollisionMesh.h"
#include "Scene/Object/SceneFixture.h"

namespace {

using namespace scenetest;

struct DebugDrawCall {
    std::string who;
    bool wreck;
    int lod;
    bool meshes, boxes, pivots;
    float x;
    bool operator==(const DebugDrawCall&) const = default;
};

class DebugDrawnMesh : public FakeCollisionMesh {
public:
    DebugDrawnMesh(std::string who, std::vector<DebugDrawCall>* calls) : m_who(std::move(who)), m_calls(calls) {}
    void drawDebugMesh(bool wreck, int lod, const Mat4& world, bool a, bool b, bool c) override {
        m_calls->push_back({m_who, wreck, lod, a, b, c, world.getTranslation().x});
    }

private:
    std::string m_who;
    std::vector<DebugDrawCall>* m_calls;
};

class DebugMeshDrawingTest : public SceneFixture {
protected:
    DebugMeshDrawingTest() {
        useObjectCache(false);
        manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    }
    ~DebugMeshDrawingTest() override {
        manager->deleteAllRegisteredObjects();
        Vars::set("coll-load-debugmeshes", "0");
    }
    TestObject* object(const char* who, float x, bool collision = true, bool mesh = true) {
        TestObject* o = create(m_template);
        o->setAbsolutePosition(Vec3(x, 0, 0));
        if (collision) o->updateFlags(OFCollision, 0);
        if (mesh) {
            auto* m = new DebugDrawnMesh(who, &calls);
            o->setComponent(IID_ICollisionMesh, m);
            m->release();
        }
        return o;
    }
    TestTemplate* m_template = makeTemplate("crate");
    std::vector<DebugDrawCall> calls;
};

TEST_F(DebugMeshDrawingTest, RootsWithCollisionInReachDrawTheirTreesDepthFirst) {
    TestObject* root = object("root", 10);
    TestObject* first = object("first", 11);
    TestObject* grandchild = object("grandchild", 12);
    TestObject* bare = object("bare", 13, true, false); // no mesh: skipped, its child still drawn
    TestObject* second = object("second", 14);
    root->addChild(first);
    first->addChild(grandchild);
    root->addChild(bare);
    bare->addChild(second);
    object("far", 500);
    object("noCollision", 20, false);
    manager->updateObjectsInGrid();

    CollisionDebugState s;
    s.drawDistance = 100.0f;
    s.drawBoundingBoxes = true;
    s.activeLod = 2;
    s.geometry = 1;
    Vars::set("coll-load-debugmeshes", "0");
    drawDebugCollisionMeshes(s);
    EXPECT_TRUE(calls.empty()) << "the tunable is off";
    Vars::set("coll-load-debugmeshes", "1");
    s.drawBoundingBoxes = false;
    drawDebugCollisionMeshes(s);
    EXPECT_TRUE(calls.empty()) << "no mesh, box or pivot switch";

    s.drawBoundingBoxes = true;
    drawDebugCollisionMeshes(s);
    const std::vector<DebugDrawCall> expected = {{"root", true, 2, false, true, false, 10},
                                                 {"first", true, 2, false, true, false, 11},
                                                 {"grandchild", true, 2, false, true, false, 12},
                                                 {"second", true, 2, false, true, false, 14}};
    EXPECT_EQ(calls, expected);
}

} // namespace
