#pragma once
// The physics parts of a world object as the object model reaches them: the physics node
// (component id 50210) simulated each tick, the collision response (component id 50220)
// and the two managers that keep them. Both managers may be absent; callers skip them then.
#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;

constexpr unsigned int IID_IPhysicsNode = 50210;
constexpr unsigned int IID_IResponsePhysics = 50220;
constexpr unsigned int CID_ResponsePhysics = 50221;
constexpr unsigned int CID_StaticResponsePhysics = 50224;
constexpr unsigned int CID_SoldierResponsePhysics = 50225;

class IPhysicsNode : public IBase {
public:
    virtual void setParent(IPhysicsNode* parent) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void reset(bool full) = 0;
    virtual bool getIsMobile() const = 0;
    virtual void initLatencyCompensation() = 0;
    // The node's linear velocity.
    virtual Vec3 getPositionalSpeed() const = 0;
    virtual bool getIsSleeping() const = 0;
};

class IResponsePhysics : public IPersistant {
public:
    virtual void reset() = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Marks the collision-check chain of a root for rebuilding.
    virtual void setDirtyNextToCheck() = 0;
};

// The set of nodes simulated each tick.
class IPhysicsNodeManager {
public:
    virtual ~IPhysicsNodeManager() = default;
    virtual void addPhysicsNode(IPhysicsNode* node) = 0;
    virtual void removePhysicsNode(IPhysicsNode* node) = 0;
};

// The set of objects checked for collision response.
class IResponsePhysicsManager {
public:
    virtual ~IResponsePhysicsManager() = default;
    virtual void addObject(IObject* object) = 0;
    virtual void removeObject(IObject* object) = 0;
};

// Null while physics is not set up.
extern IPhysicsNodeManager* physicsNodeManager;
extern IResponsePhysicsManager* responsePhysicsManager;

} // namespace kelo::ruv::world
