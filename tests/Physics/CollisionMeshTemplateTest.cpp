// Collision mesh templates: slot rules, radii, material mapping, the edge list, and the
// geometry removal of first-person meshes.
#include <gtest/gtest.h>

#include <cmath>

#include "MeshTestSupport.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Scene/Object/SceneFixture.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;
using kzrtest::loadFirst;
using kzrtest::meshBytes;
using kzrtest::TemplateRef;

TEST(CollisionMeshTemplate, RadiusOfTheLastLevelHasAFloor) {
    CollisionMeshTemplate::setKeepAINavForTest(true);
    const std::string rec = "      v 0.001 0 0\n      v 0.004 0 0\n      v 0.001 0 0.003\n      f 0 2 1\n";
    TemplateRef t;
    ASSERT_TRUE(loadFirst(meshBytes("collisionmesh 0 10\ntemplate\n  geometry\n    lod 3\n" + rec + "    lod 4\n" + rec),
                          *t));
    CollisionMeshTemplate::setKeepAINavForTest(false);
    EXPECT_NEAR(t->getBoundingRadius(0, 3), 0.005f, 1e-6f);
    EXPECT_FLOAT_EQ(t->getBoundingRadius(0, 4), 0.3f);
    // Slot 0 has no record: the geometry does not verify, and the largest radius is the
    // first valid slot's.
    EXPECT_FALSE(t->verify());
    EXPECT_NEAR(t->getMaxBoundingRadius(), 0.005f, 1e-6f);
}

TEST(CollisionMeshTemplate, TheFirstObjectTemplateFixesTheMaterialMapping) {
    TemplateRef t;
    ASSERT_TRUE(loadFirst(meshBytes("collisionmesh 0 8\ntemplate\n  geometry\n    lod\n      v 0 0 0 12\n"
                                    "      v 1 0 0 3\n      v 0 0 1\n      f 0 2 1 12\n"),
                          *t));
    EXPECT_EQ(t->getMaterialForVertex(0, 0, 0), 12); // no mapping: the number itself
    scenetest::TestTemplate none, ten, other;
    other.materials = {{"x", 99}};
    for (std::uint32_t i = 0; i < 10; ++i) ten.materials.push_back({"m", 0x10000u + 100 + i}); // low 16 bits kept
    t->createMaterialMapping(nullptr);
    t->createMaterialMapping(&none); // a template without a map
    EXPECT_FALSE(t->hasMaterialMapping());
    t->createMaterialMapping(&ten);
    t->createMaterialMapping(&other);
    EXPECT_EQ(t->getMaterialForVertex(0, 0, 1), 103);
    EXPECT_EQ(t->getMaterialForVertex(0, 0, 0), 0); // beyond the mapping
    EXPECT_EQ(t->mapMaterial(9), 109);
}

TEST(CollisionMeshTemplate, EdgeListHoldsSteepFacesOfSlotOne) {
    // Record 1 (slot 1): a floor triangle, one with a tiny edge, a wall and a 60-degree slope.
    const std::string text =
        "collisionmesh 0 8\ntemplate\n  geometry\n    lod\n      v 0 0 0\n      v 1 0 0\n      v 0 0 1\n"
        "      f 0 2 1\n    lod\n"
        "      v 0 0 0\n      v 1 0 0\n      v 0 0 1\n"             // 0-2 floor
        "      v 0 0 0\n      v 0.00005 0 0\n      v 0 1 1\n"       // 3-5 edge from 3 too short
        "      v 0 0 0\n      v 1 0 0\n      v 0 1 0\n"             // 6-8 wall
        "      v 0 0 0\n      v 1 0 0\n      v 0 0.8660254 0.5\n"   // 9-11 slope, |n.y| = 0.5
        "      v 0 0 0\n      v 1 0 0\n      v 0 0.5 0.8660254\n"   // 12-14 slope, |n.y| = 0.866...
        "      f 0 2 1\n      f 3 4 5\n      f 6 7 8\n      f 9 10 11\n      f 12 13 14\n";
    TemplateRef t;
    ASSERT_TRUE(loadFirst(meshBytes(text), *t));
    t->buildEdgeInfo();
    const std::vector<std::uint16_t> expected = {6, 7, 7, 8, 8, 6, 9, 10, 10, 11, 11, 9};
    EXPECT_EQ(t->getEdgeIndexVector(0, 1), expected);
    EXPECT_EQ(t->getEdgeIndexVectorSize(0, 0), 0);
}

TEST(CollisionMeshTemplate, FirstPersonRemovesGeometryZeroAndBoxesUniteLevels) {
    const std::string text = "collisionmesh 0 8\ntemplate\n  geometry\n  geometry\n    lod\n      v 0 0 0\n"
                             "      v 2 0 0\n      v 0 0 2\n      f 0 2 1\n    lod\n      v -1 5 0\n      v 0 0 0\n"
                             "      v 0 0 1\n      f 0 2 1\n";
    TemplateRef t;
    ASSERT_FALSE(t->isGeomValid(0));
    ASSERT_TRUE(loadFirst(meshBytes(text), *t));
    EXPECT_FALSE(t->isGeomValid(0));
    EXPECT_FLOAT_EQ(t->getMaxBoundingRadius(), std::sqrt(8.0f));
    Vec3 mn, mx;
    ASSERT_TRUE(t->getBoundingBoxMinMax(mn, mx));
    EXPECT_EQ(mn, Vec3(-1, 0, 0));
    EXPECT_EQ(mx, Vec3(2, 5, 2));
    t->setUseCollisionAsFirstPerson();
    ASSERT_EQ(t->getGeometryCount(), 1);
    EXPECT_TRUE(t->isLodValid(0, 1));
    t->setUseCollisionAsFirstPerson();
    EXPECT_EQ(t->getGeometryCount(), 0);
    EXPECT_FALSE(t->getBoundingBoxMinMax(mn, mx));
    EXPECT_EQ(mn, Vec3(-1, 0, 0)); // untouched
    EXPECT_EQ(t->getMaxBoundingRadius(), 0.0f);
    EXPECT_FALSE(t->isLodValid(0, -1));
    EXPECT_FALSE(t->sameInstance(0, 0, 0, 0));
}
