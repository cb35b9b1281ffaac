// The node manager's tick steps point masses and rigid bodies itself, without dispatch: each
// node it steps must end every tick bit for bit where its own updatePhysics takes a twin
// (speeds, accelerations, sleep, the object's placement and the messages), including the
// refusals and resets of non-finite values, sleeping bodies that are disturbed and parts.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Physics/Response/Response.h"

#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/StaticResponse.h"
#include "Physics/Nodes/NodeWorld.h"
#include "support/LogCapture.h"

namespace scenetest {
namespace {

constexpr float TwinTick = 1.0f / 30;
constexpr unsigned int CID_TwinSoldierTemplate = 38035;
constexpr unsigned int CID_TwinSimpleTemplate = 38014;

bool twinSameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

std::string twinText(const Vec3& v) {
    std::ostringstream s;
    s << std::setprecision(9) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

int twinLogLines(const kzrtest::LogCapture& log, const std::string& name) {
    int n = 0;
    for (const auto& l : log.lines()) n += l.text.find(name) != std::string::npos;
    return n;
}

// A mesh-kind response whose support the test decides: held, and gone.
// A mesh response that holds a reference to a heavier object that has gone.
class TwinSupportResponse : public ResponsePhysics {
public:
    void holdGoneSupport() { m_holdsHeavierObjectHit = true; }
};

// A point mass with its own drag hook: the manager must still dispatch to it.
class TwinDragHook : public PointPhysicsNode {
public:
    void updatePositionalDragSimple(float radius, float modifier) override {
        ++calls;
        PointPhysicsNode::updatePositionalDragSimple(radius, modifier);
    }
    int calls = 0;
};

// What a case does to a node (and its object) once before the first tick, and before tick t.
using TwinSetup = std::function<void(IPhysicsNode&, TestObject&)>;
using TwinDisturb = std::function<void(int, IPhysicsNode&, TestObject&)>;

struct TwinCase {
    const char* name;
    TwinSetup setup;
    TwinDisturb disturb;
    unsigned int templateClass = CID_TestTemplate;
};

class ManagerTickTest : public NodeWorld {
protected:
    ~ManagerTickTest() override {
    }

    // Node a is registered and stepped by the manager; node b, its twin, by updatePhysics.
    template <class Node>
    void runTwins(const TwinCase& c, bool withBox, int ticks = 40) {
        SCOPED_TRACE(c.name);
        kzrtest::LogCapture log;
        TestObject* o[2];
        IPhysicsNode* n[2];
        for (int i = 0; i < 2; ++i) {
            const std::string name = std::string(i == 0 ? "twin-a-" : "twin-b-") + c.name;
            o[i] = place(name, Vec3(1, 50, 2), c.templateClass);
            o[i]->setName(name);
            if (withBox) attachBox(o[i], Vec3(-1, -0.5f, -2), Vec3(1, 0.5f, 2));
            n[i] = attachNode<Node>(o[i]);
        }
        nodes->addPhysicsNode(n[0]);
        n[1]->reset(true);
        for (int i = 0; i < 2; ++i)
            if (c.setup) c.setup(*n[i], *o[i]);
        for (int t = 0; t < ticks; ++t) {
            for (int i = 0; i < 2; ++i)
                if (c.disturb) c.disturb(t, *n[i], *o[i]);
            nodes->update(TwinTick, 0, nullptr);
            n[1]->updatePhysics(TwinTick);
            for (int i = 0; i < 2; ++i) n[i]->postFrameUpdate();
            if (!expectTwins(*n[0], *n[1], *o[0], *o[1], t)) break;
        }
        EXPECT_EQ(twinLogLines(log, o[0]->getName()), twinLogLines(log, o[1]->getName()));
        nodes->removePhysicsNode(n[0]);
    }

    bool expectTwins(IPhysicsNode& a, IPhysicsNode& b, TestObject& oa, TestObject& ob, int tick) {
        const struct {
            const char* what;
            const Vec3& (IPhysicsNode::*get)();
        } vectors[] = {
            {"speed", &IPhysicsNode::getPositionalSpeed},
            {"acceleration", &IPhysicsNode::getPositionalAcceleration},
            {"local speed", &IPhysicsNode::getLocalLinearSpeed},
            {"integration speed", &IPhysicsNode::getLinearIntegrationVelocity},
            {"measured speed", &IPhysicsNode::getAbsolutePositionalSpeed},
            {"turn speed", &IPhysicsNode::getRotationalSpeed},
            {"turn acceleration", &IPhysicsNode::getRotationalAcceleration},
            {"angular integration", &IPhysicsNode::getAngularIntegrationVelocity},
            {"friction", &IPhysicsNode::getPositionalFriction},
            {"turn friction", &IPhysicsNode::getRotationalFriction},
            {"local turn speed", &IPhysicsNode::getLocalAngularSpeed},
        };
        bool same = true;
        for (const auto& v : vectors) {
            const Vec3 va = (a.*v.get)(), vb = (b.*v.get)();
            if (!twinSameBits(va, vb)) {
                ADD_FAILURE() << "tick " << tick << ": " << v.what << " " << twinText(va) << " vs " << twinText(vb);
                same = false;
            }
        }
        if (a.getSleepiness() != b.getSleepiness() || a.getHasContact() != b.getHasContact() ||
            a.getIsInAir() != b.getIsInAir()) {
            ADD_FAILURE() << "tick " << tick << ": sleepiness " << a.getSleepiness() << " vs " << b.getSleepiness();
            same = false;
        }
        if (std::memcmp(&oa.getAbsoluteTransformation(), &ob.getAbsoluteTransformation(), sizeof(Mat4)) != 0) {
            ADD_FAILURE() << "tick " << tick << ": placement " << twinText(oa.getAbsolutePosition()) << " vs "
                          << twinText(ob.getAbsolutePosition());
            same = false;
        }
        return same;
    }
};

TEST_F(ManagerTickTest, PointMassesStepAsTheirOwnUpdate) {
    const TwinCase cases[] = {
        {"falling with drag",
         [](IPhysicsNode& n, TestObject&) {
             n.setDrag(0.2f);
             n.setPositionalSpeed(Vec3(3, 0, 1));
         },
         nullptr},
        {"under water",
         [](IPhysicsNode& n, TestObject&) {
             n.setDrag(0.5f);
             n.setMass(4.0f);
             n.setUnderWater(0.05f);
             n.setPositionalSpeed(Vec3(0, -2, 5));
         },
         nullptr},
        {"at the speed cap",
         [](IPhysicsNode& n, TestObject&) {
             n.setGravityModifier(2.0f);
             n.setPositionalSpeed(Vec3(1499.9f, 0, 0.001f));
         },
         nullptr},
        // Along x the speed crosses zero: the mean of the two speeds is below the smallest kept.
        {"small components", [](IPhysicsNode& n, TestObject&) { n.setGravityModifier(0.0f); },
         [](int t, IPhysicsNode& n, TestObject&) {
             if (t % 3) return;
             n.setPositionalSpeed(Vec3(3e-6f, 3, -1e-3f));
             n.setPositionalAcceleration(Vec3(-1.77e-4f, 1e-5f, 0.03f));
         }},
        {"impulses and pushes",
         [](IPhysicsNode& n, TestObject&) { n.setDrag(0.3f); },
         [](int t, IPhysicsNode& n, TestObject& o) {
             if (t % 4 == 1) n.addRelativeImpulse(Vec3(), Vec3(0, 4, -1));
             if (t % 5 == 2) n.addSpeedAtAbsolutePosition(Vec3(), Vec3(2000, 0, 0)); // not capped here
             if (t == 7) o.setAbsolutePosition(Vec3(-4, 20, 9));
         }},
        {"bad mass", [](IPhysicsNode& n, TestObject&) {
             n.setDrag(1.0f);
             n.setMass(0.0f);
             n.setPositionalSpeed(Vec3(5, 0, 0));
         },
         [](int t, IPhysicsNode& n, TestObject&) {
             if (t == 10) n.setMass(std::numeric_limits<float>::infinity());
             if (t == 20) n.setMass(std::nanf(""));
         }},
        // Non-finite values on the way: a depth that is not a number, the drag is refused,
        // gravity overflows the step.
        {"depth not a number",
         [](IPhysicsNode& n, TestObject&) {
             n.setDrag(0.5f);
             n.setPositionalSpeed(Vec3(2, 0, 1));
         },
         [](int t, IPhysicsNode& n, TestObject&) { n.setUnderWater(t == 3 ? std::nanf("") : 0.0f); }},
        {"drag beyond float",
         [](IPhysicsNode& n, TestObject&) {
             n.setDrag(1e30f);
             n.setMass(1e-30f);
             n.setPositionalSpeed(Vec3(1000, 0, 0));
         },
         nullptr},
        {"gravity beyond float",
         [](IPhysicsNode& n, TestObject&) {
             n.setGravityModifier(3e38f);
             n.setPositionalSpeed(Vec3(0, -1e30f, 0));
         },
         nullptr},
        // The object's placement through a parent, and an object that carries a part.
        {"moved as a part",
         [](IPhysicsNode& n, TestObject&) {
             n.setDrag(0.2f);
             n.setPositionalSpeed(Vec3(3, 2, 1));
         },
         [this](int t, IPhysicsNode&, TestObject& o) {
             if (t == 5) place(o.getName() + "-holder", Vec3(-7, 40, 3))->addChild(&o);
         }},
        // Placed beyond float from outside: the step that would store it resets the node.
        {"placed beyond float", [](IPhysicsNode& n, TestObject&) { n.setPositionalSpeed(Vec3(1, 0, 0)); },
         [](int t, IPhysicsNode&, TestObject& o) {
             if (t == 6) o.setAbsolutePosition(Vec3(1, std::numeric_limits<float>::infinity(), 2));
         }},
        {"carrying a part", [](IPhysicsNode& n, TestObject&) { n.setPositionalSpeed(Vec3(0, 5, -2)); },
         [this](int t, IPhysicsNode&, TestObject& o) {
             if (t == 5) o.addChild(place(o.getName() + "-rider", Vec3(1, 52, 2)));
         }},
    };
    for (const TwinCase& c : cases) runTwins<PointPhysicsNode>(c, false);

    // Without a physics system: the default gravity and still air.
    basicPhysicsSystem = nullptr;
    runTwins<PointPhysicsNode>(cases[0], false, 5);
    basicPhysicsSystem = &system;
}

// Point masses without an object: the step and its checks work on the node's state alone.
TEST_F(ManagerTickTest, PointMassesWithoutObjectsStepAsTheirOwnUpdate) {
    const struct {
        const char* name;
        float drag, mass, gravityModifier;
        Vec3 speed;
    } cases[] = {
        {"falling with drag", 0.2f, 1.0f, 1.0f, Vec3(3, 0, 1)},
        {"at the speed cap", 0.0f, 1.0f, 2.0f, Vec3(1499.9f, 0, 0.001f)},
        {"drag beyond float", 1e30f, 1e-30f, 1.0f, Vec3(1000, 0, 0)},
        {"gravity beyond float", 0.0f, 1.0f, 3e38f, Vec3(0, -1e30f, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointPhysicsNode n[2];
        nodes->addPhysicsNode(&n[0]);
        n[1].reset(true);
        for (PointPhysicsNode& node : n) {
            node.setDrag(c.drag);
            node.setMass(c.mass);
            node.setGravityModifier(c.gravityModifier);
            node.setPositionalSpeed(c.speed);
        }
        for (int t = 0; t < 20; ++t) {
            nodes->update(TwinTick, 0, nullptr);
            n[1].updatePhysics(TwinTick);
            const Vec3& (IPhysicsNode::*const vectors[])() = {
                &IPhysicsNode::getPositionalSpeed, &IPhysicsNode::getPositionalAcceleration,
                &IPhysicsNode::getLocalLinearSpeed, &IPhysicsNode::getLinearIntegrationVelocity};
            for (const auto get : vectors)
                ASSERT_TRUE(twinSameBits((n[0].*get)(), (n[1].*get)()))
                    << "tick " << t << ": " << twinText((n[0].*get)()) << " vs " << twinText((n[1].*get)());
        }
        nodes->removePhysicsNode(&n[0]);
    }
}

TEST_F(ManagerTickTest, RigidBodiesStepAsTheirOwnUpdate) {
    const auto asleep = [](IPhysicsNode& n, TestObject&) { n.setIsSleeping(); };
    const TwinCase cases[] = {
        {"awake and turning",
         [](IPhysicsNode& n, TestObject&) {
             n.setDrag(0.5f);
             n.setPositionalSpeed(Vec3(1, 0, 2));
             n.setRotationalSpeed(Vec3(0.5f, 1, 0));
         },
         nullptr},
        {"settling", [](IPhysicsNode& n, TestObject&) { n.setSleepTimeout(4); }, nullptr},
        {"asleep", asleep, nullptr},
        {"asleep, then moved", asleep,
         [](int t, IPhysicsNode&, TestObject& o) {
             if (t == 20) o.setAbsolutePosition(o.getAbsolutePosition() + Vec3(0.2f, 0, 0));
             if (t == 30) o.setAbsolutePosition(o.getAbsolutePosition() + Vec3(0, 0, 0.01f));
         }},
        {"asleep, then turned", asleep,
         [](int t, IPhysicsNode& n, TestObject&) {
             if (t == 20) n.setRotationalSpeed(Vec3(0, 1, 0));
             if (t == 30) n.setRotationalSpeed(Vec3(0, 3, 0));
         }},
        {"asleep, then pushed and woken", asleep,
         [](int t, IPhysicsNode& n, TestObject&) {
             if (t == 10) n.setPositionalSpeed(Vec3(3, 0, 0));
             if (t == 20) n.setIsAwake();
         }},
        {"asleep, gravity changes", asleep,
         [this](int t, IPhysicsNode&, TestObject&) { system.setGravity(t < 20 ? -14.73f : -4.0f); }},
        {"held asleep", [](IPhysicsNode& n, TestObject&) { n.setSleepiness(-2); }, nullptr},
        {"soldier asleep", asleep, nullptr, CID_TwinSoldierTemplate},
        {"part of an object without a node", asleep,
         [this](int t, IPhysicsNode&, TestObject& o) {
             if (t == 5) place(o.getName() + "-holder", Vec3(0, 40, 0))->addChild(&o);
         }},
    };
    for (const TwinCase& c : cases) runTwins<PhysicsNode>(c, true);
    system.setGravity(-14.73f);

    // A sleeping body whose support goes wakes, stepped either way.
    runTwins<PhysicsNode>({"support goes", asleep,
                           [](int t, IPhysicsNode&, TestObject& o) {
                               if (t == 0) {
                                   auto* response = new TwinSupportResponse;
                                   response->setObject(&o);
                                   o.setComponent(IID_IResponsePhysics, response);
                                   response->release();
                               }
                               if (t == 15) static_cast<TwinSupportResponse*>(o.responsePhysics)->holdGoneSupport();
                           }},
                          true);
}

// Awake bodies that move and turn: everything the integration reads, and values that are
// not finite on the way, which leave the tick to the general step.
TEST_F(ManagerTickTest, AwakeRigidBodiesStepAsTheirOwnUpdate) {
    const auto spinning = [](IPhysicsNode& n, TestObject&) {
        n.setDrag(0.5f);
        n.setPositionalSpeed(Vec3(1, 0, 2));
        n.setRotationalSpeed(Vec3(0.5f, 1, -2));
    };
    const TwinCase cases[] = {
        {"pushed, struck and rubbed at points", spinning,
         [](int t, IPhysicsNode& n, TestObject& o) {
             if (t % 3 == 0) n.addRelativeImpulse(Vec3(0.5f, -1, 2), Vec3(1, 3, -0.5f));
             if (t % 4 == 1) n.addAccelerationAtRelativePosition(Vec3(1, 0, -1), Vec3(0, 40, 9));
             if (t % 5 == 2) {
                 n.addFrictionAtAbsolutePosition(o.getAbsolutePosition() + Vec3(1, 0, 0), Vec3(0, 0, -30));
                 n.addFrictionAtAbsolutePosition(o.getAbsolutePosition() + Vec3(0, -1, 0), Vec3(5, 0, 0));
             }
             if (t % 7 == 3) n.addSpeedAtRelativePosition(Vec3(0, 0, 2), Vec3(0.3f, 0, 0));
             if (t == 9) n.setHasContact(true);
         }},
        {"turned, with modifiers",
         [spinning](IPhysicsNode& n, TestObject& o) {
             spinning(n, o);
             Mat4 m;
             setRotateAboutLine(m, 37.0f, Vec3(1, 2, 3));
             m.setTranslation(o.getAbsolutePosition());
             o.setAbsoluteTransformation(m);
             n.setInertiaModifier(Vec3(1.2f, 0.8f, 2));
             n.setCenterOfMassOffset(Vec3(0, -0.3f, 0.2f));
             n.setDragModifier(Vec3(1, 0.5f, 2));
             n.setMass(3.0f);
             n.setGravityModifier(0.5f);
         },
         nullptr},
        {"floating under water", spinning,
         [](int t, IPhysicsNode& n, TestObject&) { n.setUnderWater(t < 20 ? 0.3f : 0.0f); }, CID_TwinSimpleTemplate},
        {"spin that dies out", [](IPhysicsNode& n, TestObject&) { n.setRotationalSpeed(Vec3(0, 0.02f, 0)); }, nullptr},
        {"bad mass", [spinning](IPhysicsNode& n, TestObject& o) {
             spinning(n, o);
             n.setMass(-1.0f);
         },
         nullptr},
        {"simple drag", spinning, [](int, IPhysicsNode&, TestObject& o) { o.flags |= 0x2000000; }},
        {"drag beyond float",
         [spinning](IPhysicsNode& n, TestObject& o) {
             spinning(n, o);
             n.setDrag(1e30f);
             n.setMass(1e-30f);
         },
         nullptr},
        {"turn beyond float", [](IPhysicsNode& n, TestObject&) { n.setRotationalSpeed(Vec3(3e38f, -3e38f, 0)); },
         nullptr},
        {"impulse beyond float", spinning,
         [](int t, IPhysicsNode& n, TestObject&) {
             if (t == 5) n.addRelativeImpulse(Vec3(3e38f, 0, 0), Vec3(0, 3e38f, 0));
         }},
        // Beyond the limits of acceleration (1000), friction (250 and 200) and speed (1500), and a
        // friction between the two friction limits.
        {"at the limits",
         [spinning](IPhysicsNode& n, TestObject& o) {
             spinning(n, o);
             n.setDragModifier(Vec3(1, 1, 1));
         },
         [](int t, IPhysicsNode& n, TestObject& o) {
             n.setDrag(t % 8 < 4 ? 0.0f : 0.5f); // the drag would brake below the speed limit
             if (t % 2 == 0) n.setPositionalSpeed(Vec3(1400, -700, 300));
             if (t % 4 == 1) n.addRelativeImpulse(Vec3(), Vec3(60, -30, 10));
             n.addAccelerationAtRelativePosition(Vec3(0, 1, 0), t % 3 ? Vec3(2800, -1400, 600) : Vec3(3000, 0, -2000));
             if (t % 5 == 2) n.addFrictionAtAbsolutePosition(o.getAbsolutePosition() + Vec3(0, 0, 1), Vec3(400, 0, 0));
             if (t % 5 == 3) n.addFrictionAtAbsolutePosition(o.getAbsolutePosition() + Vec3(0, 0, 1), Vec3(180, 150, 0));
         }},
        // Axes that are not unit length, one of them too short to project onto.
        {"scaled, with a vanishing axis",
         [spinning](IPhysicsNode& n, TestObject& o) {
             spinning(n, o);
             Mat4 m(2, 0, 0, 0, 0, 1e-4f, 0, 0, 0, 0, 0.5f, 0, 1, 50, 2, 1);
             o.setAbsoluteTransformation(m);
             n.setDragModifier(Vec3(0.5f, 2, 1));
         },
         [](int t, IPhysicsNode& n, TestObject&) {
             if (t % 3 == 0) n.addRelativeImpulse(Vec3(0.5f, -1, 2), Vec3(1, 3, -0.5f));
         }},
        // Fast turns about lines just off a body axis: the turn's basis has components too
        // small to keep.
        {"turning fast about nearly aligned lines", nullptr,
         [](int t, IPhysicsNode& n, TestObject&) {
             const Vec3 spins[] = {Vec3(3e-6f, 0, 60), Vec3(2e-6f, -1.5e-6f, -45), Vec3(50, 4e-6f, 0),
                                   Vec3(-2e-6f, 70, 3e-6f)};
             n.setRotationalSpeed(spins[t % 4]);
         }},
        // Pushes of every size, down to components at the smallest kept, from a fixed seed; the
        // drag acts off the body's origin.
        {"pushed at random, box off centre",
         [this](IPhysicsNode& n, TestObject& o) {
             attachBox(&o, Vec3(-0.5f, -0.5f, -1), Vec3(1.5f, 0.7f, 3));
             n.setDrag(0.3f);
             n.setDragModifier(Vec3(1, 0.7f, 1.3f));
         },
         [](int t, IPhysicsNode& n, TestObject&) {
             std::uint32_t seed = 0x9e3779b9u * static_cast<std::uint32_t>(t + 1);
             const auto next = [&seed] {
                 seed = seed * 1664525u + 1013904223u;
                 const float unit = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
                 static const float scales[] = {2e-6f, 0.01f, 1.0f, 30.0f, 400.0f};
                 return unit * scales[(seed >> 4) % 5];
             };
             const Vec3 at(next(), next(), next());
             n.addSpeedAtRelativePosition(at, Vec3(next(), next(), next()));
             n.addAccelerationAtRelativePosition(Vec3(next(), next(), next()), Vec3(next(), next(), next()));
             if (t % 2) n.addRelativeImpulse(at, Vec3(next(), next(), next()));
             n.setUnderWater(t % 7 == 3 ? 0.2f : 0.0f);
         },
         CID_TwinSimpleTemplate},
    };
    TestTemplate::floaterMod = 0.5f;
    for (const TwinCase& c : cases) runTwins<PhysicsNode>(c, true);
    // Without a level-1 box: no drag and no turn, reported once each way.
    runTwins<PhysicsNode>(cases[0], false);
    TestTemplate::floaterMod = 0.0f;
}

TEST_F(ManagerTickTest, DerivedNodesAndNodesWithoutObjectsAreSteppedToo) {
    TwinDragHook* hooked = attachNode<TwinDragHook>(place("hooked", Vec3()));
    hooked->setDrag(0.5f);
    PointPhysicsNode loose;
    nodes->addPhysicsNode(hooked);
    nodes->addPhysicsNode(&loose);
    loose.setPositionalSpeed(Vec3(2, 0, 0));
    nodes->update(TwinTick, 0, nullptr);
    nodes->update(TwinTick, 0, nullptr);
    EXPECT_EQ(hooked->calls, 2) << "a class of its own keeps its hooks";
    EXPECT_FLOAT_EQ(loose.getPositionalSpeed().x, 2.0f);
    EXPECT_FLOAT_EQ(loose.getPositionalAcceleration().y, -14.73f);
    nodes->removePhysicsNode(&loose);
    nodes->removePhysicsNode(hooked);
}

} // namespace
} // namespace scenetest
