#include "Physics/Nodes/PhysicsNodeManager.h"

#include "Physics/Collision/CollisionManager.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/Nodes/LatencyCompensation.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {
bool isDisabled(const IObject* object) { return object && (object->flags & OFDisabled); }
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
    for (IPhysicsNode* node = m_nodes.front(); node; node = PhysicsNodeList::next(node)) {
        IObject* object = node->getObject();
        if (object && isDisabled(getRootParent(object))) continue;
        if (isDisabled(object)) continue;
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
