#pragma once
// What the state classes read from and write into the object kinds they replicate, one
// small interface per kind. An object kind answers its view through queryInterface with
// the id given here and binds its state class with world::setNetworkableComp; a kind that
// does not answer a view is replicated without the fields the view carries (each state
// class says which). Everything else the state classes need comes from IObject itself
// (transformations, parent, flags, physics node, response physics, armour component) and
// from the interfaces of Scene/Object (IPlayerControlObject, IWeaponObject, IItemObject).
//
// The views hold no state of their own; getters are called once per state-mask pass and
// setters only on the reading side (demo playback), so plain virtual calls are fine.
#include <cstdint>
#include <vector>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;
class IPlayer;

// Ids of the views (a block of its own beside the state classes' class ids 39000-39031).
constexpr unsigned int IID_ISimpleObjectNetState = 39101;
constexpr unsigned int IID_IFreeCameraNetState = 39102;
constexpr unsigned int IID_ISoldierNetState = 39103;
constexpr unsigned int IID_ISpringNetState = 39104;
constexpr unsigned int IID_IItemNetState = 39105;
constexpr unsigned int IID_IRotationalBundleNetState = 39108;
constexpr unsigned int IID_IEngineNetState = 39111;
constexpr unsigned int IID_IControlPointNetState = 39110;
constexpr unsigned int IID_ITargetObjectNetState = 39118;
constexpr unsigned int IID_IProjectileNetState = 39121;
constexpr unsigned int IID_IOverheadCameraNetState = 39125;

// Template class ids the simple-object state tests.
constexpr unsigned int CID_ParachuteTemplate = 50600;
constexpr unsigned int CID_SupplyObjectTemplate = 40007;

// A simple object (and every kind built on it): its team byte, and for parachutes the
// trigger message, for supply objects the landing flag.
class ISimpleObjectNetState : public IBase {
public:
    virtual std::uint8_t getTeamByte() = 0;
    virtual void setTeamByte(std::uint8_t team) = 0;
    // Parachutes (template class id 50600): the current trigger message, 0 to 7 on the wire.
    virtual int getTriggerMessage() { return 0; }
    virtual void setTriggerMessage(int) {}
    // Supply objects (template class id 40007): whether the supplies have landed.
    virtual bool getSuppliesLanded() { return false; }
    virtual void setSuppliesLanded(bool) {}
};

// A control point: the fields its state writes directly (its team, capture permissions and
// shown flag come through IControlPoint).
class IControlPointNetState : public IBase {
public:
    virtual float getTakeOverCounter() = 0;
    virtual void setTakeOverCounter(float counter) = 0;
    virtual bool getNeutralAtReset() = 0;
    virtual void setNeutralAtReset(bool neutral) = 0;
    virtual void updateFlagPosition() = 0;
};

// A target object: its active flag, the player that owns it, and switching it.
class ITargetObjectNetState : public IBase {
public:
    virtual bool getActiveFlag() = 0;
    virtual void setTargetActive(bool active, bool hold) = 0;
    virtual int getOwnerPlayerId() = 0;
    virtual void setOwnerPlayerId(int id) = 0;
};

// An item that lies in the world or is carried.
class IItemNetState : public IBase {
public:
    virtual int getOwnerId() = 0;
    virtual void setOwnerId(int id) = 0;
    virtual int getItemType() = 0;
    virtual bool isEnabled() = 0;
    virtual bool enableItem() = 0;
    virtual void disableItem() = 0;
    virtual int getTeam() = 0;
    virtual void setTeam(int team) = 0;
};

// A ladder of the ladder registry, as the soldier state moves soldiers on it.
class ILadderNetState {
public:
    virtual ~ILadderNetState() = default;
    // Climbing progress of the soldier, 0 to 1.
    virtual float getCurrentState(IObject* soldier) = 0;
    virtual void setCurrentState(IObject* soldier, float state) = 0;
    virtual void attachSoldier(IObject* soldier) = 0;
    virtual void detachSoldier(IObject* soldier) = 0;
};

// The soldier: the fields its state reads and writes directly and the operations it calls.
// Sprint stamina and the weapon slots come through its IPlayerControlObject.
class ISoldierNetState : public IBase {
public:
    // Body yaw (degrees; the transformation is built from it) and the three view angles.
    virtual float getYaw() = 0;
    virtual void setYaw(float) = 0;
    virtual float getLookLeftRightAngle() = 0;
    virtual void setLookLeftRightAngle(float) = 0;
    virtual float getTurnAngle() = 0;
    virtual void setTurnAngle(float) = 0;
    virtual float getLookUpDownAngle() = 0;
    virtual void setLookUpDownAngle(float) = 0;
    // Pose and requested pose, 0 to 4.
    virtual int getPose() = 0;
    virtual void setPose(int) = 0;
    virtual int getRequestedPose() = 0;
    virtual void setRequestedPose(int) = 0;
    // The two smoothed movement speeds.
    virtual float getSpeedA() = 0;
    virtual void setSpeedA(float) = 0;
    virtual float getSpeedB() = 0;
    virtual void setSpeedB(float) = 0;
    // Active item index (-1 for none) and switching to an item; false when refused.
    virtual int getActiveItemIndex() = 0;
    virtual bool enableItem(int index) = 0;
    // The inventory item at index (null outside 1 .. count - 1) and the template's
    // number of inventory places.
    virtual IObject* getItem(int index) = 0;
    virtual int getInventorySize() = 0;
    // The two pose-toggle bits.
    virtual int getPoseToggles() = 0;
    virtual void setPoseToggles(int) = 0;
    virtual float getCurrentAbility() = 0;
    virtual void setCurrentAbility(float) = 0;
    virtual bool getIsSkyDiving() = 0;
    virtual void setIsSkyDiving(bool) = 0;
    virtual bool getWeaponLowered() = 0;
    virtual void setWeaponLowered(bool) = 0;
    virtual bool getWeaponPutAway() = 0;
    virtual void setWeaponPutAway(bool) = 0;
    virtual int getAmmoStatus() = 0;
    virtual void setAmmoStatus(int) = 0;
    // The ladder the soldier is on (0 for none) and the registry's ladder of an id (null
    // when the registry does not know it).
    virtual int getLadderId() = 0;
    virtual ILadderNetState* findLadder(int id) = 0;
    // The on-ground flag of the soldier's response physics.
    virtual bool getIsOnGround() = 0;
    virtual void setIsOnGround(bool) = 0;
    // Set by a revive: the next state-mask pass sends every ghost field; the state class
    // clears it.
    virtual bool getFullUpdateRequest() = 0;
    virtual void clearFullUpdateRequest() = 0;
    // True while a received update is being applied.
    virtual void setNetworkUpdate(bool) = 0;
    virtual IPlayer* getOccupingPlayer() = 0;
    virtual bool isOccupied() = 0;
    // The soldier's weapons (all slots) and its slot-0 weapons.
    virtual const std::vector<IObject*>& getAllWeapons() = 0;
    // Rebuilds the transformation from the body yaw, and the camera's from the view angles.
    virtual void updateTransformation() = 0;
    virtual void updateCameraTransformation() = 0;
    // Whether the soldier currently lies as a rag doll (never on this server: there is no
    // animation; a rag doll's block in a recorded stream is skipped).
    virtual bool hasActiveRagDoll() { return false; }
};

// A rotational bundle (turret, gun mount) and what its template says about it.
class IRotationalBundleNetState : public IBase {
public:
    // Rotation in degrees (x yaw, y pitch, z roll) and rotational speed per axis.
    virtual Vec3 getCurrentRotation() = 0;
    virtual void setCurrentRotation(const Vec3&) = 0;
    virtual Vec3 getCurrentRotationalSpeed() = 0;
    virtual void setCurrentRotationalSpeed(const Vec3&) = 0;
    virtual Vec3 getExcessInput() = 0;
    virtual void setExcessInput(const Vec3&) = 0;
    virtual void setCachedForward(const Vec3&) = 0;
    // Clamps the rotation to the template's limits and rebuilds the transformation.
    virtual void setState() = 0;
    // Template: the player inputs mapped to the axes (64 = none), automatic reset,
    // remembered excess input, maximum speed.
    virtual int getInputToYaw() = 0;
    virtual int getInputToPitch() = 0;
    virtual int getInputToRoll() = 0;
    virtual bool getAutomaticReset() = 0;
    virtual bool getRememberExcessInput() = 0;
    virtual Vec3 getMaxSpeed() = 0;
};

// A vehicle engine (a rotational bundle) and its template.
class IEngineNetState : public IBase {
public:
    virtual Vec3 getCurrentRotation() = 0;
    virtual void setCurrentRotation(const Vec3&) = 0;
    virtual Vec3 getCurrentRotationalSpeed() = 0;
    virtual void setCurrentRotationalSpeed(const Vec3&) = 0;
    virtual unsigned int getGear() = 0;
    virtual void setGear(unsigned int) = 0;
    virtual float getTorqueLevel() = 0;
    virtual void setTorqueLevel(float) = 0;
    // The level accumulated during the current update.
    virtual float getAccumulatedLevel() = 0;
    virtual void setAccumulatedLevel(float) = 0;
    virtual float getYawFraction() = 0;
    virtual void setYawFraction(float) = 0;
    virtual float getAngleOfAttack() = 0;
    virtual void setAngleOfAttack(float) = 0;
    // The third input axis (the bundle's roll input).
    virtual float getThirdInput() = 0;
    virtual void setNetworkInput(float) = 0;
    virtual void setRemoteInput(bool) = 0;
    virtual bool getIsRunning() = 0;
    virtual void setInputDisabled(bool) = 0;
    // New-car-2 engines: rpm accumulator, drive fraction and gear change (-3 to 3).
    virtual float getRpmSum() = 0;
    virtual int getRpmCount() = 0;
    virtual void setRpm(float sum, int count) = 0;
    virtual float getDriveFraction() = 0;
    virtual void setDriveFraction(float) = 0;
    virtual int getGearChange() = 0;
    virtual void setGearChange(int) = 0;
    // Template.
    virtual int getEngineType() = 0;
    virtual unsigned int getNumberOfGears() = 0;
    virtual Vec3 getMinRotation() = 0;
    virtual Vec3 getMaxRotation() = 0;
    virtual Vec3 getMaxSpeed() = 0;
    virtual float getMaxAngleOfAttack() = 0;
    virtual float getMinRpm() = 0;
    virtual float getMaxRpm() = 0;
};

// Engine type bits that change the engine state's layout.
constexpr int ETHelicopterBit = 0x20;
constexpr int ETNewCar2Bit = 0x80;

// A suspension spring and its physics spring.
class ISpringNetState : public IBase {
public:
    // The type of the engine above the spring (getEngine), 0 when it has none.
    virtual int getEngineType() = 0;
    virtual bool hasPhysicsSpring() = 0;
    virtual Vec3 getSpringOffset() = 0;
    virtual void setSpringOffset(const Vec3&) = 0;
    virtual float getWheelRotationSpeed() = 0;
    virtual void setWheelRotationSpeed(float) = 0;
};

// The free (spectator, death) camera.
class IFreeCameraNetState : public IBase {
public:
    virtual int getFollowedPlayerId() = 0;
    virtual void setFollowedPlayerId(int) = 0;
    // The camera view mode (6 = trace: left to the camera's own logic).
    virtual int getViewMode() = 0;
};

// The top-down overhead camera; `enabled` is the one switch of all overhead cameras.
class IOverheadCameraNetState : public IBase {
public:
    virtual Vec3 getPanSpeed() = 0;
    virtual float getMaxSpeed() = 0;
    virtual int getTeam() = 0;
    virtual void setTeam(int) = 0;
    virtual bool getOverheadEnabled() = 0;
    virtual void setOverheadEnabled(bool) = 0;
};

// A projectile: detonation, impact and hit object, and the motion hooks of its state.
class IProjectileNetState : public IBase {
public:
    virtual bool getDetonate() = 0;
    virtual void setDetonate(bool) = 0;
    virtual void detonate(bool) = 0;
    virtual int getImpactMaterial() = 0;
    virtual void setImpactMaterial(int) = 0;
    virtual Vec3 getImpactNormal() = 0;
    virtual void setImpactNormal(const Vec3&) = 0;
    // The object struck (null when none or gone) and setting it.
    virtual IObject* getHitObject() = 0;
    virtual void setHitObject(IObject*) = 0;
    virtual void setLastCollisionTick(unsigned int) = 0;
};

} // namespace kelo::ruv::world
