// A fixed scene of point masses and rigid bodies stepped for 600 ticks: every 60 ticks a hash
// of every node's placement, speed and turn speed, bit for bit, must equal the pinned value.
// A change to simulation results must update the hashes on purpose (and say why in its
// commit); the sanitizer and release builds give the same hashes (-ffp-contract=off).
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "Physics/Nodes/PhysicsNode.h"
#include "../Nodes/NodeWorld.h"

namespace scenetest {
namespace {

constexpr float DeterminismTick = 1.0f / 30;

struct Fnv64 {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
};

class DeterminismTest : public NodeWorld {
protected:
    struct Body {
        TestObject* object;
        IPhysicsNode* node;
    };

    void buildScene() {
        // Point masses thrown at different speeds, with and without drag.
        for (int i = 0; i < 8; ++i) {
            TestObject* o = place("point" + std::to_string(i), Vec3(float(i) * 3.0f, 40.0f + float(i), -5.0f));
            IPhysicsNode* n = attachNode<PointPhysicsNode>(o);
            n->setMass(1.0f + float(i));
            n->setDrag(0.05f * float(i));
            n->setPositionalSpeed(Vec3(float(i) - 3.5f, 4.0f, 0.25f * float(i)));
            nodes->addPhysicsNode(n);
            bodies.push_back({o, n});
        }
        // Rigid bodies with boxes: pushed, spinning, heavy and light.
        for (int i = 0; i < 8; ++i) {
            Mat4 at = translation(float(i) * 4.0f, 60.0f, 10.0f);
            setRotationZXY(at, 10.0f * float(i), 5.0f * float(i), 0.0f);
            TestObject* o = place("body" + std::to_string(i), at);
            attachBox(o, Vec3(-1, -0.5f, -2), Vec3(1, 0.5f + 0.1f * float(i), 2));
            IPhysicsNode* n = attachNode<PhysicsNode>(o);
            n->setMass(50.0f * float(i + 1));
            n->setDrag(0.2f + 0.1f * float(i));
            n->setPositionalSpeed(Vec3(2.0f - float(i) * 0.5f, 1.0f, float(i) * 0.3f));
            n->setRotationalSpeed(Vec3(0.3f * float(i), 1.0f - 0.2f * float(i), 0.1f));
            nodes->addPhysicsNode(n);
            bodies.push_back({o, n});
        }
    }

    std::uint64_t hashScene() {
        Fnv64 f;
        for (const Body& b : bodies) {
            f.add(&b.object->getAbsoluteTransformation(), sizeof(Mat4));
            f.add(&b.node->getPositionalSpeed(), sizeof(Vec3));
            f.add(&b.node->getRotationalSpeed(), sizeof(Vec3));
        }
        return f.h;
    }

    std::vector<Body> bodies;
};

TEST_F(DeterminismTest, SixHundredTicksGiveThePinnedHashes) {
    buildScene();
    // Hashes after ticks 60, 120, ..., 600.
    const std::uint64_t pinned[10] = {0xd9f121d9a4469335ull, 0x0c7b9082a4c87dafull, 0xfac78147d8bafb57ull,
                                      0xf5f454d875427ff1ull, 0xfdad27615148c215ull, 0x6f4a95fcd988d8b9ull,
                                      0x2ec9df3c3dd1c191ull, 0x440e460edde5fb77ull, 0x665221688e418fb8ull,
                                      0x3b657d5faa7f0c91ull};
    std::ostringstream got;
    bool same = true;
    for (int tick = 1, k = 0; tick <= 600; ++tick) {
        nodes->update(DeterminismTick, 0, nullptr);
        for (const Body& b : bodies) b.node->postFrameUpdate();
        if (tick % 60) continue;
        const std::uint64_t h = hashScene();
        got << "0x" << std::hex << std::setw(16) << std::setfill('0') << h << "ull, ";
        same = same && h == pinned[k++];
    }
    EXPECT_TRUE(same) << "hashes now: " << got.str();
}

} // namespace
} // namespace scenetest
