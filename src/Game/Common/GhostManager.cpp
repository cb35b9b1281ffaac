#include "Game/Common/GhostManager.h"

#include <algorithm>

#include "Core/Debug.h"
#include "IO/BitStream.h"
#include "IO/Network/NetworkableInfo.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv {

namespace {

constexpr unsigned int AllOnes = 0xFFFFFFFFu;

void setAll(io::NetworkableStateMask& m) {
    for (std::uint32_t& w : m.words) w = AllOnes;
}
bool isEmpty(const io::NetworkableStateMask& m) {
    for (std::uint32_t w : m.words)
        if (w) return false;
    return true;
}
// Max-heap on the accumulated priority.
bool ghostLess(const GhostObject* a, const GhostObject* b) { return a->accumulatedPriority < b->accumulatedPriority; }

// The stream's end and size, to undo a write without the stream's single rollback point.
struct Mark {
    unsigned int pos;
    unsigned int size;
};
Mark mark(const io::BitStream& s) { return {s.getWritePosition(), s.getBitSize()}; }
void undo(io::BitStream& s, const Mark& m) {
    s.setBitSize(m.size);
    s.setWritePositionRaw(m.pos);
    s.clearError();
}

} // namespace

GhostManager::GhostManager(GhostManagerMode mode, int maxGhostWritesPerPacket)
    : m_baseLines(BaseLineCount), m_mode(mode), m_maxGhostWrites(maxGhostWritesPerPacket),
      m_lengthBits(mode == GMMLive ? 11 : 13) {
    m_ghosts.reserve(4096);
}

GhostManager::~GhostManager() {
    for (GhostObject*& g : m_table) {
        delete g;
        g = nullptr;
    }
    for (GhostSaveBuffer* b : m_allBuffers) delete b;
}

bool GhostManager::assignGhostId(std::uint16_t& id) {
    if (!m_freeIdsFilled) {
        for (int i = 0; i < MaxGhosts; ++i) m_freeIds.push_back(static_cast<std::uint16_t>(i));
        m_freeIdsFilled = true;
    }
    if (m_freeIds.empty()) {
        if (!m_outOfIdsLogged) {
            KZR_LOG << "Out of ghost ids, max:" << MaxGhosts;
            m_outOfIdsLogged = true;
        }
        return false;
    }
    id = m_freeIds.front();
    m_freeIds.pop_front();
    return true;
}

const GhostObject* GhostManager::findGhost(std::uint16_t netId) const {
    if (netId == 0) return nullptr;
    auto it = m_ghosts.find(netId);
    return it == m_ghosts.end() ? nullptr : it->second;
}

void GhostManager::ghostObject(io::NetworkableDescriptor* d, float priority, bool keepHigher) {
    if (!d) return;
    const std::uint16_t id = d->netId;
    if (auto* g = const_cast<GhostObject*>(findGhost(id))) {
        if (g->state == GARemove) --m_awaitingRemoval;
        g->state = GAUpdate;
        if (priority < 0.0f) setAll(g->pending);
        if (keepHigher && g->priority < NewPriority)
            g->priority = std::max(g->priority, priority);
        else
            g->priority = priority;
        return;
    }
    std::uint16_t ghostId = 0;
    // Without a free id the descriptor stays unghosted and is offered again next pass.
    if (!assignGhostId(ghostId)) return;
    auto* g = new GhostObject;
    g->ghostId = ghostId;
    g->state = GAUpdate;
    g->netId = id;
    setAll(g->pending);
    g->descriptor = d;
    g->isStatic = priority < 0.0f;
    g->priority = NewPriority;
    io::INetworkable* main = d->getMainNetworkable();
    const io::INetworkableInfo* info = main ? main->getNetworkableInfo() : nullptr;
    g->ghostable = !main || !main->networkableObject || m_ghostable.count(id) || (info && info->getForceNetworkableId());
    if (m_table[ghostId]) {
        KZR_LOG << "GhostId already assigned " << ghostId;
        delete g;
        return;
    }
    m_table[ghostId] = g;
    m_activeDirty = true;
    m_ghosts.emplace(id, g);
}

void GhostManager::removeGhostObject(io::NetworkableDescriptor* d) {
    if (!d) return;
    if (auto* g = const_cast<GhostObject*>(findGhost(d->netId))) {
        if (g->state != GARemove) ++m_awaitingRemoval;
        g->state = GARemove;
        g->priority = NewPriority;
    }
}

void GhostManager::resetGhost(io::NetworkableDescriptor* d) {
    if (!d) return;
    if (auto* g = const_cast<GhostObject*>(findGhost(d->netId))) setAll(g->pending);
}

void GhostManager::rebuildActive() {
    m_active.clear();
    for (GhostObject* g : m_table)
        if (g) m_active.push_back(g);
    m_activeDirty = false;
}

int GhostManager::getNumActiveGhosts() {
    if (m_activeDirty) rebuildActive();
    return static_cast<int>(m_active.size());
}

void GhostManager::resetGhostStates(bool full) {
    rebuildActive();
    for (GhostObject* g : m_active) {
        if (g->isStatic) {
            g->priority = 255.0f;
            if (full) setAll(g->pending);
        } else {
            if (g->state != GARemove) ++m_awaitingRemoval;
            g->state = GARemove;
            g->priority = NewPriority;
        }
    }
}

void GhostManager::deleteRecord(GhostObject* g) {
    if (g->state == GARemove) --m_awaitingRemoval;
    m_freeIds.push_back(g->ghostId);
    auto it = m_ghosts.find(g->netId);
    if (it != m_ghosts.end() && it->second == g) m_ghosts.erase(it);
    m_table[g->ghostId] = nullptr;
    m_activeDirty = true;
    delete g;
}

void GhostManager::removeOldGhosts(bool force) {
    if (m_activeDirty) rebuildActive();
    bool removed = false;
    for (GhostObject* g : m_active) {
        if (g->state == GARemove && (force || g->accumulatedPriority <= 0.0f)) {
            // A record still in the send heap would dangle there.
            auto h = std::find(m_heap.begin(), m_heap.end(), g);
            if (h != m_heap.end()) {
                m_heap.erase(h);
                std::make_heap(m_heap.begin(), m_heap.end(), ghostLess);
            }
            deleteRecord(g);
            removed = true;
        }
    }
    if (removed || m_activeDirty) rebuildActive();
}

void GhostManager::reset() {
    m_activeDirty = true;
    m_resend.clear();
    m_heap.clear();
    resetGhostStates(true);
    removeOldGhosts(true);
}

void GhostManager::update(unsigned int tick) {
    m_heap.clear();
    m_tick = tick;
    m_time = tick / 30.0;
    if (m_activeDirty) rebuildActive();
    for (GhostObject* g : m_active) {
        if ((g->state == GAUpdate && isEmpty(g->pending)) || !g->ghostable) continue;
        g->accumulatedPriority += g->priority;
        m_heap.push_back(g);
        std::push_heap(m_heap.begin(), m_heap.end(), ghostLess);
    }
}

void GhostManager::updateStateMasks(
    const std::vector<std::pair<const io::NetworkableDescriptor*, io::NetworkableStateMask>>& list) {
    for (const auto& [d, mask] : list) {
        if (!d) continue;
        if (auto* g = const_cast<GhostObject*>(findGhost(d->netId))) g->pending.doOperation(mask, io::SMO_Or);
    }
}

void GhostManager::addGhostable(std::uint16_t netId) {
    m_ghostable.insert(netId);
    if (auto* g = const_cast<GhostObject*>(findGhost(netId))) g->ghostable = true;
    m_activeDirty = true;
}

void GhostManager::removeGhostable(std::uint16_t netId) {
    m_ghostable.erase(netId);
    m_activeDirty = true;
}

GhostManager::GhostSaveBuffer* GhostManager::allocGhostSaveBuffer() {
    if (!m_freeBuffers.empty()) {
        GhostSaveBuffer* b = m_freeBuffers.back();
        m_freeBuffers.pop_back();
        b->clear();
        return b;
    }
    auto* b = new GhostSaveBuffer;
    b->reserve(static_cast<std::size_t>(std::max(m_maxGhostWrites, 1)));
    m_allBuffers.push_back(b);
    return b;
}

void GhostManager::freeGhostSaveBuffer(GhostSaveBuffer* b) {
    if (b) m_freeBuffers.push_back(b);
}

bool GhostManager::writeData(io::BitStream& s, GhostAction action, std::uint16_t netId, GhostObject* record) {
    s.writeUInt(static_cast<std::uint32_t>(action), 2);
    s.writeUInt(netId, 16);
    if (action == GAUpdate) {
        s.writeUInt(0, 1); // full: never set by a writer
        io::BSPosition lengthAt;
        s.getPosition(lengthAt);
        if (!s.skipBits(m_lengthBits)) {
            s.clearError();
            return false;
        }
        const unsigned int start = s.getWritePosition();
        if (!io::networkManager || !record ||
            !io::networkManager->getNetUpdate(s, record->descriptor, &record->pending, io::StatePrecisionGhost, true)) {
            s.clearError();
            return false;
        }
        const unsigned int length = s.getWritePosition() - start;
        if (length >= (1u << m_lengthBits)) {
            // The reader could not skip or check it: the entry is not sent.
            if (m_oversizeLogged.insert(netId).second)
                KZR_LOG << "Ghost state of net id " << netId << " is " << length << " bits, more than its "
                        << m_lengthBits << "-bit length field holds";
            return false;
        }
        s.setWritePosition(lengthAt);
        s.writeUInt(length, m_lengthBits);
        s.resetWritePosition();
    }
    if (s.getError()) {
        s.clearError();
        return false;
    }
    return true;
}

bool GhostManager::sendData(io::BitStream& s, GhostAction action, std::uint16_t netId, GhostObject* record,
                            GhostSaveBuffer& save) {
    if (io::networkManager) {
        world::IObject* o = io::networkManager->getObject(netId);
        if (o && o->hasFlags(world::OFCached)) return true;
    }
    if (m_writtenCount >= MaxEntries) return false;
    const Mark before = mark(s);
    if (!writeData(s, action, netId, record)) {
        undo(s, before);
        return false;
    }
    GhostSaveBufferEntry e{action, record ? record->ghostId : std::uint16_t(0), netId, {}};
    if (record) {
        e.mask = record->pending;
        record->pending = io::NetworkableStateMask{};
    }
    save.push_back(e);
    ++m_writtenCount;
    return true;
}

unsigned int GhostManager::transmit(io::BitStream* stream, PacketStatus& status, unsigned int maxBits) {
    io::BitStream& s = *stream;
    const unsigned int start = s.getBitSize();
    const Mark startMark = mark(s);
    const unsigned int savedLimit = s.getWriteLimit();
    if (sectionIsIdle() && s.getMode() == io::BitStream::BSM_Write && !s.getError()) {
        // Nothing to say and room for the header that the full path reserves and gives back:
        // the single 0 bit, without a save buffer.
        const unsigned int limit = maxBits != 0 && savedLimit != 0 ? std::min(start + maxBits, savedLimit) : savedLimit;
        const std::uint64_t end = static_cast<std::uint64_t>(startMark.pos) + HeaderBits;
        if (end <= static_cast<std::uint64_t>(s.getBufferSize()) * 8u && (limit == 0 || end <= limit)) {
            s.writeUInt(0, 1);
            noteIdleSection();
            status.ghostCount = 0;
            s.resetCompressionVector();
            s.setWriteLimit(savedLimit);
            m_bitsWritten = s.getBitSize() - start;
            return m_bitsWritten;
        }
    }
    if (maxBits != 0 && savedLimit != 0) s.setWriteLimit(std::min(start + maxBits, savedLimit));
    if (!s.skipBits(HeaderBits)) {
        undo(s, startMark);
        s.setWriteLimit(savedLimit);
        if (!s.writeUInt(0, 1)) {
            m_error = SMEWriteFailed;
            return 0;
        }
        m_bitsWritten = 1;
        return 1;
    }
    m_writtenCount = 0;
    GhostSaveBuffer* save = allocGhostSaveBuffer();
    SaveListEntry entry;
    entry.buffer = save;
    m_baseLineSent = -1;

    bool control = false;
    if (m_hasControlObject && m_waitingActionId != -1) {
        s.resetCompressionVector();
        control = writeControlObjectState(&s);
        if (control) {
            entry.controlNetId = m_controlNetId;
            entry.controlActionId = m_waitingActionId;
            entry.baselineIndex = m_baseLineSent;
        }
        // Sent or not, the block waits for the next applied action.
        m_lastSentActionId = m_waitingActionId;
        m_waitingActionId = -1;
    }

    // Removals that a lost packet carried go out first.
    while (!m_resend.empty()) {
        ResendQueueEntry r = m_resend.front();
        m_resend.pop_front();
        if (!sendData(s, r.action, r.netId, nullptr, *save)) {
            m_resend.push_front(r);
            break;
        }
    }

    const unsigned int noLimit = s.getBufferSize() * 8u;
    int budget = m_maxGhostWrites;
    while (!m_heap.empty() && budget > 0 && m_writtenCount < MaxEntries) {
        std::pop_heap(m_heap.begin(), m_heap.end(), ghostLess);
        GhostObject* g = m_heap.back();
        m_heap.pop_back();
        if (sendData(s, g->state, g->netId, g, *save)) {
            ++g->sendCount;
            g->accumulatedPriority = 0.0f;
        } else {
            const unsigned int limit = s.getWriteLimit() ? s.getWriteLimit() : noLimit;
            if (limit - s.getBitSize() <= MinBitsForEntry) break;
        }
        --budget;
    }

    if (control || m_writtenCount != 0) {
        status.managerMask |= 1u << (m_streamManagerId & 31);
        m_saveList.push_back(entry);
        io::BSPosition header{startMark.pos, s.getMode()};
        s.setWritePosition(header);
        s.writeUInt(1, 1);
        s.writeUInt(m_tick, 32);
        s.writeUInt(m_writtenCount, 8);
        s.writeUInt(control ? 1u : 0u, 1);
        s.resetWritePosition();
    } else {
        undo(s, startMark);
        s.writeUInt(0, 1);
        freeGhostSaveBuffer(save);
    }
    status.ghostCount = m_writtenCount;
    removeOldGhosts(false);
    s.resetCompressionVector();
    s.setWriteLimit(savedLimit);
    m_bitsWritten = s.getBitSize() - start;
    return m_bitsWritten;
}

void GhostManager::handlePacketStatus(PacketStatus&, bool& delivered) {
    if (m_saveList.empty()) return;
    SaveListEntry entry = m_saveList.front();
    m_saveList.pop_front();
    if (delivered && entry.baselineIndex != -1 && entry.controlNetId == m_controlNetId)
        m_ackBaseLine = entry.baselineIndex;
    if (!delivered) {
        // What the lost packet carried, less what later packets carry again.
        std::unordered_map<std::uint16_t, io::NetworkableStateMask> lost;
        for (const GhostSaveBufferEntry& e : *entry.buffer) {
            if (e.action == GAUpdate)
                lost[e.ghostId] = e.mask;
            else if (e.action == GARemove)
                m_resend.push_back({GARemove, e.netId});
        }
        for (const SaveListEntry& later : m_saveList)
            for (const GhostSaveBufferEntry& e : *later.buffer) {
                if (e.action != GAUpdate) continue;
                auto it = lost.find(e.ghostId);
                if (it != lost.end()) it->second.doOperation(e.mask, io::SMO_AndNot);
            }
        for (auto& [ghostId, mask] : lost) {
            GhostObject* g = ghostId < TableSize ? m_table[ghostId] : nullptr;
            if (!g) continue;
            g->pending.doOperation(mask, io::SMO_Or);
            g->priority = NewPriority;
        }
    }
    freeGhostSaveBuffer(entry.buffer);
}

} // namespace kelo::ruv
