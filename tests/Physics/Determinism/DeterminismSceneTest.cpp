// The world scene stepped as the game server steps it (node integration, then the collision
// pass, then the nodes' frame end) for 600 ticks: a terrain of slopes, ridges and a pit,
// static box meshes, bullets with point responses, spinning grenades with rotational point
// responses, rigid boxes with mesh responses, thrown and dropped onto them, and soldiers
// (soldier nodes and responses) that fall, walk into each other, into a wall and under a
// pillar, crouched, prone and standing up. Every 60 ticks
// a hash of every object's placement, speed and turn speed, bit for bit, must equal the
// pinned value. A change to simulation results must update the
// hashes on purpose (and say why in its commit); the sanitizer and release builds give the
// same hashes (-ffp-contract=off): the release build runs this program too.
#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "../Response/ResponseWorld.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/RotationalPointPhysicsNode.h"
#include "Physics/Nodes/SoldierPhysicsNode.h"
#include "Physics/Response/RotationalPointResponse.h"
#include "Physics/Response/Response.h"
#include "Physics/Response/SoldierResponse.h"

namespace scenetest {
namespace {

constexpr float SceneTick = 1.0f / 30;

struct SceneFnv64 {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
};

class DeterminismSceneTest : public ResponseWorld {
protected:
    // 65 x 65 samples of 0.01 units over [-32, 32]: a slope down towards +x, ridges across z
    // and a pit, made from integers only.
    void terrain() {
        cluster = new HeightmapClusterEditable();
        cluster->setClusterSize(1);
        cluster->setHeightmapSize(64);
        cluster->addHeightmap("Heightmap", 0, 0);
        auto* h = dynamic_cast<HeightmapEditable*>(cluster->getActiveHeightmap());
        ASSERT_NE(h, nullptr);
        h->setSize(65, 65);
        h->setBitResolution(16);
        h->setScale(Vec3(1, 0.01f, 1));
        std::vector<std::uint16_t> samples(65 * 65);
        for (int j = 0; j < 65; ++j)
            for (int i = 0; i < 65; ++i) {
                int v = 1200 - 12 * i + ((j % 8) < 4 ? (j % 8) * 40 : (8 - j % 8) * 40);
                if ((i - 40) * (i - 40) + (j - 30) * (j - 30) < 25) v -= 300;
                samples[static_cast<std::size_t>(j * 65 + i)] = static_cast<std::uint16_t>(v);
            }
        h->setHeightData(samples.data(), samples.size() * 2);
        heightmapCluster = cluster;
    }

    void buildScene() {
        terrain();
        // Static meshes: a slab, a wall across the slope and a pillar.
        statics.push_back(wall("slab", Vec3(-10, 10.5f, 0), Vec3(-4, -0.5f, -4), Vec3(4, 0.5f, 4)));
        statics.push_back(wall("wall", Vec3(8, 12, 0), Vec3(-0.5f, -3, -12), Vec3(0.5f, 3, 12)));
        statics.push_back(wall("pillar", Vec3(0, 14, 12), Vec3(-1, -4, -1), Vec3(1, 4, 1)));
        // Bullets (point responses report their hits and fly on) fired at the wall and the
        // pillar, and spinning grenades (rotational point responses) thrown onto the slab,
        // the slope and the wall, where they bounce and come to rest.
        for (int i = 0; i < 4; ++i) {
            const Vec3 v(40.0f, 1.0f, 0.5f * float(i) - 1.0f);
            RecordingObject* o = bullet("bullet" + std::to_string(i), Vec3(-4.0f, 13.0f + float(i), -6.0f + 4.0f * float(i)), v);
            o->physicsNode->setMass(0.1f);
            nodes->addPhysicsNode(o->physicsNode);
            mobiles.push_back(o);
        }
        for (int i = 0; i < 6; ++i) {
            RecordingObject* o = make("grenade" + std::to_string(i), Vec3(-12.0f + 2.0f * float(i), 16.0f + float(i), -6.0f + 2.5f * float(i)));
            auto* n = attachNode<RotationalPointPhysicsNode>(o);
            n->setMass(1.0f + float(i));
            n->setDrag(0.02f * float(i));
            n->setPositionalSpeed(Vec3(6.0f + float(i), 2.0f - 0.5f * float(i), 0.75f * float(i) - 2.0f));
            n->setRotationalSpeed(Vec3(1.0f, 0.5f * float(i), 0.0f));
            attachResponse<RotationalPointResponsePhysics>(o);
            o->updateFlags(OFCollision, 0);
            nodes->addPhysicsNode(n);
            mobiles.push_back(o);
        }
        // Rigid boxes dropped, pushed and spinning onto the slab, the slope and the pit.
        for (int i = 0; i < 8; ++i) {
            RecordingObject* o = make("box" + std::to_string(i), Vec3(-14.0f + 4.0f * float(i), 18.0f + float(i), -8.0f + 2.0f * float(i)));
            Mat4 at = o->getAbsoluteTransformation();
            setRotationZXY(at, 10.0f * float(i), 5.0f * float(i), 3.0f * float(i));
            o->setAbsoluteTransformation(at);
            attachMesh(o, Vec3(-1, -0.5f, -1 - 0.1f * float(i)), Vec3(1, 0.5f + 0.1f * float(i), 1));
            auto* n = attachNode<PhysicsNode>(o);
            n->setMass(40.0f * float(i + 1));
            n->setDrag(0.1f + 0.05f * float(i));
            n->setPositionalSpeed(Vec3(1.5f - 0.4f * float(i), -1.0f, 0.2f * float(i)));
            n->setRotationalSpeed(Vec3(0.2f * float(i), 0.5f - 0.1f * float(i), 0.1f));
            n->setIsAwake();
            attachResponse<ResponsePhysics>(o);
            o->updateFlags(OFCollision, 0);
            nodes->addPhysicsNode(n);
            mobiles.push_back(o);
        }
    }

    // A soldier whose feet are at feet, in the pose given, walking along dir (reversed every
    // 150 ticks) at its speed; walking is what the soldier's movement asks of its response:
    // a surface speed that the ground friction drives the body towards.
    struct Walker {
        SoldierObject* body;
        Vec3 dir;
    };
    void soldier(const std::string& name, const Vec3& feet, int pose, const Vec3& walk) {
        TestTemplate* t = makeTemplate(name, CID_SoldierTestTemplate);
        t->classId = tcid::Soldier;
        const Mat4 at = translation(feet.x, feet.y + 1.0f, feet.z);
        auto* o = static_cast<SoldierObject*>(create(t, &at));
        o->pose = o->requested = pose;
        attachMesh(o, Vec3(-0.25f, -1.0f, -0.25f), Vec3(0.25f, 0.7f, 0.25f));
        auto* n = attachNode<SoldierPhysicsNode>(o);
        n->setMass(80.0f);
        n->setIsAwake();
        attachResponse<SoldierResponsePhysics>(o);
        o->updateFlags(OFCollision, 0);
        nodes->addPhysicsNode(n);
        mobiles.push_back(o);
        walkers.push_back({o, walk});
    }

    void soldiers() {
        templates->registerTemplateClass(CID_SoldierTestTemplate, "SoldierTestObject");
        // Two on the slab walking into each other, two across the ridges of the slope, one
        // crouched into the wall, one prone under the pillar who stands up at tick 300, and
        // one dropped onto the slope who stands still.
        soldier("s0", Vec3(-12.0f, 11.2f, 0.0f), 0, Vec3(3.0f, 0, 0));
        soldier("s1", Vec3(-8.0f, 11.2f, 0.3f), 0, Vec3(-2.0f, 0, 0));
        soldier("s2", Vec3(10.0f, 11.0f, -20.0f), 0, Vec3(2.0f, 0, 0));
        soldier("s3", Vec3(-20.0f, 14.0f, 10.0f), 0, Vec3(-1.5f, 0, 0.5f));
        soldier("s4", Vec3(4.0f, 11.0f, 5.0f), 1, Vec3(2.0f, 0, 0));
        soldier("s5", Vec3(0.0f, 11.0f, 18.0f), 2, Vec3(0, 0, -1.5f));
        soldier("s6", Vec3(14.0f, 16.0f, 6.0f), 0, Vec3());
    }

    // One server tick, in the game server's order: the soldiers' movement (their update)
    // first.
    void tick() {
        ++ticks;
        for (Walker& w : walkers) {
            const float sign = (ticks / 150) % 2 ? -1.0f : 1.0f;
            w.body->responsePhysics->setSurfacePositionalSpeed(w.dir * sign);
        }
        if (ticks == 300) walkers[5].body->requested = 0;
        nodes->update(SceneTick, 0, nullptr);
        responses->resetCachedCollisionObjects();
        pass(SceneTick);
        responses->resetCachedCollisionObjects();
        nodes->postFrameUpdate();
    }

    std::uint64_t hashScene() {
        SceneFnv64 f;
        for (RecordingObject* o : statics) f.add(&o->getAbsoluteTransformation(), sizeof(Mat4));
        for (RecordingObject* o : mobiles) {
            f.add(&o->getAbsoluteTransformation(), sizeof(Mat4));
            f.add(&o->physicsNode->getPositionalSpeed(), sizeof(Vec3));
            f.add(&o->physicsNode->getRotationalSpeed(), sizeof(Vec3));
        }
        return f.h;
    }

    std::vector<RecordingObject*> statics, mobiles;
    std::vector<Walker> walkers;
    int ticks = 0;
};

TEST_F(DeterminismSceneTest, TerrainMeshesBodiesAndSoldiersGiveThePinnedHashes) {
    buildScene();
    soldiers();
    // Hashes after ticks 60, 120, ..., 600.
    const std::uint64_t pinned[10] = {0xa6b024b200688bebull, 0xf39df1835b46f3bbull, 0x3e332d2f4f5b0415ull,
                                      0xc48a7be71ec76c45ull, 0x947399cf5ee3b6dcull, 0xb902e7cd184fbe9cull,
                                      0xd81ffd5a75f5f022ull, 0xefaab0d22ece752eull, 0xfcded851f5d58ec3ull,
                                      0x64e8f8c4d74bac05ull};
    std::ostringstream got;
    bool same = true;
    unsigned int contacts = 0;
    float crouchedMaxX = -1e9f;
    for (int t = 1, k = 0; t <= 600; ++t) {
        tick();
        crouchedMaxX = std::max(crouchedMaxX, walkers[4].body->getAbsolutePosition().x);
        if (t % 60) continue;
        const std::uint64_t h = hashScene();
        got << "0x" << std::hex << std::setw(16) << std::setfill('0') << h << "ull, ";
        same = same && h == pinned[k++];
    }
    for (RecordingObject* o : mobiles) contacts += static_cast<unsigned int>(!o->reports.empty());
    EXPECT_TRUE(same) << "hashes now: " << got.str();
    // The scene exercises the responses: most movers met a static mesh or another mover.
    EXPECT_GE(contacts, 8u);
    // The soldiers stay on the terrain, the crouched one is stopped by the wall's face
    // (x 7.5) and the prone one has stood up.
    for (const Walker& w : walkers) {
        const Vec3 p = w.body->getAbsolutePosition();
        EXPECT_TRUE(p.x > -32 && p.x < 32 && p.z > -32 && p.z < 32 && p.y > 5) << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_LT(crouchedMaxX, 7.5f);
    EXPECT_EQ(walkers[5].body->pose, 0);
}

} // namespace
} // namespace scenetest
