#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "Math/Frustum.h"
#include "Scene/Object/BinTreeCuller.h"
#include "Scene/Object/ObjectPredicator.h"
#include "Scene/Object/QuadTreeCuller.h"
#include "SceneFixture.h"

namespace scenetest {
namespace {

// The binary tree never looks into its objects, so tokens stand for them.
IObject* token(std::uintptr_t i) { return reinterpret_cast<IObject*>(i * 16); }

std::vector<IObject*> sorted(std::vector<IObject*> v) {
    std::sort(v.begin(), v.end());
    return v;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(BinTreeCuller, RadiusBoxAndSegmentQueries) {
    BinTreeCuller c;
    std::vector<IObject*> out;
    CullerHitList hits;
    c.getObjects(Vec3(), 100.0f, out, nullptr);
    c.getObjects(Vec3(-1, -1, -1), Vec3(1, 1, 1), out, nullptr);
    c.getObjects(Vec3(), Vec3(10, 0, 0), hits);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(hits.empty());

    c.createObject(Vec3(0, 0, 0), 1.0f, token(1));
    c.createObject(Vec3(5, 0, 0), 1.0f, token(2));
    c.createObject(Vec3(5, 0, 0), 2.0f, token(3)); // same centre: the parent takes the larger radius
    c.createObject(Vec3(0, 50, 20), 1.0f, token(4));
    EXPECT_EQ(c.getNumberOfObjects(), 4);
    // Touching counts: distance 3 = 1 + 2.
    c.getObjects(Vec3(2, 0, 0), 1.0f, out, nullptr);
    EXPECT_EQ(sorted(out), (std::vector<IObject*>{token(1), token(3)}));
    // The box is tested in x and z only.
    out.clear();
    c.getObjects(Vec3(-0.5f, 1000, 19), Vec3(0.5f, 1001, 21), out, nullptr);
    EXPECT_EQ(out, std::vector<IObject*>{token(4)});
    // Keys grow along the segment; an object around the start counts even behind it.
    c.getObjects(Vec3(0.5f, 0, 0), Vec3(10, 0, 0), hits);
    ASSERT_EQ(hits.size(), 3u);
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits[0].second, token(1));
    EXPECT_LT(hits[0].first, 0.0f);
    // A segment shorter than 0.002 finds nothing.
    hits.clear();
    c.getObjects(Vec3(0, 0, 0), Vec3(0.0019f, 0, 0), hits);
    EXPECT_TRUE(hits.empty());
}

TEST(BinTreeCuller, NonFiniteInputIsRefusedAndFindsNothing) {
    BinTreeCuller c;
    EXPECT_EQ(c.createObject(Vec3(kNaN, 0, 0), 1.0f, token(1)), nullptr);
    EXPECT_EQ(c.createObject(Vec3(0, 0, 0), kInf, token(1)), nullptr);
    CullerObject* h = c.createObject(Vec3(0, 0, 0), 1.0f, token(2));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->updateObject(Vec3(kNaN, 0, 0), 1.0f), h);
    std::vector<IObject*> out;
    CullerHitList hits;
    c.getObjects(Vec3(kNaN, 0, 0), 10.0f, out, nullptr);
    c.getObjects(Vec3(0, 0, 0), kInf, out, nullptr);
    c.getObjects(Vec3(-1, 0, 0), Vec3(kInf, 0, 0), hits);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(hits.empty());
    c.getObjects(Vec3(0, 0, 0), 0.5f, out, nullptr);
    EXPECT_EQ(out, std::vector<IObject*>{token(2)}); // still where it was
}

// Balancing moves subtrees but never changes what a query finds; a chain of 3,000 leaves
// is walked and balanced without deep recursion.
TEST(BinTreeCuller, OptimizeKeepsEveryResult) {
    for (int n : {1, 2, 7, 300, 3000}) {
        SCOPED_TRACE(n);
        BinTreeCuller c;
        std::mt19937 rng(n);
        std::uniform_real_distribution<float> coord(-1000.0f, 1000.0f);
        std::vector<CullerObject*> handles;
        for (int i = 0; i < n; ++i) {
            // Ascending x makes an insertion chain for the large case.
            const Vec3 p = n == 3000 ? Vec3(float(i), 0, 0) : Vec3(coord(rng), coord(rng) / 10, coord(rng));
            handles.push_back(c.createObject(p, 0.5f + float(i % 7), token(std::uintptr_t(i) + 1)));
        }
        std::vector<std::vector<IObject*>> before;
        std::vector<Vec3> probes;
        for (int q = 0; q < 20; ++q) probes.push_back(Vec3(coord(rng), 0, coord(rng)));
        for (const Vec3& p : probes) {
            std::vector<IObject*> out;
            c.getObjects(p, 150.0f, out, nullptr);
            before.push_back(sorted(out));
        }
        std::vector<IObject*> all;
        c.getAllObjects(all);
        c.optimize();
        for (std::size_t q = 0; q < probes.size(); ++q) {
            std::vector<IObject*> out;
            c.getObjects(probes[q], 150.0f, out, nullptr);
            EXPECT_EQ(sorted(out), before[q]);
        }
        std::vector<IObject*> allAfter;
        c.getAllObjects(allAfter);
        EXPECT_EQ(sorted(allAfter), sorted(all));
        // The chain is no longer a chain.
        if (n == 3000) {
            int depth = 0;
            for (const auto* node = c.getRoot(); !node->isLeaf(); node = node->right) ++depth;
            EXPECT_LT(depth, 100);
        }
        // Handles stay valid through balancing.
        for (std::size_t i = 0; i < handles.size(); i += 97) c.destroyObject(handles[i]);
    }
}

class QuadTreeTest : public SceneFixture {
protected:
    QuadTreeTest() {
        tmpl = makeTemplate("thing");
        culler.initQuadTree(Vec3(0, 0, 0), 0.0f, 32.0f, 256.0f);
    }
    TestObject* at(float x, float y, float z) {
        auto* o = static_cast<TestObject*>(tmpl->createObject());
        o->setAbsolutePosition(Vec3(x, y, z));
        o->updateFlags(OFVisible, 0);
        objects.push_back(o);
        return o;
    }
    ~QuadTreeTest() override {
        culler.clear();
        for (TestObject* o : objects) o->destroy(true);
    }
    TestTemplate* tmpl;
    QuadTreeCuller culler;
    std::vector<TestObject*> objects;
};

TEST_F(QuadTreeTest, EntryRulesAndQueriesCountEachObjectOnce) {
    TestObject* flat = at(0, 0, 0);
    EXPECT_EQ(culler.createObject(Vec3(0, 0, 0), 1.0f, flat), nullptr); // y exactly 0
    EXPECT_EQ(culler.getNumberOfObjects(), 0);
    EXPECT_EQ(culler.createObject(Vec3(kNaN, 1, 0), 1.0f, flat), nullptr);
    TestObject* centre = at(0, 0.001f, 0);
    auto* h = static_cast<ObjectHolder*>(culler.createObject(Vec3(0, 0.001f, 0), -3.0f, centre));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->radius, 1.0f);
    EXPECT_GE(h->cells.size(), 4u); // straddles the four middle cells
    TestObject* far = at(20000, 1, 0);
    EXPECT_NE(culler.createObject(Vec3(20000, 1, 0), 1.0f, far), nullptr); // kept by the root
    TestObject* tooFar = at(1e7f, 1, 0);
    EXPECT_EQ(culler.createObject(Vec3(1e7f, 1, 0), 1.0f, tooFar), nullptr);
    EXPECT_EQ(culler.getNumberOfObjects(), 2);

    std::vector<IObject*> out;
    culler.getObjects(Vec3(0, 0, 0), 5.0f, out, nullptr);
    EXPECT_EQ(out, std::vector<IObject*>{centre});
    out.clear();
    culler.getObjects(Vec3(19999, 1, 0), 5.0f, out, nullptr);
    EXPECT_EQ(out, std::vector<IObject*>{far});
    CullerHitList hits;
    culler.getObjects(Vec3(-10, 0, 0), Vec3(20, 0, 0), hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].first, 10.0f);
    hits.clear();
    culler.getObjects(Vec3(0, -10, 0), Vec3(0, 20, 0), hits); // straight up: 0.1 wide cell test
    EXPECT_EQ(hits.size(), 1u);
    // The box test uses the object's physical radius (1 here) around its own position.
    out.clear();
    culler.getObjects(Vec3(1.5f, 0, -1), Vec3(3, 0, 1), out, nullptr);
    EXPECT_TRUE(out.empty());
    culler.getObjects(Vec3(0.9f, 0, -1), Vec3(3, 0, 1), out, nullptr);
    EXPECT_EQ(out, std::vector<IObject*>{centre});
}

TEST_F(QuadTreeTest, SmallMovesKeepTheHandleAndLargeOnesMoveIt) {
    TestObject* o = at(10, 1, 10);
    CullerObject* h = culler.createObject(Vec3(10, 1, 10), 1.0f, o);
    o->setAbsolutePosition(Vec3(10.2f, 1, 10));
    EXPECT_EQ(h->updateObject(Vec3(500, 1, 500), 1.0f), h); // the object's own position decides
    o->setAbsolutePosition(Vec3(100, 1, 100));
    CullerObject* moved = h->updateObject(Vec3(100, 1, 100), 1.0f);
    ASSERT_NE(moved, nullptr);
    std::vector<IObject*> out;
    culler.getObjects(Vec3(10, 1, 10), 2.0f, out, nullptr);
    EXPECT_TRUE(out.empty());
    culler.getObjects(Vec3(100, 1, 100), 2.0f, out, nullptr);
    EXPECT_EQ(out, std::vector<IObject*>{o});
    moved->destroyObject();
    EXPECT_EQ(culler.getNumberOfObjects(), 0);
}

// Every cell's count is its own holders plus its children's counts, and each holder knows
// where it stands in each of its cells.
void expectQuadTreeConsistent(const QuadNode* cell) {
    int sum = static_cast<int>(cell->holders.size());
    for (const QuadNode* c : cell->children)
        if (c) {
            expectQuadTreeConsistent(c);
            sum += c->count;
        }
    EXPECT_EQ(cell->count, sum);
    for (std::size_t i = 0; i < cell->holders.size(); ++i) {
        const auto& entries = cell->holders[i]->cells;
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [&](const auto& e) { return e.node == cell && e.index == i; }),
                  1);
    }
}

std::vector<const QuadNode*> cellsOf(const ObjectHolder* h) {
    std::vector<const QuadNode*> v;
    for (const auto& e : h->cells) v.push_back(e.node);
    std::sort(v.begin(), v.end());
    return v;
}

// Moves of every size (tiny, within a cell, across cells, out of the grid, back), radius
// changes included, leave each object in exactly the cells a fresh entry at its final
// place would get, and the counts consistent.
TEST_F(QuadTreeTest, MovedObjectsStandWhereAFreshEntryWould) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<TestObject*> movers;
    std::vector<CullerObject*> handles;
    for (int i = 0; i < 60; ++i) {
        const Vec3 p((unit(rng) - 0.5f) * 500.0f, 1.0f, (unit(rng) - 0.5f) * 500.0f);
        movers.push_back(at(p.x, p.y, p.z));
        handles.push_back(culler.createObject(p, 1.0f, movers.back()));
        ASSERT_NE(handles.back(), nullptr);
    }
    const float steps[] = {0.4f, 1.0f, 3.0f, 20.0f, 150.0f, 30000.0f};
    for (int round = 0; round < 300; ++round) {
        const std::size_t i = static_cast<std::size_t>(rng() % movers.size());
        if (!handles[i]) continue;
        const float step = steps[rng() % std::size(steps)];
        Vec3 p = movers[i]->getAbsolutePosition() + Vec3((unit(rng) - 0.5f) * step, 0, (unit(rng) - 0.5f) * step);
        // Far outside the grid but within the root's reach; then back.
        if (std::fabs(p.x) > 15000.0f || std::fabs(p.z) > 15000.0f) p = Vec3(unit(rng) * 100.0f, 1.0f, 0.0f);
        const float radius = round % 7 == 0 ? 0.5f + unit(rng) * 40.0f : static_cast<ObjectHolder*>(handles[i])->radius;
        const ObjectHolder before = *static_cast<ObjectHolder*>(handles[i]);
        // A move shorter than the keep distance changes nothing.
        const bool kept = (p - before.position).lengthSq() < 0.1f;
        movers[i]->setAbsolutePosition(p);
        handles[i] = handles[i]->updateObject(p, radius);
        ASSERT_NE(handles[i], nullptr);
        auto* holder = static_cast<ObjectHolder*>(handles[i]);
        const Vec3 where = kept ? before.position : p;
        EXPECT_EQ(holder->position, where);
        TestObject* probe = at(where.x, where.y, where.z);
        auto* fresh = static_cast<ObjectHolder*>(culler.createObject(where, kept ? before.radius : radius, probe));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(cellsOf(holder), cellsOf(fresh)) << "round " << round;
        fresh->destroyObject();
    }
    expectQuadTreeConsistent(culler.getRootNode());
    EXPECT_EQ(culler.getNumberOfObjects(), 60);
    // Leaving the grid altogether ends the entry.
    movers[0]->setAbsolutePosition(Vec3(1e7f, 1, 0));
    EXPECT_EQ(handles[0]->updateObject(Vec3(1e7f, 1, 0), 1.0f), nullptr);
    EXPECT_EQ(culler.getNumberOfObjects(), 59);
    expectQuadTreeConsistent(culler.getRootNode());
}

TEST_F(QuadTreeTest, StampWrapStillCountsEachObjectOnce) {
    TestObject* o = at(0, 1, 0);
    culler.createObject(Vec3(0, 1, 0), 3.0f, o);
    culler.setStampForTest(0xFFFFFFFEu);
    for (int i = 0; i < 4; ++i) {
        std::vector<IObject*> out;
        culler.getObjects(Vec3(0, 1, 0), 1.0f, out, nullptr);
        EXPECT_EQ(out, std::vector<IObject*>{o}) << i;
    }
}

TEST_F(QuadTreeTest, FrustumQueryAndVisibility) {
    TestObject* seen = at(0, 1, 50);
    TestObject* hidden = at(5, 1, 50);
    hidden->updateFlags(0, OFVisible);
    TestObject* behind = at(0, 1, -100);
    for (TestObject* o : {seen, hidden, behind}) culler.createObject(o->getAbsolutePosition(), 1.0f, o);
    Frustum f;
    f.setPerspective(1.2f, 1.0f, 1.0f, 150.0f, Mat4()); // looking along +z from the origin
    std::vector<IObject*> inside, crossing;
    culler.getObjects(f, inside, crossing, nullptr);
    std::vector<IObject*> all = inside;
    all.insert(all.end(), crossing.begin(), crossing.end());
    EXPECT_EQ(sorted(all), sorted({seen}));
    struct All : ObjectPredicator {
        bool predicate(IObject*) override { return true; }
    } any;
    inside.clear();
    crossing.clear();
    culler.getObjects(f, inside, crossing, &any);
    all = inside;
    all.insert(all.end(), crossing.begin(), crossing.end());
    EXPECT_EQ(sorted(all), sorted({seen, hidden}));
}

} // namespace
} // namespace scenetest
