// The object manager's per-tick and per-frame walks, template messages and statistics.
#include <algorithm>
#include <map>

#include "Core/Debug.h"
#include "Core/IClassManager.h"
#include "Core/StringUtil.h"
#include "Core/WorldPref.h"
#include "IO/Network/INetworkable.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/ICuller.h"
#include "Scene/Object/IDebugTextWriter.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/WorldServices.h"
#include "Scene/Object/Vars.h"

namespace kelo::ruv::world {

namespace {
constexpr unsigned int CID_EffectBundleTemplate = 38004;
constexpr unsigned int CID_EngineTemplate = 38006;
constexpr unsigned int CID_WheelEffectBundleTemplate = 38020;
constexpr unsigned int CID_AirDraftEffectBundleTemplate = 38021;
constexpr unsigned int CID_GenericFireArmTemplate = 38099;
// On a client, objects farther than this share of the camera's far distance (within 200 to
// 2,000 m) are updated less often.
const float* const clientUpdateFactor = Vars::getFloat("objectManager-cullHandleUpdateOnClientFactor", 0.5f);
// Registered for the console; nothing reads it.
[[maybe_unused]] const int* const outputNewObject = Vars::getInt("debug-outputNewObject", 0);

bool alwaysUpdatedOnClient(IObject* o) {
    IObjectTemplate* t = o->getTemplate();
    if (!t) return false;
    switch (t->getClassID()) {
    case CID_EffectBundleTemplate:
    case CID_EngineTemplate:
    case CID_WheelEffectBundleTemplate:
    case CID_AirDraftEffectBundleTemplate:
    case CID_GenericFireArmTemplate: return true;
    default: return false;
    }
}
} // namespace

// Walks the map in ascending id order, resuming after the last id visited, so a handler
// may add, remove, renumber or delete any object, itself included.
void ObjectManager::walkUpdateMap(float dt, UpdateFreqencyType type, unsigned int ticks, bool limited) {
    Vec3 camera;
    float rangeSq = 0.0f;
    bool farTick = false;
    if (limited) {
        Mat4 m;
        float f = 1.0f;
        getCameraInfo(&m, nullptr, &f);
        camera = m.getTranslation();
        const float range = std::clamp(f * *clientUpdateFactor, 200.0f, 2000.0f);
        rangeSq = range * range;
        farTick = WorldPref::getTickCount() >= m_nextClientUpdateTick;
    }
    unsigned int last = 0;
    unsigned int version = m_updateMapsVersion;
    for (auto it = m_update.begin(); it != m_update.end();) {
        last = it->first;
        IObject* o = it->second;
        // Advance first; if a handler below changes the map, seek again after `last`.
        const auto next = [&] {
            if (version == m_updateMapsVersion) return ++it;
            version = m_updateMapsVersion;
            return it = m_update.upper_bound(last);
        };
        const bool skip = (o->flags & OFDisabled) || o->getUpdateFrequencyType() != type ||
                          (limited && !farTick && (o->getAbsolutePosition() - camera).lengthSq() >= rangeSq &&
                           !alwaysUpdatedOnClient(o));
        if (!skip) o->handleUpdate(dt, ticks);
        next();
    }
    if (limited && farTick) m_nextClientUpdateTick = WorldPref::getTickCount() + 15;
}

void ObjectManager::updateObjects(float dt, UpdateFreqencyType type, unsigned int ticks) {
    m_updating = true;
    const bool server = gameLogicState && gameLogicState->isServer();
    walkUpdateMap(dt, type, ticks, !server);
    m_updating = false;
    for (unsigned int id : m_pendingUpdateRemovals) m_update.erase(id);
    m_pendingUpdateRemovals.clear();
    destroyObjects();
    checkMessages(dt);
}

void ObjectManager::handleFrameUpdates(float dt) {
    if (m_drawStats > 0) drawStats();
    m_frameUpdating = true;
    unsigned int version = m_updateMapsVersion;
    for (auto it = m_frameUpdate.begin(); it != m_frameUpdate.end();) {
        const unsigned int last = it->first;
        IObject* o = it->second;
        if (!(o->flags & OFDisabled)) o->handleFrameUpdate(dt);
        if (version == m_updateMapsVersion) {
            ++it;
        } else {
            version = m_updateMapsVersion;
            it = m_frameUpdate.upper_bound(last);
        }
    }
    m_frameUpdating = false;
    for (unsigned int id : m_pendingFrameAdditions) {
        auto r = m_registry.find(id);
        if (r != m_registry.end()) m_frameUpdate[id] = r->second;
    }
    m_pendingFrameAdditions.clear();
    for (unsigned int id : m_pendingFrameRemovals) m_frameUpdate.erase(id);
    m_pendingFrameRemovals.clear();
}

void ObjectManager::getCameraInfo(Mat4* transformation, float* a, float* b) {
    if (transformation) *transformation = Mat4();
    if (a) *a = 1.0f;
    if (b) *b = 1.0f;
}

// Messages ------------------------------------------------------------------------------------

void ObjectManager::postMessage(IObject* target, TemplateMessage message, float delay) {
    if (!target) {
        KZR_LOG << "trying to postMessage to NULL object";
        return;
    }
    if (target->isObjectDestroyed()) return;
    const double due = m_messageClock + double(std::isfinite(delay) ? delay : 0.0f);
    auto at = std::find_if(m_messages.begin(), m_messages.end(), [due](const Message& m) { return m.due > due; });
    m_messages.insert(at, Message{due, target->getWeakPtr(), message, m_deliveryWalk});
}

void ObjectManager::removeAllMessagesTo(IObject* target) {
    m_messages.remove_if([target](const Message& m) {
        IObject* o = m.target.get();
        return !o || o == target;
    });
}

void ObjectManager::checkMessages(float dt) {
    m_messageClock += double(dt);
    if (++m_walkCounter == 0) ++m_walkCounter;
    m_deliveryWalk = m_walkCounter;
    int postedDelivered = 0;
    for (;;) {
        // The first deliverable message; a handler may have changed the list, so each
        // delivery starts again from the head.
        auto it = m_messages.begin();
        while (it != m_messages.end()) {
            if (!it->target.isValid()) {
                it = m_messages.erase(it);
                continue;
            }
            if (it->due > m_messageClock) {
                it = m_messages.end();
                break;
            }
            // Posted during this walk: bounded, so an object posting itself delay-0
            // messages cannot hold the tick.
            if (it->postedInWalk == m_deliveryWalk && postedDelivered >= MaxMessagesPostedPerWalk) {
                if (!m_loggedMessageFlood) {
                    m_loggedMessageFlood = true;
                    KZR_LOG << "ObjectManager: more than " << MaxMessagesPostedPerWalk
                            << " messages posted while delivering; the rest wait for the next tick";
                }
                ++it;
                continue;
            }
            break;
        }
        if (it == m_messages.end()) break;
        if (it->postedInWalk == m_deliveryWalk) ++postedDelivered;
        IObject* target = it->target.get();
        const TemplateMessage message = it->message;
        m_messages.erase(it);
        target->handleMessage(message, nullptr, false);
    }
    // What waits for the next tick counts as posted before that walk.
    for (Message& m : m_messages)
        if (m.postedInWalk == m_deliveryWalk) m.postedInWalk = 0;
    m_deliveryWalk = 0;
}

// Statistics ----------------------------------------------------------------------------------

void ObjectManager::drawStats() {
    void* found = nullptr;
    if (classManager) {
        found = classManager->getSingleton("DebugTextWriterFixed");
        if (!found) found = classManager->getSimpleSingleton("DebugTextWriterFixed");
    }
    auto* writer = static_cast<IDebugTextWriter*>(found);
    if (!writer) return;
    auto count = [](ICuller* c) { return c ? c->getNumberOfObjects() : 0; };
    if (m_drawStats == 1) {
        writer->drawText(10, 20,
                         formatString("ObjManStats. %d Upd:%d FUpd:%d Ref:%d DynC:%d NoColC:%d NoColDynC:%d LatC:%d",
                                      int(m_registry.size()), int(m_update.size()), int(m_frameUpdate.size()),
                                      int(m_refresh.size()), count(m_dynamicCuller), count(m_noCollisionCuller),
                                      count(m_noCollisionDynamicCuller), count(m_latencyCuller)));
        struct Row {
            std::string name;
            unsigned int c[9] = {};
        };
        std::map<unsigned int, Row> rows;
        for (auto& [id, o] : m_registry) {
            if (o->flags & OFDisabled) continue;
            IObjectTemplate* t = o->getTemplate();
            const unsigned int cid = t ? t->getClassID() : 0;
            Row& r = rows[cid];
            if (r.name.empty())
                r.name = objectTemplateManager ? objectTemplateManager->getClassNameFromTemplateClassID(cid)
                                               : std::string("UnknownTemplateClass");
            ++r.c[0];
            ++r.c[1];
            if (!o->getParent()) ++r.c[2];
            if (o->getGridCullerObject()) ++r.c[3];
            if (o->flags & OFHasUpdate) ++r.c[4];
            if (o->flags & OFHasFrameUpdate) ++r.c[5];
            if (o->getNetworkable()) ++r.c[6];
            if (o->physicsNode) ++r.c[7];
            if (o->physicsNode && o->physicsNode->getIsSleeping()) ++r.c[8];
        }
        int width = 0;
        for (auto& [cid, r] : rows) width = std::max(width, int(r.name.size()) + 2);
        writer->drawText(10, 35, formatString("%*sTot  On   Root Grid Upd  FUpd Net  Phy  Sleep", -width, "Template name"));
        int y = 45;
        for (auto& [cid, r] : rows) {
            writer->drawText(10, y, formatString("%*s%-5u%-5u%-5u%-5u%-5u%-5u%-5u%-5u%-5u", -width, r.name.c_str(),
                                                 r.c[0], r.c[1], r.c[2], r.c[3], r.c[4], r.c[5], r.c[6], r.c[7], r.c[8]));
            y += 10;
        }
    } else if (m_drawStats == 2) {
        int x = 10, y = 35, line = 0, column = 0, lastY = 0;
        unsigned int total = 0;
        for (auto& [key, parked] : m_cache.getStore()) {
            const int perColumn = column == 0 ? 52 : 51;
            if (line == perColumn) {
                lastY = y;
                ++column;
                line = 0;
                x += 200;
                y = 35;
            }
            std::string name = key.second ? key.second->getName().substr(0, 15) : std::string();
            writer->drawText(x, y, formatString("%-5u %s", unsigned(parked.size()), name.c_str()));
            total += unsigned(parked.size());
            y += 10;
            ++line;
        }
        unsigned int used = 0;
        for (auto& [id, o] : m_registry) {
            const unsigned int cacheId = o->getObjectCacheID();
            if (cacheId == 0 || (o->flags & OFCached)) continue;
            if (!o->getParent() || o->getParent()->getObjectCacheID() != cacheId) ++used;
        }
        writer->drawText(10, 10 + lastY, formatString("Incache: %-10u Used:%-10u", total, used));
    }
}

} // namespace kelo::ruv::world
