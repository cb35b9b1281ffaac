#pragma once
// The template of a bundle whose orientation relative to its parent is three angles (yaw,
// pitch, roll in degrees) that player input turns: turrets, gun mounts, steering wheels,
// control surfaces. Per axis: limits, a speed model with acceleration and deceleration,
// automatic return to rest, continuous rotation and regulation against the vehicle's turn.
#include "Game/Objects/Base/BundleTemplate.h"
#include "IO/Input/Input.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class RotationalBundleTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    // Registers the rotation sound template ("RotationRpm").
    void templateInitialize() override;
    bool makeScript(io::IStream* stream) override;

    void setMinRotation(const Vec3& v) { m_minRotation = v; }
    const Vec3& getMinRotation() const { return m_minRotation; }
    void setMaxRotation(const Vec3& v) { m_maxRotation = v; }
    const Vec3& getMaxRotation() const { return m_maxRotation; }
    void setPivotPosition(const Vec3& v) { m_pivotPosition = v; }
    const Vec3& getPivotPosition() const { return m_pivotPosition; }
    void setMaxSpeed(const Vec3& v) { m_maxSpeed = v; }
    const Vec3& getMaxSpeed() const { return m_maxSpeed; }
    void setMaxResetSpeed(const Vec3& v) { m_maxResetSpeed = v; }
    const Vec3& getMaxResetSpeed() const { return m_maxResetSpeed; }
    void setAcceleration(const Vec3& v) { m_acceleration = v; }
    const Vec3& getAcceleration() const { return m_acceleration; }
    void setDeAcceleration(const Vec3& v) { m_deAcceleration = v; }
    const Vec3& getDeAcceleration() const { return m_deAcceleration; }
    void setContinousRotationSpeed(const Vec3& v) { m_continousRotationSpeed = v; }
    const Vec3& getContinousRotationSpeed() const { return m_continousRotationSpeed; }
    // An input beyond PINone (64) is refused with a message; the mapping keeps its value.
    bool setInputToYaw(io::PlayerInputMap m) { return setInput(m_inputToYaw, m, "inputToYaw"); }
    io::PlayerInputMap getInputToYaw() const { return m_inputToYaw; }
    bool setInputToPitch(io::PlayerInputMap m) { return setInput(m_inputToPitch, m, "inputToPitch"); }
    io::PlayerInputMap getInputToPitch() const { return m_inputToPitch; }
    bool setInputToRoll(io::PlayerInputMap m) { return setInput(m_inputToRoll, m, "inputToRoll"); }
    io::PlayerInputMap getInputToRoll() const { return m_inputToRoll; }
    void setAutomaticReset(bool on) { m_automaticReset = on; }
    bool getAutomaticReset() const { return m_automaticReset; }
    void setSnapToZeroOnNoInput(bool on) { m_snapToZeroOnNoInput = on; }
    bool getSnapToZeroOnNoInput() const { return m_snapToZeroOnNoInput; }
    void setUseDeAcceleration(bool on) { m_useDeAcceleration = on; }
    bool getUseDeAcceleration() const { return m_useDeAcceleration; }
    void setRestoreRotationOnExit(bool on) { m_restoreRotationOnExit = on; }
    bool getRestoreRotationOnExit() const { return m_restoreRotationOnExit; }
    void setAutomaticYawStabilization(bool on) { m_automaticYawStabilization = on; }
    bool getAutomaticYawStabilization() const { return m_automaticYawStabilization; }
    void setAutomaticPitchStabilization(bool on) { m_automaticPitchStabilization = on; }
    bool getAutomaticPitchStabilization() const { return m_automaticPitchStabilization; }
    void setRememberExcessInput(bool on) { m_rememberExcessInput = on; }
    bool getRememberExcessInput() const { return m_rememberExcessInput; }
    // Stores the speed and turns the yaw reduction on only for a value above 0.
    void setLesserYawAtSpeed(float speed) {
        if (speed <= 0.0f) return;
        m_lesserYawAtSpeed = speed;
        m_hasLesserYawAtSpeed = true;
    }
    float getLesserYawAtSpeed() const { return m_lesserYawAtSpeed; }
    bool getHasLesserYawAtSpeed() const { return m_hasLesserYawAtSpeed; }
    void setStartAutoRotateOnEnter(bool on) { m_startAutoRotateOnEnter = on; }
    bool getStartAutoRotateOnEnter() const { return m_startAutoRotateOnEnter; }
    void setDebugAutoRotate(bool on) { m_debugAutoRotate = on; }
    bool getDebugAutoRotate() const { return m_debugAutoRotate; }
    // Regulation per axis: gain (x) and rate factor (y).
    void setRegulateYaw(const Vec2& v) { m_regulate[0] = v; }
    void setRegulatePitch(const Vec2& v) { m_regulate[1] = v; }
    void setRegulateRoll(const Vec2& v) { m_regulate[2] = v; }
    const Vec2& getRegulate(int axis) const { return m_regulate[axis]; }
    const Vec2& getRegulateYaw() const { return m_regulate[0]; }
    const Vec2& getRegulatePitch() const { return m_regulate[1]; }
    const Vec2& getRegulateRoll() const { return m_regulate[2]; }

    // True when an axis follows the pitch, roll or mouse-look inputs.
    bool getPotentiallyMouseControlled() const;

private:
    bool setInput(io::PlayerInputMap& field, io::PlayerInputMap value, const char* what);

    Vec3 m_minRotation;
    Vec3 m_maxRotation;
    Vec3 m_pivotPosition;
    Vec3 m_maxSpeed;
    Vec3 m_maxResetSpeed;
    Vec3 m_acceleration;
    Vec3 m_deAcceleration;
    Vec3 m_continousRotationSpeed;
    io::PlayerInputMap m_inputToYaw = io::PINone;
    io::PlayerInputMap m_inputToPitch = io::PINone;
    io::PlayerInputMap m_inputToRoll = io::PINone;
    bool m_automaticReset = false;
    bool m_snapToZeroOnNoInput = false;
    bool m_useDeAcceleration = false;
    bool m_restoreRotationOnExit = false;
    bool m_automaticYawStabilization = false;
    bool m_automaticPitchStabilization = false;
    bool m_rememberExcessInput = false;
    bool m_hasLesserYawAtSpeed = false;
    float m_lesserYawAtSpeed = 0.0f;
    bool m_startAutoRotateOnEnter = false;
    bool m_debugAutoRotate = false;
    Vec2 m_regulate[3] = {};
};

} // namespace kelo::ruv::world
