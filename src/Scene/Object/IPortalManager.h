#pragma once
// Portals and sectors: a sector object owns a portal mesh whose openings are portals;
// registered portal-passing objects are followed every update, move into and out of the
// sectors whose portals they cross, and subscribed callbacks hear of it through portal
// events. Reached through the singleton "PortalManager" (world::portalManager).
#include <list>
#include <set>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;

constexpr unsigned int IID_IPortalManager = 3779117819u;
constexpr unsigned int CID_PortalManager = 283933184u;
constexpr unsigned int IID_IPortalPassing = 3936769275u;
constexpr unsigned int CID_PortalPassing = 3711596283u;
constexpr unsigned int IID_ISector = 2064630781u;
constexpr unsigned int CID_Sector = 1641438718u;

enum PortalEventType : int { PETEnteredSector = 0, PETLeftSector = 1, PETCount = 2 };

class PortalEvent {
public:
    PortalEvent(PortalEventType type, IObject* passingObject, IObject* portalObject, unsigned int portalId)
        : m_type(type), m_passingObject(passingObject), m_portalObject(portalObject), m_portalId(portalId) {}
    virtual ~PortalEvent() = default;
    PortalEventType getType() const { return m_type; }
    IObject* getPassingObject() const { return m_passingObject; }
    // The sector object whose portal was crossed.
    IObject* getPortalObject() const { return m_portalObject; }
    unsigned int getPortalId() const { return m_portalId; }

private:
    PortalEventType m_type;
    IObject* m_passingObject;
    IObject* m_portalObject;
    unsigned int m_portalId;
};

// Registered by pointer, not owned. The event lives only for the call.
class IPortalEventCallback {
public:
    virtual void onPortalEvent(PortalEvent* event) = 0;
    virtual ~IPortalEventCallback() = default;
};

using PortalCallbackSet = std::set<IPortalEventCallback*>;

// The component of a passing object: its passing point (object space) and current sector.
class IPortalPassing : public IBase {
public:
    virtual IObject* getSector() = 0;
    virtual void setSector(IObject* sectorObject) = 0;
    virtual const Vec3& getPortalPassingCoordinate() = 0;
};

// The component of a sector object: the objects inside.
class ISector : public IBase {
public:
    virtual void getObjects(std::list<IObject*>& out) = 0;
    virtual void addObject(IObject* object) = 0;
    virtual void removeObject(IObject* object) = 0;
};

class IPortalManager : public IBase {
public:
    ~IPortalManager() override = default;
    virtual void registerPortalPassingObject(IObject* object, const Vec3& passingCoordinate) = 0;
    virtual void unRegisterPortalPassingObject(IObject* object) = 0;
    virtual void registerSectorObject(IObject* object) = 0;
    virtual void unRegisterSectorObject(IObject* object) = 0;
    virtual void subscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback) = 0;
    virtual void unSubscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback) = 0;
    virtual bool subscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                                    IPortalEventCallback* callback) = 0;
    virtual bool unSubscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                                      IPortalEventCallback* callback) = 0;
    virtual bool subscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback) = 0;
    virtual bool unSubscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback) = 0;
    virtual void update(float dt) = 0;
    // Draws nothing on the server.
    virtual void renderStats() = 0;
};

// The singleton, null until the class manager has made it.
extern IPortalManager* portalManager;

} // namespace kelo::ruv::world
