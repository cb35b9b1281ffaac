#pragma once
// The state of a vehicle engine (class id 39011): gear, yaw and roll angles, roll speed, the
// engine levels, a helicopter's angle of attack, the third input axis, and for new-car-2
// engines the averaged rpm, drive fraction and gear change. Every update is applied when
// it arrives; predict re-applies the newest. Layout: docs/object-network-state.md.
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

struct EngineUpdate {
    float time = 0.0f;
    unsigned int gear = 0;
    float accumulatedLevel = 0.0f;
    float rollSpeed = 0.0f;
    float rollAngle = 0.0f;
    float yawAngle = 0.0f;
    float torqueLevel = 0.0f;
    float yawFraction = 0.0f;
    float angleOfAttack = 0.0f;
    bool inputActive = false;
    bool inputNegative = false;
    float averageRpm = 0.0f;
    bool averageRpmNegative = false;
    float driveFraction = 0.0f;
};

class EngineNetworkable : public RingStateClass<EngineUpdate> {
public:
    enum : unsigned int {
        Gear = 0x2, RollAngle = 0x4, YawAngle = 0x8, RollSpeed = 0x10, TorqueLevel = 0x20, YawFraction = 0x40,
        AccumulatedLevel = 0x80, AngleOfAttack = 0x100, Input = 0x200, NewCar2 = 0x400,
    };
    static constexpr unsigned int MaskBits = 11;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void reset() override;
    unsigned int getGhostStateMask() const override { return 0x327; }
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    bool getBaseLine(io::BaseLineData& baseline) override;
    int getMinimumBitSize() const override { return 32; }
    void predict(float now) override;
    void dumpState(int) {}

    static io::RegistredNetworkStats m_stats;
};

} // namespace kelo::ruv::world
