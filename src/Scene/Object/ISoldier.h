#pragma once
// The soldier as line tests reach it (interface id 50391): its collision skeleton, posed
// for the current tick, or null when it has none. The soldier class adds the rest.
#include "Core/Base.h"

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
};

} // namespace kelo::ruv::world
