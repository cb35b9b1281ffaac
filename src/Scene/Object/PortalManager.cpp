#include "Scene/Object/PortalManager.h"

#include <algorithm>

#include "Math/Matrix.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPortalMesh.h"
#include "Scene/Object/ObjectPredicator.h"

namespace kelo::ruv::world {

IPortalManager* portalManager = nullptr;

namespace {
bool validType(PortalEventType type) { return type == PETEnteredSector || type == PETLeftSector; }

void callAll(const PortalCallbackSet& set, PortalEvent* event) {
    // A callback may unsubscribe itself or others: call a copy of the set.
    if (set.empty()) return;
    const std::vector<IPortalEventCallback*> callbacks(set.begin(), set.end());
    for (IPortalEventCallback* callback : callbacks) callback->onPortalEvent(event);
}

Sector* sectorOf(IObject* object) {
    return object ? static_cast<Sector*>(static_cast<ISector*>(object->queryComponent(IID_ISector, IID_ISector)))
                  : nullptr;
}

// Roots that carry a sector.
class SectorRootPredicator : public ObjectPredicator {
public:
    bool predicate(IObject* object) override { return (object->flags & OFRoot) && sectorOf(object); }
    unsigned int getFlags() override { return OFRoot; }
};
} // namespace

IBase* PortalPassing::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IPortalPassing ? this : nullptr;
}

void PortalPassing::subscribeEvents(PortalEventType type, IPortalEventCallback* callback) {
    if (validType(type) && callback) m_callbacks[type].insert(callback);
}

void PortalPassing::unSubscribeEvents(PortalEventType type, IPortalEventCallback* callback) {
    if (validType(type)) m_callbacks[type].erase(callback);
}

void PortalPassing::broadcastEvent(PortalEvent* event) { callAll(m_callbacks[event->getType()], event); }

IBase* Sector::queryInterface(unsigned int iid) { return iid == IID_IBase || iid == IID_ISector ? this : nullptr; }

void Sector::subscribeEvents(PortalEventType type, IPortalEventCallback* callback) {
    if (validType(type) && callback) m_callbacks[type].insert(callback);
}

void Sector::unSubscribeEvents(PortalEventType type, IPortalEventCallback* callback) {
    if (validType(type)) m_callbacks[type].erase(callback);
}

void Sector::broadcastEvent(PortalEvent* event) { callAll(m_callbacks[event->getType()], event); }

PortalManager::~PortalManager() {
    for (auto& [object, record] : m_passing) freeRecord(record);
}

IBase* PortalManager::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IPortalManager ? this : nullptr;
}

void PortalManager::freeRecord(PassingObjectData* record) {
    if (!record) return;
    if (record->passing) record->passing->release();
    delete record;
}

void PortalManager::registerPortalPassingObject(IObject* object, const Vec3& passingCoordinate) {
    if (!object) return;
    auto* passing = new PortalPassing(passingCoordinate);
    object->setComponent(IID_IPortalPassing, passing);
    auto* record = new PassingObjectData{object->getAbsolutePosition(), passing};
    PassingObjectData*& slot = m_passing[object];
    freeRecord(slot);
    slot = record;
}

void PortalManager::unRegisterPortalPassingObject(IObject* object) {
    auto it = m_passing.find(object);
    if (it == m_passing.end()) return;
    if (it->second) object->setComponent(IID_IPortalPassing, nullptr);
    freeRecord(it->second);
    m_passing.erase(it);
}

void PortalManager::registerSectorObject(IObject* object) {
    if (!object) return;
    auto* sector = new Sector;
    object->setComponent(IID_ISector, sector);
    sector->release(); // the object holds it now
    m_sectorObjects.insert(object);
}

void PortalManager::unRegisterSectorObject(IObject* object) {
    if (!object || !sectorOf(object)) return;
    object->setComponent(IID_ISector, nullptr);
    m_sectorObjects.erase(object);
    // Passing objects inside it are in no sector any more.
    for (auto& [passingObject, record] : m_passing)
        if (record && record->passing->getSector() == object) record->passing->setSector(nullptr);
}

void PortalManager::subscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback) {
    if (validType(type) && callback) m_callbacks[type].insert(callback);
}

void PortalManager::unSubscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback) {
    if (validType(type)) m_callbacks[type].erase(callback);
}

bool PortalManager::subscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                                       IPortalEventCallback* callback) {
    PassingObjectData* record = m_passing[object];
    if (!record) return false;
    record->passing->subscribeEvents(type, callback);
    return true;
}

bool PortalManager::unSubscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                                         IPortalEventCallback* callback) {
    PassingObjectData* record = m_passing[object];
    if (!record) return false;
    record->passing->unSubscribeEvents(type, callback);
    return true;
}

bool PortalManager::subscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback) {
    Sector* sector = sectorOf(object);
    if (!sector) return false;
    sector->subscribeEvents(type, callback);
    return true;
}

bool PortalManager::unSubscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback) {
    Sector* sector = sectorOf(object);
    if (!sector) return false;
    sector->unSubscribeEvents(type, callback);
    return true;
}

void PortalManager::broadcastEvent(PortalEvent* event) { callAll(m_callbacks[event->getType()], event); }

PortalCollision* PortalManager::checkAddPortalCollision(std::list<PortalCollision*>& list, IObject* sectorObject,
                                                        const Vec3& from, const Vec3& to, bool entering) {
    if (!sectorObject) return nullptr;
    auto* mesh = static_cast<geom::IPortalMesh*>(sectorObject->queryComponent(IID_IGeometry, geom::IID_IPortalMesh));
    if (!mesh) return nullptr;
    auto* collider = static_cast<geom::IPortalCollider*>(mesh->queryInterface(geom::IID_IPortalCollider));
    if (!collider) return nullptr;
    auto* c = new PortalCollision;
    if (!collider->findPortalCrossing(sectorObject->getAbsoluteTransformation(), from, to, entering, c->portalId,
                                      c->normal, c->position, c->distance)) {
        delete c;
        return nullptr;
    }
    c->sectorObject = sectorObject;
    c->sector = sectorOf(sectorObject);
    // Held until the crossing is handled: a callback may unregister the sector meanwhile.
    if (c->sector) c->sector->addRef();
    list.push_back(c);
    return c;
}

void PortalManager::update(float) {
    // Callbacks may register and unregister objects: walk a copy of the keys and look
    // each one up again.
    // The walk list keeps its room between updates (taken out while in use, so that an
    // update started from a callback gets a list of its own).
    std::vector<IObject*> objects;
    objects.swap(m_walk);
    objects.clear();
    for (auto& [object, record] : m_passing)
        if (record) objects.push_back(object);
    for (IObject* object : objects) {
        auto it = m_passing.find(object);
        if (it == m_passing.end() || !it->second) continue;
        updateObject(object, *it->second);
    }
    objects.swap(m_walk);
}

void PortalManager::updateObject(IObject* object, PassingObjectData& record) {
    PortalPassing* passing = record.passing;
    passing->addRef();
    const Vec3 p = transformPoint(passing->getPortalPassingCoordinate(), object->getAbsoluteTransformation());
    const Vec3 last = record.lastPosition;
    Vec3 d = p - last;
    d.normalize(); // a zero movement gives the zero vector
    Vec3 start = last;

    std::list<PortalCollision*> found;
    if (IObject* current = passing->getSector()) {
        if (PortalCollision* c = checkAddPortalCollision(found, current, start, p, false))
            start = c->position + d * 0.01f;
    }
    if (objectManager) {
        SectorRootPredicator predicator;
        m_found.clear();
        objectManager->getObjectsFromGrid(last, p - start, m_found, &predicator, false, 0, false);
        for (IObject* sectorObject : m_found) {
            // A sector may have several portals on the way.
            Vec3 from = start;
            int guard = 0;
            while (PortalCollision* c = checkAddPortalCollision(found, sectorObject, from, p, true)) {
                from = c->position + d * 0.01f;
                if (++guard >= 64) break; // a collider that never moves on
            }
        }
    }
    // Largest distance first; equal distances keep the order found.
    found.sort([](const PortalCollision* a, const PortalCollision* b) { return a->distance > b->distance; });
    for (PortalCollision* c : found) {
        const bool leaving = d.dot(c->normal) >= 0.0f;
        PortalEvent event(leaving ? PETLeftSector : PETEnteredSector, object, c->sectorObject, c->portalId);
        if (leaving) {
            if (c->sector) c->sector->removeObject(object);
            passing->setSector(nullptr);
        } else {
            if (c->sector) c->sector->addObject(object);
            passing->setSector(c->sectorObject);
        }
        broadcastEvent(&event);
        if (c->sector) c->sector->broadcastEvent(&event);
        passing->broadcastEvent(&event);
    }
    for (PortalCollision* c : found) {
        if (c->sector) c->sector->release();
        delete c;
    }
    // The record may have gone with an unregistration inside a callback.
    auto it = m_passing.find(object);
    if (it != m_passing.end() && it->second && it->second->passing == passing) it->second->lastPosition = p;
    passing->release();
}

} // namespace kelo::ruv::world
