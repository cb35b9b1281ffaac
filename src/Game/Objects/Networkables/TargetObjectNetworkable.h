#pragma once
// The state of a target object (class id 39018): its position, whether it is active and the
// low 8 bits of the player that owns it. A reader applies the values as it reads them (after
// the whole update was read without error). Layout: docs/object-network-state.md.
//   mask 5 bits; 0x1 position (compressed against the stream's compression vector at
//   precision 0.0005, or 2 zero bits and three raw floats without one); 0x2 active (1 bit);
//   0x4 player byte (8 bits); 0x8 and 0x10 unused
#include <cstdint>

#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

struct TargetObjectUpdate {
    float time = 0.0f;
    Vec3 position;
    bool active = false;
    std::uint8_t playerByte = 0;
};

class TargetObjectNetworkable : public RingStateClass<TargetObjectUpdate> {
public:
    static constexpr unsigned int MaskBits = 5;
    static constexpr unsigned int PositionBit = 0x1, ActiveBit = 0x2, PlayerBit = 0x4;
    static constexpr float Precision = 0.0005f;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    int getMinimumBitSize() const override { return 40; }
    void predict(float) override {}

    static io::RegistredNetworkStats m_stats;
};

} // namespace kelo::ruv::world
