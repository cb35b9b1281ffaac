#pragma once
// The state of a suspension spring (class id 39004): its position, the offset of its
// physics spring and, for springs under new-car-2 engines with permanent grip, the wheel's
// rotation speed. Ghosts carry nothing (ghost mask 0); a reader places the spring only on a
// restart and applies the wheel speed whenever it arrives. Layout: docs/object-network-state.md.
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

struct SpringUpdate {
    float time = 0.0f;
    Vec3 position;
    Vec3 springOffset;
    float wheelSpeed = 0.0f;
};

class SpringNetworkable : public RingStateClass<SpringUpdate> {
public:
    static constexpr unsigned int PositionBit = 0x1;
    // Wheel speeds of this magnitude or more are not sent.
    static constexpr float WheelSpeedRange = 256.0f;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    // Recomputes whether the wheel speed is part of the state; the ring stays as it is.
    void reset() override;
    unsigned int getGhostStateMask() const override { return 0; }
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    int getMinimumBitSize() const override { return 48; }
    void predict(float) override {}
    void dumpState(int) {}

    // When false, a restart on the reading side does not place the spring.
    static bool globalUseSpringFix;
    static io::RegistredNetworkStats m_stats;

private:
    bool wheelSpeedCondition();

    bool m_sendWheelSpeed = false;
};

} // namespace kelo::ruv::world
