#pragma once
// The state of a soldier (class id 39003): position and motion on foot, the body and view
// angles, pose, health, movement speeds, sprint, active item and weapon state, ladder
// climbing and ammunition. Ghosts get coarser angles and speeds than the player's own
// soldier; the reading side interpolates the position and pushes the rest into the soldier
// (setPredictedState). There is no rag doll on this server: its block is never written, and
// a reader skips one found in a recorded stream. Layout: docs/object-network-state.md.
#include "Game/Objects/Networkables/NetworkableFrame.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

class ISoldierNetState;

struct SoldierUpdate {
    float time = 0.0f;
    bool used = false;
    Vec3 position;
    Vec3 velocity;
    Vec3 positionalAcceleration;
    Vec3 positionalFriction;
    Vec3 localLinearSpeed;
    float yaw = 0.0f;
    float lookLeftRight = 0.0f;
    float turnAngle = 0.0f;
    float lookUpDown = 0.0f;
    int pose = 0;
    int requestedPose = 0;
    int health = 0;
    int lastDamageType = 0;
    float speedA = 0.0f;
    float speedB = 0.0f;
    int activeItem = 0;
    int poseToggles = 0;
    float currentAbility = 0.0f;
    float sprintStamina = 0.0f;
    bool isSprinting = false;
    bool isSkyDiving = false;
    bool weaponLowered = false;
    bool weaponPutAway = false;
    int zoom = 0;
    int weaponState = 0;
    int ladderId = 0;
    float ladderState = 0.0f;
    bool isOnGround = false;
    int ammoStatus = 0;
};

class SoldierNetworkable : public RingStateClass<SoldierUpdate> {
public:
    enum : unsigned int {
        Position = 0x1, Yaw = 0x2, LookLeftRight = 0x4, TurnAngle = 0x8, LookUpDown = 0x10, Pose = 0x20,
        Health = 0x40, Velocity = 0x80, PositionalAcceleration = 0x100, PositionalFriction = 0x200, SpeedA = 0x400,
        SpeedB = 0x800, ActiveItem = 0x1000, PoseToggles = 0x2000, Sprint = 0x4000, RagDoll = 0x8000,
        Ladder = 0x10000, CurrentAbility = 0x20000, LocalLinearSpeed = 0x40000, AmmoStatus = 0x80000,
    };
    static constexpr unsigned int MaskBits = 20;
    static constexpr unsigned int GhostMask = 0x950FF;

    static IBase* create(unsigned int iid, IBase* outer);

    void init(void* object) override;
    void reset() override;
    unsigned int getGhostStateMask() const override { return GhostMask; }
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData* baseline,
                      int precision) override;
    // No block; refuses once the baseline is full.
    bool getBaseLine(io::BaseLineData& baseline) override { return baseline.cursor < 512; }
    int getMinimumBitSize() const override { return 100; }
    float getAverageUpdateDeltaTime() const override { return averageUpdateDeltaTime(); }
    void predict(float time) override;
    // Also hands the owner to the state class of every weapon of the soldier.
    void setOwnerID(int id) override;

    SoldierUpdate* getUpdate(unsigned int i) { return i < 4 ? &m_updates[i] : nullptr; }
    SoldierUpdate* getUpdateAndMarkUsed(unsigned int i) {
        SoldierUpdate* u = getUpdate(i);
        if (u) u->used = true;
        return u;
    }
    bool getIsUpdateValid(unsigned int i) const { return i < 4 && m_updates[i].used; }
    // Pushes a received state into the soldier (older may be null; a blends older to newer).
    void setPredictedState(ISoldierNetState* soldier, const SoldierUpdate* older, const SoldierUpdate* newer,
                           float a);
    void setSoldierStateHACK();

    static io::RegistredNetworkStats m_stats;

private:
    // Complaints about a received state are logged once per soldier.
    void complainOnce(unsigned int which, const char* text, int value);

    unsigned int m_complained = 0;
};

} // namespace kelo::ruv::world
