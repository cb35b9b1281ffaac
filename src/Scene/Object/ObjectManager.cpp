#include "Scene/Object/ObjectManager.h"

#include <cmath>

#include "Core/Debug.h"
#include "Core/IClassManager.h"
#include "Core/IEventManager.h"
#include "Core/ISettingsRepostitory.h"
#include "IO/Network/INetworkable.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/ICuller.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

IObjectManager* objectManager = nullptr;
bool latencyCompensationEnabled = true;
float (*getMaxLatency)() = nullptr;
float (*getLocalLatency)(IPlayer*) = nullptr;
IPlayer* (*findPlayerByName)(const std::string&) = nullptr;
bool (*gameDestroyObject)(IObject*) = nullptr;

void destroyObjectInGame(IObject* object) {
    if (!object) return;
    if (gameDestroyObject && gameDestroyObject(object)) return;
    if (objectManager) objectManager->destroyObject(object);
}

namespace {

ICuller* makeCuller(unsigned int cid, const char* failure) {
    IBase* made = classManager ? classManager->createInstance(cid, IID_ICuller, nullptr) : nullptr;
    if (!made) KZR_ERROR << failure; // nothing works with a null culler
    return static_cast<ICuller*>(made);
}
} // namespace

ObjectManager::ObjectManager() {
    createCullers();
    m_pendingUpdateRemovals.reserve(256);
    m_pendingFrameAdditions.reserve(64);
    m_pendingFrameRemovals.reserve(64);
    m_refresh.reserve(512);
    m_destroyLists[0].reserve(64);
    m_destroyLists[1].reserve(64);
    m_candidates.reserve(512);
    m_segmentCandidates.reserve(512);
    m_inside.reserve(8192);
    m_crossing.reserve(8192);
}

ObjectManager::~ObjectManager() {
    m_cache.deleteAll();
    destroyObjects();
    releaseCullers();
}

IBase* ObjectManager::queryInterface(unsigned int iid) {
    return (iid == IID_IBase || iid == IID_IObjectManager) ? this : nullptr;
}

void ObjectManager::createCullers() {
    m_staticCuller = makeCuller(CID_BinTreeCuller, "can't create static culler");
    m_dynamicCuller = makeCuller(CID_QuadTreeCuller, "can't create dynamic culler");
    m_noCollisionCuller = makeCuller(CID_BinTreeCuller, "can't create noCollisionCuller culler");
    m_noCollisionDynamicCuller = makeCuller(CID_QuadTreeCuller, "can't create dynamic culler");
    m_latencyCuller = makeCuller(CID_QuadTreeCuller, "can't create latencyCompensationCuller");
}

void ObjectManager::releaseCullers() {
    for (ICuller** c : {&m_staticCuller, &m_dynamicCuller, &m_noCollisionCuller, &m_noCollisionDynamicCuller,
                        &m_latencyCuller}) {
        if (*c) (*c)->release();
        *c = nullptr;
    }
}

// Registry --------------------------------------------------------------------------------

void ObjectManager::registerObject(IObject* object) {
    if (object) m_registry[object->getId()] = object;
}

void ObjectManager::unregisterObject(IObject* object) {
    if (!object) return;
    removeObjectFromGrid(object);
    const unsigned int id = object->getId();
    auto erase = [&](ObjectIdMap& map) {
        auto it = map.find(id);
        if (it != map.end() && it->second == object) map.erase(it);
    };
    erase(m_frameUpdate);
    erase(m_registry);
    erase(m_update);
    ++m_updateMapsVersion;
    if (m_activeObject == object) m_activeObject = nullptr;
}

IObject* ObjectManager::getRegisteredObject(int id) {
    auto it = m_registry.find(static_cast<unsigned int>(id));
    return it == m_registry.end() ? nullptr : it->second;
}

IObject* ObjectManager::getObjectFromGrid(unsigned int id) {
    auto it = m_registry.find(id);
    return it == m_registry.end() ? nullptr : it->second;
}

void ObjectManager::addObjectToNameHash(IObject* object) {
    if (!object || m_names.find(object->getName())) return; // the first object keeps the name
    m_names.insert(object->getName(), object);
}

void ObjectManager::removeObjectFromNameHash(IObject* object) {
    if (object) m_names.remove(object->getName());
}

IObject* ObjectManager::getObjectFromNameHash(const std::string& name) {
    IObject* const* found = m_names.find(name);
    return found ? *found : nullptr;
}

// Update lists ----------------------------------------------------------------------------

void ObjectManager::addObjectToUpdate(IObject* object) {
    if (!object) return;
    m_update[object->getId()] = object;
    ++m_updateMapsVersion;
}

void ObjectManager::removeObjectFromUpdate(IObject* object) {
    if (!object) return;
    if (m_updating) m_pendingUpdateRemovals.push_back(object->getId());
    else m_update.erase(object->getId());
    ++m_updateMapsVersion;
}

void ObjectManager::addObjectToFrameUpdate(IObject* object) {
    if (!object) return;
    if (m_frameUpdating) m_pendingFrameAdditions.push_back(object->getId());
    else m_frameUpdate[object->getId()] = object;
    ++m_updateMapsVersion;
}

void ObjectManager::removeObjectFromFrameUpdate(IObject* object) {
    if (!object) return;
    if (m_frameUpdating) m_pendingFrameRemovals.push_back(object->getId());
    else m_frameUpdate.erase(object->getId());
    ++m_updateMapsVersion;
}

// Creation and destruction ------------------------------------------------------------------

bool ObjectManager::useCacheFor(const IObjectTemplate* tmpl) {
    if (!m_cacheSettingRead) {
        m_cacheSettingRead = true;
        const bool use = settings ? settings->boolGet("GSUseObjectCache", true) : true;
        m_cacheDisabled = !use;
    }
    return !ObjectTemplate::getIsPreCaching() && !m_cacheDisabled &&
           const_cast<IObjectTemplate*>(tmpl)->getClassID() != CID_OverheadCameraTemplate;
}

IObject* ObjectManager::createObject(const IObjectTemplate* tmpl, unsigned int id, const Mat4* transformation) {
    if (!tmpl) {
        KZR_LOG << "ObjectManager: createObject without a template";
        return nullptr;
    }
    const bool cached = useCacheFor(tmpl);
    if (cached) {
        if (IObject* reused = m_cache.popObject(tmpl, id, transformation)) return reused;
    }
    IObject* object = const_cast<IObjectTemplate*>(tmpl)->createObject();
    if (!object) return nullptr;
    if (transformation) object->setAbsoluteTransformation(*transformation);
    object->init();
    if (cached) m_cache.markObjectAsCreatedInCache(object);
    return object;
}

void ObjectManager::destroyObject(IObject* object) {
    if (!object) return;
    if (object->queryInterface(IID_ISoldier)) {
        for (IObject* a = object->getParent(); a; a = a->getParent()) {
            if (auto* pco = static_cast<IPlayerControlObject*>(a->queryInterface(IID_IPlayerControlObject))) {
                pco->removeChildVehicle(object);
                break;
            }
        }
    }
    const unsigned int cacheId = object->getObjectCacheID();
    if (cacheId == 0) {
        object->destroy(true);
        return;
    }
    if (IObject* p = object->getParent()) {
        if (p->getObjectCacheID() == cacheId) return; // travels with its parent
        p->removeChild(object);
    }
    if (object->flags & OFCached) return;
    removeObjectFromGrid(object);
    if (object->getNetworkable() && eventManager)
        eventManager->postEvent(EC_Network, NetworkableDestroyedEvent, object, 0.0f);
    m_destroyLists[m_currentDestroyList].push_back(object);
}

void ObjectManager::addObjectToDestroyList(IObject* object) {
    if (object) m_destroyLists[m_currentDestroyList].push_back(object);
}

void ObjectManager::destroyObjects() {
    while (!m_destroyLists[m_currentDestroyList].empty()) {
        const int old = m_currentDestroyList;
        m_currentDestroyList = (old + 1) % 2;
        std::vector<IObject*>& list = m_destroyLists[old];
        // The list may not grow while it is walked: everything destroyed now lands in the other.
        for (std::size_t i = 0; i < list.size(); ++i) {
            IObject* object = list[i];
            if (!(object->flags & OFAlive)) continue;
            if (m_activeObject == object) m_activeObject = nullptr;
            if (object->getObjectCacheID() != 0) {
                io::INetworkable* n = object->getNetworkable();
                m_cache.pushObject(object, n ? n->netId : 0u);
            } else {
                object->destroyObject();
            }
        }
        list.clear();
    }
}

void ObjectManager::deleteAllRegisteredObjects() {
    m_deletingAll = true;
    auto snapshot = [this] {
        std::vector<unsigned int> ids;
        ids.reserve(m_registry.size());
        for (auto& [id, o] : m_registry) ids.push_back(id);
        return ids;
    };
    for (unsigned int id : snapshot()) {
        IObject* o = getObjectFromGrid(id);
        if (o && o->getObjectCacheID() != 0) destroyObject(o);
    }
    destroyObjects();
    m_cache.deleteAll();
    destroyObjects();
    for (unsigned int id : snapshot()) {
        IObject* o = getObjectFromGrid(id);
        if (o && o->getParent()) o->getParent()->removeChild(o);
    }
    for (unsigned int id : snapshot()) {
        IObject* o = getObjectFromGrid(id);
        if (!o || o->isObjectDestroyed()) continue;
        if (o->getParent()) KZR_LOG << "hierarchy error: object still has a parent while deleting all registered objects";
        o->forceDestroy();
    }
    destroyObjects();
    if (!m_registry.empty())
        KZR_LOG << "ObjectManager: " << static_cast<unsigned int>(m_registry.size())
                << " objects are still registered after the level clean-up";
    m_names.clear();
    m_refresh.clear();
    if (m_staticCuller) m_staticCuller->clear();
    m_deletingAll = false;
    m_lastId = 0;
    m_activeObject = nullptr;
    m_levelLoaded = false;
}

// Grid ----------------------------------------------------------------------------------------

void ObjectManager::initGrid(const Vec2& min, const Vec2& max, int, const Vec3&) {
    if (!std::isfinite(min.x) || !std::isfinite(min.y) || !std::isfinite(max.x) || !std::isfinite(max.y)) {
        KZR_LOG << "ObjectManager: refused a grid with a non-finite extent";
        return;
    }
    // Objects placed so far leave the old cullers and are queued for the new ones.
    for (auto& [id, o] : m_registry) {
        const bool placed = o->getGridCullerObject() != nullptr;
        removeObjectFromGrid(o);
        if (placed) refreshGridObject(o);
    }
    releaseCullers();
    createCullers();
    const float w = max.x - min.x;
    const float d = max.y - min.y;
    if (w != d) KZR_LOG << "grid not sqr";
    const Vec3 centre(min.x + w / 2.0f, 0.0f, min.y + d / 2.0f);
    const float h = std::sqrt(w * w + d * d) / 2.0f;
    for (ICuller* c : {m_dynamicCuller, m_noCollisionDynamicCuller, m_latencyCuller})
        if (c) c->initQuadTree(centre, 0.25f * w, 32.0f, std::min(w / 2.0f, 1000.0f) + h);
    latencyCompensationEnabled = gameLogicState && gameLogicState->isServer();
}

void ObjectManager::addObjectToGrid(IObject* object) {
    if (!object) return;
    if (!(object->flags & OFRoot)) {
        IObjectTemplate* t = object->getTemplate();
        KZR_LOG << "Tried to add a non root parent object to the grid: " << (t ? t->getName() : std::string());
    }
    refreshGridObject(object);
}

void ObjectManager::refreshGridObject(IObject* object) {
    if (!object || object->gridRefreshMark) return;
    object->gridRefreshMark = true;
    m_refresh.push_back(object->getWeakPtr());
}

void ObjectManager::removeObjectFromGrid(IObject* object) {
    if (!object) return;
    object->gridRefreshMark = false;
    if (CullerObject* l = object->getLatencyCullerObject()) {
        l->destroyObject();
        object->setLatencyCullerObject(nullptr);
    }
    if (CullerObject* g = object->getGridCullerObject()) {
        g->destroyObject();
        object->setGridCullerObject(nullptr);
    }
}

float ObjectManager::latencyRadius(IObject* object) {
    const float maxLatency = getMaxLatency ? getMaxLatency() : 0.0f;
    const float speed = object->physicsNode ? object->physicsNode->getPositionalSpeed().length() * 0.033333335f : 0.0f;
    return object->getPhysicBoundingRadius() + maxLatency * speed + 0.5f;
}

void ObjectManager::addObjectToCuller(IObject* object) {
    if (object->isObjectDestroyed()) return;
    const bool dynamic = m_levelLoaded || (object->flags & OFMobile);
    ICuller* culler = (object->flags & OFCollision) ? (dynamic ? m_dynamicCuller : m_staticCuller)
                                                     : (dynamic ? m_noCollisionDynamicCuller : m_noCollisionCuller);
    if (!culler) return;
    const Vec3 p = object->getAbsoluteTransformation().getTranslation();
    object->setGridCullerObject(culler->createObject(p, object->getVisualBoundingRadius(), object));
    if (latencyCompensationEnabled && culler == m_dynamicCuller && m_latencyCuller &&
        (object->getNetworkable() || object->queryInterface(IID_IPlayerControlObject)))
        object->setLatencyCullerObject(m_latencyCuller->createObject(p, latencyRadius(object), object));
}

void ObjectManager::updateObjectInCuller(IObject* object) {
    if (object->isObjectDestroyed()) return;
    CullerObject* entry = object->getGridCullerObject();
    if (!entry) return;
    const Vec3 p = object->getAbsoluteTransformation().getTranslation();
    object->setGridCullerObject(entry->updateObject(p, object->getVisualBoundingRadius()));
    if (CullerObject* l = object->getLatencyCullerObject())
        object->setLatencyCullerObject(l->updateObject(p, latencyRadius(object)));
}

void ObjectManager::updateObjectsInGrid() {
    for (std::size_t i = 0; i < m_refresh.size(); ++i) {
        IObject* o = m_refresh[i].get();
        if (!o || o->isObjectDestroyed()) continue;
        o->gridRefreshMark = false;
        if ((o->flags & (OFInGrid | OFRoot)) == (OFInGrid | OFRoot) && !(o->flags & OFDisabled)) {
            const bool placed = o->getGridCullerObject() != nullptr;
            if (!placed || (o->flags & (OFRadiusChanged | OFTransformChanged))) {
                o->updateFlags(0, OFRadiusChanged | OFTransformChanged);
                if (placed) updateObjectInCuller(o);
                else addObjectToCuller(o);
            }
        } else {
            removeObjectFromGrid(o);
        }
    }
    if (!m_levelLoaded && gameLogicState && gameLogicState->isLevelLoaded()) {
        m_levelLoaded = true;
        if (m_staticCuller) m_staticCuller->optimize();
    }
    m_refresh.clear();
}

} // namespace kelo::ruv::world
