#pragma once
// A bundle turned by player input: keeps three angles (yaw, pitch, roll) with their speeds,
// turns them each update by its template's speed model within its limits, and places
// itself relative to its parent by them. It leaves the update list half a second after it
// has come to rest.
#include "Game/Objects/Base/Bundle.h"

namespace kelo::ruv::world {

class RotationalBundleTemplate;

class RotationalBundle : public Bundle {
public:
    // Player input beyond this is clamped (the bank of remembered input holds as much).
    static constexpr float MaxInput = 40.0f;

    explicit RotationalBundle(const RotationalBundleTemplate* tmpl);
    ~RotationalBundle() override;

    void init() override;
    void disableCachedObject() override;
    void enableCachedObject() override;
    void handleUpdate(float dt, unsigned int flags) override;
    void handlePlayerInput(IPlayer* player, io::PlayerInput& input, float dt, unsigned int flags) override;
    void handleMessage(TemplateMessage message, IPlayer* player, bool flag) override;
    void initNetworkableComp() override;

    void setCurrentRotation(const Vec3& r) { m_rotation = r; }
    const Vec3& getCurrentRotation() const { return m_rotation; }
    void setCurrentRotationalSpeed(const Vec3& s) { m_speed = s; }
    const Vec3& getCurrentRotationalSpeed() const { return m_speed; }
    const Mat4& getTransform() { return getAbsoluteTransformation(); }
    const Vec3* getVelocity() const { return nullptr; }

    // The state-set entry after the angles were replaced from outside: limits (with
    // automatic reset), yaw stabilisation, placement.
    void setState();
    // Places the object by the angles r relative to its bundle transformation.
    void applyRotation(const Vec3& r);
    // The regulation against the root's own turn, per axis in [-1, 1].
    Vec3 updateRegulate(float dt);

    const Vec3& getInput() const { return m_input; }
    const Vec3& getExcessInput() const { return m_excessInput; }
    bool getLimited() const { return m_limited; }
    bool getAutoRotateActive() const { return m_autoRotateActive; }
    float getSleepTimer() const { return m_sleepTimer; }

private:
    void calculateAndClipAngle(const RotationalBundleTemplate& t, int axis, float dt);
    bool goToSleep(float dt);
    void updateRotationalSound(bool, float) {}
    // The yaw of the parent relative to the root, in degrees (0 without such a parent).
    float stabilizationYaw();
    // True for templates that never put themselves on the update list (cameras, engines).
    bool keepsOffUpdateList() const;
    bool badTimeStep(float dt);

    const RotationalBundleTemplate* m_rotTemplate;
    Vec3 m_rotation;
    Vec3 m_speed;
    Vec3 m_input;
    Vec3 m_excessInput;
    Vec3 m_lastForward{0.0f, 0.0f, 1.0f};
    Vec3 m_savedRotation;
    Vec3 m_regulation;
    bool m_firstUpdate = true;
    bool m_limited = false;
    bool m_autoRotateActive = false;
    bool m_autoRotateCapable = false;
    bool m_loggedLesserYaw = false;
    bool m_loggedTimeStep = false;
    float m_sleepTimer = 0.5f;
};

} // namespace kelo::ruv::world
