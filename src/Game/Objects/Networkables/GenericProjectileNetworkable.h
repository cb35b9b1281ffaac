#pragma once
// The state of a projectile (class id 39021): position and rotation, detonation with its
// impact material, normal and struck object, and the hit points of its own armour. Readers
// apply detonation and hit points at once and place the projectile by interpolation.
// Layout: docs/object-network-state.md.
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

class IPhysicsNode;

struct GenericProjectileUpdate {
    float time = 0.0f;
    Vec3 position;
    Quat rotation;
    bool detonated = false;
    int impactMaterial = 0;
    Vec3 impactNormal;
    Vec3 velocity; // estimated on the reading side
    int hitPoints = 0;
    bool hasHitObject = false;
    std::uint16_t hitObjectId = 0;
};

// True when the projectile is held by something else and never placed by its state: it has
// a parent, no physics node, or a node with a separate physics update that is not enabled.
bool getIsAttached(IPhysicsNode* node, IObject* projectile);

class GenericProjectileNetworkable : public RingStateClass<GenericProjectileUpdate> {
public:
    enum : unsigned int { Rotation = 0x01, Position = 0x02, Detonation = 0x04, HitPoints = 0x10 };
    static constexpr unsigned int MaskBits = 5;
    // Only projectiles with this object flag send their placement.
    static constexpr std::uint32_t PlacementFlag = 0x1000000;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void reset() override;
    void setGhostActive(bool active) override;
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    int getMinimumBitSize() const override { return 20; }
    float getAverageUpdateDeltaTime() const override { return averageUpdateDeltaTime(); }
    void predict(float now) override;

    float lerpStartTime() const { return m_lerpStartTime; }

    static io::RegistredNetworkStats m_stats;

private:
    void fillCurrent();
    void placeAtCurrent();

    float m_lerpStartTime = -1.0f;
};

} // namespace kelo::ruv::world
