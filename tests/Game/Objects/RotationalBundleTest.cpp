// Rotational bundles, entry points, the IK component and the sound-script template.
#include <cmath>
#include <limits>

#include "ObjectKindsFixture.h"
#include "Game/Objects/Base/RotationalBundle.h"
#include "Game/Objects/Base/SimpleSoundTemplate.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/Vars.h"
#include "support/LogCapture.h"

namespace kindtest {
namespace {

constexpr float Tick = 1.0f / 30;

class RotationalBundleTest : public ObjectKindsFixture {
protected:
    // A turret under a hull: yaw driven by PIYaw.
    RotationalBundle* turret(RotationalBundleTemplate*& t) {
        t = make<RotationalBundleTemplate>(CID_RotationalBundleTemplate, "turret" + std::to_string(++m_count));
        t->setInputToYaw(io::PIYaw);
        t->setMaxSpeed(Vec3(90, 0, 0));
        t->setAcceleration(Vec3(60, 0, 0));
        BundleTemplate* hull = bundle("hull" + std::to_string(m_count));
        hull->addTemplate(t->getName());
        IObject* root = place(hull);
        return dynamic_cast<RotationalBundle*>(root->getChild());
    }
    static io::PlayerInput yawInput(float value) {
        io::PlayerInput in;
        in.setInputIsMapped(io::PIYaw, true);
        in.setInput(io::PIYaw, value);
        return in;
    }
    void drive(RotationalBundle* r, float value, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            io::PlayerInput in = yawInput(value);
            r->handlePlayerInput(nullptr, in, Tick, 0);
            r->handleUpdate(Tick, 0);
        }
    }
    int m_count = 0;
};

TEST_F(RotationalBundleTest, AutomaticResetSettlesAtTheInputsShareAndReturns) {
    RotationalBundleTemplate* t = nullptr;
    RotationalBundle* r = turret(t);
    ASSERT_NE(r, nullptr);
    t->setAutomaticReset(true);
    t->setMaxRotation(Vec3(30, 0, 0));
    drive(r, 0.5f, 5);
    EXPECT_NEAR(r->getCurrentRotation().x, 10.0f, 1e-3f); // 60 degrees per second
    drive(r, 0.5f, 30);
    EXPECT_NEAR(r->getCurrentRotation().x, 15.0f, 1e-4f);
    drive(r, 0.0f, 30);
    EXPECT_NEAR(r->getCurrentRotation().x, 0.0f, 1e-4f);
    // The placement follows the angle: yaw turns the x axis about y.
    drive(r, 1.0f, 30);
    EXPECT_NEAR(r->getCurrentRotation().x, 30.0f, 1e-4f);
    float a = 0, b = 0, c = 0;
    getRotationZXY(r->getRelativeTransformation(), a, b, c);
    EXPECT_NEAR(std::fabs(c), 30.0f, 1e-3f);
}

TEST_F(RotationalBundleTest, WrapSnapAndAxesWithoutSpeed) {
    RotationalBundleTemplate* t = nullptr;
    RotationalBundle* r = turret(t);
    r->setCurrentRotation(Vec3(180.5f, 0, 0));
    r->setCurrentRotationalSpeed(Vec3(15, 0, 0));
    drive(r, 0.0f, 1); // slows by 2 and moves on by about 0.43 degrees: past 180
    EXPECT_LT(r->getCurrentRotation().x, -178.0f);

    t->setSnapToZeroOnNoInput(true);
    r->setCurrentRotation(Vec3(12, 0, 0));
    r->setCurrentRotationalSpeed(Vec3());
    drive(r, 0.0f, 1);
    EXPECT_EQ(r->getCurrentRotation().x, 0.0f);

    // maxSpeed 0: never turns, not even by continuous rotation.
    RotationalBundleTemplate* still = nullptr;
    RotationalBundle* s = turret(still);
    still->setMaxSpeed(Vec3());
    still->setContinousRotationSpeed(Vec3(0, 0, 50));
    drive(s, 1.0f, 10);
    EXPECT_EQ(s->getCurrentRotation(), Vec3());
}

TEST_F(RotationalBundleTest, RestingBundleLeavesTheUpdateListAfterHalfASecond) {
    RotationalBundleTemplate* t = nullptr;
    RotationalBundle* r = turret(t);
    drive(r, 1.0f, 3);
    EXPECT_TRUE(r->hasFlags(OFHasUpdate));
    // Released and at rest: half a second later it leaves the list.
    io::PlayerInput none = yawInput(0.0f);
    r->handlePlayerInput(nullptr, none, Tick, 0);
    r->setCurrentRotationalSpeed(Vec3());
    for (int i = 0; i < 14; ++i) r->handleUpdate(Tick, 0);
    EXPECT_TRUE(r->hasFlags(OFHasUpdate));
    for (int i = 0; i < 2; ++i) r->handleUpdate(Tick, 0);
    EXPECT_FALSE(r->hasFlags(OFHasUpdate));
    drive(r, 0.3f, 1); // input puts it back
    EXPECT_TRUE(r->hasFlags(OFHasUpdate));
}

TEST_F(RotationalBundleTest, BadInputAndTimeSteps) {
    kzrtest::LogCapture log;
    RotationalBundleTemplate* t = nullptr;
    RotationalBundle* r = turret(t);
    t->setRememberExcessInput(true);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        drive(r, bad, 1);
        EXPECT_EQ(r->getInput().x, 0.0f);
        EXPECT_TRUE(std::isfinite(r->getCurrentRotation().x));
    }
    drive(r, 1e30f, 1); // clamped to the bank's limit: 1 now, 39 banked
    EXPECT_EQ(r->getExcessInput().x, 39.0f);

    const Vec3 before = r->getCurrentRotation();
    io::PlayerInput in = yawInput(1.0f);
    r->handlePlayerInput(nullptr, in, 0.0f, 0);
    r->handleUpdate(0.0f, 0);
    r->handleUpdate(-1.0f, 0);
    EXPECT_EQ(r->getCurrentRotation(), before);
    EXPECT_EQ(log.count("time step"), 1);

    EXPECT_FALSE(t->setInputToPitch(io::PlayerInputMap(65)));
    EXPECT_EQ(t->getInputToPitch(), io::PINone);
    EXPECT_TRUE(t->setInputToPitch(io::PINone));
}

TEST_F(RotationalBundleTest, RememberedInputIsPaidOutWhileTheSignHolds) {
    RotationalBundleTemplate* t = nullptr;
    RotationalBundle* r = turret(t);
    t->setRememberExcessInput(true);
    drive(r, 3.0f, 1);
    EXPECT_EQ(r->getExcessInput().x, 2.0f);
    drive(r, 0.0f, 2);
    EXPECT_EQ(r->getExcessInput().x, 0.0f);
    drive(r, 3.0f, 1);
    drive(r, -0.5f, 1); // the opposite sign discards the bank
    EXPECT_EQ(r->getExcessInput().x, 0.0f);
}

TEST_F(RotationalBundleTest, TemplateScriptAndSoundTemplate) {
    auto* t = make<RotationalBundleTemplate>(CID_RotationalBundleTemplate, "gun");
    // templateInitialize registered the rotation sound as a member with its settings.
    EXPECT_EQ(t->listTemplates(), "0 S_gun_RotationRpm\n");
    auto* sound = dynamic_cast<SoundObjectTemplateStandIn*>(templates->getTemplate("S_gun_RotationRpm"));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->getIs3dSound());
    EXPECT_EQ(sound->getLoopCount(), 0);
    EXPECT_FLOAT_EQ(sound->getMinDistance(), 0.5f);

    t->clearTemplateList();
    const std::string plain = ownLines(t);
    EXPECT_EQ(plain, "ObjectTemplate.hasMobilePhysics 0\n");
    t->setMaxSpeed(Vec3(20, 0, 0));
    t->setInputToYaw(io::PIMouseLookX);
    t->setAutomaticReset(true);
    t->setLesserYawAtSpeed(-1.0f); // changes nothing
    t->setRegulatePitch(Vec2(0.5f, 2));
    EXPECT_TRUE(t->getPotentiallyMouseControlled());
    EXPECT_EQ(ownLines(t), plain +
                               "ObjectTemplate.setMaxSpeed 20/0/0\n"
                               "ObjectTemplate.setInputToYaw PIMouseLookX\n"
                               "ObjectTemplate.setAutomaticReset 1\n"
                               "ObjectTemplate.regulatePitch 0.5/2\n");
}

TEST_F(RotationalBundleTest, RegulationAgainstTheVehiclesTurn) {
    RotationalBundleTemplate* t = nullptr;
    RotationalBundle* r = turret(t);
    IObject* root = r->getParent();
    // The hull turns about y at 1 radian per second.
    auto* hull = dynamic_cast<SimpleObjectTemplate*>(root->getTemplate());
    ASSERT_NE(hull, nullptr);
    hull->setHasCollisionPhysics(true);
    hull->setHasMobilePhysics(true);
    hull->setPhysicsType(PhysicsType::Mesh);
    hull->setPhysicsNodeComponent(root);
    ASSERT_NE(root->physicsNode, nullptr);
    root->physicsNode->setRotationalSpeed(Vec3(0, 1, 0));
    const struct {
        float gain, input, expected;
    } cases[] = {
        {0.0f, 0.2f, 0.2f},  // no regulation
        {-0.3f, 0.2f, 0.2f}, // the other sign: the player's input holds
        {0.6f, 0.2f, 0.6f},  // same sign and stronger: regulation wins
        {0.1f, 0.2f, 0.2f},  // same sign, weaker: the player's input holds
        {-0.3f, 0.0f, -0.3f}, // no input: regulation
        {5.0f, 0.0f, 1.0f},  // clamped to 1
    };
    for (const auto& c : cases) {
        t->setRegulateYaw(Vec2(c.gain, 0.0f));
        io::PlayerInput in = yawInput(c.input);
        r->handlePlayerInput(nullptr, in, Tick, 0);
        EXPECT_NEAR(r->getInput().x, c.expected, 1e-5f) << c.gain << " " << c.input;
    }
}

// A vehicle seat whose occupation the test sets.
class TestSeat : public scenetest::TestObjectAs<IPlayerControlObject, IID_IPlayerControlObject> {
public:
    using TestObjectAs::TestObjectAs;
    void removeChildVehicle(IObject*) override {}
    bool isOccupied() override { return occupied; }
    bool occupied = false;
};

// The second rotation model: the angle follows a speed that builds up and slows down, and an
// automatic reset drives the angle back at that speed and stops exactly at 0.
TEST_F(RotationalBundleTest, SecondModelTurnsBySpeedAndReturnsToZero) {
    int* model = Vars::getInt("rot-use-old", 1);
    const int kept = *model;
    RotationalBundleTemplate* t = nullptr;
    RotationalBundle* r = turret(t);
    t->setAutomaticReset(true);
    t->setMaxRotation(Vec3(30, 0, 0));
    t->setMinRotation(Vec3(-30, 0, 0));
    for (int m : {1, 0}) {
        *model = m;
        r->setCurrentRotation(Vec3(10, 0, 0));
        r->setCurrentRotationalSpeed(Vec3());
        drive(r, 0.0f, 5);
        // First model: the angle itself moves at 60 degrees a second (10 - 5 * 2 = 0).
        // Second: the speed grows by 2 a tick, 2 + 4 + ... + 10 = 30 degrees/s-ticks = 1 degree.
        EXPECT_NEAR(r->getCurrentRotation().x, m == 1 ? 0.0f : 9.0f, 1e-4f) << m;
    }
    drive(r, 0.0f, 60);
    EXPECT_EQ(r->getCurrentRotation().x, 0.0f);
    EXPECT_EQ(r->getCurrentRotationalSpeed().x, 0.0f);

    // Turning back from the wrong side uses the deceleration; the limit holds.
    t->setAutomaticReset(false);
    t->setUseDeAcceleration(true);
    t->setDeAcceleration(Vec3(120, 0, 0));
    const struct {
        float rotation, speedAfterOneTick;
    } cases[] = {{-10.0f, 4.0f}, {10.0f, 2.0f}};
    for (const auto& c : cases) {
        r->setCurrentRotation(Vec3(c.rotation, 0, 0));
        r->setCurrentRotationalSpeed(Vec3());
        drive(r, 1.0f, 1);
        EXPECT_NEAR(r->getCurrentRotationalSpeed().x, c.speedAfterOneTick, 1e-4f) << c.rotation;
    }
    drive(r, 1.0f, 90);
    EXPECT_EQ(r->getCurrentRotation().x, 30.0f);
    *model = kept;
}

// Angles set from outside (a client's state) are clamped by an automatic reset and placed.
TEST_F(RotationalBundleTest, SetStateClampsAndPlacesTheAngles) {
    RotationalBundleTemplate* t = nullptr;
    RotationalBundle* r = turret(t);
    t->setMaxRotation(Vec3(30, 0, 0));
    t->setMinRotation(Vec3(-30, 0, 0));
    for (bool reset : {false, true}) {
        t->setAutomaticReset(reset);
        for (float given : {50.0f, -45.0f, 12.0f}) {
            r->setCurrentRotation(Vec3(given, 0, 0));
            r->setState();
            const float want = reset ? std::fmax(-30.0f, std::fmin(30.0f, given)) : given;
            EXPECT_EQ(r->getCurrentRotation().x, want) << reset << " " << given;
            float a = 0, b = 0, c = 0;
            getRotationZXY(r->getRelativeTransformation(), a, b, c);
            EXPECT_NEAR(std::fabs(c), std::fabs(want), 1e-3f);
        }
    }
}

// A yaw-stabilised turret on a turning mount keeps the vehicle's heading.
TEST_F(RotationalBundleTest, YawStabilisationCancelsTheMountsTurn) {
    auto* t = make<RotationalBundleTemplate>(CID_RotationalBundleTemplate, "stable_turret");
    t->setInputToYaw(io::PIYaw);
    t->setMaxSpeed(Vec3(90, 0, 0));
    t->setAcceleration(Vec3(60, 0, 0));
    bundle("mount")->addTemplate("stable_turret");
    bundle("carrier")->addTemplate("mount");
    IObject* root = place(templates->getTemplate("carrier"));
    IObject* mount = root->getChild();
    auto* r = dynamic_cast<RotationalBundle*>(mount->getChild());
    ASSERT_NE(r, nullptr);
    for (float mountYaw : {20.0f, -35.0f, 150.0f}) {
        Mat4 turn = Mat4::getIdentity();
        setRotationZXY(turn, 0.0f, 0.0f, mountYaw);
        mount->setRelativeTransformation(turn);
        for (bool stabilised : {false, true}) {
            t->setAutomaticYawStabilization(stabilised);
            r->setCurrentRotation(Vec3());
            r->setState();
            const Vec3 forward = r->getAbsoluteTransformation().getRow(2);
            const Vec3 rootForward = root->getAbsoluteTransformation().getRow(2);
            if (stabilised) {
                EXPECT_NEAR(forward.dot(rootForward), 1.0f, 1e-4f) << mountYaw;
            } else {
                EXPECT_LT(forward.dot(rootForward), 0.95f) << mountYaw;
            }
        }
    }
}

// Over a speed, the yaw is scaled by lesserYawAtSpeed times the root speed's square root.
TEST_F(RotationalBundleTest, LesserYawAtSpeedScalesTheYawOfAFastVehicle) {
    kzrtest::LogCapture log;
    RotationalBundleTemplate* t = nullptr;
    RotationalBundle* r = turret(t);
    t->setLesserYawAtSpeed(-1.0f);
    EXPECT_FALSE(t->getHasLesserYawAtSpeed());
    t->setLesserYawAtSpeed(0.1f);
    // Without a physics node on the vehicle: reported once, the yaw unchanged.
    r->setCurrentRotation(Vec3(10, 0, 0));
    drive(r, 0.0f, 2);
    EXPECT_EQ(r->getCurrentRotation().x, 10.0f);
    EXPECT_EQ(log.count("Object with LesserYawAtSpeed set needs root with physicsNode!"), 1);
    IObject* root = r->getParent();
    auto* hull = dynamic_cast<SimpleObjectTemplate*>(root->getTemplate());
    hull->setHasCollisionPhysics(true);
    hull->setHasMobilePhysics(true);
    hull->setPhysicsType(PhysicsType::Mesh);
    hull->setPhysicsNodeComponent(root);
    ASSERT_NE(root->physicsNode, nullptr);
    const struct {
        float speed, after;
    } cases[] = {{0.05f, 10.0f}, {0.1f, 10.0f}, {4.0f, 2.0f}};
    for (const auto& c : cases) {
        root->physicsNode->setPositionalSpeed(Vec3(0, 0, c.speed));
        r->setCurrentRotation(Vec3(10, 0, 0));
        r->setCurrentRotationalSpeed(Vec3());
        drive(r, 0.0f, 1);
        EXPECT_NEAR(r->getCurrentRotation().x, c.after, 1e-4f) << c.speed;
    }
}

TEST_F(RotationalBundleTest, EntryPointFollowsItsSeat) {
    auto* t = make<EntryPointTemplate>(CID_EntryPointTemplate, "door");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(ownLines(t).find("ObjectTemplate.setEntryRadius 3\n"), std::string::npos);

    int seatNumber = 7;
    IObject* alone = place(t);
    ASSERT_NE(entryPointOf(alone), nullptr);
    EXPECT_TRUE(entryPointOf(alone)->enter(nullptr, seatNumber));

    auto* seat = new TestSeat(makeTemplate("seat"));
    IObject* door = t->createObject();
    seat->addChild(door);
    door->init();
    IEntryPoint* e = entryPointOf(door);
    EXPECT_NE(e->getLinkedPlayerControlObject(), nullptr);
    seat->occupied = true;
    EXPECT_FALSE(e->enter(nullptr, seatNumber));
    seat->occupied = false;
    EXPECT_TRUE(e->enter(nullptr, seatNumber));
    EXPECT_EQ(seatNumber, 7);
    EXPECT_TRUE(e->exit(nullptr));
    EXPECT_EQ(entryPointOf(place(simple("plain"))), nullptr);
    seat->forceDestroy();
}

TEST_F(RotationalBundleTest, IkComponentScript) {
    IkTemplateComponent ik;
    Mem empty;
    EXPECT_TRUE(ik.makeScript(empty.s));
    EXPECT_EQ(empty.text(), "");
    EXPECT_EQ(ik.getRotationLeft(), Vec3());
    ik.setPositionLeft(Vec3(0.5f, 0, 0));
    ik.setPoleVectorRight(Vec3(1e-8f, 0, 0));
    ik.setRotationRight(Vec3(10, 20, 30));
    const Vec3 r = ik.getRotationRight();
    EXPECT_NEAR(r.x, 10, 1e-3);
    EXPECT_NEAR(r.y, 20, 1e-3);
    EXPECT_NEAR(r.z, 30, 1e-3);
    const std::string text = scriptOf(&ik);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "ObjectTemplate.ik.positionLeft 0.5/0/0\n");
    EXPECT_NE(text.find("ObjectTemplate.ik.rotationRight 10/20/30\n"), std::string::npos);
    EXPECT_EQ(text.find("poleVectorRight"), std::string::npos);
    EXPECT_EQ(ik.queryImplementation(50380), static_cast<IIkTemplateComponent*>(&ik));
    EXPECT_EQ(ik.queryImplementation(50381), nullptr);
}

TEST_F(RotationalBundleTest, SoundScriptTemplateWritesNothingOnTheServer) {
    SimpleSoundTemplate s;
    s.setAttachToListener(true);
    s.loadSoundScript("objects/x/sound.ssc");
    EXPECT_TRUE(s.getSoundScripts().empty());
    Mem out;
    EXPECT_TRUE(s.makeScript(out.s, "x"));
    EXPECT_EQ(out.text(), "");
}

} // namespace
} // namespace kindtest
