#pragma once
// The body of a player on foot: a controllable object that a player occupies when not
// driving, an item container that holds the items of its kit, and a soldier that stands,
// crouches, lies or swims, goes down and is revived. The game server drives it once per
// tick: handlePlayerInput (looking, walking, sprinting, jumping, pose requests) then
// handleUpdate (stamina, upright, sky diving, drowning, kit upkeep, camera).
// SoldierInventory.cpp holds the items, kit and weapons; SoldierMovement.cpp the input;
// SoldierUpdate.cpp the tick, collisions and camera.
#include <array>
#include <list>
#include <map>
#include <vector>

#include "Core/WeakPtr.h"
#include "Game/Objects/Base/Bundle.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Game/Objects/Controllable/Item.h"
#include "Game/Objects/Controllable/SprintState.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ISoldier.h"

namespace kelo::ruv::world {

class IArmorGLComp;
class Kit;
class PlayerControlObjectTemplate;
class SoldierTemplate;

class Soldier : public Bundle,
                public IPlayerControlObject,
                public IItemContainerObject,
                public ISoldier,
                public ISoldierNetState {
public:
    enum SpeedState : int {
        SSCrawl = 0,
        SSCrouch = 1,
        SSWalk = 2,
        SSRun = 3,
        SSSprint = 4,
        SSSwim = 5,
        SSSwimFast = 6,
        SSCurrent = 7,
    };
    enum CharacterMode : int { CMFirstPerson = 0, CMThirdPerson = 1 };

    explicit Soldier(const SoldierTemplate* tmpl);
    ~Soldier() override;

    void addRef() override { Bundle::addRef(); }
    unsigned int getRef() override { return Bundle::getRef(); }
    void release() override { Bundle::release(); }
    IBase* queryInterface(unsigned int iid) override;

    // Object life and the tick.
    void init() override;
    void disableCachedObject() override;
    void enableCachedObject() override;
    void destroy(bool removeFromParent) override;
    void handleUpdate(float dt, unsigned int flags) override;
    bool handleCollision(IObject* other, Vec3 a, Vec3 b, Vec3 c, int materialA, int materialB,
                         CollisionFaceInfo* infoA, CollisionFaceInfo* infoB) override;
    void handlePlayerInput(IPlayer* player, io::PlayerInput& input, float dt, unsigned int flags) override;
    void handleMessage(TemplateMessage message, IPlayer* player, bool flag) override;
    void initNetworkableComp() override;

    // IPlayerControlObject.
    IPlayer* getOccupingPlayer() override { return m_occupyingPlayer.get(); }
    bool isOccupied() override { return m_occupied; }
    bool enter(IPlayer* player) override;
    void exit() override;
    void exitPlayer() override;
    void onEnter(IObject* vehicle) override;
    void onExit() override;
    int getPcoId() const override { return 0; }
    const std::vector<IObject*>& getOwnCameras() override { return m_cameras; }
    IObject* getActiveCamera() override { return getSoldierCamera(); }
    void addWeapon(IObject* weapon) override;
    const std::vector<IObject*>& getWeapons() override { return m_weapons; }
    IObject* getActiveWeapon(int group) override;
    const std::vector<IObject*>& getWeapons(int group) override;
    void setActiveWeapon(IObject* weapon, int group) override;
    void setTeam(int team) override { m_team = team; }
    int getTeam() override { return m_team; }
    void addPlayerInputObject(IObject* o) override;
    void removePlayerInputObject(IObject* o) override;
    Vec3 getNameTagOffset() override;
    Vec3 getRidingWithOffset() override;
    float getRidingWithDistMod() override;
    bool getIsSprinting() override { return m_sprint.getIsSprinting(); }
    void setIsSprinting(bool on) override { m_sprint.setIsSprinting(on); }
    float getSprintStamina() override { return m_sprint.getStamina(); }
    void setSprintStamina(float v) override { m_sprint.setStamina(v); }
    void setSprintStaminaDissipationFactor(float f) override { m_sprint.setDissipationFactor(f); }
    float getSprintFactor() const override { return 0.0f; }
    void removeChildVehicle(IObject*) override {}
    int getAmmoStatus() override { return m_ammoStatus; }
    void setAmmoStatus(int status) override { m_ammoStatus = status; }

    // IItemContainerObject (SoldierInventory.cpp).
    bool addItem(IObject* item, int index) override;
    IObject* getItem(int index) override;
    IObject* removeItem(int index) override;
    bool removeItem(IObject* item) override;
    int getItemContainerType() const override;
    void handlePickupOnItem(IPlayer* player, IObject* object) override;
    void handleDropOnItem(IPlayer* player, IObject* object) override;

    // ISoldier.
    anim::ISkeleton* getCollisionSkeleton(int pose) override;
    IObject* getKit() override;
    IObject* getUsedVehicle() override { return m_usedVehicle.get(); }
    int getPose() override { return m_pose; }
    int getRequestedPose() override { return m_requestedPose; }
    bool getIsNewPoseRequested() override { return m_pose != m_requestedPose; }
    void executePoseChange() override;
    float getSoldierRadius() override;
    float getStandingHeight() override;
    void setHitByVehicleSpeed(const Vec3&) override {}

    // ISoldierNetState.
    float getYaw() override { return m_yaw; }
    void setYaw(float yaw) override { m_yaw = yaw; }
    float getLookLeftRightAngle() override { return m_lookSide; }
    void setLookLeftRightAngle(float a) override;
    float getTurnAngle() override { return m_lookDelta[0]; }
    void setTurnAngle(float a) override { m_lookDelta[0] = a; }
    float getLookUpDownAngle() override { return m_lookUpDown; }
    void setLookUpDownAngle(float a) override;
    void setPose(int pose) override;
    void setRequestedPose(int pose) override;
    float getSpeedA() override { return m_forwardInput; }
    void setSpeedA(float v) override { m_forwardInput = v; }
    float getSpeedB() override { return m_strafeInput; }
    void setSpeedB(float v) override { m_strafeInput = v; }
    int getActiveItemIndex() override { return m_activeItemIndex; }
    bool enableItem(int index) override;
    int getInventorySize() override { return static_cast<int>(m_inventory.size()); }
    int getPoseToggles() override { return m_poseKeys; }
    void setPoseToggles(int keys) override { m_poseKeys = keys & 3; }
    float getCurrentAbility() override { return m_currentAbility; }
    void setCurrentAbility(float v) override { m_currentAbility = v; }
    bool getIsSkyDiving() override { return m_skyDiving; }
    void setIsSkyDiving(bool on) override;
    bool getWeaponLowered() override { return m_weaponLowered; }
    void setWeaponLowered(bool on) override { m_weaponLowered = on; }
    bool getWeaponPutAway() override { return m_weaponHidden; }
    void setWeaponPutAway(bool on) override { m_weaponHidden = on; }
    int getLadderId() override { return static_cast<int>(m_ladderId); }
    ILadderNetState* findLadder(int) override { return nullptr; }
    bool getIsOnGround() override;
    void setIsOnGround(bool) override {}
    bool getFullUpdateRequest() override { return m_fullUpdateRequest; }
    void clearFullUpdateRequest() override { m_fullUpdateRequest = false; }
    void setNetworkUpdate(bool on) override { m_applyingNetworkState = on; }
    const std::vector<IObject*>& getAllWeapons() override { return m_weapons; }
    void updateTransformation() override;
    void updateCameraTransformation() override;

    // The soldier's own operations.
    bool testIfValidTransformation(int pose, const Mat4& m, bool flag) override;
    const Vec3& getPoseCameraPosition(int pose) const;
    void disableItem(int index) override;
    KitType getKitType() const;
    int getLastContactMaterial() const override { return m_lastContactMaterial; }
    void setLadderId(unsigned int id) override;
    bool taxAbility(float amount) override;
    void increaseSoldierCameraTransformation(float yaw, float pitch);
    IObject* getSoldierCamera() const { return m_cameras.empty() ? nullptr : m_cameras.front(); }
    const Mat4& getMovementMatrix();
    bool getInWater() const { return m_inWater; }
    float getForwardInput() const { return m_forwardInput; }
    float getStrafeInput() const { return m_strafeInput; }
    SpeedState getSpeedState() const { return m_speedState; }
    float getSideRestoreLeft() const { return m_sideRestoreLeft; }
    bool getBarbwireContact() const { return m_barbwireContact; }
    bool getDieAnimationPending() const { return m_dieAnimationPending; }
    const SoldierTemplate* getSoldierTemplate() const { return m_template; }
    SprintState& getSprintState() { return m_sprint; }

    // Inventory, kit and weapons (SoldierInventory.cpp).
    bool pickupKit(IPlayer* player, IObject* kit);
    bool dropKit();
    void removeWeapon(IObject* weapon);
    IObject* getPreviousWeapon();
    bool hasHandWeaponActive() override;
    void updateWeaponIsActiveState();
    void sendMessageToItem(int index, TemplateMessage message, IPlayer* player, bool flag);
    int calcAmmoStatus();

    // Movement (SoldierMovement.cpp).
    void updateSoldierSpeed(bool inAir, float forward, const Vec3& forwardDir, float strafe, const Vec3& rightDir,
                            float dt);
    void updateSoldierPose(bool lie, bool crouch);
    // The spawn points the soldier carries (a squad leader's) know whether it lies.
    void updateSoldierSpawnPoint(int pose);
    void updateSpeedState();
    float getSoldierSpeed(SpeedState state) const;
    bool soldierCanGoProne();
    float getMouseSpeedMod();
    bool isWalking();

private:
    void resetInstance();
    void requestPose(bool lie, bool crouch);
    void findCameras();
    void makeUpright();
    void giveSoldierDamage(float amount, int damageType);
    IArmorGLComp* armor() const;
    bool isDown();
    void postAIEvent(unsigned int id);
    const PlayerControlObjectTemplate* usedVehicleSeatTemplate();

    const SoldierTemplate* m_template;
    WeakPtr<IPlayer> m_occupyingPlayer;
    bool m_occupied = false;
    std::vector<IObject*> m_weapons;
    std::array<std::vector<IObject*>, 3> m_weaponsByFireInput;
    std::array<IObject*, 3> m_activeWeapons{};
    IObject* m_previousWeapon = nullptr;
    IObject* m_kitDefaultWeapon = nullptr;
    std::vector<IObject*> m_cameras;
    int m_team = 0;
    int m_activeItemIndex = -1;
    Kit* m_kit = nullptr;
    IObject* m_pendingKit = nullptr;
    std::vector<IObject*> m_inventory;
    std::vector<IObject*> m_playerInputObjects;
    WeakPtr<IObject> m_usedVehicle;
    float m_yaw = 0.0f;
    float m_lookUpDown = 0.0f;
    float m_lookSide = 0.0f;
    float m_pitchOffset = 0.0f;
    float m_yawOffset = 0.0f;
    float m_sideRestoreLeft = 0.0f;
    int m_pose = SPStand;
    int m_requestedPose = SPStand;
    int m_poseKeys = 0;
    float m_forwardInput = 0.0f;
    float m_strafeInput = 0.0f;
    SpeedState m_speedState = SSRun;
    float m_speedBlendTime = 0.0f;
    float m_speedBlendDuration = 0.0f;
    float m_speedBlendStart = 0.0f;
    float m_airControlDelay = -1.0f;
    float m_jumpTime = -1.0f;
    float m_lookDelta[2] = {0.0f, 0.0f};
    SprintState m_sprint;
    bool m_barbwireContact = false;
    bool m_applyingNetworkState = false;
    bool m_inWater = false;
    bool m_skyDiving = false;
    bool m_inVehicleWithCameras = false;
    bool m_weaponHidden = false;
    bool m_weaponLowered = false;
    unsigned int m_ladderId = 0;
    CharacterMode m_characterMode = CMThirdPerson;
    int m_lastContactMaterial = -1;
    int m_ammoStatus = 15;
    float m_currentAbility = 0.0f;
    float m_weaponEnableTime = 0.0f;
    bool m_dieAnimationPending = false;
    int m_specialistCalls = 0;
    bool m_fullUpdateRequest = false;
    bool m_loggedNoCamera = false;
    Mat4 m_movementMatrix;
};

} // namespace kelo::ruv::world
