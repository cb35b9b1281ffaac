#include "Physics/Nodes/PhysicsNodeManager.h"

#include <cstdint>
#include <typeinfo>

#include "Physics/Collision/CollisionManager.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/Nodes/LatencyCompensation.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/PointPhysicsNodeStep.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {
bool isDisabled(const IObject* object) { return object && (object->flags & OFDisabled); }

// The classes a tick steps without dispatching through the interface (IPhysicsNode::m_tickKind).
enum : unsigned char { TickDispatched = 0, TickPoint = 1, TickRigid = 2 };

unsigned char tickKindOf(IPhysicsNode* node) {
    const std::type_info& type = typeid(*node);
    if (type == typeid(PointPhysicsNode)) return TickPoint;
    if (type == typeid(PhysicsNode)) return TickRigid;
    return TickDispatched;
}

// Whether a tick leaves the node of the object alone: the object or its root is disabled.
// A root object answers for itself, as getRootParent would (and caches it the same way).
bool tickSkipsObject(IObject* object) {
    if (!object) return false;
    IObject* root = object;
    if (object->flags & OFRoot)
        object->cachedRoot = object;
    else
        root = getRootParent(object);
    return isDisabled(root) || isDisabled(object);
}

// The tick of a node whose class is exactly Node: its own answers, read without dispatch.
template <class Node>
void stepExactNode(Node* node, float dt, const PointPhysicsNode::TickSystem& system) {
    if (tickSkipsObject(node->StaticPhysicsNode::getObject())) return;
    if (node->PointPhysicsNode::getHasSeparatePhysicsUpdate() || !node->StaticPhysicsNode::getEnabled()) return;
    node->stepExact(dt, system);
}
} // namespace

PhysicsNodeManager::PhysicsNodeManager() {
    getMaxLatency = &LatencyCompensation::getMaxLatency;
    getLocalLatency = &LatencyCompensation::getLocalLatency;
}

IBase* PhysicsNodeManager::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IPhysicsNodeManager ? this : nullptr;
}

void PhysicsNodeManager::addPhysicsNode(IPhysicsNode* node) {
    if (!node || node->isRegistered() || !node->getIsMobile()) return;
    m_nodes.pushFront(node);
    node->m_tickKind = tickKindOf(node);
    node->reset(true);
}

void PhysicsNodeManager::removePhysicsNode(IPhysicsNode* node) {
    if (!node || !node->isRegistered()) return;
    m_nodes.erase(node);
}

void PhysicsNodeManager::update(float dt, int, IPhysicsNode* only) {
    ++m_updateCount;
    if (basicPhysicsSystem) basicPhysicsSystem->update(dt);
    if (only) {
        if (isDisabled(only->getObject())) return;
        if (only->getEnabled()) only->updatePhysics(dt);
        return;
    }
    const PointPhysicsNode::TickSystem system = PointPhysicsNode::readTickSystem();
    for (IPhysicsNode* node = m_nodes.front(); node; node = node->m_listNext) {
        // Loads ahead while this node steps: the node after next (its links and the two lines
        // after them, where a point mass keeps its state), and the next node's object when
        // the next node is a point mass.
        if (IPhysicsNode* next = node->m_listNext) {
            if (IPhysicsNode* after = next->m_listNext) {
                const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(&after->m_listNext);
                for (std::uintptr_t line = 0; line < 3; ++line)
                    __builtin_prefetch(reinterpret_cast<const void*>(at + 64 * line));
            }
            if (next->m_tickKind == TickPoint) static_cast<PointPhysicsNode*>(next)->prefetchStep();
        }
        switch (node->m_tickKind) {
        case TickPoint: stepExactNode(static_cast<PointPhysicsNode*>(node), dt, system); continue;
        case TickRigid: stepExactNode(static_cast<PhysicsNode*>(node), dt, system); continue;
        default: break;
        }
        if (tickSkipsObject(node->getObject())) continue;
        if (node->getHasSeparatePhysicsUpdate() || !node->getEnabled()) continue;
        node->updatePhysics(dt);
    }
}

void PhysicsNodeManager::postFrameUpdate() {
    const bool latency = LatencyCompensation::m_isEnabled;
    for (IPhysicsNode* node = m_nodes.front(); node; node = PhysicsNodeList::next(node)) {
        if (isDisabled(node->getObject())) continue;
        if (latency) node->updateLatencyState();
        node->postFrameUpdate();
    }
    if (collisionManager) collisionManager->postFrameUpdate();
}

} // namespace kelo::ruv::world
