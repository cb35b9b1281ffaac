#pragma once
// The rigid body: a point mass that also turns. Inertia comes from the object's level-1
// collision box; forces and impulses act at points; the frictions of one tick are averaged;
// a motion test puts resting bodies to sleep; small resting props feel less gravity on
// contact; drag uses three cross-section areas of the box; a 16-frame history of
// transformations serves latency compensation. Parts of a vehicle are fixed to their parent
// by default and pass whatever is given to them on to it, so only the root body moves.
#include <algorithm>
#include <cmath>

#include "Math/Quat.h"
#include "Physics/Nodes/PointPhysicsNode.h"

namespace kelo::ruv {
struct LocalBoundingBox;
}

namespace kelo::ruv::world {

// For a ring of 16 frames whose next write goes to writeIndex: the frame pair a latency falls
// between (newer, and the one before it) and the weight of the newer one. False for no
// look-back: a latency that is not a positive finite number counts as none. Latencies of
// 15 frames or more use the two oldest frames that the ring keeps apart from the newest.
bool latencyHistoryLookup(float latency, int writeIndex, int& newer, int& older, float& weight);

class PhysicsNode : public PointPhysicsNode {
public:
    static constexpr float g_globalPositionalDamping = 0.99f;
    static constexpr float g_globalRotationalDamping = 0.99f;
    static constexpr float g_globalRotationalDampingUnderWater = 0.9f;
    static constexpr float g_linVel = 0.5f;
    static constexpr float g_angVel = 0.5f;
    static constexpr float g_inertiaModifier = 1.5f;
    static constexpr float g_linearModifier = 0.5f;
    static constexpr float g_phyGravityCompensationSize = 0.5f;
    static constexpr float g_gravityContactMod = 0.1f;
    static constexpr int HistorySize = 16;

    PhysicsNode();
    ~PhysicsNode() override;
    PhysicsNode(const PhysicsNode&) = delete;
    PhysicsNode& operator=(const PhysicsNode&) = delete;

    void setObject(IObject* object) override {
        m_object = object;
        m_soldierTemplate = -1;
    }
    IPhysicsNode* getParent() override { return StaticPhysicsNode::getParent(); }
    IPhysicsNode* getRootNode() override { return StaticPhysicsNode::getRootNode(); }
    bool getIsPoint() override { return false; }

    const Vec3& getPositionalSpeed() override;
    const Vec3& getRotationalSpeed() override;
    void setRotationalSpeed(const Vec3& v) override;
    void addRotationalSpeed(const Vec3& v) override;
    void setRotationalAcceleration(const Vec3& v) override;
    void setPositionalFriction(const Vec3& v) override;
    void setRotationalFriction(const Vec3& v) override;
    const Vec3& getRotationalAcceleration() override { return m_rotationalAcceleration; }
    const Vec3& getPositionalFriction() override { return m_positionalFriction; }
    const Vec3& getRotationalFriction() override { return m_rotationalFriction; }

    void setPrevTransformation(const Mat4& m) override;
    const Mat4& getPrevTransformation() override;
    void setOldPosition(const Vec3& p) override { m_motionSamplePosition = p; }

    void addSpeedAtAbsolutePosition(const Vec3& position, const Vec3& v) override;
    void addSpeedAtRelativePosition(const Vec3& position, const Vec3& v) override;
    void addAccelerationAtAbsolutePosition(const Vec3& position, const Vec3& a) override;
    void addAccelerationAtRelativePosition(const Vec3& position, const Vec3& a) override;
    void addFrictionAtAbsolutePosition(const Vec3& position, const Vec3& f) override;
    void addRelativeImpulse(const Vec3& position, const Vec3& v) override;
    Vec3 getTangentSpeed(const Vec3& position) override;
    Vec3 getTangentAcceleration(const Vec3& position) override;

    // Template settings; a non-finite one is refused like any other input.
    void setDragOffset(const Vec3& v) override {
        if (acceptInput(v)) m_dragOffset = v;
    }
    const Vec3& getDragOffset() override { return m_dragOffset; }
    void setDragModifier(const Vec3& v) override {
        if (acceptInput(v)) m_dragModifier = v;
    }
    const Vec3& getDragModifier() override { return m_dragModifier; }
    void setCenterOfMassOffset(const Vec3& v) override {
        if (acceptInput(v)) m_centerOfMassOffset = v;
    }
    const Vec3& getCenterOfMassOffset() override { return m_centerOfMassOffset; }
    void setCenterOfCollisionOffset(const Vec3& v) override {
        if (acceptInput(v)) m_centerOfCollisionOffset = v;
    }
    const Vec3& getCenterOfCollisionOffset() override { return m_centerOfCollisionOffset; }
    void setInertiaModifier(const Vec3& v) override {
        if (acceptInput(v)) m_inertiaModifier = v;
    }
    const Vec3& getInertiaModifier() override { return m_inertiaModifier; }
    const Vec3& getAngularIntegrationVelocity() override { return m_angularIntegrationVelocity; }
    void setAngularIntegrationVelocity(const Vec3& v) override;
    void setLocalAngularSpeed(const Vec3& v) override;
    const Vec3& getLocalAngularSpeed() override { return m_localAngularSpeed; }
    void setHasContact(bool on) override { m_hasContact = on; }
    bool getHasContact() override { return m_hasContact; }
    void setIsInAir(bool on) override { m_isInAir = on; }
    bool getIsInAir() override { return m_isInAir; }

    const Vec3& getInverseInertia() override;
    bool getShouldGravityCompensateOnContact() override;

    void reset(bool full) override;
    void updatePhysics(float dt) override;
    // updatePhysics of a node whose class is exactly this one (the node manager knows). A
    // sleeping root body at rest only clears its state and checks what it rests on, so that
    // tick is taken here without the general step's dispatched calls.
    void stepExact(float dt, const TickSystem& system);
    void updatePositionalPhysics(float dt) override;
    virtual void updateRotationalPhysics(float dt);

    void initLatencyCompensation() override;
    bool hasLatencyCompensation() override { return m_historyPositions != nullptr; }
    void updateLatencyState() override;
    Mat4 getLatencyCompensatedTransformation(float latency, int* pose) override;

    // Drag: a sphere of the radius, or three box areas (the z area first). m scales the
    // speed that meets the air or water.
    static float getDragMod(float u) { return 1.0f - u + 25.0f * u; }
    // The share of a box of height `height` that lies under water, 0 to 1; a flat box under
    // water counts as fully submerged, and a share that is not a number as dry.
    static float submergedShare(float underWater, float height) {
        float u = 0.0f;
        if (height > 0.0f)
            u = std::min(underWater / height, 1.0f);
        else if (underWater > 0.0f)
            u = 1.0f;
        return std::isfinite(u) ? u : 0.0f;
    }
    void updatePositionalDragSimple(float radius, float m) override;
    void updateRotationalDragSimple(float radius, float m);
    void updatePositionalDragAdvanced(float areaZ, float areaY, float areaX, float m);
    void updateRotationalDragAdvanced(float areaZ, float areaY, float areaX, float m);
    // The drag of one step: the simple form for objects flagged for it, else the three
    // areas of the level-1 box, stronger under water.
    void dragStep();

    // This node, or the node it is fixed to, climbing while each step's node is fixed.
    IPhysicsNode* getTopFixParent();
    void setFixedToParent(bool on) { m_fixedToParent = on; }
    bool getFixedToParent() const { return m_fixedToParent; }

protected:
    // The parent node when this node passes what it is given on to it.
    IPhysicsNode* forwardTarget();
    // The level-1 box of the object's collision mesh, or null: then the message and the
    // template's name are logged, once per node and flag.
    const LocalBoundingBox* levelOneBox(const char* message, bool& reported);
    [[gnu::cold, gnu::noinline]] void reportMissingLevelOne(const char* message, bool& reported);
    // One frame of the motion test of a root body: the position's change and the turn speed
    // go into short rings; calm sums make the body sleepier, others wake it.
    void motionTest(const Vec3& position, float dt);
    // The motion test; Exact binds the sleep calls to this class's own (the node manager's
    // steps of a node of exactly this class).
    template <bool Exact>
    void motionTestOf(const Vec3& position, float dt);
    // The positional drag applied at the centre of box (the level-1 box, or null for none),
    // and the rotational drag, for a body placed at T.
    void positionalDragAdvanced(float areaZ, float areaY, float areaX, float m, const LocalBoundingBox* box,
                                const Mat4& T);
    void rotationalDragAdvanced(float areaZ, float areaY, float areaX, float m, const Mat4& T);
    // Whether every stored speed, acceleration and friction is finite.
    bool stateIsFinite() const;
    // Whether the underwater rotation damping applies to the object's template.
    bool floatsUnderWater();
    // A sleeping body whose heavier support woke up or went away wakes, so it does not hang
    // in the air.
    void wakeIfSupportGone();
    // What reset(false) clears of this class's own state.
    void clearRigidStep();
    // The motion test and the sleeping or fixed-part tick of updatePhysics: false when that
    // was the whole tick, true when the body integrates.
    bool beginStep(float dt);
    // The integration of updatePhysics: drag, rotation, position, gravity for the next step.
    void integrate(float dt);
    // integrate() of an awake root body of exactly this class on copies of its state, with
    // the tick's gravity and wind; false, with nothing stored, when the general integrate()
    // must take the tick (a check it makes would fail, or a rare branch).
    bool integrateOnCopies(float dt, const TickSystem& system);
    // Adds to the turn speed (non-finite input refused), then cleans it: the body of
    // addRotationalSpeed, inlined into the steps.
    void addSpin(const Vec3& v) {
        if (!acceptInput(v)) return;
        m_rotationalSpeed += v;
        if (!finite(m_rotationalSpeed)) return recoverFromNonFinite();
        zeroSmall(m_rotationalSpeed);
    }

    // Continues the base's block of state that reset(false) clears, then what the motion
    // test of every tick reads, so a resting body's tick touches few cache lines.
    Vec3 m_rotationalSpeed;
    Vec3 m_angularIntegrationVelocity;
    Vec3 m_rotationalAcceleration;
    Vec3 m_positionalFriction;
    Vec3 m_rotationalFriction;
    Vec3 m_localAngularSpeed;
    int m_frictionCount = 0;
    bool m_hasContact = false;
    bool m_isInAir = true;
    bool m_motionSampleStarted = false;
    // Whether both motion rings hold only zeros and their sums are below the wake limits:
    // then a tick in which the body neither moved nor turns only makes it sleepier.
    bool m_motionRingsAtRest = false;
    // Whether the object's template is a soldier's (-1: not looked at yet); an object keeps
    // its template for life.
    int m_soldierTemplate = -1;
    Vec3 m_motionSamplePosition;
    // How many of the newest ring entries in a row are zero (up to the ring's length).
    int m_velocityZeroRun = 0;
    int m_angularZeroRun = 0;
    Vec3 m_angularSum;
    Vec3 m_velocitySum;
    int m_angularRingIndex = 0;
    int m_velocityRingIndex = 0;
    Vec3 m_angularRing[5];
    Vec3 m_velocityRing[3];
    Vec3 m_dragOffset;
    Vec3 m_dragModifier;
    Vec3 m_centerOfMassOffset;
    Vec3 m_centerOfCollisionOffset;
    Vec3 m_inertiaModifier{1.0f, 1.0f, 1.0f};
    bool m_fixedToParent = true;
    bool m_prevTransformationUnset = true;
    bool m_inverseInertiaComputed = false;
    bool m_reportedInertiaMesh = false;
    bool m_reportedDragMesh = false;
    bool m_reportedFriction = false;
    int m_gravityCompensation = -1;
    Vec3 m_inverseInertia;
    Vec3* m_historyPositions = nullptr;
    Quat* m_historyRotations = nullptr;
    int m_historyIndex = 0;
    Vec3 m_tangentSpeed;
    Vec3 m_tangentAcceleration;
    Mat4 m_prevTransformation;
};

} // namespace kelo::ruv::world
