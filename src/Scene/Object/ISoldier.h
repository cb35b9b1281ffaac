#pragma once
// The soldier as line tests reach it (interface id 50391): its collision skeleton, posed
// for the current tick, or null when it has none. The soldier class adds the rest.
#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::anim {
class ISkeleton;
}

namespace kelo::ruv::world {

class IObject;

class ISoldier : public IBase {
public:
    // -1 keeps the current pose selection.
    virtual anim::ISkeleton* getCollisionSkeleton(int pose) = 0;
    // The kit object that the soldier carries, or null.
    virtual IObject* getKit() { return nullptr; }
    // The object the soldier uses (the vehicle or seat it is in), or null.
    virtual IObject* getUsedVehicle() { return nullptr; }

    // What the collision response asks of the soldier's body. Poses: 0 standing,
    // 1 crouching, 2 lying, 3 swimming.
    virtual int getPose() { return 0; }
    virtual int getRequestedPose() { return 0; }
    virtual bool getIsNewPoseRequested() { return false; }
    // Takes the requested pose (the collision pass found room for it).
    virtual void executePoseChange() {}
    virtual float getSoldierRadius() { return 0.25f; }
    virtual float getStandingHeight() { return 1.7f; }
    // A projectile passed close by: where it entered the 2 m sphere, and from where.
    virtual void bulletFlyBy(IObject*, const Vec3&, const Vec3&) {}
    // The soldier was hit by a moving object with that speed (scaled).
    virtual void setHitByVehicleSpeed(const Vec3&) {}
};

} // namespace kelo::ruv::world
