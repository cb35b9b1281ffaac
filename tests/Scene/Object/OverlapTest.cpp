#include "FakeCollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Nodes/StaticResponse.h"
#include "Scene/Object/ObjectUtilities.h"
#include "SceneFixture.h"

namespace scenetest {
namespace {

class Response : public StaticResponsePhysics {
public:
    explicit Response(unsigned int cid) : cid(cid) {}
    unsigned int getClassID() override { return cid; }
    unsigned int cid;
};

// A mesh whose level 1 holds the given vertices and that every segment longer than reach hits.
class VertexMesh : public FakeCollisionMesh {
public:
    VertexMesh(std::vector<Vec3> v, float reach) : vertices(std::move(v)), reach(reach) {}
    bool hasLod(int lod) override { return lod == 1 || lod == 2; }
    int getVertexCount(int) override { return int(vertices.size()); }
    const Vec3* getVertexVector(int) override { return vertices.data(); }
    bool getDistance(int, bool, const Mat4&, const Mat4&, const Vec3&, const Vec3& direction, Vec3&, Vec3&, float&,
                     float&, int*, CollisionFaceInfo*, bool, bool) const override {
        return direction.length() > reach;
    }
    std::vector<Vec3> vertices;
    float reach;
};

class OverlapTest : public SceneFixture {
protected:
    OverlapTest() { useObjectCache(false); }
    TestObject* withParts(const std::string& name, unsigned int responseClass, ICollisionMesh* mesh,
                          unsigned int templateClass = CID_TestTemplate) {
        TestTemplate* t = makeTemplate(name);
        t->classId = templateClass;
        TestObject* o = create(t);
        auto* r = new Response(responseClass);
        o->setComponent(IID_IResponsePhysics, r);
        r->release();
        if (mesh) {
            o->setComponent(IID_ICollisionMesh, mesh);
            mesh->release();
        }
        return o;
    }
};

TEST_F(OverlapTest, VerticesOfOneMeshReachingIntoAnother) {
    TestObject* a = withParts("a", CID_ResponsePhysics, new VertexMesh({Vec3(0, 0, 3)}, 0.0f));
    TestObject* b = withParts("b", CID_StaticResponsePhysics, new VertexMesh({}, 2.0f));
    EXPECT_TRUE(checkIfObjectIntersectsObject(a, b)); // a's vertex is 3 m out, b is reached past 2 m
    TestObject* shortA = withParts("shortA", CID_ResponsePhysics, new VertexMesh({Vec3(0, 0, 1)}, 0.0f));
    EXPECT_FALSE(checkIfObjectIntersectsObject(shortA, b));
    // A projectile template is never the first of an overlap.
    TestObject* shell = withParts("shell", CID_ResponsePhysics, new VertexMesh({Vec3(0, 0, 3)}, 0.0f), 38201);
    EXPECT_FALSE(checkIfObjectIntersectsObject(shell, b));
    // Without response physics nothing overlaps; a null mesh is refused.
    TestObject* bare = create(makeTemplate("bare"));
    EXPECT_FALSE(checkIfObjectIntersectsObject(a, bare));
    EXPECT_FALSE(checkIfObjectIntersects(nullptr, Mat4(), b));
}

TEST_F(OverlapTest, SoldiersAreTestedWithASweptSphere) {
    auto* mesh = new VertexMesh({}, 0.0f);
    mesh->sphereContact = true;
    TestObject* wall = withParts("wall", CID_StaticResponsePhysics, mesh);
    TestObject* soldier = withParts("soldier", CID_SoldierResponsePhysics, nullptr);
    EXPECT_TRUE(checkIfObjectIntersectsObject(wall, soldier));
    mesh->sphereContact = false;
    EXPECT_FALSE(checkIfObjectIntersectsObject(wall, soldier));
}

} // namespace
} // namespace scenetest
