#pragma once
// What an engine template ("Engine", class 38006) holds for its commands: drive, gears,
// heat, propeller, flight, track turning and the second car drive model, with the
// engine-type bits and the heat-bar type. The engine template class is built on the
// rotational bundle template and this data.
#include <cstdint>
#include <iosfwd>

#include "Game/Objects/Fx/OverTimeDistribution.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv::world {


// The heat bar's colour: "R", "G" or "B".
enum heatBarType : std::int32_t { HBT_R = 4, HBT_G = 5, HBT_B = 6 };

// Reads one word: R, r, 0 or 4 give 4; G, g, 1 or 5 give 5; B, b, 2 or 6 give 6; any other
// word gives 4. Sets the fail bit only when no word can be read.
std::istream& operator>>(std::istream& in, heatBarType& type);
// "R", "G", "B"; nothing for another value.
std::ostream& operator<<(std::ostream& out, heatBarType type);

extern const ConsoleType heatBarTypeConsole; // "heatBarType"

// Engine-type bits and the constants that name their combinations ("c_ETPlane" is 1).
enum EngineType : std::int32_t {
    ETPlane = 1,
    ETCar = 2,
    ETTank = 6,
    ETShip = 9,
    ETRocket = 17,
    ETTorpedo = 25,
    ETHelicopter = 33,
    ETNewCar = 66,
    ETNewTank = 70,
    ETNewCar2 = 194,
};
struct EngineTypeConstant {
    const char* name;
    unsigned int value;
};
// The ten constants in their order of definition.
extern const EngineTypeConstant engineTypeConstants[10];
// The constant's name of an engine type; nothing for another value.
std::ostream& operator<<(std::ostream& out, EngineType type);

struct EngineTemplateData {
    EngineTemplateData();

    // Kept when 0..195 (compared as unsigned); any other value is ignored.
    void setEngineType(int type) {
        if (static_cast<unsigned int>(type) <= 195u) engineType = type;
    }
    int getEngineType() const { return engineType; }
    // Marks points 20, 40, 60, 80 and 100 of the gear-ratio curve with the five values.
    void setGearRatios(float r1, float r2, float r3, float r4, float r5);
    void setPropRotAxis(int v) { propRotAxis = v; }
    int getPropRotAxis() const { return propRotAxis; }
    void setMaxAngleOfAttack(float v) { maxAngleOfAttack = v; }
    float getMaxAngleOfAttack() const { return maxAngleOfAttack; }
    void setDefaultAngleOfAttack(float v) { defaultAngleOfAttack = v; }
    float getDefaultAngleOfAttack() const { return defaultAngleOfAttack; }
    void setAccumulate(float v) { accumulate = v != 0.0f || v != v; }
    float getAccumulate() const { return accumulate ? 1.0f : 0.0f; }
    void setPureRotational(bool v) { pureRotational = v; }
    bool getPureRotational() const { return pureRotational; }
    void setHorizontalSpeedMagnifier(float v) { horizontalSpeedMagnifier = v; }
    float getHorizontalSpeedMagnifier() const { return horizontalSpeedMagnifier; }

    int numberOfGears = 1;
    float differential = 10.0f;
    float torque = 60.0f;
    float gearUp = 0.7f;
    float gearDown = 0.3f;
    float gearChangeTime = 1.0f;
    OverTimeDistribution gearRatios{1.0f};
    float noPropellerEffectAtSpeed = 100.0f;
    int engineType = 0;
    float heatIncrement = -1.0f;
    float coolingFactor = 0.0f;
    heatBarType heatBar = HBT_R;
    bool inverseHeatBar = false;
    int propRotAxis = 2;
    bool accumulate = false;
    bool pureRotational = false;
    float horizontalSpeedMagnifier = 1.0f;
    float maxAngleOfAttack = 20.0f;
    float defaultAngleOfAttack = 0.0f;
    float attackSpeed = 0.0f;
    int remoteEngineInput = 64; // no input
    bool decreaseAngleToZero = false;
    float spinWhenNoEngineInAir = 0.0f;
    bool constantRpm = false;
    float horizontalDampAngle = -1.0f;
    float horizontalDampAngleFactor = 1.0f;
    float dampHorizontalVel = 0.0f;
    float dampHorizontalVelFactor = 0.0f;
    float decreaseAngleToZeroVerticalVel = 0.0f;
    float decreaseAngleToZeroSpeed = 0.0f;
    float airFlowAffect = 0.0f;
    float noEffectAtPerpSpeed = 10000.0f;
    bool canReverse = true;
    float trackTurnLowAmplitude = 2.0f;
    float trackTurnLowOffset = -1.5f;
    float trackTurnHighAmplitude = 1.3f;
    float trackTurnHighOffset = 0.45f;
    float trackTurnAcceleration = 120.0f;
    float trackTurnSpeed = 1.5f;
    // The second car drive model (c_ETNewCar2).
    float minRpm = 1000.0f;
    float maxRpm = 4000.0f;
    bool useClutchedTorque = false;
    float wheelInertia = 12.25125f;
    float engineFeedbackMod = 0.2f;
    float brakeTorque = 2000.0f;
    float engineBrakeTorque = 0.0f;
    float frictionTorque = 100.0f;
    float frictionMod = 1.0f;
    float slopeTorqueMod = 1.0f;
    float wheelLongFrictionMod = 1.0f;
    float wheelLongDriveFrictionMod = 1.5f;
    float wheelLongPeakAt = 0.1f;
    float wheelLongMinDynamicFriction = 0.7f;
    float wheelLongScale = 0.1f;
    float wheelLatFrictionMod = 2.0f;
    float wheelLatDriveFrictionMod = 0.5f;
    float wheelLatPeakAt = 0.1f;
    float wheelLatMinDynamicFriction = 0.7f;
    float wheelLatScale = 0.1f;

    // One flag for the whole process, read and written by the command Sound.startEngines.
    static bool m_alwaysPlaySound;
};

} // namespace kelo::ruv::world

KZR_CONSOLE_TYPE(kelo::ruv::world::heatBarType, kelo::ruv::world::heatBarTypeConsole)
