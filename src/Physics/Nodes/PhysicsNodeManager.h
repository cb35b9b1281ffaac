#pragma once
// Keeps the registered mobile physics nodes and steps them: update once per tick,
// postFrameUpdate once per frame after the collision pass (latency history, measured
// speeds, then the collision manager's own end of frame).
#include "Physics/IPhysicsNodeManager.h"

namespace kelo::ruv::world {

class PhysicsNodeManager : public IPhysicsNodeManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    // Gives the object model the latency bound of its latency culler.
    PhysicsNodeManager();
    ~PhysicsNodeManager() override { m_nodes.clear(); }
    IBase* queryInterface(unsigned int iid) override;
    PhysicsNodeList& getPhysicsNodeList() override { return m_nodes; }
    // Ignores null, registered and immobile nodes; a new node goes to the front and is
    // reset fully.
    void addPhysicsNode(IPhysicsNode* node) override;
    void removePhysicsNode(IPhysicsNode* node) override;
    void update(float dt, int unused, IPhysicsNode* only) override;
    void postFrameUpdate() override;
    std::string listProperties() override { return {}; }
    int getUpdateCount() override { return m_updateCount; }

private:
    PhysicsNodeList m_nodes;
    int m_updateCount = 0;
};

} // namespace kelo::ruv::world
