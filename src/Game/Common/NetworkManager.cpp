#include "Game/Common/NetworkManager.h"

#include <algorithm>
#include <cmath>

#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "Game/IGame.h"
#include "IO/BitStream.h"
#include "IO/Network/INetworkableObject.h"
#include "IO/Network/NetworkableInfo.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::io {

NetworkManager* networkManager = nullptr;

namespace {

constexpr unsigned int CID_RotationalBundleTemplate = 38013;
constexpr unsigned int CID_CameraTemplate = 38002;
constexpr unsigned int SettingInterpolationTime = 1005;
constexpr unsigned int SettingExtrapolationTime = 1006;

IGameServer* gameServer() {
    return game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
}

world::IObject* objectOf(const INetworkable* n) {
    return n && n->networkableObject ? n->networkableObject->getObject() : nullptr;
}

const std::string& templateName(const world::IObject* o) {
    static const std::string none;
    return o && o->getTemplate() ? o->getTemplate()->getName() : none;
}

world::IPlayerControlObject* pcoOf(world::IObject* o) {
    return o ? static_cast<world::IPlayerControlObject*>(o->queryInterface(world::IID_IPlayerControlObject))
             : nullptr;
}

} // namespace

NetworkManager::NetworkManager() {
    m_hash.reserve(4096);
    m_events = eventManager;
    if (m_events) m_events->registerEventHandler(EC_Core, this, 0);
}

NetworkManager::~NetworkManager() {
    // Descriptors of world objects still registered are dropped with the rest: the
    // process is ending.
    m_objects.clear();
    clear();
    // Only while the bus it registered with is still the process's one.
    if (m_events && m_events == eventManager) m_events->unregisterEventHandler(EC_Core, this);
}

std::uint16_t NetworkManager::addNetworkable(INetworkable* n) {
    if (!n) return 0;
    if (n->netId != 0) {
        KZR_LOG << "Networkable already added to network manager, netId=" << n->netId;
        return n->netId;
    }
    return addNetworkable(n, 0);
}

std::uint16_t NetworkManager::addNetworkable(INetworkable* n, std::uint16_t requested) {
    if (!n) return 0;
    if (n->netId != 0 || getObject(requested)) {
        KZR_LOG << "Networkable already added to network manager, netId=" << n->netId;
        return n->netId;
    }
    if (world::IObject* o = objectOf(n)) return addObject(o, requested);

    auto* d = new NetworkableDescriptor;
    d->uniqueNetProperties.push_back({n});
    const std::uint16_t id = assignId(requested);
    if (id == 0) {
        KZR_LOG << "Failed to assign networkID";
        delete d;
        return 0;
    }
    if (!addDescriptor(d, id)) {
        delete d;
        return 0;
    }
    d->root = true;
    return n->netId;
}

bool NetworkManager::removeNetworkable(std::uint16_t id) {
    NetworkableDescriptor* d = getDescriptor(id);
    if (!d) return false;
    if (world::IObject* o = objectOf(d->getMainNetworkable()))
        removeDescriptors(o);
    else
        deleteDescriptorForId(id);
    return true;
}

void NetworkManager::removeDescriptors(world::IObject* o) {
    if (!o) return;
    std::vector<world::IPlayerControlObject*> pcos;
    getAllPlayerControlObjects(o, pcos);
    if (pcos.empty()) {
        if (INetworkable* n = o->getNetworkable()) deleteDescriptorForId(n->netId);
        return;
    }
    for (world::IPlayerControlObject* pco : pcos) {
        auto* w = static_cast<world::IObject*>(pco->queryInterface(world::IID_IObject));
        if (w && w->getNetworkable()) deleteDescriptorForId(w->getNetworkable()->netId);
    }
}

void NetworkManager::deleteDescriptorForId(std::uint16_t id) {
    NetworkableDescriptor* d = getDescriptor(id);
    m_objects.erase(id);
    m_descriptors.erase(id);
    m_hash.erase(id);
    m_static.erase(id);
    m_dynamic.erase(id);
    if (d) {
        if (IGameServer* gs = gameServer()) gs->removeGhost(d);
    }
    m_active.erase(id);
    if (d) {
        callRemovedFromNetworkManager(d);
        delete d;
    }
}

std::uint16_t NetworkManager::assignId(std::uint16_t requested) {
    if (requested != 0) {
        if (requested >= m_nextId) m_nextId = requested == 0xFFFF ? FirstAutomaticId : requested + 1;
        if (idInUse(requested)) {
            KZR_LOG << "Duplicate descriptor detected error:" << requested;
            return 0;
        }
        return requested;
    }
    // Automatic ids run from 642 to 65535 and wrap back to 642, skipping ids in use.
    constexpr unsigned int span = 0x10000u - FirstAutomaticId;
    for (unsigned int tries = 0; tries < span; ++tries) {
        const std::uint16_t id = m_nextId < FirstAutomaticId ? FirstAutomaticId : m_nextId;
        m_nextId = id == 0xFFFF ? FirstAutomaticId : static_cast<std::uint16_t>(id + 1);
        if (!idInUse(id)) return id;
    }
    if (!m_idsExhaustedLogged) {
        KZR_LOG << "Out of network ids: every automatic id is in use";
        m_idsExhaustedLogged = true;
    }
    return 0;
}

std::uint16_t NetworkManager::regressNetworkableIds() {
    unsigned int next = FirstAutomaticId;
    if (!m_descriptors.empty()) {
        const unsigned int highest = m_descriptors.rbegin()->first;
        if (highest + 1 > next) next = highest + 1;
    }
    m_nextId = next > 0xFFFF ? FirstAutomaticId : static_cast<std::uint16_t>(next);
    return m_nextId;
}

int NetworkManager::getHighestUsedNetID() const {
    for (auto it = m_descriptors.rbegin(); it != m_descriptors.rend(); ++it) {
        world::IObject* o = objectOf(it->second->getMainNetworkable());
        if (!o || !o->hasFlags(world::OFCached)) return it->first;
    }
    return -1;
}

world::IObject* NetworkManager::getObject(std::uint16_t id) const {
    if (id == 0) return nullptr;
    NetworkableDescriptor* d = getDescriptor(id);
    return d ? objectOf(d->getMainNetworkable()) : nullptr;
}

NetworkableDescriptor* NetworkManager::getDescriptor(std::uint16_t id) const {
    auto it = m_hash.find(id);
    return it == m_hash.end() ? nullptr : it->second;
}

void NetworkManager::addActiveDescriptor(NetworkableDescriptor* d) {
    if (!d) {
        KZR_LOG << "Trying to activate nonexisting desc";
        return;
    }
    m_active.emplace(d->netId, d);
}

void NetworkManager::removeActiveDescriptor(NetworkableDescriptor* d) {
    if (!d) {
        KZR_LOG << "Trying to deactivate nonexisting desc";
        return;
    }
    removeActiveDescriptor(d->netId);
}

void NetworkManager::handleEvent(EventCategory category, unsigned int eventId, EventNode*, void* data) {
    if (category != EC_Core || eventId != 1 || !data || !settings) return;
    const std::uint32_t setting = *static_cast<const std::uint32_t*>(data);
    if (setting == SettingInterpolationTime)
        m_interpolationTime = settings->U32Get("GSInterpolationTime", 100);
    else if (setting == SettingExtrapolationTime)
        m_extrapolationTime = settings->U32Get("GSExtrapolationTime", 1200);
}

void NetworkManager::clear() {
    if (!m_objects.empty()) KZR_LOG << "Network manager cleared with " << m_objects.size() << " objects registered";
    m_hash.clear();
    for (auto& [id, d] : m_descriptors) delete d;
    m_descriptors.clear();
    m_active.clear();
    m_dynamic.clear();
    m_static.clear();
    m_objects.clear();
    m_layouts.clear();
    m_scopableRoots.clear();
    m_stateMasks.clear();
    m_nextId = FirstAutomaticId;
    m_globalPredictionMode = PMLinear;
    m_idsExhaustedLogged = false;
}

void NetworkManager::getAllPlayerControlObjects(world::IObject* o, std::vector<world::IPlayerControlObject*>& out) {
    if (!o) return;
    if (world::IPlayerControlObject* pco = pcoOf(o)) out.push_back(pco);
    for (world::IObject* c = o->getChild(); c; c = c->getNextSibling()) getAllPlayerControlObjects(c, out);
}

void NetworkManager::_analyseObject(world::IObject* o, std::vector<OBJECTINFO>& out) {
    if (!o) return;
    if (o->getNetworkable()) out.push_back({o->getTemplate() ? o->getTemplate()->getClassID() : 0u, o});
    for (world::IObject* c = o->getChild(); c; c = c->getNextSibling())
        if (!pcoOf(c)) _analyseObject(c, out);
}

bool NetworkManager::compareProperties(const OBJECTINFO& a, const OBJECTINFO& b) {
    world::IObjectTemplate* ta = a.object ? a.object->getTemplate() : nullptr;
    world::IObjectTemplate* tb = b.object ? b.object->getTemplate() : nullptr;
    if (ta == tb) return true;
    if (!ta || !tb) return false;
    const bool classesMatch =
        a.templateClassId == b.templateClassId ||
        (a.templateClassId == CID_RotationalBundleTemplate && b.templateClassId == CID_CameraTemplate) ||
        (a.templateClassId == CID_CameraTemplate && b.templateClassId == CID_RotationalBundleTemplate);
    if (!classesMatch) return false;
    // Rotational bundles with equal rotation settings share one state. Their templates
    // are not built yet, so different templates are never merged.
    return false;
}

std::uint16_t NetworkManager::analyseObject(world::IObject* o, std::uint16_t requested) {
    if (!o || !o->getNetworkable()) return 0;

    std::vector<world::IPlayerControlObject*> pcos;
    getAllPlayerControlObjects(o, pcos);
    std::vector<world::IObject*> units;
    for (world::IPlayerControlObject* pco : pcos)
        units.push_back(static_cast<world::IObject*>(pco->queryInterface(world::IID_IObject)));
    if (units.empty()) units.push_back(o);

    // Every unit's object infos, once per registration.
    std::vector<std::vector<OBJECTINFO>> infos(units.size());
    for (std::size_t k = 0; k < units.size(); ++k)
        if (units[k] && units[k]->getNetworkable()) _analyseObject(units[k], infos[k]);

    auto buildLayout = [&](std::size_t k) {
        DescDescriptor layout;
        world::IObject* u = units[k];
        if (!u || !u->getNetworkable()) {
            KZR_LOG << "PCO of template " << templateName(u) << " is not networkable.";
            return layout;
        }
        const std::vector<OBJECTINFO>& list = infos[k];
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            world::IObject* io = list[i].object;
            if (io->getParent() && io->queryInterface(world::IID_IProjectileObject)) continue;
            const INetworkableInfo* info = io->getNetworkable()->getNetworkableInfo();
            if (info && info->getForceNetworkableId() && io != o && io->getParent()) continue;
            bool joined = false;
            if (!info || !info->getIsUnique()) {
                for (auto& g : layout.groups) {
                    if (compareProperties(list[g.front()], list[i])) {
                        g.push_back(i);
                        joined = true;
                        break;
                    }
                }
            }
            if (!joined) layout.groups.push_back({i});
        }
        return layout;
    };

    // The cached layout holds only while every index matches the unit's object list: a
    // cached entry that does not fit this tree is rebuilt.
    world::IObjectTemplate* t = o->getTemplate();
    const LayoutKey key{t, t ? t->getId() : 0u};
    auto cached = m_layouts.find(key);
    bool fits = cached != m_layouts.end() && cached->second.size() == units.size();
    if (fits) {
        for (std::size_t k = 0; k < units.size() && fits; ++k) {
            std::vector<bool> seen(infos[k].size(), false);
            for (const auto& g : cached->second[k].groups)
                for (int i : g) {
                    if (i < 0 || static_cast<std::size_t>(i) >= infos[k].size() || seen[i]) {
                        fits = false;
                        break;
                    }
                    seen[i] = true;
                }
        }
    }
    if (!fits) {
        ObjectDescriptor layout;
        for (std::size_t k = 0; k < units.size(); ++k) layout.push_back(buildLayout(k));
        cached = m_layouts.insert_or_assign(key, std::move(layout)).first;
    }
    const ObjectDescriptor& layout = cached->second;

    std::uint16_t r = requested;
    for (std::size_t k = 0; k < units.size(); ++k) {
        if (layout[k].groups.empty()) continue;
        auto* d = new NetworkableDescriptor;
        for (const auto& g : layout[k].groups) {
            UniqueNetProperty group;
            for (int i : g) group.push_back(infos[k][i].object->getNetworkable());
            d->uniqueNetProperties.push_back(std::move(group));
        }
        if (d->uniqueNetProperties.size() > MaxGroups) {
            // A state mask has twelve words: the unit cannot be replicated.
            Debug msg(DT_Log, __FILE__, __LINE__, "");
            msg << "Object " << templateName(units[k]) << " has to many statemasks (" << d->uniqueNetProperties.size()
                << ") and will crash the network. Please fix!";
            for (std::size_t g = 0; g < layout[k].groups.size(); ++g)
                msg << "\n" << g << " unique networkableObject:" << templateName(infos[k][layout[k].groups[g][0]].object);
            delete d;
            continue;
        }
        const std::uint16_t id = assignId(r);
        if (id == 0) {
            KZR_LOG << "Failed to assign networkID:" << r;
            delete d;
            continue;
        }
        if (!addDescriptor(d, id)) {
            delete d;
            continue;
        }
        if (units[k] == o) d->root = true;
        r = id == 0xFFFF ? 0 : static_cast<std::uint16_t>(id + 1);
    }
    return o->getNetworkable()->netId;
}

bool NetworkManager::addDescriptor(NetworkableDescriptor* d, std::uint16_t id) {
    INetworkable* main = d->getMainNetworkable();
    if (!main) return false;
    d->root = false;
    d->minimumBitSize = 0;
    world::IObject* w = objectOf(main);
    if (w) {
        if (world::IPlayerControlObject* pco = pcoOf(w)) {
            d->pcoId = pco->getPcoId();
        } else {
            const INetworkableInfo* info = main->getNetworkableInfo();
            world::IObject* root = world::getRootParent(w);
            if ((info && info->getForceNetworkableId()) || root == w) {
                d->pcoId = -1;
            } else {
                KZR_LOG << "Descriptors can only be assigned to PCO:s or RootObjects. RootObject = "
                        << templateName(root) << " Object = " << templateName(w);
                return false;
            }
        }
    }
    if (idInUse(id)) {
        KZR_LOG << "Duplicate descriptor detected:" << id;
        return false;
    }
    main->netId = id;
    d->netId = id;
    if (w) m_objects.emplace(id, w);
    m_hash.emplace(id, d);
    m_descriptors.emplace(id, d);
    IGameServer* gs = gameServer();
    if (!w || main->basePriority < 0.0f) {
        m_static.emplace(id, d);
        if (gs) gs->addStaticGhost(d);
    } else {
        m_dynamic.emplace(id, d);
        if (main->basePriority > 0.0f && gs) gs->addScopableGhost(d);
    }
    for (const UniqueNetProperty& g : d->uniqueNetProperties)
        if (!g.empty()) d->minimumBitSize += g.front()->getMinimumBitSize();
    callAddedToNetworkManager(d);
    return true;
}

void NetworkManager::callAddedToNetworkManager(NetworkableDescriptor* d) {
    for (UniqueNetProperty& g : d->uniqueNetProperties)
        for (INetworkable* n : g) n->addedToManager();
}

void NetworkManager::callRemovedFromNetworkManager(NetworkableDescriptor* d) {
    for (UniqueNetProperty& g : d->uniqueNetProperties)
        for (INetworkable* n : g) n->removedFromManager();
}

// ---- change collection ----

void NetworkManager::collectMask(const NetworkableDescriptor* d, NetworkableStateMask& mask) {
    mask = NetworkableStateMask{};
    const std::size_t groups = std::min<std::size_t>(d->uniqueNetProperties.size(), MaxGroups);
    for (std::size_t k = 0; k < groups; ++k)
        if (!d->uniqueNetProperties[k].empty()) d->uniqueNetProperties[k].front()->updateStateMask(&mask.words[k]);
}

static bool anyBit(const NetworkableStateMask& m) {
    for (std::uint32_t w : m.words)
        if (w) return true;
    return false;
}

std::size_t NetworkManager::rootListIndex(const void* root) {
    const std::size_t mask = m_rootSlots.size() - 1;
    std::size_t i = (reinterpret_cast<std::uintptr_t>(root) >> 4) * 0x9E3779B97F4A7C15ull & mask;
    for (;; i = (i + 1) & mask) {
        RootSlot& slot = m_rootSlots[i];
        if (slot.generation != m_rootGeneration) {
            slot = {root, m_rootGeneration, static_cast<std::uint32_t>(m_scopableRoots.size())};
            m_scopableRoots.add();
            return slot.index;
        }
        if (slot.key == root) return slot.index;
    }
}

const NetworkManager::StateMaskList& NetworkManager::updateStateMasks() {
    m_stateMasks.clear();
    m_scopableRoots.clear();
    NetworkableStateMask mask;
    for (auto& [id, d] : m_static) {
        collectMask(d, mask);
        if (anyBit(mask)) m_stateMasks.emplace_back(d, mask);
    }
    // The pass's table of root objects: room for every dynamic descriptor's root.
    std::size_t slots = 64;
    while (slots < m_dynamic.size() * 2) slots *= 2;
    if (m_rootSlots.size() < slots) {
        m_rootSlots.assign(slots, RootSlot());
        m_rootGeneration = 0;
    }
    if (++m_rootGeneration == 0) {
        for (RootSlot& slot : m_rootSlots) slot.generation = 0;
        m_rootGeneration = 1;
    }
    for (auto it = m_dynamic.begin(); it != m_dynamic.end();) {
        NetworkableDescriptor* d = it->second;
        INetworkable* n = d->getMainNetworkable();
        world::IObject* w = objectOf(n);
        if (!w || w->hasFlags(world::OFDisabled)) {
            ++it;
            continue;
        }
        if (w->getTemplate() && w->getTemplate()->getClassID() == KitTemplateClassId) {
            it = m_dynamic.erase(it);
            continue;
        }
        collectMask(d, mask);
        if (anyBit(mask)) m_stateMasks.emplace_back(d, mask);

        world::IPlayerControlObject* pco = pcoOf(w);
        const bool candidate = !w->getParent() || !pco || w->armorComp || pco->isOccupied();
        if (candidate && n->ghostActive && n->basePriority > 0.0f) {
            world::IObject* root = world::getRootParent(w);
            m_scopableRoots.at(rootListIndex(root ? root : w)).emplace_back(n->networkableObject, d);
        }
        ++it;
    }
    return m_stateMasks;
}

// ---- serialisation ----

unsigned int NetworkManager::roomOf(const BitStream& s) {
    if (s.getMode() == BitStream::BSM_Read) return s.getBitsLeft();
    const unsigned int limit = s.getWriteLimit() ? s.getWriteLimit() : s.getBufferSize() * 8u;
    return limit > s.getWritePosition() ? limit - s.getWritePosition() : 0;
}

void NetworkManager::writeGroupMask(const NetworkableDescriptor* d, std::size_t k, NetworkableStateMask* mask,
                                    int precision, bool useGhostMask, unsigned int& m, int& p) const {
    INetworkable* f = d->uniqueNetProperties[k].front();
    if (mask && useGhostMask) {
        m = f->getGhostStateMask() & mask->words[k];
        p = precision;
    } else if (mask) {
        m = mask->words[k];
        p = StatePrecisionFull;
    } else if (useGhostMask) {
        m = f->getGhostStateMask();
        p = precision;
    } else {
        m = 0xFFFFFFFFu;
        p = StatePrecisionFull;
    }
}

bool NetworkManager::getNetUpdate(BitStream& s, NetworkableDescriptor* d, NetworkableStateMask* mask, int precision,
                                  bool useGhostMask) {
    if (!d) return false;
    if (static_cast<unsigned int>(d->minimumBitSize) > roomOf(s)) {
        ++m_roomFailures;
        return false;
    }
    const std::size_t groups = std::min<std::size_t>(d->uniqueNetProperties.size(), MaxGroups);
    for (std::size_t k = 0; k < groups; ++k) {
        if (d->uniqueNetProperties[k].empty()) continue;
        unsigned int m = 0;
        int p = precision;
        writeGroupMask(d, k, mask, precision, useGhostMask, m, p);
        if (!d->uniqueNetProperties[k].front()->getNetUpdate(s, nullptr, m, p)) {
            ++m_writeFailures;
            return false;
        }
    }
    return true;
}

bool NetworkManager::setNetUpdate(BitStream& s, NetworkableDescriptor* d, float time, bool full, int precision) {
    if (!d) return false;
    for (UniqueNetProperty& g : d->uniqueNetProperties) {
        BSPosition start;
        s.getPosition(start);
        for (INetworkable* n : g) {
            s.setPosition(start);
            n->setNetUpdate(s, time, full, nullptr, precision);
        }
    }
    return true;
}

bool NetworkManager::getBaseLine(BaseLineData& b, NetworkableDescriptor* d, bool rewind) {
    if (!d) return false;
    if (rewind) b.cursor = 0;
    for (UniqueNetProperty& g : d->uniqueNetProperties)
        if (!g.empty() && !g.front()->getBaseLine(b)) return false;
    return true;
}

bool NetworkManager::getNetUpdateDelta(BitStream& s, NetworkableDescriptor* d, BaseLineData& b,
                                       NetworkableStateMask* mask, int precision, bool useGhostMask, bool rewind) {
    if (!d) return false;
    if (static_cast<unsigned int>(d->minimumBitSize) > roomOf(s)) return false;
    if (rewind) b.cursor = 0;
    const std::size_t groups = std::min<std::size_t>(d->uniqueNetProperties.size(), MaxGroups);
    for (std::size_t k = 0; k < groups; ++k) {
        if (d->uniqueNetProperties[k].empty()) continue;
        unsigned int m = 0;
        int p = precision;
        writeGroupMask(d, k, mask, precision, useGhostMask, m, p);
        if (!d->uniqueNetProperties[k].front()->getNetUpdate(s, &b, m, p)) return false;
    }
    return true;
}

bool NetworkManager::setNetUpdateDelta(BitStream& s, NetworkableDescriptor* d, BaseLineData& b, float time, bool full,
                                       int precision, bool rewind) {
    if (!d) return false;
    if (rewind) b.cursor = 0;
    for (UniqueNetProperty& g : d->uniqueNetProperties) {
        BSPosition start;
        s.getPosition(start);
        // Every member reads the same bits against the same part of the baseline.
        const std::uint16_t cursor = b.cursor;
        for (INetworkable* n : g) {
            s.setPosition(start);
            b.cursor = cursor;
            n->setNetUpdate(s, time, full, &b, precision);
        }
    }
    return true;
}

} // namespace kelo::ruv::io
