#pragma once
// The standard portal manager with its passing and sector components. Main thread only.
#include <list>
#include <map>
#include <vector>

#include "Scene/Object/IPortalManager.h"

namespace kelo::ruv::world {

class PortalPassing : public IPortalPassing {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit PortalPassing(const Vec3& coordinate) : m_coordinate(coordinate) {}
    ~PortalPassing() override = default;
    IBase* queryInterface(unsigned int iid) override;
    IObject* getSector() override { return m_sector; }
    void setSector(IObject* sectorObject) override { m_sector = sectorObject; }
    const Vec3& getPortalPassingCoordinate() override { return m_coordinate; }

    void subscribeEvents(PortalEventType type, IPortalEventCallback* callback);
    void unSubscribeEvents(PortalEventType type, IPortalEventCallback* callback);
    void broadcastEvent(PortalEvent* event);

private:
    Vec3 m_coordinate;
    IObject* m_sector = nullptr;
    PortalCallbackSet m_callbacks[PETCount];
};

class Sector : public ISector {
    KZR_IMPLEMENT_REFCOUNT
public:
    ~Sector() override = default;
    IBase* queryInterface(unsigned int iid) override;
    void getObjects(std::list<IObject*>& out) override { out.insert(out.end(), m_objects.begin(), m_objects.end()); }
    void addObject(IObject* object) override { m_objects.insert(object); }
    void removeObject(IObject* object) override { m_objects.erase(object); }

    void subscribeEvents(PortalEventType type, IPortalEventCallback* callback);
    void unSubscribeEvents(PortalEventType type, IPortalEventCallback* callback);
    void broadcastEvent(PortalEvent* event);

private:
    std::set<IObject*> m_objects;
    PortalCallbackSet m_callbacks[PETCount];
};

// One crossing found during an update.
struct PortalCollision {
    unsigned int portalId = 0;
    Vec3 normal;
    Vec3 position;
    IObject* sectorObject = nullptr;
    Sector* sector = nullptr;
    float distance = 0.0f;
};

class PortalManager : public IPortalManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    PortalManager() = default;
    ~PortalManager() override;
    PortalManager(const PortalManager&) = delete;
    PortalManager& operator=(const PortalManager&) = delete;

    IBase* queryInterface(unsigned int iid) override;
    void registerPortalPassingObject(IObject* object, const Vec3& passingCoordinate) override;
    void unRegisterPortalPassingObject(IObject* object) override;
    void registerSectorObject(IObject* object) override;
    void unRegisterSectorObject(IObject* object) override;
    void subscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback) override;
    void unSubscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback) override;
    bool subscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                            IPortalEventCallback* callback) override;
    bool unSubscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                              IPortalEventCallback* callback) override;
    bool subscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback) override;
    bool unSubscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback) override;
    void update(float dt) override;
    void renderStats() override {}

    void setShowStats(bool on) { m_showStats = on; }
    bool getShowStats() const { return m_showStats; }
    void setDebugLevel(int level) { m_debugLevel = level; }
    int getDebugLevel() const { return m_debugLevel; }
    void broadcastEvent(PortalEvent* event);
    // A crossing of sectorObject's portals on from..to, appended to list; null when none.
    PortalCollision* checkAddPortalCollision(std::list<PortalCollision*>& list, IObject* sectorObject,
                                             const Vec3& from, const Vec3& to, bool entering);

    std::size_t getPassingObjectCount() const { return m_passing.size(); }
    bool isSectorObject(IObject* object) const { return m_sectorObjects.count(object) != 0; }

private:
    struct PassingObjectData {
        Vec3 lastPosition;
        PortalPassing* passing = nullptr; // the manager's creation reference
    };

    static void freeRecord(PassingObjectData* record);
    void updateObject(IObject* object, PassingObjectData& record);

    std::map<IObject*, PassingObjectData*> m_passing; // null record: subscribed before registration
    std::set<IObject*> m_sectorObjects;
    PortalCallbackSet m_callbacks[PETCount];
    bool m_showStats = false;
    int m_debugLevel = 0;
    std::vector<IObject*> m_found;
    std::vector<IObject*> m_walk; // passing objects of the current update
};

} // namespace kelo::ruv::world
