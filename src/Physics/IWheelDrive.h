#pragma once
// What the wheel friction of the collision response asks of a vehicle's wheels and engine.
// A spring object (a suspension with its wheel) answers IID_IWheelSpring: its wheel's
// rolling speed and angle, radius, whether its texture turns instead of the wheel, and the
// engine that drives it. The engine keeps its drive state and collects what the wheels
// report during a step. An engine template answers IID_IEngineTemplateInfo with its type.
// A spring without the interface, or without an engine, is engine-less.
#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IWheelSpring = 9990050;
constexpr unsigned int IID_IEngineTemplateInfo = 9990051;

// Engine-type bits the friction reads.
constexpr int EngineTypeNewCarBit = 0x40;  // new car and new tank
constexpr int EngineTypeNewCar2Bit = 0x80; // second car drive model
constexpr int EngineTypeHelicopter = 33;

class IEngineTemplateInfo : public IBase {
public:
    virtual int getEngineType() const = 0;
};

// The engine template's values of the second car drive model (and its differential), with
// the template's defaults.
struct WheelDriveValues {
    float differential = 10.0f;
    float maxRpm = 4000.0f;
    float wheelInertia = 12.25125f;
    float engineFeedbackMod = 0.2f;
    float brakeTorque = 2000.0f;
    float engineBrakeTorque = 0.0f;
    float frictionTorque = 100.0f;
    float frictionMod = 1.0f;
    float slopeTorqueMod = 1.0f;
    float wheelLongScale = 0.1f, wheelLatScale = 0.1f;
    float wheelLongPeakAt = 0.1f, wheelLatPeakAt = 0.1f;
    float wheelLongMinDynamicFriction = 0.7f, wheelLatMinDynamicFriction = 0.7f;
    float wheelLongFrictionMod = 1.0f, wheelLatFrictionMod = 2.0f;
    float wheelLongDriveFrictionMod = 1.5f, wheelLatDriveFrictionMod = 0.5f;
};

class IWheelEngine {
public:
    virtual int getEngineType() = 0;
    virtual const WheelDriveValues& getDriveValues() = 0;
    virtual int getCurrentGear() = 0;
    virtual bool getIsBraking() = 0;
    // 0 when no drive is requested.
    virtual float getDriveInput() = 0;
    virtual float getDriveBlendFactor() = 0;
    virtual float getGearRatio(int gear) = 0;
    virtual float getCurrentTorque() = 0;
    // The drive's rpm at the wheel on that side (x of the wheel's position in the vehicle).
    virtual float getCurrentDifferentialRPM(float side) = 0;
    // A classic engine feels the friction of its wheels and learns which track touches.
    virtual void feedbackLoop(const Vec3& friction, const Vec3& forward) = 0;
    virtual void addTrackFriction(float friction) = 0; // one contact with that friction
    virtual void setTrackHasContact(float side) = 0;
    // The newer engines sum their wheels' contacts (one contact with that value).
    virtual void addWheelContact(float value) = 0;

protected:
    ~IWheelEngine() = default;
};

class IWheelSpring : public IBase {
public:
    // The classic model's rolling speed (metres a second), the newer one's angular speed.
    virtual float getWheelSpeed() = 0;
    virtual void setWheelSpeed(float speed) = 0;
    // Radians the wheel has turned.
    virtual float getWheelAngle() = 0;
    virtual float getWheelRadius() = 0;
    // The wheel's texture turns instead of the wheel.
    virtual bool getRotateUV() = 0;
    virtual IWheelEngine* getEngine() = 0;
};

} // namespace kelo::ruv::world
