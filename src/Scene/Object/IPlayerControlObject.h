#pragma once
// Everything a player controls (vehicles and their seats, soldiers, ladders, parachutes):
// who occupies it, entering and leaving, cameras, weapons by fire group, team, sprint and
// the values a seat's template gives. The operations stand in the interface's slot order; a
// body here is what an object answers that does not offer the operation.
#include <map>
#include <vector>

#include "Core/Base.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

class IObject;

class IPlayerControlObject : public IBase {
public:
    // The player occupying the object, or null.
    virtual IPlayer* getOccupingPlayer() { return nullptr; }
    // The object seated in it (the soldier), or null.
    virtual IObject* getOccupingObject() { return nullptr; }
    virtual bool isOccupied() { return false; }
    // The player takes the object; false when it refuses.
    virtual bool enter(IPlayer*) { return false; }
    // Letting go of the object: exit() releases the seat, exitPlayer() only its player (it
    // leaves the game or dies inside).
    virtual void exit() {}
    virtual void exitPlayer() {}
    // The occupant is told that it enters a vehicle, or that it leaves the one it is in.
    virtual void onEnter(IObject* /*vehicle*/) {}
    virtual void onExit() {}
    // The object's player-controlled-object id, -1 until set.
    virtual int getPcoId() const { return -1; }
    virtual void setPcoId(int) {}
    // The object's own cameras (none by default), switching and the active one.
    virtual const std::vector<IObject*>& getOwnCameras() {
        static const std::vector<IObject*> none;
        return none;
    }
    virtual void nextCamera() {}
    virtual IObject* getActiveCamera() { return nullptr; }
    virtual void setActiveCamera(int) {}
    // Where a leaving occupant is put; true when the object has a place for it.
    virtual bool getExitPosition(Vec3&) { return true; }
    virtual bool getAltExitPosition(Vec3&) { return true; }
    // The controllable objects of the whole vehicle by pco id (none by default).
    virtual const std::map<int, IPlayerControlObject*>& getPcos() {
        static const std::map<int, IPlayerControlObject*> none;
        return none;
    }

    // Weapons: all of them, and those of the three fire groups (0 fire, 1 alternative fire,
    // 2 flare fire) with their active weapon (null for none) and the choice of one of them.
    virtual void addWeapon(IObject*) {}
    virtual const std::vector<IObject*>& getWeapons() {
        static const std::vector<IObject*> none;
        return none;
    }
    virtual IObject* getActiveWeapon(int /*slot*/) { return nullptr; }
    virtual const std::vector<IObject*>& getWeapons(int /*slot*/) {
        static const std::vector<IObject*> none;
        return none;
    }
    virtual void setActiveWeapon(IObject* /*weapon*/, int /*slot*/) {}

    // Team; the team the object belongs to while no player uses it.
    virtual void setTeam(int) {}
    virtual void setDefaultTeam(int) {}
    virtual int getDefaultTeam() const { return 0; }
    virtual int getTeam() { return 0; }
    // The unused-vehicle timer: seconds left before an empty vehicle starts taking damage
    // (-1 without a timer); setting it the first time on a root starts the timer.
    virtual float getTimeToLiveUnused() { return -1.0f; }
    virtual void setTimeToLiveUnused(float) {}
    // Asked before a voluntary exit; also finds where the occupant is put.
    virtual bool isAllowedToExit() { return true; }
    // Objects that receive the occupant's input.
    virtual void addPlayerInputObject(IObject*) {}
    virtual void removePlayerInputObject(IObject*) {}
    // When the object was spawned (seconds), -1 unknown.
    virtual void setTimeSpawned(float);
    virtual float getTimeSpawned() const;
    // The object spawner that made the object (-1 none) and whether it still holds it.
    virtual void setObjectSpawnerId(int) {}
    virtual int getObjectSpawnerId() const { return -1; }
    virtual void setObjectSpawnerHolding(bool) {}
    virtual bool getObjectSpawnerHolding() const { return false; }
    virtual Vec3 getNameTagOffset() { return {}; }
    virtual Vec3 getRidingWithOffset() { return {}; }
    virtual float getRidingWithDistMod() { return 1.0f; }
    virtual int getVehicleCameraShake() { return -1; }
    virtual float getVehicleFov() { return 0.0f; }
    // Vehicle modifiers 1 to 8 that kits add while their carrier sits inside.
    virtual void addVehicleMod(int) {}
    virtual void removeVehicleMod(int) {}
    virtual int getVehicleMod(int) { return 0; }
    virtual float getShakeFactor() const { return 1.0f; }
    // Sprint stamina (0 to 1) and the sprinting flag.
    virtual bool getIsSprinting() { return false; }
    virtual void setIsSprinting(bool) {}
    virtual float getSprintStamina() { return 0.0f; }
    virtual void setSprintStamina(float) {}
    virtual void setSprintStaminaDissipationFactor(float) {}
    virtual float getSprintFactor() const { return 0.0f; }
    // The driver's decals: the object that carries them and one transformation per decal.
    virtual void setDriverDecalObject(IObject*) {}
    virtual void addDriverDecalTransformation(const Mat4&) {}
    // The ducking flag.
    virtual void setIsDucking(bool) {}
    virtual bool getIsDucking() { return false; }
    virtual bool isChildSoldierActive() { return false; }
    // Releases a child (a soldier seated in it).
    virtual void removeChildVehicle(IObject* child) = 0;
    // Ammunition status (0 to 15 on the wire).
    virtual int getAmmoStatus() { return 15; }
    virtual void setAmmoStatus(int) {}
    // The object is enabled again as a root (ghosting starts over).
    virtual void onFirstGhost() {}
    // An empty vehicle drives itself with random input (on the server, while awake).
    virtual void setGiveUnmannedInput(bool) {}
    // Whether its occupant may move on to another vehicle's entry point from it.
    virtual bool allowEnterOtherVehicle() { return false; }
    // True once per press of the object's special toggle input.
    virtual bool checkSpecialToggle(const io::PlayerInput&) { return false; }
};

} // namespace kelo::ruv::world
