#pragma once
// The state of an object that moves as one rigid body (class id 39000): simple objects,
// supply objects, mobile destroyables and vehicles without a parent. Placement, the motion
// of a mobile physics node, hit points, team, a parachute's trigger message, a supply
// object's landing flag, and the weapon slots, ammunition and ducking of its
// player-controlled object. Layout: docs/object-network-state.md.
#include <vector>

#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

class IPlayerControlObject;

struct SimpleObjectUpdate {
    float time = 0.0f;
    Vec3 position;
    Quat rotation;
    Vec3 velocity;
    Vec3 positionalAcceleration;
    Vec3 positionalFriction;
    Vec3 rotationalVelocity;
    Vec3 rotationalAcceleration;
    Vec3 rotationalFriction;
    Vec3 localLinearSpeed;
    Vec3 localAngularSpeed;
    int hitPoints = 0;
    bool isSleeping = false;
    std::uint8_t team = 0;
    int weaponIndex[3] = {0, 0, 0};
    int triggerMessage = 0;
    bool suppliesLanded = false;
    int ammoStatus = 0;
    bool isDucking = false;
};

// The position of weapon in weapons, or -1 (logged) when it is not there.
int getWeaponIndex(const std::vector<IObject*>& weapons, IObject* weapon);
// The slot's weapon index as the state carries it: -1 when the slot has no active weapon, or
// when the weapon lies past the 8 that the wire can name (logged once).
constexpr int MaxSendableWeaponIndex = 8;
int activeSlotIndex(IPlayerControlObject* pco, int slot);
// The object itself or its nearest ancestor that is a player-controlled object, or null.
IPlayerControlObject* findPlayerControlObject(IObject* object);

class SimpleObjectNetworkable : public RingStateClass<SimpleObjectUpdate> {
public:
    // Mask bits.
    enum : unsigned int {
        Rotation = 0x1, Position = 0x2, Velocity = 0x4, RotationalVelocity = 0x8, HitPoints = 0x10,
        PositionalAcceleration = 0x20, RotationalAcceleration = 0x40, Sleeping = 0x80,
        PositionalFriction = 0x100, RotationalFriction = 0x200, Team = 0x400, WeaponSlot0 = 0x800,
        WeaponSlot1 = 0x1000, TriggerMessage = 0x2000, LocalSpeeds = 0x4000, SuppliesLanded = 0x8000,
        AmmoStatus = 0x10000, WeaponSlot2 = 0x20000, Ducking = 0x40000,
    };
    static constexpr unsigned int MaskBits = 19;
    static constexpr unsigned int GhostMask = 0x5849B;
    static constexpr int BaseLineUnits = 36;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void reset() override;
    unsigned int getGhostStateMask() const override { return GhostMask; }
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    bool getBaseLine(io::BaseLineData& baseline) override;
    int getMinimumBitSize() const override { return 80; }
    float getAverageUpdateDeltaTime() const override { return averageUpdateDeltaTime(); }
    void predict(float time) override;
    // Makes the newest record current; prints nothing.
    void printInfo() { setCurrentToNewest(); }

    static io::RegistredNetworkStats m_stats;

private:
    void captureInto(SimpleObjectUpdate& u);
};

} // namespace kelo::ruv::world
