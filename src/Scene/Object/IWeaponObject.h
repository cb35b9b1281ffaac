#pragma once
// A weapon as other objects and the network state reach it (interface id 38080): its item
// index, zoom level and weapon state.
#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::io {
class PlayerInput;
}

namespace kelo::ruv::world {

class IObject;
class IPlayer;

constexpr unsigned int IID_IWeaponObject = 38080;

class IWeaponObject : public IBase {
public:
    // The weapon's item index, or its template's when its own is -1 (-1 when neither is set).
    virtual int getNetworkSafeItemIndex() const { return -1; }
    // Zoom level (0 to 3 on the wire).
    virtual int getZoom() { return 0; }
    virtual void setZoom(int) {}
    // Weapon state (0 or 1 on the wire).
    virtual unsigned int getWeaponState() { return 0; }
    virtual void setWeaponState(unsigned int) {}
    // The aim of a guided weapon: its target component updates the aimed-at target.
    virtual void setTargetDirection(const Vec3& /*position*/, const Vec3& /*direction*/) {}

    // What the soldiers and seats that hold a weapon ask of it (a body here is the answer of
    // a weapon without that component).
    // The player input that fires it (8 fire, 31 alternative fire, 47 flare fire).
    virtual int getFireInput() { return 8; }
    virtual bool isSelectable() { return true; }
    virtual void setPlayer(IPlayer*) {}
    virtual void enableWeapon() {}
    virtual void disableWeapon() {}
    // Ammunition: refillable weapons report magazines (-1: not counted).
    virtual bool canBeRefilled() { return false; }
    virtual int getMagSize() { return -1; }
    virtual int getCurrentNrOfMags() { return -1; }
    virtual int getMaxNrOfMags() { return -1; }
    virtual int getAmmoInMag(int) { return 0; }
    // Refills by a percentage (only asks with testOnly); the part of it not taken: a full
    // weapon takes nothing and answers the whole percentage.
    virtual float reloadAmmoPercent(float percent, bool /*testOnly*/) { return percent; }
    // Look speed while aiming, recoil of the last shot (degrees), and the deviation update.
    virtual float getMouseSpeedMod() { return 1.0f; }
    virtual bool hasRecoilForce() { return false; }
    virtual float getYawRecoil() { return 0.0f; }
    virtual float getPitchRecoil() { return 0.0f; }
    virtual void updateDeviation(const io::PlayerInput&, bool /*jumping*/) {}

    // The values the player's replicated state carries: fire rate (0 to 3), heat (0 to 1
    // of a weapon that uses heat), the weapon's flags, and their setters on the receiving
    // side. A weapon without those components answers the bodies here.
    virtual void setAmmoInMag(int /*mag*/, int /*ammo*/) {}
    virtual int getFireRate() { return 0; }
    virtual void setFireRate(int) {}
    virtual float getHeat() { return 0.0f; }
    virtual void setHeat(float) {}
    virtual bool getUsesHeat() { return false; }
    virtual void setCurrentNrOfMags(int) {}
    virtual int getFlags() { return 0; }
    virtual void setFlags(int) {}
    // The owner's exact weapon state from its private state sync.
    struct WeaponState {
        int ammoInMag = 0;
        int fireRate = 0;
        int currentNrOfMags = 0;
        int zoom = 0;
        int flags = 0;
        float heat = 0.0f;
    };
    virtual void setStateSync(const WeaponState&) {}
    // The object a guided weapon has locked on to, or null; whether the weapon may be put
    // away now (a weapon that may not blocks every change of weapon).
    virtual IObject* getTargetObject() { return nullptr; }
    virtual bool isUnselectable() { return true; }
};

} // namespace kelo::ruv::world
