#pragma once
// The state of a control point (class id 39010): its owning team, whether it was neutral at
// the last reset, the take-over counter with its rate, the two capture permissions and the
// shown flag. Nothing is interpolated. Layout: docs/object-network-state.md.
//   mask 6 bits; 0x1 team (sign, 3-bit magnitude); 0x2 neutral-at-reset (1 bit);
//   0x4 counter and rate (16 bits each, range 1.25); 0x8 / 0x10 capture permission of team
//   1 / 2 (sign 0, 3-bit magnitude); 0x20 flag index (sign, 3-bit magnitude)
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

struct ControlPointUpdate {
    float time = 0.0f;
    int team = 0;
    bool neutralAtReset = false;
    float takeOverCounter = 0.0f;
    float takeOverChangePerSecond = 0.0f;
    bool allowCaptureByTeam1 = false;
    bool allowCaptureByTeam2 = false;
    int flagIndex = 0;
};

class ControlPointNetworkable : public RingStateClass<ControlPointUpdate> {
public:
    static constexpr unsigned int MaskBits = 6;
    static constexpr unsigned int TeamBit = 0x1, NeutralBit = 0x2, CounterBit = 0x4, Allow1Bit = 0x8,
                                  Allow2Bit = 0x10, FlagBit = 0x20;
    static constexpr float CounterRange = 1.25f;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    int getMinimumBitSize() const override { return 6; }
    float getAverageUpdateDeltaTime() const override { return averageUpdateDeltaTime(); }
    void predict(float) override {}

    static io::RegistredNetworkStats m_stats;

private:
    void capture(ControlPointUpdate& u);
};

} // namespace kelo::ruv::world
