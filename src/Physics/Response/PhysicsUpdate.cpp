#include "Physics/Response/PhysicsUpdate.h"

#include "Core/Debug.h"
#include "IO/Network/INetworkable.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/IPhysicsNodeManager.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Physics/PhysicsUpdateHooks.h"
#include "Physics/Response/PointResponse.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayerControlObject.h"

namespace kelo::ruv {

using world::IObject;

namespace {

constexpr auto SeparateUpdateType = static_cast<world::UpdateFreqencyType>(10);

world::IPlayerControlObject* controlObjectOf(IObject* object) {
    return static_cast<world::IPlayerControlObject*>(object->queryInterface(world::IID_IPlayerControlObject));
}

// Filter of the switches: a child is visited with `all` or when it is not controllable.
template <class F>
void forTree(IObject* object, bool all, F&& f) {
    if (!object) return;
    f(object);
    for (IObject* c = object->getChild(); c; c = c->getNextSibling())
        if (all || !controlObjectOf(c)) forTree(c, all, f);
}

// Filter of the mobile updates: disabled children never, controllable kinds only with `all`.
bool mobileChildVisited(IObject* child, bool all) {
    if (child->flags & world::OFDisabled) return false;
    if (all) return true;
    const unsigned int cls = world::templateClassOf(child);
    return cls != world::tcid::PlayerControlObject && cls != world::tcid::Soldier && cls != world::tcid::Parachute;
}

void hookHandleUpdate(float dt, IObject* o, unsigned int v, bool all) { performHandleUpdate(dt, o, v, all); }
void hookMobilePhysics(float dt, IObject* o, bool all) { performMobilePhysicsUpdate(dt, o, all); }
void hookMobileCollision(float dt, IObject* o, bool all) { performMobileCollisionUpdate(dt, o, all); }

} // namespace

void performHandleUpdate(float dt, IObject* object, unsigned int value, bool all) {
    if (!object) return;
    if (object->flags & world::OFHasUpdate) object->handleUpdate(dt, value);
    if (world::IPlayerControlObject* pco = controlObjectOf(object)) {
        // A seated soldier is updated through its vehicle.
        if (world::templateClassOf(object) != world::tcid::Soldier) {
            IObject* occupant = pco->getOccupingObject();
            if (occupant && occupant != object && world::templateClassOf(occupant) == world::tcid::Soldier)
                performHandleUpdate(dt, occupant, value, all);
        }
    }
    for (IObject* c = object->getChild(); c; c = c->getNextSibling())
        if (mobileChildVisited(c, all)) performHandleUpdate(dt, c, value, all);
}

void performMobilePhysicsUpdate(float dt, IObject* object, bool all) {
    if (!object) return;
    world::IPhysicsNode* node = object->physicsNode;
    if (node && !node->getIsMobile()) return;
    for (IObject* c = object->getChild(); c; c = c->getNextSibling())
        if (mobileChildVisited(c, all)) performMobilePhysicsUpdate(dt, c, all);
    if (node && world::physicsNodeManager) world::physicsNodeManager->update(dt, 0, node);
}

void performMobileCollisionUpdate(float dt, IObject* object, bool all) {
    if (!object) return;
    if (object->responsePhysics && (object->flags & world::OFCollision) && world::responsePhysicsManager)
        world::responsePhysicsManager->update(dt, object);
    for (IObject* c = object->getChild(); c; c = c->getNextSibling())
        if (mobileChildVisited(c, all)) performMobileCollisionUpdate(dt, c, all);
}

void disablePhysics(IObject* object, bool all) {
    forTree(object, all, [](IObject* o) {
        if (o->physicsNode) o->physicsNode->setHasSeparatePhysicsUpdate(true);
        if (o->responsePhysics) o->responsePhysics->setSurfacePositionalSpeed(Vec3());
        o->setUpdateFrequencyType(SeparateUpdateType);
    });
}

void reenablePhysics(IObject* object, bool all) {
    forTree(object, all, [](IObject* o) {
        if (o->physicsNode) o->physicsNode->setHasSeparatePhysicsUpdate(false);
        if (o->responsePhysics) o->responsePhysics->setSurfacePositionalSpeed(Vec3());
        o->setUpdateFrequencyType(world::UFT_Normal);
    });
}

void togglePhysicsOnOff(IObject* object, bool all, bool on) {
    forTree(object, all, [on](IObject* o) {
        if (o->physicsNode) {
            o->physicsNode->setEnabled(on);
            o->physicsNode->setHasSeparatePhysicsUpdate(!on);
        }
        if (o->responsePhysics) {
            o->responsePhysics->setEnabled(on);
            o->responsePhysics->setSurfacePositionalSpeed(Vec3());
        }
        o->setUpdateFrequencyType(on ? world::UFT_Normal : SeparateUpdateType);
    });
}

void turnPhysicsOn(IObject* object, bool all) { togglePhysicsOnOff(object, all, true); }
void turnPhysicsOff(IObject* object, bool all) { togglePhysicsOnOff(object, all, false); }

bool isPhysicsDisabled(IObject* object) {
    return object && object->getUpdateFrequencyType() == SeparateUpdateType;
}

void enableGhosting(IObject* object, bool all) {
    forTree(object, all, [](IObject* o) {
        if (io::INetworkable* n = o->getNetworkable()) n->setGhostActive(true);
    });
}

void disableGhosting(IObject* object, bool all) {
    forTree(object, all, [](IObject* o) {
        if (io::INetworkable* n = o->getNetworkable()) n->setGhostActive(false);
    });
}

void resetPhysics(IObject* object, bool all) {
    forTree(object, all, [](IObject* o) {
        if (o->physicsNode) o->physicsNode->reset(true);
        if (o->responsePhysics) o->responsePhysics->reset();
    });
}

void enableObject(IObject* object, bool) {
    if (!object) return;
    if (object->flags & world::OFCached) {
        // Destroyed or parked objects stay out of the world.
        KZR_LOG << "a destroyed or cached object cannot be enabled: " << object->getName();
        return;
    }
    world::IPlayerControlObject* pco = controlObjectOf(object);
    if (object->getParent() && !pco) return;
    object->updateFlags(0, world::OFDisabled);
    if (pco && !object->getParent()) pco->onFirstGhost();
}

void disableObject(IObject* object, bool) {
    if (!object) return;
    if (!object->getParent() || controlObjectOf(object)) object->updateFlags(world::OFDisabled, 0);
}

void dumpObjectHierarchy(IObject*) {}
void dumpFlags(IObject*) {}
void printSpringStates(IObject*) {}

namespace world {

void installPhysicsUpdateHooks(bool on) {
    world::performHandleUpdate = on ? &hookHandleUpdate : nullptr;
    world::performMobilePhysicsUpdate = on ? &hookMobilePhysics : nullptr;
    world::performMobileCollisionUpdate = on ? &hookMobileCollision : nullptr;
}

} // namespace world

} // namespace kelo::ruv
