// Golden file of a collision mesh: a 0.8 file made by hand from the documented layout (one
// template, one geometry, one record with a one-node tree), read as the collision manager
// reads it, its fields compared, and written again by the 0.8 writer byte for byte.
#include <gtest/gtest.h>

#include "MeshTestSupport.h"
#include "support/Golden.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

TEST(CollisionMeshGolden, HandMadeFileReadsAndWritesBackTheSameBytes) {
    const kzrtest::GoldenBytes golden = kzrtest::goldenFile("mesh.collisionMesh");
    const std::string bytes(golden.begin(), golden.end());
    kzrtest::TemplateRef t;
    ASSERT_TRUE(kzrtest::loadFirst(bytes, *t));
    ASSERT_EQ(t->getGeometryCount(), 1);
    ASSERT_TRUE(t->isLodValid(0, 0));
    EXPECT_EQ(t->getFaceCount(0, 0), 1);
    const auto& v = t->getVertexVector(0, 0);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].x, 1.0f);
    EXPECT_EQ(v[2].z, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->getMaterialForVertex(0, 0, i), i + 1) << i;
    EXPECT_TRUE(t->getValidLod(0, 0).m_bsp.hasTree());

    bool ok = false;
    const std::string body = kzrtest::saveBody(*t, &ok);
    ASSERT_TRUE(ok);
    const std::string file = kzrtest::file08(body);
    EXPECT_TRUE(kzrtest::sameAsGolden("mesh.collisionMesh", file.data(), file.size()));
}
