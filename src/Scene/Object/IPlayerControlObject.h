#pragma once
// The player-controlled object (vehicles, soldiers) as the object manager reaches it: a
// soldier destroyed while seated leaves its seat first through the nearest controlled
// ancestor. The controllable objects add the rest of the interface.
#include <vector>

#include "Core/Base.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

class IObject;

class IPlayerControlObject : public IBase {
public:
    // Releases a child (a soldier seated in it).
    virtual void removeChildVehicle(IObject* child) = 0;
    // The player occupying the object, or null.
    virtual IPlayer* getOccupingPlayer() { return nullptr; }
    // The object's player-controlled-object id, -1 until set.
    virtual int getPcoId() const { return -1; }
    // The team the controlled object belongs to while no player uses it.
    virtual int getDefaultTeam() const { return 0; }
    virtual void setDefaultTeam(int) {}
    virtual bool isOccupied() { return false; }
    // The object's own cameras (none by default).
    virtual const std::vector<IObject*>& getOwnCameras() {
        static const std::vector<IObject*> none;
        return none;
    }
    virtual bool isChildSoldierActive() { return false; }
    // The object seated in it, or null.
    virtual IObject* getOccupingObject() { return nullptr; }
    // Letting go of the object: exit() releases the seat, exitPlayer() only its player;
    // onExit() tells the object that its occupant leaves.
    virtual void exit() {}
    virtual void exitPlayer() {}
    virtual void onExit() {}

    // Weapons of the three slots (0 to 2), acting on the child soldier while it is active:
    // the slot's list, its active weapon (null for none) and the choice of one of them.
    virtual const std::vector<IObject*>& getWeapons(int /*slot*/) {
        static const std::vector<IObject*> none;
        return none;
    }
    virtual IObject* getActiveWeapon(int /*slot*/) { return nullptr; }
    virtual void setActiveWeapon(IObject* /*weapon*/, int /*slot*/) {}
    // Ammunition status (0 to 15 on the wire) and the ducking flag.
    virtual int getAmmoStatus() { return 0; }
    virtual void setAmmoStatus(int) {}
    virtual bool getIsDucking() { return false; }
    virtual void setIsDucking(bool) {}
    // Sprint stamina (0 to 1) and the sprinting flag.
    virtual float getSprintStamina() { return 0.0f; }
    virtual void setSprintStamina(float) {}
    virtual bool getIsSprinting() { return false; }
    virtual void setIsSprinting(bool) {}
    // The object is enabled again as a root (ghosting starts over).
    virtual void onFirstGhost() {}
    // The driver's decals: the object that carries them and one transformation per decal.
    virtual void setDriverDecalObject(IObject*) {}
    virtual void addDriverDecalTransformation(const Mat4&) {}
};

} // namespace kelo::ruv::world
