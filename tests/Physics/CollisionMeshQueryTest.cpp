// Distance queries of collision meshes: the segment, moving-sphere and capsule queries in
// world space, their refusals, and no allocation once warmed up.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "Math/Matrix.h"
#include "MeshTestSupport.h"
#include "Physics/Collision/CollisionMeshTemplate.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;
using kzrtest::gridRecord;
using kzrtest::loadFirst;
using kzrtest::meshBytes;
using kzrtest::TemplateRef;

namespace {

std::atomic<long> g_allocations{0};

// Two floors 8 x 8 m at y = 0 and y = -2 (record 0), a single triangle without a tree
// (record 1), and a lone floor triangle (record 2) whose edges a sphere can pass.
std::string meshText() {
    std::string twoFloors = gridRecord(8, 8.0f, 0.0f);
    // Second floor: the same grid 81 vertices further on, at y = -2.
    std::string second = gridRecord(8, 8.0f, -2.0f);
    std::string shifted;
    std::istringstream in(second);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("      f ", 0) == 0) {
            int a, b, c, m;
            std::sscanf(line.c_str(), "      f %d %d %d %d", &a, &b, &c, &m);
            shifted += "      f " + std::to_string(a + 81) + " " + std::to_string(b + 81) + " " +
                       std::to_string(c + 81) + " " + std::to_string(m) + "\n";
        } else {
            shifted += line + "\n";
        }
    }
    // Vertices must come before faces only within the text's own record: order is free.
    return "collisionmesh 0 8\ntemplate\n  geometry\n    lod\n" + twoFloors + shifted +
           "    lod\n      v 0 0 0\n      v 1 0 0\n      v 0 0 1\n      f 0 2 1\n      bsp none\n"
           "    lod\n      v 0 0 0 4\n      v 0 0 4 4\n      v 4 0 0 4\n      f 0 2 1 4\n";
}

struct Meshes : ::testing::Test {
    TemplateRef t;
    void SetUp() override { ASSERT_TRUE(loadFirst(meshBytes(meshText()), *t)); }
};

} // namespace

// Every allocation of the process is counted: through the sanitizer's allocator hooks in
// sanitizer builds, through the global operator new otherwise.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                        void (*)(const volatile void*));
namespace {
void onMalloc(const volatile void*, std::size_t) { ++g_allocations; }
void onFree(const volatile void*) {}
const int g_hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
} // namespace
#else
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// These operators pair malloc with free. GCC takes a `new` expression for its own operator
// and, once this delete is inlined after it, reports free on a pointer from new
// (-Wmismatched-new-delete); here both come from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

TEST_F(Meshes, SegmentFindsTheNearestFaceInWorldSpace) {
    Mat4 world;
    setRotateYDeg(world, 90.0f);
    world.setTranslation({100, 10, 0});
    Mat4 inverse;
    inverse.setInverse(world);
    const Vec3 local(2.3f, 5, 2.7f);
    const Vec3 start = transformPoint(local, world);
    Vec3 normal, point;
    float endDepth = 0, back = 0;
    int material = -1;
    CollisionFaceInfo info{9, 9, 77};
    ASSERT_TRUE(t->getDistance(0, 0, false, world, inverse, start, {0, -10, 0}, normal, point, endDepth, back,
                               &material, &info, true, false));
    const Vec3 expected = transformPoint({2.3f, 0, 2.7f}, world);
    EXPECT_NEAR((point - expected).length(), 0.0f, 1e-4f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(back, -5.0f);
    EXPECT_FLOAT_EQ(endDepth, -5.0f);
    EXPECT_GE(material, 0);
    EXPECT_NE(info.face, 77);
    // A face behind the segment's direction is found only as a back face.
    EXPECT_FALSE(t->getDistance(0, 0, false, world, inverse, transformPoint({2.3f, -1, 2.7f}, world), {0, 5, 0},
                                normal, point, endDepth, back, nullptr, nullptr, true, false));
    ASSERT_TRUE(t->getDistance(0, 0, false, world, inverse, transformPoint({2.3f, -1, 2.7f}, world), {0, 5, 0},
                               normal, point, endDepth, back, nullptr, nullptr, false, false));
    EXPECT_NEAR(point.y, 10.0f, 1e-4f);
    // firstHit may stop earlier, but always at a real face.
    ASSERT_TRUE(t->getDistance(0, 0, false, world, inverse, start, {0, -10, 0}, normal, point, endDepth, back,
                               nullptr, nullptr, true, true));
    EXPECT_TRUE(std::fabs(point.y - 10.0f) < 1e-4f || std::fabs(point.y - 8.0f) < 1e-4f);
}

TEST_F(Meshes, FaceZeroLeavesTheFaceIndexAsTheCallerSetIt) {
    Vec3 normal, point;
    float endDepth, back;
    CollisionFaceInfo info{0, 0, 77};
    ASSERT_TRUE(t->getDistance(0, 0, false, Mat4(), Mat4(), {0.2f, 1, 0.2f}, {0, -2, 0}, normal, point, endDepth, back,
                               nullptr, &info, true, false));
    EXPECT_EQ(info.face, 77);
}

TEST_F(Meshes, QueriesRefuseWhatTheyCannotAnswer) {
    Vec3 normal(7, 7, 7), point(7, 7, 7);
    float endDepth = 7, back = 7;
    const float nan = std::nanf("");
    Mat4 bad;
    bad.m[0][0] = nan;
    std::vector<Vec3> ns, ps;
    std::vector<float> ds, vs;
    struct Case { int lod; Vec3 start, dir; const Mat4* world; } cases[] = {
        {1, {0.2f, 1, 0.2f}, {0, -2, 0}, nullptr},  // record without a tree
        {-1, {0.2f, 1, 0.2f}, {0, -2, 0}, nullptr}, // no slot
        {4, {0.2f, 1, 0.2f}, {0, -2, 0}, nullptr},  // empty slot
        {0, {0.2f, 1, 0.2f}, {0, 0, 0}, nullptr},   // zero segment
        {0, {nan, 1, 0.2f}, {0, -2, 0}, nullptr},   // NaN start
        {0, {0.2f, 1, 0.2f}, {0, nan, 0}, nullptr}, // NaN direction
        {0, {0.2f, 1, 0.2f}, {0, -2, 0}, &bad},     // non-finite matrix
    };
    for (const Case& c : cases) {
        const Mat4& w = c.world ? *c.world : Mat4::getIdentity();
        EXPECT_FALSE(t->getDistance(0, c.lod, true, w, w, c.start, c.dir, normal, point, endDepth, back, nullptr,
                                    nullptr, true, false));
        if (c.dir.lengthSq() == 0.0f) continue; // a zero step is a static sphere test
        EXPECT_FALSE(t->getDistanceToSphere(0, c.lod, false, w, w, c.start, c.dir, 0.5f, ns, ps, ds, vs, nullptr));
        EXPECT_FALSE(t->getDistanceToCapsules(0, c.lod, w, w, c.start, c.dir, 0.5f, ns, ps, ds));
    }
    EXPECT_EQ(normal, Vec3(7, 7, 7));
    EXPECT_TRUE(ns.empty() && ps.empty() && ds.empty() && vs.empty());
    EXPECT_FALSE(t->getDistance(3, 0, true, Mat4(), Mat4(), {0.2f, 1, 0.2f}, {0, -2, 0}, normal, point, endDepth, back,
                                nullptr, nullptr, true, false));
}

TEST_F(Meshes, SphereIsStaticUpToAShortStepAndSweptAbove) {
    std::vector<Vec3> ns, ps;
    std::vector<float> ds, vs;
    std::vector<int> ms;
    // A step of 0.005: tested at its end point only, against every face in reach (the
    // triangle below and its neighbours' edges).
    ASSERT_TRUE(t->getDistanceToSphere(0, 0, false, Mat4(), Mat4(), {2.3f, 0.3f, 2.6f}, {0, -0.005f, 0}, 0.5f, ns, ps,
                                       ds, vs, &ms));
    const std::size_t first = ds.size();
    ASSERT_GE(first, 1u);
    EXPECT_EQ(ms.size(), first);
    EXPECT_EQ(vs, ds);
    float deepest = 0;
    for (std::size_t i = 0; i < first; ++i) {
        EXPECT_LE(ds[i], 0.0f);
        EXPECT_GE(ns[i].y, 0.0f);
        deepest = std::fmin(deepest, ds[i]);
    }
    EXPECT_NEAR(deepest, -0.205f, 1e-5f);
    // A step of 0.7 downwards: swept against the faces facing the movement; contacts are
    // appended after the first ones, and only the new ones are converted.
    ASSERT_TRUE(t->getDistanceToSphere(0, 0, false, Mat4(), Mat4(), {2.3f, 1.0f, 2.6f}, {0, -0.7f, 0}, 0.5f, ns, ps,
                                       ds, vs, &ms));
    ASSERT_EQ(ds.size(), first + 1);
    EXPECT_NEAR(ds[first], -0.2f, 1e-5f);
    EXPECT_NEAR(vs[first], -0.2f, 1e-5f);
    EXPECT_EQ(ns[first], Vec3(0, 1, 0));
    EXPECT_NEAR((ps[first] - Vec3(2.3f, 0, 2.6f)).length(), 0.0f, 1e-5f);
    // Moving up and away: nothing.
    EXPECT_FALSE(t->getDistanceToSphere(0, 0, false, Mat4(), Mat4(), {2.3f, 1.0f, 2.6f}, {0, 0.7f, 0}, 0.5f, ns, ps,
                                        ds, vs, nullptr));
}

TEST_F(Meshes, SphereEdgeContactsNeverPushDown) {
    std::vector<Vec3> ns, ps;
    std::vector<float> ds, vs;
    // Record 2 (slot 2) is one floor triangle; the sphere's path starts below the shifted
    // face and passes the edge x = 0 from outside, its centre ending below the floor.
    ASSERT_TRUE(t->getDistanceToSphere(0, 2, false, Mat4(), Mat4(), {-1, 0.2f, 2}, {1.5f, -0.8f, 0}, 0.5f, ns, ps, ds,
                                       vs, nullptr));
    ASSERT_EQ(ns.size(), 1u);
    EXPECT_GE(ns[0].y, 0.0f);
    EXPECT_NEAR(ns[0].length(), 1.0f, 1e-5f);
    EXPECT_LT(ds[0], 0.0f);
    EXPECT_NEAR(ps[0].x, 0.0f, 1e-5f);
}

TEST_F(Meshes, CapsuleAcrossAnEdgeReportsItsContacts) {
    std::vector<Vec3> ns, ps;
    std::vector<float> ds;
    ASSERT_TRUE(t->getDistanceToCapsules(0, 2, Mat4(), Mat4(), {-1, 0.3f, 2}, {2, -0.6f, 0}, 0.5f, ns, ps, ds));
    EXPECT_EQ(ns.size(), ds.size());
    for (const Vec3& n : ns) EXPECT_GE(n.y, 0.0f);
    EXPECT_FALSE(t->getDistanceToCapsules(0, 2, Mat4(), Mat4(), {-3, 3, 2}, {1, 0, 0}, 0.5f, ns, ps, ds));
}

TEST_F(Meshes, NoAllocationPerQueryAfterWarmUp) {
    std::vector<Vec3> ns, ps;
    std::vector<float> ds, vs;
    std::vector<int> ms;
    Vec3 normal, point;
    float endDepth, back;
    auto round = [&] {
        ns.clear(), ps.clear(), ds.clear(), vs.clear(), ms.clear();
        t->getDistance(0, 0, false, Mat4(), Mat4(), {2.3f, 5, 2.7f}, {0, -10, 0}, normal, point, endDepth, back,
                       nullptr, nullptr, true, false);
        t->getDistanceToSphere(0, 0, false, Mat4(), Mat4(), {2.3f, 1.0f, 2.7f}, {0.5f, -0.7f, 0}, 0.5f, ns, ps, ds, vs,
                               &ms);
        t->getDistanceToSphere(0, 0, false, Mat4(), Mat4(), {2.3f, 0.3f, 2.7f}, {0, 0, 0}, 0.5f, ns, ps, ds, vs, &ms);
        t->getDistanceToCapsules(0, 2, Mat4(), Mat4(), {-1, 0.3f, 2}, {2, -0.6f, 0}, 0.5f, ns, ps, ds);
    };
    round();
    const long before = g_allocations.load();
    EXPECT_GT(before, 0) << "the allocation counter is not wired";
    for (int i = 0; i < 100; ++i) round();
    EXPECT_EQ(g_allocations.load(), before);
}
