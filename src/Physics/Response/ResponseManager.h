#pragma once
// The collision pass of every tick. Every dynamic object with a collision response is kept
// on one of five lists (mesh, point, rotational point and soldier roots, and children whose
// root is not listed); for each moving object the objects near its path are found, each
// pair is tested once per pass by the response that owns the test, and then every tested
// response resolves its contacts and applies friction. Registered as the singleton
// "ResponsePhysicsManager" (class "kelo.ruv.world.ResponsePhysicsManager.Basic").
//
// Handlers of collisions may disable, unlist or destroy objects during the pass: the walks
// take a weak snapshot of each list first and visit only objects that are still alive and
// still listed, so no freed or unlisted response is ever visited.
#include <cstdint>
#include <vector>

#include "Core/IClassManager.h"
#include "Core/WeakPtr.h"
#include "Physics/IResponsePhysics.h"
#include "Physics/IResponsePhysicsManager.h"

namespace kelo::ruv::world {

class IPhysicsNode;

// Number of the current collision pass; each response keeps the pass in which it was last
// tested. Starts at 1; reset() advances it.
inline unsigned int collisionCheckedCounter = 1;

// The candidate's first part with a response that takes part in collision (the candidate,
// then its descendants depth first), or null.
IObject* getFirstObjectWithResponse(IObject* candidate);
// The object of the response's next-to-check successor, or null.
IObject* getNextChild(IResponsePhysics* response);

class ResponsePhysicsManager : public IResponsePhysicsManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    static constexpr float g_lodCollisionFactor = 0.06f;
    static constexpr float g_lodCollisionMinLodDistance = 25.0f;
    static constexpr int g_collCullSphereObb = 1;
    static constexpr int g_collObbCullMode = 1;
    static constexpr float g_collObbCullRadius = 0.57735f;
    static constexpr int g_collObbCullVertexLimit = 10;
    static constexpr float g_maxSpeed = 1500.0f;

    // Sets up the per-player physics steps of the game server (and clears them when the
    // last manager goes).
    ResponsePhysicsManager();
    ~ResponsePhysicsManager() override;
    ResponsePhysicsManager(const ResponsePhysicsManager&) = delete;
    ResponsePhysicsManager& operator=(const ResponsePhysicsManager&) = delete;

    IBase* queryInterface(unsigned int iid) override;
    void addObject(IObject* object) override;
    void removeObject(IObject* object) override;
    void update(float dt, IObject* object) override;
    void reset() override { ++collisionCheckedCounter; }
    void resetCachedCollisionObjects() override { m_cachedCollisionObjectsDirty = true; }
    void startFrame() override;
    void stopFrame() override {}

    void updateSingleObject(float dt, IObject* object);
    void updateAllObjects(float dt);
    void getCollisionObjects(IObject* object, float extraRadius, float dt);
    void setPrevTransformationForResponseList(ResponsePhysicsList& list);
    void checkPointObjectVsObjects(float dt, IObject* object);
    void checkRotationalPointObjectVsObjects(float dt, IObject* object);
    void checkMeshObjectVsObjects(float dt, IObject* object);
    void checkSoldierObjectVsObjects(float dt, IObject* object);

    // The lists, by tag 1 (mesh) to 5 (children).
    const ResponsePhysicsList& getList(int tag) const;
    // The candidates of the last search.
    const std::vector<IObject*>& getObjectVector() const { return m_objectVector; }
    // Unlinks a response that is going away while listed (by the live manager).
    static void forgetResponse(IResponsePhysics* response);

private:
    ResponsePhysicsList* listForTag(unsigned char tag);
    ResponsePhysicsList* listForClass(unsigned int classId, unsigned char& tag);
    // Takes a weak snapshot of the objects of a list's responses into m_walk.
    void snapshot(const ResponsePhysicsList& list);
    // The snapshot entry's object when it is alive and its response still on the list of
    // that tag; else null.
    static IObject* liveListed(const WeakPtr<IObject>& entry, unsigned char tag);
    void checkPointLike(float dt, IObject* object);
    // The stamp test of the solve walks.
    void solveList(const ResponsePhysicsList& list, unsigned char tag, bool friction);

    ResponsePhysicsList m_meshList;
    ResponsePhysicsList m_pointList;
    ResponsePhysicsList m_rotationalPointList;
    ResponsePhysicsList m_soldierList;
    ResponsePhysicsList m_childList;
    bool m_cachedCollisionObjectsDirty = true;
    std::vector<IObject*> m_objectVector;
    std::vector<IObject*> m_checkedObjectVector;
    std::vector<WeakPtr<IObject>> m_walk;
    std::vector<WeakPtr<IObject>> m_chain;
};

// Every response class with the rotational point node, for worlds set up without the physics
// module (tests, benchmarks). In the program the physics module registers the manager and the
// mesh response; templates make the other responses directly.
void appendResponseClasses(std::vector<ClassRegInfo>& classes);

} // namespace kelo::ruv::world
