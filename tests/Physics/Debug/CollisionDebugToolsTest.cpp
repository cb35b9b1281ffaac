// Collision debug tools: inert without a drawer or a camera, and what they hand over when
// there is one.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/ClassManager.h"
#include "Scene/Object/Vars.h"
#include "Physics/Debug/CollisionDebugTools.h"
#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/HeightmapEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include "support/ClassRegistry.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

struct Drawer : IDebugLineDrawer {
    void drawLines(const std::vector<Vec3>& p, const std::vector<std::uint32_t>& c, float width, bool) override {
        lineCalls.push_back(p.size());
        lastWidth = width;
        (void)c;
    }
    void drawTriangles(const std::vector<Vec3>& p, const std::vector<std::uint32_t>& c, bool) override {
        triangleCalls.push_back(p.size());
        colours.push_back(c.empty() ? 0 : c[0]);
    }
    std::vector<std::size_t> lineCalls, triangleCalls;
    std::vector<std::uint32_t> colours;
    float lastWidth = 0;
};

TEST(CollisionDebugTools, PrimitivesGoToTheDrawerAsSwitchedAndAreAlwaysEmptied) {
    CollisionDebugState s;
    s.lines = {Vec3(), Vec3(1, 0, 0)};
    s.lineColors = {1};
    s.triangles = {Vec3(), Vec3(1, 0, 0), Vec3(0, 1, 0)};
    const std::vector<Vec3> tested(6), intersect(3);
    drawDebugPrimitives(s, nullptr, tested, intersect, nullptr, nullptr);
    EXPECT_TRUE(s.lines.empty() && s.lineColors.empty() && s.triangles.empty()) << "emptied without a drawer";

    Drawer d;
    s.lines = {Vec3(), Vec3(1, 0, 0)};
    s.drawTestedFaces = true;
    drawDebugPrimitives(s, &d, tested, intersect, nullptr, nullptr);
    EXPECT_TRUE(d.lineCalls.empty()) << "primitives are drawn only when switched on";
    ASSERT_EQ(d.triangleCalls.size(), 1u);
    EXPECT_EQ(d.colours[0], 0xFF00FF00u);
    s.drawIntersectFaces = s.drawPrimitives = true;
    s.lines = {Vec3(), Vec3(1, 0, 0)};
    drawDebugPrimitives(s, &d, tested, intersect, nullptr, nullptr);
    EXPECT_EQ(d.lineCalls, std::vector<std::size_t>{2});
    EXPECT_EQ(d.lastWidth, 0.01f);
    EXPECT_EQ(d.colours[2], 0xFFFF00FFu);
}

TEST(CollisionDebugTools, MeshDrawingNeedsTheTunableThatBuildingSets) {
    CollisionDebugState s;
    s.drawPivots = true;
    Vars::set("coll-load-debugmeshes", "0");
    EXPECT_FALSE(debugMeshDrawingEnabled(s));
    int built = 0;
    buildDebugCollisionMeshes([&] { ++built; });
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Vars::get("coll-load-debugmeshes"), "1");
    EXPECT_TRUE(debugMeshDrawingEnabled(s));
    s.drawPivots = false;
    EXPECT_FALSE(debugMeshDrawingEnabled(s));
}

TEST(CollisionDebugTools, TerrainAndWaterOutlinesFollowTheCamera) {
    std::vector<ClassRegInfo> classes;
    appendTerrainClasses(classes);
    kzrtest::ScopedClassRegistry registry(classes);
    auto* c = new HeightmapClusterEditable();
    c->setClusterSize(1);
    c->setHeightmapSize(16);
    c->addHeightmap("Heightmap", 0, 0);
    auto* h = dynamic_cast<HeightmapEditable*>(c->getPrimaryHeightmap());
    h->setSize(17, 17);
    h->setBitResolution(8);
    h->setScale(Vec3(1, 1, 1));
    h->createHeightData(4);

    std::vector<Vec3> lines;
    debugHeightmap(lines, 4, nullptr, c);
    debugWater(lines, 4, nullptr, c);
    EXPECT_TRUE(lines.empty()) << "no camera on the server: nothing";

    const Vec3 camera(0.2f, 30, -0.1f);
    Vars::set("hc_mask", "3");
    debugHeightmap(lines, 4, &camera, c);
    // 4 x 4 cells, each 2 normals (4 points), 6 edges (12 points) and 2 ray hits (4 points).
    EXPECT_EQ(lines.size(), 16u * 20u);
    EXPECT_EQ(lines[0], Vec3(-2 + 1.0f / 3, 4, -2 + 1.0f / 3));
    EXPECT_EQ(lines[1], Vec3(-2 + 1.0f / 3, 5, -2 + 1.0f / 3));
    // The grid point under a camera at negative coordinates is the integer part of
    // (x / s + 0.5), taken toward zero: -1.2 gives -1 and -2.1 gives -2.
    lines.clear();
    const Vec3 behind(-1.7f, 30, -2.6f);
    debugHeightmap(lines, 4, &behind, c);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], Vec3(-3 + 1.0f / 3, 4, -4 + 1.0f / 3));
    Vars::set("hc_mask", "1");

    lines.clear();
    debugWater(lines, 2, &camera, c);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], Vec3(-1.8f, -10000, -2.1f));
    EXPECT_EQ(lines[5], Vec3(2.2f, -10000, 1.9f));
    c->release();
}

TEST(CollisionDebugTools, RotationTurnsAboutTheAxisAndKeepsThePosition) {
    Mat4 m;
    m.m[3][0] = 5;
    m.m[3][2] = 7;
    rotateTransformAroundVector(m, Vec3(0, 1, 0), 1e-8f);
    EXPECT_EQ(m.m[0][0], 1.0f) << "a tiny angle leaves the rotation";
    rotateTransformAroundVector(m, Vec3(0, 1, 0), 90.0f); // degrees, as the matrix helpers take them
    EXPECT_NEAR(std::fabs(m.m[0][2]), 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][1], 1.0f, 1e-6f);
    EXPECT_EQ(m.getTranslation(), Vec3(5, 0, 7));
}

} // namespace

namespace {

TEST(CollisionDebugTools, WithoutALocalPlayerNothingIsInFocus) {
    Mat4 camera;
    EXPECT_FALSE(getLocalCameraTransform(camera));
    EXPECT_EQ(getObjectInFocus(), nullptr);
    rotateObjectAroundVector(nullptr, Vec3(0, 1, 0), 90.0f); // nothing to turn
}

} // namespace
