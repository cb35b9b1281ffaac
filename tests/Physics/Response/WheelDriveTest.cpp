// Wheels driven by an engine: the classic engine holds the wheel at its drive speed, the
// newer car engines drive it by the wheel's own speed, the second car model turns torque
// into wheel speed and rpm; and a helicopter's body is tested against deadly surfaces.
#include <gtest/gtest.h>

#include <cmath>

#include "Physics/IWheelDrive.h"
#include "Physics/Response/Response.h"
#include "ResponseWorld.h"
#include "Scene/Object/WorldServices.h"

namespace scenetest {
namespace {

class DriveProbeNode : public PointPhysicsNode {
public:
    void addFrictionAtAbsolutePosition(const Vec3& p, const Vec3& f) override { frictions.push_back({p, f}); }
    std::vector<std::pair<Vec3, Vec3>> frictions;
};

class FakeEngine : public IWheelEngine {
public:
    int getEngineType() override { return type; }
    const WheelDriveValues& getDriveValues() override { return values; }
    int getCurrentGear() override { return gear; }
    bool getIsBraking() override { return braking; }
    float getDriveInput() override { return driveInput; }
    float getDriveBlendFactor() override { return blend; }
    float getGearRatio(int) override { return ratio; }
    float getCurrentTorque() override { return torque; }
    float getCurrentDifferentialRPM(float) override { return differentialRpm; }
    void feedbackLoop(const Vec3& f, const Vec3&) override { feedback.push_back(f); }
    void addTrackFriction(float f) override { trackFriction += f; }
    void setTrackHasContact(float side) override { trackSides.push_back(side); }
    void addWheelContact(float v) override { wheelContacts.push_back(v); }

    int type = 2, gear = 1;
    bool braking = false;
    float driveInput = 1.0f, blend = 0.0f, ratio = 1.0f, torque = 0.0f, differentialRpm = 0.1f;
    WheelDriveValues values;
    std::vector<Vec3> feedback;
    float trackFriction = 0.0f;
    std::vector<float> trackSides, wheelContacts;
};

constexpr unsigned int CID_WheelTestTemplate = 990110;
constexpr unsigned int CID_EngineInfoTestTemplate = 990111;

class WheelObject : public RecordingObject, public IWheelSpring {
public:
    using RecordingObject::RecordingObject;
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IWheelSpring) return static_cast<IWheelSpring*>(this);
        return RecordingObject::queryInterface(iid);
    }
    void addRef() override { RecordingObject::addRef(); }
    unsigned int getRef() override { return RecordingObject::getRef(); }
    void release() override { RecordingObject::release(); }
    float getWheelSpeed() override { return speed; }
    void setWheelSpeed(float s) override { speed = s; }
    float getWheelAngle() override { return angle; }
    float getWheelRadius() override { return radius; }
    bool getRotateUV() override { return rotateUV; }
    IWheelEngine* getEngine() override { return engine; }
    float speed = 0.0f, angle = 0.0f, radius = 0.5f;
    bool rotateUV = true;
    IWheelEngine* engine = nullptr;
};
class WheelTestTemplate : public RecordingTemplate {
public:
    IObject* createObject() override { return new WheelObject(this); }
};

// An engine part's template that tells its engine type.
class EngineInfoTestTemplate : public RecordingTemplate, public IEngineTemplateInfo {
public:
    void addRef() override { RecordingTemplate::addRef(); }
    unsigned int getRef() override { return RecordingTemplate::getRef(); }
    void release() override { RecordingTemplate::release(); }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IEngineTemplateInfo) return static_cast<IEngineTemplateInfo*>(this);
        return RecordingTemplate::queryInterface(iid);
    }
    int getEngineType() const override { return engineType; }
    int engineType = 0;
};

std::vector<ClassRegInfo> wheelDriveClasses() {
    std::vector<ClassRegInfo> c = responseWorldClasses();
    c.push_back({CID_WheelTestTemplate, "kelo.ruv.world.WheelTestTemplate", &createInstanceOf<WheelTestTemplate>});
    c.push_back(
        {CID_EngineInfoTestTemplate, "kelo.ruv.world.EngineInfoTestTemplate", &createInstanceOf<EngineInfoTestTemplate>});
    return c;
}

class WheelDriveTest : public ResponseWorld {
protected:
    WheelDriveTest() {
        templates->registerTemplateClass(CID_WheelTestTemplate, "WheelObject");
        templates->registerTemplateClass(CID_EngineInfoTestTemplate, "EngineInfoObject");
        gameLogicState = &server;
    }
    ~WheelDriveTest() override { gameLogicState = nullptr; }
    // A wheel resting on flat ground (one contact, no relative speed) with the engine.
    WheelObject* wheel(const std::string& name, unsigned char grip) {
        TestTemplate* t = makeTemplate(name, CID_WheelTestTemplate);
        t->classId = tcid::Spring;
        const Mat4 at = translation(1.5f, 1, 0);
        auto* w = static_cast<WheelObject*>(create(t, &at));
        attachMesh(w, Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, 0.5f, 0.5f));
        node = attachNode<DriveProbeNode>(w);
        node->setIsAwake();
        attachResponse<ResponsePhysics>(w);
        w->engine = &engine;
        response(w)->setPermanentGrip(grip);
        return w;
    }
    static ResponsePhysics* response(IObject* o) { return static_cast<ResponsePhysics*>(o->responsePhysics); }
    void touchAndRub(WheelObject* w) {
        response(w)->impulseOn(Vec3(), Vec3(), Vec3(0, 1, 0), 0.0f, 0, 0);
        response(w)->addFriction(w->physicsNode);
    }

    class Server : public IGameLogicState {
    public:
        bool isServer() const override { return true; }
        bool isLevelLoaded() const override { return true; }
    } server;
    kzrtest::ScopedClassRegistry m_wheelClasses{wheelDriveClasses()};
    FakeEngine engine;
    DriveProbeNode* node = nullptr;
};

TEST_F(WheelDriveTest, ClassicEngineHoldsTheWheelAtItsDriveSpeedUnlessBraking) {
    // drive = rpm 0.1 x differential 10 x 3.5 / gear ratio 1 = 3.5 m/s forward.
    WheelObject* w = wheel("classic", PGFEngineGrip);
    touchAndRub(w);
    EXPECT_NEAR(w->speed, 3.5f, 1e-4f);
    ASSERT_EQ(node->frictions.size(), 1u);
    const Vec3 f = node->frictions[0].second;
    EXPECT_NEAR(f.z, 1.5f * 9.82f, 1e-3f); // held to the dynamic limit, forward
    EXPECT_NEAR(f.x, 0.0f, 1e-5f);
    ASSERT_EQ(engine.feedback.size(), 1u);
    EXPECT_EQ(engine.trackFriction, 1.0f);
    EXPECT_EQ(engine.trackSides, std::vector<float>{1.5f});

    // Braking: no drive, the wheel is held still.
    engine.braking = true;
    node->frictions.clear();
    touchAndRub(w);
    EXPECT_NEAR(w->speed, 0.0f, 1e-5f);
    ASSERT_EQ(node->frictions.size(), 1u);
    EXPECT_NEAR(node->frictions[0].second.lengthSq(), 0.0f, 1e-8f);

    // A wheel that turns itself (not its texture) shows its angle.
    w->rotateUV = false;
    w->angle = 0.5f;
    touchAndRub(w);
    EXPECT_NEAR(w->getAbsoluteTransformation().getRow(1).y, std::cos(0.5f), 1e-4f);
}

TEST_F(WheelDriveTest, NewCarEngineDrivesByTheWheelsOwnSpeed) {
    engine.type = 66;
    engine.blend = 0.5f;
    WheelObject* w = wheel("new_car", PGFEngineGrip);
    w->speed = 2.0f;
    touchAndRub(w);
    // Slip 2 along the wheel is past the lateral limit: five times it, held to 0.8 mu.
    ASSERT_EQ(node->frictions.size(), 1u);
    EXPECT_NEAR(node->frictions[0].second.z, 0.8f * 30.0f, 1e-3f);
    // Flat ground: the slope feedback is the wheel's speed, times the blend.
    EXPECT_EQ(engine.wheelContacts, std::vector<float>{1.0f});
    EXPECT_TRUE(engine.feedback.empty());
}

TEST_F(WheelDriveTest, SecondCarModelTurnsTorqueIntoWheelSpeedAndNeverBackwardsInGear) {
    engine.type = 194;
    engine.torque = 100.0f;
    WheelObject* w = wheel("new_car2", PGFEngineGrip);
    touchAndRub(w);
    const float K = 1.0f * 3.5f * 10.0f * 9.549296f;
    ASSERT_EQ(engine.wheelContacts.size(), 1u);
    EXPECT_GT(w->speed, 0.0f);
    EXPECT_NEAR(engine.wheelContacts[0], w->speed * K, 1e-2f);
    ASSERT_EQ(node->frictions.size(), 1u);
    EXPECT_GT(node->frictions[0].second.z, 0.0f); // the driven wheel pushes the vehicle on

    // In first gear a wheel that would turn backwards is stopped.
    engine.torque = 0.0f;
    engine.driveInput = 0.0f;
    engine.wheelContacts.clear();
    w->speed = -5.0f;
    touchAndRub(w);
    EXPECT_EQ(w->speed, 0.0f);
    EXPECT_EQ(engine.wheelContacts, std::vector<float>{0.0f});
    // In reverse (gear 0) it keeps turning backwards, slowed by the friction torque.
    engine.gear = 0;
    w->speed = -5.0f;
    touchAndRub(w);
    EXPECT_LT(w->speed, 0.0f);
    EXPECT_GT(w->speed, -5.0f);

    // Rules of the curve helpers.
    EXPECT_EQ(computeWheelSpeed(2.0f, 0.0f, 90.0f, 1.0f, 1.0f / 30), 0.0f);
    Vec3 force;
    float L = 0, S = 0;
    WheelDriveValues curve;
    curve.wheelLongScale = 1.0f;
    curve.wheelLongPeakAt = 0.25f;
    computeFriction(&force, &L, &S, curve, Vec3(0, 0, 0.25f), 0.0f, Vec3(0, 0, 1), Vec3(1, 0, 0), false,
                    Vec3(0, 0.5f, 0), 1.0f);
    EXPECT_FLOAT_EQ(L, 1.0f);
    EXPECT_FLOAT_EQ(force.z, 0.0625f); // n.y to the fourth
    computeFriction(&force, &L, &S, curve, Vec3(0, 0, 0.25f), 0.0f, Vec3(0, 0, 1), Vec3(1, 0, 0), false,
                    Vec3(1, 0, 0), 1.0f);
    EXPECT_EQ(force.lengthSq(), 0.0f); // a wall gives no grip
}

TEST_F(WheelDriveTest, OnlyAHelicoptersBodyIsTestedAgainstDeadlySurfaces) {
    for (int type : {33, 2}) {
        RecordingObject* body = make("heli_" + std::to_string(type), Vec3(0, 5, 0));
        TestTemplate* engineTemplate = makeTemplate("rotor_" + std::to_string(type), CID_EngineInfoTestTemplate);
        engineTemplate->classId = tcid::Engine;
        static_cast<EngineInfoTestTemplate*>(engineTemplate)->engineType = type;
        IObject* rotor = create(engineTemplate);
        body->addChild(rotor);
        auto* r = attachResponse<ResponsePhysics>(body);
        EXPECT_EQ(r->getShouldTestDeathMaterial(), type == 33) << type;
        // The answer is kept.
        static_cast<EngineInfoTestTemplate*>(engineTemplate)->engineType = type == 33 ? 2 : 33;
        EXPECT_EQ(r->getShouldTestDeathMaterial(), type == 33) << type;
    }
}

} // namespace
} // namespace scenetest
