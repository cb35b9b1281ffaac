#pragma once
// The set of physics nodes stepped each tick; reached through physicsNodeManager.
#include <string>

#include "Core/Base.h"

namespace kelo::ruv::world {

class IPhysicsNode;

// The node manager's list: registered nodes linked through their own fields, front first.
// It holds no references.
class PhysicsNodeList {
public:
    IPhysicsNode* front() const { return m_first; }
    static IPhysicsNode* next(const IPhysicsNode* node);
    bool empty() const { return m_first == nullptr; }
    int size() const { return m_size; }
    void pushFront(IPhysicsNode* node);
    void erase(IPhysicsNode* node);
    // Unlinks every node (their registration ends) without touching them otherwise.
    void clear();

private:
    IPhysicsNode* m_first = nullptr;
    int m_size = 0;
};

class IPhysicsNodeManager : public IBase {
public:
    virtual PhysicsNodeList& getPhysicsNodeList() = 0;
    virtual void addPhysicsNode(IPhysicsNode* node) = 0;
    virtual void removePhysicsNode(IPhysicsNode* node) = 0;
    // One tick; the integer is ignored (callers pass 0). With only given, just that node.
    virtual void update(float dt, int unused, IPhysicsNode* only) = 0;
    virtual void postFrameUpdate() = 0;
    virtual std::string listProperties() = 0;
    virtual int getUpdateCount() = 0;
};

// Null while physics is not set up.
extern IPhysicsNodeManager* physicsNodeManager;

} // namespace kelo::ruv::world
