#pragma once
// The replicated state of a player: the snapshot record that its ghost update carries to
// every client, the bits of its change mask, the ghost firing values that stand for the
// weapons of remote players, and the exact weapon values of the owner's private state
// sync. The wire layouts are in docs/rule-network-state.md.
#include <cstdint>

namespace kelo::ruv::world {

// The change mask of a player update (27 bits): one bit per group of fields.
enum PlayerNetMask : std::uint32_t {
    PNMAlive = 0x1,
    PNMSpawnGroup = 0x2,
    PNMScore = 0x8,
    PNMCallForMedic = 0x10,
    PNMSpawn = 0x20,
    PNMWeapon0 = 0x40,
    PNMWeapon1 = 0x80,
    PNMPing = 0x100,
    PNMTeam = 0x200,
    PNMCamera = 0x400,
    PNMTimeOutside = 0x800,
    PNMKit = 0x1000,
    PNMSquad = 0x2000,
    PNMPlaces = 0x4000,
    PNMFreeCamera = 0x8000,
    PNMReload = 0x10000,
    PNMWeapon2 = 0x20000,
    PNMSprint = 0x40000,
    PNMHealed = 0x80000,
    PNMGaveAmmo = 0x100000,
    PNMFlagHolder = 0x200000,
    PNMOverheadCamera = 0x400000,
    PNMInvite = 0x800000,
    PNMTrace = 0x1000000,
    PNMFireCounter = 0x2000000,
    PNMCommander = 0x4000000,
};
constexpr unsigned int PlayerNetMaskBits = 27;

// One weapon slot of a ghost update.
struct PlayerWeaponSnapshot {
    bool firing = false;
    std::int32_t ammo = 0; // -1 to 62
    std::int32_t fireRate = 0;
    bool moreThanOneMag = false;
    float heat = 0.0f;
    std::int32_t flags = 0;
    // Heat travels in its wide mode (0 to 10) when the weapon uses heat and is at 1 or more.
    bool heatMode = false;
};

// Every value of a player update, each already within its wire range.
struct PlayerSnapshot {
    float updateTime = 0.0f;
    bool alive = false;
    std::int32_t deaths = 0, kills = 0, rplScore = 0, teamKills = 0, score = 0;
    std::int32_t team = 0;
    std::int32_t firstPlace = 0, secondPlace = 0, thirdPlace = 0;
    std::int32_t viewMode = 0;
    std::int32_t spawnGroup = 0;
    std::int32_t squadId = 0;
    std::int32_t rank = 0;
    bool squadLeader = false, commander = false, uavReady = false, satelliteReady = false;
    bool hasSatellite = false, hasArtillery = false, hasUAV = false;
    float satelliteHealth = 0.0f, artilleryHealth = 0.0f, uavHealth = 0.0f;
    bool flagHolder = false;
    bool callForMedic = false;
    std::uint32_t fireCounter = 0;
    PlayerWeaponSnapshot weapons[3];
    bool sprint = false, sprintLastTick = false;
    std::uint32_t spawnAtTick = 0;
    bool manDown = false;
    std::uint16_t ping = 0;
    std::uint8_t timeOutsideWorld = 0;
    std::uint8_t kitAndUnlock = 0;
    std::uint8_t spareCamera = 0;
    bool freeCameraEnabled = false, overheadCameraEnabled = false;
    std::uint8_t inviteByte = 0;
    std::int32_t tracePlayerId = 0;
};

// The full weapon values of one slot of the player's own vehicle (state sync).
struct PlayerWeaponSync {
    bool present = false;
    std::int32_t ammo = 0, magSize = 0, fireRate = 0, zoom = 0, currentMags = 0, maxMags = 0, flags = 0;
    float heat = 0.0f;
    bool usesHeat = false;
};

// The assets of the commander's team, as the commander's status update copies them.
struct CommanderAssetStatus {
    bool hasSatellite = false, hasArtillery = false, hasUAV = false;
    float satelliteHealth = 0.0f, artilleryHealth = 0.0f, uavHealth = 0.0f;
};

struct PlayerNetData {
    // Server: 0 and 1 as current and previous; client: the ring of four.
    PlayerSnapshot snapshots[4];
    int serverCurrent = 0;
    // The ghost firing values: what updateGhostFiringState reads from the weapons.
    PlayerWeaponSnapshot ghost[3];
    // Set on a remote player's copy when a shot was seen (getFiringState answers it).
    bool ghostFiring = false;
    PlayerWeaponSync sync[3];
    CommanderAssetStatus assets;
};

} // namespace kelo::ruv::world
