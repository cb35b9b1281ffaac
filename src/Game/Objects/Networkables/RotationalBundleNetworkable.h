#pragma once
// The state of a rotational bundle, a part that turns under player input such as a turret
// (class id 39001): its angles, rotational speeds and remembered pitch input, each only for
// the axes its template lets a player drive. Layout: docs/object-network-state.md.
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

struct RotationalBundleUpdate {
    float time = 0.0f;
    Vec3 speed;
    Vec3 rotation;
    float excessInput = 0.0f;
    Vec3 forward; // always zero; the bundle's cached forward direction on a restart
};

class RotationalBundleNetworkable : public RingStateClass<RotationalBundleUpdate> {
public:
    enum : unsigned int {
        YawAngle = 0x1, PitchAngle = 0x2, RollAngle = 0x4, YawSpeed = 0x8, PitchSpeed = 0x10, RollSpeed = 0x20,
        ExcessInput = 0x40,
    };
    static constexpr unsigned int MaskBits = 7;
    // A player input of 64 drives nothing.
    static constexpr int NoInput = 64;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void reset() override;
    unsigned int getGhostStateMask() const override { return 0x3F; }
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    bool getBaseLine(io::BaseLineData& baseline) override;
    int getMinimumBitSize() const override { return 24; }
    void predict(float now) override;

    unsigned int axisFlags() const { return m_axisFlags; }

    static io::RegistredNetworkStats m_stats;

private:
    unsigned int m_axisFlags = 0;
};

} // namespace kelo::ruv::world
