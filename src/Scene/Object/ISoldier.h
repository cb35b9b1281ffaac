#pragma once
// The soldier as others reach it (interface id 50391): the game rules, the controllable
// objects, the weapons, ladders and line tests. A body here is what a soldier-like object
// answers that does not offer the operation; the soldier class overrides them.
#include "Core/Base.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv::anim {
class ISkeleton;
}

namespace kelo::ruv::world {

class IObject;
class IPlayer;

class ISoldier : public IBase {
public:
    // Whether the soldier, in that pose (0-3), fits at the transformation m (the collision
    // pass's placement test); without a body to test nothing fits.
    virtual bool testIfValidTransformation(int /*pose*/, const Mat4& /*m*/, bool /*flag*/) { return false; }
    // The active weapon of a fire group (0 fire, 1 alternative, 2 flare), or null.
    virtual IObject* getActiveWeapon(int /*group*/) { return nullptr; }
    // The inventory: the selected place (-1 none) and the item of a place.
    virtual int getActiveItemIndex() { return -1; }
    virtual bool addItem(IObject* /*item*/, int /*index*/) { return false; }
    virtual IObject* getItem(int /*index*/) { return nullptr; }
    virtual IObject* removeItem(int /*index*/) { return nullptr; }
    virtual bool removeItem(IObject* /*item*/) { return false; }
    // The object the soldier uses (the vehicle or seat it is in), or null.
    virtual IObject* getUsedVehicle() { return nullptr; }
    virtual IPlayer* getOccupingPlayer() { return nullptr; }

    // Poses: 0 standing, 1 crouching, 2 lying, 3 swimming.
    virtual int getPose() { return 0; }
    virtual int getRequestedPose() { return 0; }
    // Takes the requested pose (the collision pass found room for it).
    virtual void executePoseChange() {}
    virtual bool getIsNewPoseRequested() { return false; }
    // Selecting and putting away the item of an inventory place.
    virtual bool enableItem(int /*index*/) { return false; }
    virtual void disableItem(int /*index*/) {}
    virtual bool isNotFireingOrHaveRecoil() { return true; }
    // The kit object that the soldier carries, or null.
    virtual IObject* getKit() { return nullptr; }
    virtual int getLastContactMaterial() const { return -1; }
    // A projectile passed close by: where it entered the 2 m sphere, and from where.
    virtual void bulletFlyBy(IObject*, const Vec3&, const Vec3&) {}
    virtual float getSoldierRadius() { return 0.25f; }
    virtual float getStandingHeight() { return 1.7f; }
    virtual bool getIsSkyDiving() { return false; }
    // The ladder the soldier is on (0 none).
    virtual void setLadderId(unsigned int) {}
    virtual int getLadderId() { return 0; }
    // The kit's ability charge (0 to 1) and spending it: false, and no change, when there
    // is less than asked.
    virtual float getCurrentAbility() { return 0.0f; }
    virtual void setCurrentAbility(float) {}
    virtual bool taxAbility(float) { return false; }

    // What the collision response and line tests ask of the body: its collision skeleton
    // posed for the current tick (null without one; -1 keeps the current pose selection),
    // and a hit by a moving object with that speed (scaled).
    virtual anim::ISkeleton* getCollisionSkeleton(int pose) = 0;
    virtual void setHitByVehicleSpeed(const Vec3&) {}
    // Whether the soldier holds a hand weapon while seated (it then chooses weapons itself).
    virtual bool hasHandWeaponActive() { return false; }
};

} // namespace kelo::ruv::world
