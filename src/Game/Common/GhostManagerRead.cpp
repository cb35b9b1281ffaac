// The receiving side of the ghost section: a client's or a demo playback's ghost manager
// activates a networkable with its first update, applies updates and deactivates it on a
// removal. A server refuses any ghost section that a peer sends.
#include "Core/Debug.h"
#include "Game/Common/GhostManager.h"
#include "Scene/Object/IPlayerManager.h"
#include "IO/BitStream.h"
#include "IO/Network/INetworkableObject.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv {

namespace {

world::IObject* objectOf(const io::NetworkableDescriptor* d) {
    io::INetworkable* n = d ? d->getMainNetworkable() : nullptr;
    return n && n->networkableObject ? n->networkableObject->getObject() : nullptr;
}

// A descriptor whose object is parked in the object cache is not there for the stream.
io::NetworkableDescriptor* liveDescriptor(std::uint16_t netId) {
    io::NetworkableDescriptor* d = io::networkManager ? io::networkManager->getDescriptor(netId) : nullptr;
    world::IObject* o = objectOf(d);
    if (o && o->hasFlags(world::OFCached)) return nullptr;
    return d;
}

void enableObject(world::IObject* o) {
    if (o) o->updateFlags(0, world::OFDisabled);
}
void disableObject(world::IObject* o) {
    if (o) o->updateFlags(world::OFDisabled, 0);
}

// Skips n bits; false when the stream has fewer left.
bool skipRead(io::BitStream& s, unsigned int n) {
    if (s.getBitsLeft() < n) return false;
    s.setReadPosition(s.getReadPosition() + n);
    return true;
}

} // namespace

bool GhostManager::refusesGhostSections() const {
    if (m_mode == GMMPlayback) return false;
    // Without game rules this program is a server.
    return !world::gameLogicState || world::gameLogicState->isServer();
}

bool GhostManager::processReceivedPacket(io::BitStream* stream) {
    io::BitStream& s = *stream;
    const unsigned int start = s.getReadPosition();
    std::uint32_t present = 0;
    if (!s.readUInt(present, 1)) {
        s.clearError();
        m_error = SMEMalformed;
        return false;
    }
    if (present != 1) {
        m_bitsRead = s.getReadPosition() - start;
        return true;
    }
    if (refusesGhostSections()) {
        KZR_LOG << "Failed to receive ghostmanager";
        m_error = SMEMalformed;
        return false;
    }
    std::uint32_t tick = 0, count = 0, control = 0;
    s.readUInt(tick, 32);
    s.readUInt(count, 8);
    s.readUInt(control, 1);
    bool ok = !s.getError();
    if (ok) {
        m_tick = tick;
        m_time = tick / 30.0;
        s.resetCompressionVector();
        if (control == 1) ok = readControlObjectState(&s);
    }
    if (!ok || s.getError()) {
        s.clearError();
        s.resetCompressionVector();
        m_error = SMEMalformed;
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!readData(s)) {
            KZR_LOG << "Failed to receive ghostmanager";
            s.clearError();
            s.resetCompressionVector();
            m_error = SMEMalformed;
            return false;
        }
    }
    s.resetCompressionVector();
    m_bitsRead = s.getReadPosition() - start;
    return true;
}

bool GhostManager::readData(io::BitStream& s) {
    std::uint32_t action = 0, netId = 0;
    s.readUInt(action, 2);
    s.readUInt(netId, 16);
    if (s.getError()) return false;
    switch (action) {
    case GAUpdate: {
        std::uint32_t full = 0, length = 0;
        s.readUInt(full, 1);
        s.readUInt(length, m_lengthBits);
        if (s.getError() || length > s.getBitsLeft()) return false;
        io::NetworkableDescriptor* d = liveDescriptor(static_cast<std::uint16_t>(netId));
        if (!d) return skipRead(s, length);
        io::INetworkable* n = d->getMainNetworkable();
        if (!n->ghostActive) {
            // The first update of a networkable: it comes into being on this side.
            enableObject(objectOf(d));
            n->setGhostActive(true);
            io::networkManager->addActiveDescriptor(d);
            full = 1;
        }
        const unsigned int before = s.getReadPosition();
        if (!io::networkManager->setNetUpdate(s, d, static_cast<float>(m_time * 1000.0), full == 1,
                                              io::StatePrecisionGhost))
            return false;
        if (s.getError() || s.getReadPosition() - before != length) {
            m_error = SMEMalformed;
            return false;
        }
        return true;
    }
    case GAReserved:
        m_error = SMEMalformed;
        return false;
    case GARemove: {
        io::NetworkableDescriptor* d = liveDescriptor(static_cast<std::uint16_t>(netId));
        if (!d) return true;
        io::INetworkable* n = d->getMainNetworkable();
        world::IObject* o = objectOf(d);
        if (o && n->basePriority >= 0.0f && !o->getParent()) {
            const int owner = n->networkableObject->getOwnerID();
            if (owner >= 0) {
                // A remote player's own object leaves the world with its ghost.
                world::IPlayer* p = playerManager ? playerManager->getPlayerFromId(owner) : nullptr;
                if (p && p->getIsRemote()) disableObject(o);
            } else {
                // An unowned object, unless the local player sits in it.
                world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
                world::IObject* v = local ? local->getVehicle() : nullptr;
                if (v && world::getRootParent(v) != o) disableObject(o);
            }
        }
        n->setGhostActive(false);
        io::networkManager->removeActiveDescriptor(d);
        return true;
    }
    default:
        return true;
    }
}

bool GhostManager::readControlObjectState(io::BitStream* stream) {
    io::BitStream& s = *stream;
    std::uint32_t size = 0;
    if (!s.readUInt(size, 12)) return false;
    const unsigned int afterSize = s.getReadPosition();
    if (size > s.getBitsLeft()) return false;

    std::uint32_t negative = 0, magnitude = 0;
    s.readUInt(negative, 1);
    s.readUInt(magnitude, 31);
    const std::int32_t action = negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);

    s.resetCompressionVector();
    Vec3 centre;
    s.readFloat(centre.x);
    s.readFloat(centre.y);
    s.readFloat(centre.z);
    std::uint32_t controlId = 0, hasSecond = 0, secondId = 0, soldierBit = 0, kitBit = 0, kitId = 0;
    s.readUInt(controlId, 16);
    s.readUInt(hasSecond, 1);
    if (hasSecond) s.readUInt(secondId, 16);
    s.readUInt(soldierBit, 1);
    if (soldierBit) {
        s.readUInt(kitBit, 1);
        if (kitBit) s.readUInt(kitId, 16);
    }
    if (s.getError()) {
        s.clearError();
        return false;
    }
    m_receivedActionId = action;
    s.setCompressionVector(centre);
    m_compressionCentre = centre;

    if (!io::networkManager) return skipRead(s, size - (s.getReadPosition() - afterSize));
    io::NetworkableDescriptor* control = io::networkManager->getDescriptor(static_cast<std::uint16_t>(controlId));
    io::NetworkableDescriptor* second =
        hasSecond ? io::networkManager->getDescriptor(static_cast<std::uint16_t>(secondId)) : nullptr;
    world::IObject* o = objectOf(control);

    // The player's own data goes to the soldier it was written for, and only while this
    // side agrees on that soldier's kit.
    bool syncAllowed = true;
    if (soldierBit) {
        world::IObject* soldier = world::getSoldier(o);
        auto* asSoldier = soldier ? static_cast<world::ISoldier*>(soldier->queryInterface(world::IID_ISoldier)) : nullptr;
        world::IObject* kit = asSoldier ? asSoldier->getKit() : nullptr;
        io::INetworkable* kn = kit ? kit->getNetworkable() : nullptr;
        syncAllowed = kn && kitId != 0 && kn->netId == kitId;
    }

    if (o && control) {
        std::uint32_t delta = 0, k = 0;
        s.readUInt(delta, 1);
        s.readUInt(k, 3);
        if (s.getError()) {
            s.clearError();
            return false;
        }
        const float timeMs = static_cast<float>(m_time * 1000.0);
        io::BaseLineData& b = m_baseLines[k];
        if (delta == 0) {
            io::networkManager->setNetUpdate(s, control, timeMs, true, io::StatePrecisionFull);
            if (second) io::networkManager->setNetUpdate(s, second, timeMs, true, io::StatePrecisionFull);
            if (!io::networkManager->getBaseLine(b, control, true) ||
                (second && !io::networkManager->getBaseLine(b, second, false))) {
                KZR_LOG << "Failed to get baseLine";
                return false;
            }
        } else {
            io::networkManager->setNetUpdateDelta(s, control, b, timeMs, true, io::StatePrecisionFull, true);
            if (second) io::networkManager->setNetUpdateDelta(s, second, b, timeMs, true, io::StatePrecisionFull, false);
        }
        std::uint32_t syncSize = 0;
        if (!s.readUInt(syncSize, 10) || syncSize > s.getBitsLeft()) {
            s.clearError();
            return false;
        }
        if (syncAllowed && m_player) {
            const unsigned int syncStart = s.getReadPosition();
            if (!m_player->setStateSync(&s, soldierBit ? world::getSoldier(o) : o, timeMs)) return false;
            const unsigned int syncRead = s.getReadPosition() - syncStart;
            if (syncRead != syncSize) {
                // Recorded or received data that disagrees with its own size is refused.
                KZR_LOG << "state bits differs read:" << syncRead << " expected:" << syncSize;
                return false;
            }
        } else if (!skipRead(s, syncSize)) {
            return false;
        }
        if (s.getError()) {
            s.clearError();
            return false;
        }
        const unsigned int read = s.getReadPosition() - afterSize;
        if (read != size) {
            KZR_LOG << "Size differs bits read " << read << " indicated size " << size;
            return false;
        }
    }
    // An unknown control object is skipped by its size.
    s.setReadPosition(afterSize + size);
    return true;
}

} // namespace kelo::ruv
