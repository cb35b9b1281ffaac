#pragma once
// The player-controlled object (vehicles, soldiers) as the object manager reaches it: a
// soldier destroyed while seated leaves its seat first through the nearest controlled
// ancestor. The controllable objects add the rest of the interface.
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
};

} // namespace kelo::ruv::world
