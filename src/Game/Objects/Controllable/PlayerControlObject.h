#pragma once
// What a player drives or mans: every vehicle and every seat of a vehicle (a vehicle is a
// tree of bundles; the root and each seat are controllable objects of their own). It is
// entered by a player (a bot's seat is taken over, a human's refused), holds the occupant
// (the soldier) on its seat, groups its weapons by fire input, switches its cameras, keeps
// the vehicle's team with its occupants and puts a leaving soldier at its exit position.
#include <array>
#include <map>
#include <vector>

#include "Core/WeakPtr.h"
#include "Game/Objects/Base/Bundle.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Game/Objects/Controllable/SprintState.h"
#include "IO/Input/Input.h"
#include "Scene/Object/IPlayerControlObject.h"

namespace kelo::ruv::world {

class PlayerControlObjectTemplate;

class PlayerControlObject : public Bundle, public IPlayerControlObject {
public:
    // Where a leaving soldier goes: the primary exit position, mirrored (x negated), the
    // alternative one, mirrored.
    enum ExitPositionType : int { EPTPrimary = 0, EPTPrimaryMirrored = 1, EPTAlternative = 2, EPTAlternativeMirrored = 3 };

    explicit PlayerControlObject(const PlayerControlObjectTemplate* tmpl);
    ~PlayerControlObject() override;

    void addRef() override { Bundle::addRef(); }
    unsigned int getRef() override { return Bundle::getRef(); }
    void release() override { Bundle::release(); }
    IBase* queryInterface(unsigned int iid) override;

    void init() override;
    void destroy(bool removeFromParent) override;
    void disableCachedObject() override;
    void enableCachedObject() override;
    void handleMessage(TemplateMessage message, IPlayer* player, bool flag) override;
    void handlePlayerInput(IPlayer* player, io::PlayerInput& input, float dt, unsigned int flags) override;
    void handleUpdate(float dt, unsigned int flags) override;
    bool handleCollision(IObject* other, Vec3 a, Vec3 b, Vec3 c, int materialA, int materialB,
                         CollisionFaceInfo* infoA, CollisionFaceInfo* infoB) override;
    void initNetworkableComp() override;
    float getBoundingRadiusModifier() override;

    // IPlayerControlObject.
    IPlayer* getOccupingPlayer() override { return m_occupyingPlayer.get(); }
    IObject* getOccupingObject() override { return m_occupyingObject.get(); }
    bool isOccupied() override { return m_occupied; }
    bool enter(IPlayer* player) override;
    void exit() override;
    void exitPlayer() override;
    int getPcoId() const override { return m_pcoId; }
    // Only an object without a pco id takes one.
    void setPcoId(int id) override;
    const std::vector<IObject*>& getOwnCameras() override { return m_cameras; }
    void nextCamera() override;
    IObject* getActiveCamera() override;
    void setActiveCamera(int id) override;
    bool getExitPosition(Vec3& out) override { return getExitPositionOfType(out, EPTPrimary); }
    bool getAltExitPosition(Vec3& out) override;
    void addWeapon(IObject* weapon) override;
    const std::vector<IObject*>& getWeapons() override { return m_weapons; }
    IObject* getActiveWeapon(int group) override;
    const std::vector<IObject*>& getWeapons(int group) override;
    void setActiveWeapon(IObject* weapon, int group) override;
    void setTeam(int team) override;
    void setDefaultTeam(int team) override;
    int getDefaultTeam() const override { return m_defaultTeam; }
    int getTeam() override { return m_team; }
    bool isAllowedToExit() override;
    void addPlayerInputObject(IObject* o) override;
    void removePlayerInputObject(IObject* o) override;
    void setTimeSpawned(float t) override { m_timeSpawned = t; }
    float getTimeSpawned() const override { return m_timeSpawned; }
    void setObjectSpawnerId(int id) override { m_objectSpawnerId = id; }
    int getObjectSpawnerId() const override { return m_objectSpawnerId; }
    void setObjectSpawnerHolding(bool on) override { m_objectSpawnerHolding = on; }
    bool getObjectSpawnerHolding() const override { return m_objectSpawnerHolding; }
    Vec3 getNameTagOffset() override;
    Vec3 getRidingWithOffset() override;
    float getRidingWithDistMod() override;
    int getVehicleCameraShake() override;
    float getVehicleFov() override;
    void addVehicleMod(int mod) override;
    void removeVehicleMod(int mod) override;
    int getVehicleMod(int mod) override;
    float getShakeFactor() const override;
    bool getIsSprinting() override { return m_sprint.getIsSprinting(); }
    void setIsSprinting(bool on) override { m_sprint.setIsSprinting(on); }
    float getSprintStamina() override { return m_sprint.getStamina(); }
    void setSprintStamina(float v) override { m_sprint.setStamina(v); }
    void setSprintStaminaDissipationFactor(float f) override { m_sprint.setDissipationFactor(f); }
    float getSprintFactor() const override;
    void setIsDucking(bool on) override { m_ducking = on; }
    bool getIsDucking() override { return m_ducking; }
    bool isChildSoldierActive() override;
    void removeChildVehicle(IObject* child) override;
    int getAmmoStatus() override { return m_ammoStatus; }
    void setAmmoStatus(int status) override { m_ammoStatus = status; }
    void setGiveUnmannedInput(bool on) override { m_giveUnmannedInput = on; }
    // The first ghost of the object: its wheels are put onto the ground after 1/3 s and 5 s.
    void onFirstGhost() override;

    // The controllable objects of the whole vehicle by pco id (filled at the root's init).
    const std::map<int, IPlayerControlObject*>& getPcos() override { return m_pcos; }
    bool getExitPositionOfType(Vec3& out, ExitPositionType type);
    // Where the line test towards an exit position starts: on the vehicle's level-2
    // collision box along the line through the exit position, else the vehicle's position.
    Vec3 getExitPosRayTestStart(const Vec3& p);
    // The root vehicle's team follows its occupants (all of one team); an empty vehicle goes
    // back to its default team unless its template keeps the last driver's.
    void updateTeam();
    bool vehicleIsUsed() const;
    // With the template's disableSpawnPointsOnEnter, the vehicle's spawn points are off while
    // it is occupied.
    void enableSpawnPoints(bool on);
    // The vehicle's spawn points (found at the root's init) and their dynamic spawn group
    // (-1 none).
    const std::vector<IObject*>& getSpawnPoints() const { return m_spawnPoints; }
    int getSpawnGroupId() const { return m_spawnGroupId; }
    // Stabilisers: the template's regulators push the occupant's inputs where they push
    // harder in the player's direction, or where the player gives nothing.
    void regulateInput(io::PlayerInput& input, float dt);
    // True once per press of the template's special toggle input.
    bool checkSpecialToggle(const io::PlayerInput& input) override;
    // 0-15: the mean magazine fill of the weapons that are not full (15 when all are).
    int calcAmmoStatus();
    // Starts the unused-vehicle timer (a root on the server, the first time).
    void setTimeToLiveUnused(float seconds) override;
    float getTimeToLiveUnused() override { return m_timeToLiveUnused; }
    void updateTimeToLiveUnused();
    // The input an empty vehicle drives itself with: a new random course every
    // "pco-unmanned-random-input-time" seconds (full yaw one way and full throttle).
    void getUnmannedInput(io::PlayerInput& record);
    // On: updated every tick; off: a last 3 s of updates.
    void enableHandleUpdate(bool on);
    const PlayerControlObjectTemplate* getPcoTemplate() const { return m_template; }
    IObject* getSeatParentObject() const { return m_seatParent; }

private:
    void internalExit(bool playerOnly);
    void reset();
    void disableWeapons();
    void setPlayerOnWeapons(IPlayer* player);
    void collectTree();
    // A root with spawn points gets a dynamic spawn group of its team holding them.
    void createSpawnGroup();
    void removeSpawnGroup();
    // Spawn points of the player's soldier enter the squad leader's vehicle, or not.
    static void overrideEnterOnSpawn(IPlayer* player, bool on);
    bool soldierNearWreckRadius();

    const PlayerControlObjectTemplate* m_template;
    bool m_occupied = false;
    int m_pcoId;
    WeakPtr<IPlayer> m_occupyingPlayer;
    WeakPtr<IObject> m_occupyingObject;
    std::vector<IObject*> m_cameras; // ordered by camera id (their order in the tree)
    int m_activeCameraIndex = 0;
    IObject* m_activeCamera = nullptr;
    std::map<int, IPlayerControlObject*> m_pcos;
    std::vector<IObject*> m_playerInputObjects;
    std::vector<IObject*> m_weapons;
    std::array<std::vector<IObject*>, 3> m_weaponsByGroup;
    std::array<IObject*, 3> m_activeWeapons{};
    int m_team = 0;
    int m_defaultTeam = 0;
    Vec3 m_exitPosition;
    bool m_exitPositionPrecomputed = false;
    IObject* m_seatParent = nullptr;
    std::vector<IObject*> m_spawnPoints;
    int m_spawnGroupId = -1;
    std::array<int, 8> m_vehicleMods{};
    SprintState m_sprint;
    bool m_ducking = false;
    int m_ammoStatus = 15;
    bool m_hasBeenEntered = false;
    bool m_specialToggle = false;
    float m_handleUpdateCountdown = -1.0f;
    float m_timeToLiveUnused = -1.0f;
    float m_timeToLiveUnusedConfigured = -1.0f;
    float m_timeSpawned = -1.0f;
    int m_objectSpawnerId = -1;
    bool m_objectSpawnerHolding = false;
    bool m_giveUnmannedInput = false;
    bool m_firstGhostPending = true;
    io::PlayerInput m_unmannedInput;
    unsigned int m_nextUnmannedInputTick = 0;
};

// Message 70: every wheel (spring part) of obj, its following siblings and their descendants
// that is within 1 m of the ground below it is put onto it.
void snapWheel(IObject* obj);

} // namespace kelo::ruv::world
