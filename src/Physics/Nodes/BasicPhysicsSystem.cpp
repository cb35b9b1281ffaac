#include "Physics/Nodes/BasicPhysicsSystem.h"

#include "Physics/IPhysicsNodeManager.h"

namespace kelo::ruv::world {

IBase* BasicPhysicsSystem::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IPhysicsSystem ? this : nullptr;
}

std::string BasicPhysicsSystem::listProperties() {
    return physicsNodeManager ? physicsNodeManager->listProperties() : std::string();
}

} // namespace kelo::ruv::world
