#pragma once
// The state of a player-controlled part under a parent, such as a vehicle's position
// (class id 39007). A part with cameras of its own sends the active weapon of its three
// slots and its ducking flag; a part without them carries the state of the soldier seated
// visibly in it, written by the soldier's own state class and framed by an 11-bit length.
// Layout: docs/object-network-state.md.
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

class IPlayerControlObject;

struct PlayerControlObjectUpdate {
    float time = 0.0f;
    int weaponIndex[3] = {0, 0, 0};
    bool isDucking = false;
};

class PlayerControlObjectNetworkable : public RingStateClass<PlayerControlObjectUpdate> {
public:
    enum : unsigned int { WeaponSlot0 = 0x1, WeaponSlot1 = 0x2, WeaponSlot2 = 0x4, Ducking = 0x8 };
    static constexpr unsigned int MaskBits = 4;
    // The width of the embedded soldier update's length.
    static constexpr unsigned int LengthBits = 11;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    int getMinimumBitSize() const override { return 8; }
    void predict(float) override {}

    // Own-camera mode: the part's camera list has held storage (capacity kept once given).
    static bool hasOwnCameras(IPlayerControlObject* pco);

    static io::RegistredNetworkStats m_stats;
};

} // namespace kelo::ruv::world
