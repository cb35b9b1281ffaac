// BSP builder and flat trees: settings, the sweep's choices, the wrapped root, bounded
// builds, and the collecting and closest-face walks with their per-face stamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "IO/File/FileTestSupport.h"
#include "Physics/Collision/Bsp.h"
#include "Physics/Collision/BspBuilder.h"
#include "Physics/Collision/GeomUtil.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<CollisionFace> faces;
    void tri(const Vec3& a, const Vec3& b, const Vec3& c, std::uint16_t material = 0) {
        const auto i = static_cast<std::uint16_t>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c});
        CollisionFace f;
        f.v[0] = i;
        f.v[1] = static_cast<std::uint16_t>(i + 1);
        f.v[2] = static_cast<std::uint16_t>(i + 2);
        f.material = material;
        faces.push_back(f);
    }
    // A floor of n x n squares at height y, normals up.
    void floor(int n, float size, float y) {
        const float s = size / n;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const Vec3 a(i * s, y, j * s), b((i + 1) * s, y, j * s), c(i * s, y, (j + 1) * s),
                    d((i + 1) * s, y, (j + 1) * s);
                tri(a, b, c);
                tri(b, d, c);
            }
    }
};

// Face indexes of every leaf under one side of a node of the builder's output.
void collect(const BspBuilder& b, std::uint32_t node, int side, std::set<std::uint32_t>& out) {
    const BspSimpleNode& n = b.getNodes()[node];
    if (n.child[side] != 0) {
        collect(b, n.child[side], 0, out);
        collect(b, n.child[side], 1, out);
        return;
    }
    for (std::uint32_t k = 0; k < n.count[side]; ++k) out.insert(b.getFaceReferences()[n.first[side] + k]);
}

} // namespace

TEST(BspBuilder, SmallAndEmptyMeshesGiveTheWrappedRoot) {
    Mesh m;
    for (int i = 0; i < 6; ++i) m.tri({float(i), 0, 0}, {float(i) + 1, 0, 0}, {float(i), 0, 1});
    BspBuilder b(m.vertices, m.faces, 0);
    ASSERT_FALSE(b.failed());
    ASSERT_EQ(b.getNodes().size(), 1u);
    const BspSimpleNode& root = b.getNodes()[0];
    EXPECT_EQ(root.axis, 0);
    EXPECT_EQ(root.split, 6.0f);
    EXPECT_EQ(root.count[0], 6u);
    EXPECT_EQ(root.count[1], 0u);
    EXPECT_EQ(root.child[0], 0u);

    Mesh empty;
    BspBuilder e(empty.vertices, empty.faces, 0);
    ASSERT_FALSE(e.failed());
    ASSERT_EQ(e.getNodes().size(), 1u);
    EXPECT_EQ(e.getNumFaceReferences(), 0u);
    BspV8 tree;
    EXPECT_TRUE(tree.build(&empty.vertices, &empty.faces, 0));
    std::vector<const BspNode::Face*> out;
    EXPECT_FALSE(tree.getCollidingFaces(out, {0, 0, 0}, {1, 1, 1}, 5.0f, false));
}

TEST(BspBuilder, SplitsBetweenClustersAndCopiesCrossingFacesToBothSides) {
    Mesh m;
    for (int i = 0; i < 8; ++i) m.tri({0, 0, float(i)}, {4, 0.5f, float(i)}, {0, 1, float(i) + 1});
    for (int i = 0; i < 8; ++i) m.tri({0, 10, float(i)}, {4, 10.5f, float(i)}, {0, 11, float(i) + 1});
    BspBuilder b(m.vertices, m.faces, 0);
    ASSERT_FALSE(b.failed());
    const BspSimpleNode& root = b.getNodes()[0];
    EXPECT_EQ(root.axis, 1);
    EXPECT_GE(root.split, 1.0f);
    EXPECT_LE(root.split, 10.0f);
    std::set<std::uint32_t> below, above;
    collect(b, 0, 0, below);
    collect(b, 0, 1, above);
    EXPECT_EQ(below, (std::set<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(above, (std::set<std::uint32_t>{8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(BspBuilder, MaximumDepthFollowsTheFaceCountAndLevel) {
    struct Case { int faces, lod; unsigned depth; } cases[] = {
        {1000, 0, 11}, {1000, 1, 16}, {100, 0, 8}, {100, 2, 12}, {1, 0, 3}, {1, 1, 4}};
    for (const Case& c : cases) {
        Mesh m;
        for (int i = 0; i < c.faces; ++i) m.tri({float(i), 0, 0}, {float(i) + 0.5f, 0, 0}, {float(i), 0, 0.5f});
        BspBuilder b(m.vertices, m.faces, c.lod);
        EXPECT_EQ(b.getMaxDepth(), c.depth) << c.faces << " faces, lod " << c.lod;
        EXPECT_FALSE(b.failed());
    }
}

TEST(BspBuilder, LargeMeshesKeepEveryLeafWithinItsLimits) {
    Mesh m;
    m.floor(40, 100.0f, 0.0f);
    m.floor(40, 100.0f, 3.0f);
    BspV8 tree;
    ASSERT_TRUE(tree.build(&m.vertices, &m.faces, 0));
    std::vector<int> seen(m.faces.size(), 0);
    const auto& nodes = tree.getNodes();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (int s = 0; s < 2; ++s) {
            if (!nodes[i].isLeaf(s)) {
                EXPECT_GT(nodes[i].side[s], i); // pre-order: children after their parent
                continue;
            }
            for (unsigned k = 0; k < nodes[i].leafCount(s); ++k) ++seen[tree.getFaceReferences()[nodes[i].side[s] + k]];
        }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << "every face is in some leaf";
}

TEST(BspBuilder, InseparableFacesFailWithALogLineInsteadOfRecursingForever) {
    kzrtest::MessageRecorder log;
    Mesh m;
    for (int i = 0; i < 300; ++i) m.tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    BspBuilder b(m.vertices, m.faces, 1);
    EXPECT_TRUE(b.failed());
    EXPECT_TRUE(b.getNodes().empty());
    bool logged = false;
    for (const auto& msg : log.messages()) logged |= msg.second.rfind("BSP build failed", 0) == 0;
    EXPECT_TRUE(logged);
    // The flat tree stays empty and answers nothing.
    BspV8 tree;
    EXPECT_FALSE(tree.build(&m.vertices, &m.faces, 1));
    std::vector<const BspNode::Face*> out;
    EXPECT_FALSE(tree.getCollidingFaces(out, {0, 0, 0}, {0, 0, 0}, 10.0f, false));
    EXPECT_EQ(tree.getClosestFace(nullptr, nullptr, nullptr, {0.2f, 0.2f, 1}, {0, 0, -2}, true, false, false),
              nullptr);
    // Faces that name missing vertices fail as well.
    Mesh bad;
    bad.tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    bad.faces[0].v[2] = 7;
    EXPECT_TRUE(BspBuilder(bad.vertices, bad.faces, 0).failed());
}

TEST(BspTree, CollectingWalkGathersEachFaceOnceAndPointsIgnoreFacing) {
    Mesh m;
    m.floor(20, 20.0f, 0.0f);
    m.tri({-5, -5, -5}, {30, -5, -5}, {-5, 8, 30}); // a large slanted face that crosses many leaves
    BspV8 tree;
    ASSERT_TRUE(tree.build(&m.vertices, &m.faces, 0));
    std::vector<const BspNode::Face*> out;
    ASSERT_TRUE(tree.getCollidingFaces(out, {-1, 1, -1}, {21, 1, 21}, 2.5f, false));
    const std::set<const BspNode::Face*> unique(out.begin(), out.end());
    EXPECT_EQ(unique.size(), out.size());
    EXPECT_TRUE(unique.count(&tree.getFaceVector().back()));
    // Facing filter: moving down, floor faces (normal up) face against the segment.
    out.clear();
    EXPECT_FALSE(tree.getCollidingFaces(out, {5.5f, 1, 5.5f}, {5.5f, -1, 5.5f}, 0.0f, true));
    ASSERT_TRUE(tree.getCollidingFaces(out, {5.5f, 1, 5.5f}, {5.5f, -1, 5.5f}, 0.0f, false));
    for (const auto* f : out) EXPECT_LT(f->m_normal.dot(Vec3(0, -2, 0)), 0.0f);
    // A segment of squared length 1e-15 is a point: every face in reach, whatever its facing.
    out.clear();
    ASSERT_TRUE(tree.getCollidingFaces(out, {5.5f, 0.1f, 5.5f}, {5.5f, 0.1f, 5.5f + 3e-8f}, 0.5f, true));
    EXPECT_GE(out.size(), 2u);
}

TEST(BspTree, StampWrapDoesNotHideFaces) {
    Mesh m;
    m.floor(10, 10.0f, 0.0f);
    BspV8 tree;
    ASSERT_TRUE(tree.build(&m.vertices, &m.faces, 0));
    auto count = [&] {
        std::vector<const BspNode::Face*> out;
        tree.getCollidingFaces(out, {-1, 5, -1}, {11, -5, 11}, 20.0f, false);
        return out.size();
    };
    const std::size_t all = m.faces.size();
    EXPECT_EQ(count(), all); // every face now carries stamp 1
    // The counter wraps on a query that reaches a few faces only; the next query's stamp
    // must not equal what the other faces still carry.
    tree.setQueryStamp(0xFFFFFFFFu);
    std::vector<const BspNode::Face*> few;
    tree.getCollidingFaces(few, {0.5f, 1, 0.5f}, {0.5f, -1, 0.5f}, 0.0f, false);
    EXPECT_FALSE(few.empty());
    EXPECT_LT(few.size(), all);
    EXPECT_EQ(count(), all);
    EXPECT_EQ(tree.getQueryStamp(), 2u);
}

TEST(BspTree, ClosestFaceIsTheNearestAlongTheSegment) {
    Mesh m;
    m.floor(8, 8.0f, 0.0f);
    m.floor(8, 8.0f, -2.0f);
    BspV8 tree;
    ASSERT_TRUE(tree.build(&m.vertices, &m.faces, 0));
    Vec3 point;
    float back = 0, endDepth = 0;
    const BspNode::Face* f =
        tree.getClosestFace(&point, &back, &endDepth, {2.3f, 5, 2.7f}, {0, -10, 0}, false, false, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(point, Vec3(2.3f, 0, 2.7f));
    EXPECT_FLOAT_EQ(back, -5.0f);
    EXPECT_FLOAT_EQ(endDepth, -5.0f);
    // From below, the back faces are found only when asked for (normal reversed).
    EXPECT_EQ(tree.getClosestFace(&point, &back, &endDepth, {2.3f, -1, 2.7f}, {0, 5, 0}, false, false, false),
              nullptr);
    ASSERT_NE(tree.getClosestFace(&point, &back, &endDepth, {2.3f, -1, 2.7f}, {0, 5, 0}, false, true, false),
              nullptr);
    EXPECT_FLOAT_EQ(point.y, 0.0f);
    // A hit exactly on a split plane is accepted.
    ASSERT_NE(tree.getClosestFace(&point, &back, &endDepth, {4, 5, 4}, {0, -10, 0}, false, false, false), nullptr);
    // Zero segment: nothing.
    EXPECT_EQ(tree.getClosestFace(&point, &back, &endDepth, {2, 5, 2}, {0, 0, 0}, false, false, false), nullptr);
}

// The closest-face walk against every face tested one by one, on uneven ground with walls:
// the same nearest hit (by its distance back from the end) for segments in all directions,
// one- and two-sided, front and back faces.
TEST(BspTree, ClosestFaceAgreesWithTestingEveryFace) {
    Mesh m;
    const int n = 16;
    auto height = [](int i, int j) { return 0.7f * static_cast<float>((i * 7 + j * 13) % 5) - 1.0f; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const Vec3 a(i, height(i, j), j), b(i + 1, height(i + 1, j), j), c(i, height(i, j + 1), j + 1),
                d(i + 1, height(i + 1, j + 1), j + 1);
            m.tri(a, b, c);
            m.tri(b, d, c);
        }
    m.tri({4, -2, 3}, {4, 3, 3}, {4, -2, 12}); // a wall facing -x
    m.tri({11, -2, 3}, {11, -2, 12}, {11, 3, 3}); // a wall facing +x
    BspV8 tree;
    ASSERT_TRUE(tree.build(&m.vertices, &m.faces, 0));
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    int hits = 0;
    for (int k = 0; k < 400; ++k) {
        const Vec3 start(next() * 20 - 2, next() * 8 - 2, next() * 20 - 2);
        const Vec3 dir(next() * 30 - 15, next() * 12 - 8, next() * 30 - 15);
        const bool acceptAll = k % 3 == 0, side = k % 2 == 1;
        float best = MathFloatMax;
        for (const CollisionFace& f : m.faces) {
            Vec3 normal = cross(m.vertices[f.v[2]] - m.vertices[f.v[1]], m.vertices[f.v[1]] - m.vertices[f.v[0]]);
            normal.normalize();
            if (!acceptAll && (dir.dot(normal) >= 0.0f) != side) continue;
            Vec3 hit;
            float endDepth, back;
            if (checkFaceAndEdgeCollision(m.vertices[f.v[0]], m.vertices[f.v[1]], m.vertices[f.v[2]],
                                          side ? -normal : normal, start, start + dir, hit, endDepth, back,
                                          acceptAll) &&
                back < best)
                best = back;
        }
        Vec3 point;
        float back = 0, endDepth = 0;
        const BspNode::Face* f = tree.getClosestFace(&point, &back, &endDepth, start, dir, acceptAll, side, false);
        ASSERT_EQ(f != nullptr, best < MathFloatMax) << "segment " << k;
        if (!f) continue;
        ++hits;
        EXPECT_FLOAT_EQ(back, best) << "segment " << k;
        EXPECT_NEAR((point - (start + dir)).length(), -back, 1e-3f) << "segment " << k;
    }
    EXPECT_GT(hits, 100);
}

namespace {

// FNV-1a over the builder's whole output: bounds, nodes and face references.
std::uint64_t bspTestTreeHash(const BspBuilder& b) {
    std::uint64_t h = 1469598103934665603ull;
    auto bytes = [&h](const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    };
    auto vec = [&bytes](const Vec3& v) { bytes(&v.x, 4), bytes(&v.y, 4), bytes(&v.z, 4); };
    vec(b.getMins());
    vec(b.getMaxs());
    for (const BspSimpleNode& n : b.getNodes()) {
        bytes(&n.split, 4);
        bytes(&n.axis, 4);
        bytes(n.child, sizeof n.child);
        bytes(n.count, sizeof n.count);
        bytes(n.first, sizeof n.first);
    }
    for (std::uint32_t r : b.getFaceReferences()) bytes(&r, 4);
    return h;
}

// Terraces of exact heights, a steep wall, and a deterministic soup of large and small
// triangles (some flat on an axis) that cross many planes.
Mesh bspTestTerraces(int n) {
    Mesh m;
    auto height = [](int i, int j) { return static_cast<float>((i * 7 + j * 13) % 11) * 0.25f; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const Vec3 a(i, height(i, j), j), b(i + 1, height(i + 1, j), j), c(i, height(i, j + 1), j + 1),
                d(i + 1, height(i + 1, j + 1), j + 1);
            m.tri(a, b, c);
            m.tri(b, d, c);
        }
    for (int k = 0; k < n; ++k) m.tri({k * 1.0f, 0, 0.5f}, {k + 1.0f, 0, 0.5f}, {k + 0.5f, 6, 0.5f});
    return m;
}

// negativeZeros: some corners sit at -0 on x, which sorts equal to +0.
Mesh bspTestSoup(int count, bool negativeZeros) {
    Mesh m;
    std::uint32_t s = 12345;
    auto next = [&s](float scale) {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f * scale;
    };
    for (int i = 0; i < count; ++i) {
        const float size = i % 5 == 0 ? 20.0f : 2.0f;
        const Vec3 o(next(60.0f), next(20.0f), next(60.0f));
        Vec3 p(o.x + next(size), o.y + next(size), o.z + next(size));
        Vec3 q(o.x + next(size), o.y + next(size), o.z + next(size));
        if (i % 7 == 0) p.y = q.y = o.y; // flat on y
        if (negativeZeros && i % 3 == 0) p.x = i % 2 ? -0.0f : 0.0f;
        m.tri(o, p, q);
    }
    return m;
}

} // namespace

TEST(BspBuilder, TreesStayBitIdenticalForTheSameMesh) {
    // Trees are written into mesh files: a faster builder must still choose every plane,
    // side and face order exactly as before.
    const struct {
        const char* name;
        Mesh mesh;
        int lod;
        std::uint64_t hash;
    } cases[] = {
        {"terraces", bspTestTerraces(24), 0, 3360913406148494792ull},
        {"soup", bspTestSoup(900, false), 0, 17442316382963013808ull},
        {"soup with signed zeros, lod 1", bspTestSoup(900, true), 1, 6252747537091391013ull},
    };
    for (const auto& c : cases) {
        BspBuilder b(c.mesh.vertices, c.mesh.faces, c.lod);
        ASSERT_FALSE(b.failed()) << c.name;
        EXPECT_GT(b.getNodes().size(), 8u) << c.name;
        EXPECT_EQ(bspTestTreeHash(b), c.hash) << c.name;
    }
}
