#pragma once
// The states of the two camera kinds: the free (spectator, death) camera (class id 39002:
// position, orientation, followed player) and the top-down overhead camera (39025: position,
// pan speed, team, the global enabled switch). Layout: docs/object-network-state.md.
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

struct FreeCameraUpdate {
    float time = 0.0f;
    Vec3 position;
    Vec3 velocity; // estimated by predict; never sent
    Quat rotation;
    int followedPlayerId = 0;
};

struct OverheadCameraUpdate {
    float time = 0.0f;
    Vec3 position;
    float panSpeedX = 0.0f;
    float panSpeedZ = 0.0f;
    int team = 0;
    bool enabled = false;
};

class FreeCameraNetworkable : public RingStateClass<FreeCameraUpdate> {
public:
    enum : unsigned int { Rotation = 0x1, Position = 0x2, FollowedPlayer = 0x4 };
    static constexpr unsigned int MaskBits = 3;
    static constexpr int CVMTrace = 6;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    bool getBaseLine(io::BaseLineData& baseline) override;
    void predict(float t) override;

    static io::RegistredNetworkStats m_stats;
};

class OverheadCameraNetworkable : public RingStateClass<OverheadCameraUpdate> {
public:
    enum : unsigned int { PanSpeed = 0x1, Position = 0x2, Team = 0x4, Enabled = 0x8 };
    static constexpr unsigned int MaskBits = 4;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    bool getBaseLine(io::BaseLineData& baseline) override;
    int getMinimumBitSize() const override { return 50; }
    void predict(float t) override;

    static io::RegistredNetworkStats m_stats;
};

} // namespace kelo::ruv::world
