#pragma once
// The set of objects checked for collision response; reached through responsePhysicsManager.
#include "Core/Base.h"

namespace kelo::ruv::world {

class IObject;

class IResponsePhysicsManager : public IBase {
public:
    virtual void addObject(IObject* object) = 0;
    virtual void removeObject(IObject* object) = 0;
    virtual void update(float dt, IObject* only) = 0;
    virtual void reset() = 0;
    virtual void resetCachedCollisionObjects() = 0;
    virtual void startFrame() = 0;
    virtual void stopFrame() = 0;
};

// Null while physics is not set up.
extern IResponsePhysicsManager* responsePhysicsManager;

} // namespace kelo::ruv::world
