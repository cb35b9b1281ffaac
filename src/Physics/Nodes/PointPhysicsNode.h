#pragma once
// A point mass: speed, an acceleration accumulator that each step consumes, mass, drag and
// a gravity modifier. One trapezoid step per tick moves the object's position; gravity for
// the next step is preloaded after each step. Base of the rigid body and the soldier node.
#include "Physics/Nodes/StaticPhysicsNode.h"

namespace kelo::ruv::world {

class PointPhysicsNode : public StaticPhysicsNode {
public:
    static constexpr float g_maxSpeed = 1500.0f;
    // Components below this magnitude are stored as exactly 0.
    static constexpr float SmallComponent = 0.000001f;

    IPhysicsNode* getParent() override { return nullptr; }
    IPhysicsNode* getRootNode() override { return this; }
    bool getIsMobile() override { return true; }
    bool getIsPoint() override { return true; }

    // A non-finite placement from outside is refused (logged once per node), so the object
    // never stores one through its node.
    void setAbsoluteTransformation(const Mat4& m) override;
    void setAbsolutePosition(const Vec3& position) override;

    const Vec3& getPositionalSpeed() override { return m_positionalSpeed; }
    Vec3 getTangentSpeed(const Vec3&) override { return m_positionalSpeed; }
    const Vec3& getPositionalAcceleration() override { return m_positionalAcceleration; }
    Vec3 getTangentAcceleration(const Vec3&) override { return m_positionalAcceleration; }
    void setPositionalSpeed(const Vec3& v) override;
    void addPositionalSpeed(const Vec3& v) override;
    void addSpeedAtAbsolutePosition(const Vec3& position, const Vec3& v) override;
    void addSpeedAtRelativePosition(const Vec3& position, const Vec3& v) override;
    void setPositionalAcceleration(const Vec3& a) override;
    void addAccelerationAtAbsolutePosition(const Vec3& position, const Vec3& a) override;
    void addAccelerationAtRelativePosition(const Vec3& position, const Vec3& a) override;
    void addRelativeImpulse(const Vec3& position, const Vec3& v) override;
    void setLocalLinearSpeed(const Vec3& v) override;
    const Vec3& getLocalLinearSpeed() override { return m_localLinearSpeed; }

    void setDrag(float drag) override { m_drag = drag; }
    float getDrag() override { return m_drag; }
    void setMass(float mass) override { m_mass = mass; }
    float getMass() override { return m_mass; }
    void setGravityModifier(float modifier) override { m_gravityModifier = modifier; }
    float getGravityModifier() override { return m_gravityModifier; }
    void setUnderWater(float depth) override { m_underWater = depth; }
    float getUnderWater() override { return m_underWater; }
    void setHasSeparatePhysicsUpdate(bool on) override { m_hasSeparatePhysicsUpdate = on; }
    bool getHasSeparatePhysicsUpdate() override { return m_hasSeparatePhysicsUpdate; }
    void setFloaterMod(float mod) override { m_floaterMod = mod; }
    float getFloaterMod() override { return m_floaterMod; }
    void setLinearIntegrationVelocity(const Vec3& v) override;
    const Vec3& getLinearIntegrationVelocity() override { return m_linearIntegrationVelocity; }
    void setOtherCollisionLod(int lod) override { m_otherCollisionLod = lod; }
    int getOtherCollisionLod() override { return m_otherCollisionLod; }
    void setSleepTimeout(int frames) override { m_sleepTimeout = frames; }
    const Vec3& getAbsolutePositionalSpeed() override { return m_absolutePositionalSpeed; }

    void reset(bool full) override;
    void updatePhysics(float dt) override;
    void postFrameUpdate() override;
    // What every node reads of the physics system in a tick, read once by the node manager.
    struct TickSystem {
        float gravity;
        Vec3 wind;
    };
    static TickSystem readTickSystem();
    // updatePhysics of a node whose class is exactly this one (the node manager knows):
    // the same step with its drag and integration bound directly instead of dispatched,
    // and the tick's gravity and wind. Inline for the manager's loop: defined in
    // PointPhysicsNodeStep.h, which a caller includes.
    inline void stepExact(float dt, const TickSystem& system);
    // Starts loading what stepExact reads and writes of a scene object (a hint only: the
    // manager's loop asks for the next node's while it steps this one). Defined in
    // PointPhysicsNodeStep.h.
    inline void prefetchStep() const;

    // Sleep is a counter: the node sleeps while disabled or at sleepiness 0 or below.
    bool getIsSleeping() override { return !m_enabled || m_sleepiness <= 0; }
    void setIsSleeping() override { m_sleepiness = 0; }
    void setSleepiness(int n) override { m_sleepiness = n; }
    int getSleepiness() override;
    void setIsSleepier() override {
        if (m_sleepiness > 0) --m_sleepiness;
    }
    // A sleeping player-controlled root that wakes also wakes what lies around it.
    void setIsAwake() override;

    // Drag of a sphere of the radius, on the speed scaled by the modifier, against the wind.
    virtual void updatePositionalDragSimple(float radius, float dragModifier);
    virtual void updatePositionalPhysics(float dt);

protected:
    // Written as selects and bitwise ands so the steps run without branches here.
    static void zeroSmall(Vec3& v) {
        v.x = __builtin_fabsf(v.x) < SmallComponent ? 0.0f : v.x;
        v.y = __builtin_fabsf(v.y) < SmallComponent ? 0.0f : v.y;
        v.z = __builtin_fabsf(v.z) < SmallComponent ? 0.0f : v.z;
    }
    // x - x is +0 for a finite x and NaN for an infinite or NaN one, so the sum of the
    // three is 0 exactly when all are finite: a few instructions instead of three class tests.
    static bool finite(const Vec3& v) { return (v.x - v.x) + (v.y - v.y) + (v.z - v.z) == 0.0f; }
    // Refuses a non-finite input (logged once per node); true when v may be used.
    bool acceptInput(const Vec3& v) { return finite(v) || refuseInput(); }
    bool refuseInput();
    // Logs once per node that a step produced a non-finite state, and resets fully.
    void recoverFromNonFinite();
    void capSpeed() { capSpeed(m_positionalSpeed); }
    static void capSpeed(Vec3& speed) {
        if (speed.lengthSq() > g_maxSpeed * g_maxSpeed) {
            speed.normalize();
            speed *= g_maxSpeed;
        }
    }
    float gravity() const;
    // stepExact's usual path for a node of a scene object or of none: the whole step on copies
    // of the state, stored at the end, the object read and moved inline. False, with nothing
    // stored, when a value on the way is not finite. Defined in PointPhysicsNodeStep.h.
    inline bool stepInRegisters(float dt, const TickSystem& system);
    // stepExact's other way (an object of another class, or a value on the way that was not
    // finite): the general step, which refuses or resets as it does for any node.
    void stepGeneral(float dt);
    // reset(false) of this class with the given gravity.
    void clearStep(float gravity);

    // Adds to the speed (non-finite input refused), then caps and cleans it: the body of
    // addPositionalSpeed, inlined into the steps.
    void addSpeed(const Vec3& v) {
        if (!acceptInput(v)) return;
        m_positionalSpeed += v;
        if (!finite(m_positionalSpeed)) return recoverFromNonFinite();
        capSpeed();
        zeroSmall(m_positionalSpeed);
    }

    // Fields a tick reads first come first; the state reset(false) clears comes last, so a
    // derived node can continue that block with its own.
    int m_sleepiness = 0;
    bool m_hasSeparatePhysicsUpdate = false;
    bool m_reportedNonFinite = false;
    float m_drag = 0.0f;
    float m_mass = 1.0f;
    float m_gravityModifier = 1.0f;
    float m_underWater = 0.0f;
    int m_sleepTimeout = 30;
    float m_floaterMod = 0.0f;
    int m_otherCollisionLod = 0;
    Vec3 m_prevAbsolutePosition;
    Vec3 m_positionalSpeed;
    Vec3 m_positionalAcceleration;
    Vec3 m_localLinearSpeed;
    Vec3 m_linearIntegrationVelocity;
    Vec3 m_absolutePositionalSpeed;
};

} // namespace kelo::ruv::world
