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

    // The controllable objects of the whole vehicle by pco id (filled at the root's init).
    const std::map<int, IPlayerControlObject*>& getPcos() const { return m_pcos; }
    bool getExitPositionOfType(Vec3& out, ExitPositionType type);
    // The root vehicle's team follows its occupants (all of one team); an empty vehicle goes
    // back to its default team unless its template keeps the last driver's.
    void updateTeam();
    bool vehicleIsUsed() const;
    // Stabilisers: the template's regulators push the occupant's inputs where they push
    // harder in the player's direction, or where the player gives nothing.
    void regulateInput(io::PlayerInput& input, float dt);
    // True once per press of the template's special toggle input.
    bool checkSpecialToggle(const io::PlayerInput& input);
    // 0-15: the mean magazine fill of the weapons that are not full (15 when all are).
    int calcAmmoStatus();
    // Starts the unused-vehicle timer (a root on the server, the first time).
    void setTimeToLiveUnused(float seconds);
    float getTimeToLiveUnused() const { return m_timeToLiveUnused; }
    void updateTimeToLiveUnused();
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
    std::array<int, 8> m_vehicleMods{};
    SprintState m_sprint;
    bool m_ducking = false;
    int m_ammoStatus = 15;
    bool m_hasBeenEntered = false;
    bool m_specialToggle = false;
    float m_handleUpdateCountdown = -1.0f;
    float m_timeToLiveUnused = -1.0f;
    float m_timeToLiveUnusedConfigured = -1.0f;
};

} // namespace kelo::ruv::world
