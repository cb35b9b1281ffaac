// The control-object block of the ghost section.
#include <cstdlib>

#include "Core/Debug.h"
#include "Game/Common/GhostManager.h"
#include "Game/Common/PlayerAction.h"
#include "IO/BitStream.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ISoldier.h"

namespace kelo::ruv {

namespace {
constexpr unsigned int CID_SoldierTemplate = 38035;
constexpr unsigned int CID_ParachuteTemplate = 50600;

unsigned int templateClass(const world::IObject* o) {
    return o && o->getTemplate() ? o->getTemplate()->getClassID() : 0u;
}
world::IPlayerControlObject* pcoOf(world::IObject* o) {
    return static_cast<world::IPlayerControlObject*>(o->queryInterface(world::IID_IPlayerControlObject));
}
std::uint16_t netIdOf(world::IObject* o) {
    return o && o->getNetworkable() ? o->getNetworkable()->netId : 0;
}
} // namespace

int GhostManager::m_numDeltasPerBaseLine = 5;

world::IObject* world::getSoldier(world::IObject* o) {
    if (!o) return nullptr;
    if (templateClass(o) == CID_SoldierTemplate) return o;
    for (world::IObject* a = o; a; a = a->getParent()) {
        if (world::IPlayerControlObject* pco = pcoOf(a)) {
            if (pco->getOwnCameras().empty() && pco->isChildSoldierActive()) return pco->getOccupingObject();
            return nullptr;
        }
    }
    return nullptr;
}

bool GhostManager::updatePlayerControlObject(world::IPlayer* player, int value) {
    m_hasControlObject = true;
    m_controlValue = value;
    if (!player) return true;
    ActionBuffer* actions = player->getActionBuffer();
    m_waitingActionId = actions ? actions->m_lastConsumedIndex : -1;
    world::IObject* vehicle = player->getVehicle();
    const std::uint16_t c = netIdOf(vehicle);
    if (c != m_controlNetId) m_ackBaseLine = -1;
    m_controlNetId = c;
    m_secondNetId = 0;
    if (vehicle && templateClass(vehicle) == CID_ParachuteTemplate) {
        bool controlled = false;
        for (world::IObject* a = vehicle; a && !controlled; a = a->getParent()) controlled = pcoOf(a) != nullptr;
        // The soldier hanging below the parachute travels with it.
        if (controlled) m_secondNetId = netIdOf(player->getDefaultVehicle());
    }
    if (m_lastSentActionId != -1 && m_lastSentActionId == m_waitingActionId) m_waitingActionId = -1;
    return true;
}

bool GhostManager::writeControlObjectState(io::BitStream* stream) {
    io::BitStream& s = *stream;
    if (m_waitingActionId == -1 || !m_ghostable.count(m_controlNetId) || !io::networkManager) return false;
    const unsigned int startPos = s.getWritePosition();
    const unsigned int startSize = s.getBitSize();
    auto fail = [&] {
        s.setBitSize(startSize);
        s.setWritePositionRaw(startPos);
        s.clearError();
        s.resetCompressionVector();
        return false;
    };
    io::BSPosition sizeAt;
    s.getPosition(sizeAt);
    if (!s.skipBits(12)) return fail();
    const unsigned int afterSize = s.getWritePosition();

    const std::int32_t action = m_waitingActionId;
    const std::uint32_t magnitude = action < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(action))
                                               : static_cast<std::uint32_t>(action);
    s.writeUInt(action < 0 ? 1u : 0u, 1);
    s.writeUInt(magnitude & 0x7FFFFFFFu, 31);

    io::NetworkableDescriptor* control = io::networkManager->getDescriptor(m_controlNetId);
    if (!control) {
        KZR_LOG << "Control object not found";
        return fail();
    }
    io::NetworkableDescriptor* second = m_secondNetId ? io::networkManager->getDescriptor(m_secondNetId) : nullptr;

    s.resetCompressionVector();
    s.writeFloat(m_compressionCentre.x);
    s.writeFloat(m_compressionCentre.y);
    s.writeFloat(m_compressionCentre.z);
    s.setCompressionVector(m_compressionCentre);

    s.writeUInt(m_controlNetId, 16);
    s.writeUInt(second ? 1u : 0u, 1);
    if (second) s.writeUInt(m_secondNetId, 16);

    world::IObject* controlObject = io::networkManager->getObject(m_controlNetId);
    world::IObject* soldier = world::getSoldier(controlObject);
    s.writeUInt(soldier ? 1u : 0u, 1);
    if (soldier) {
        auto* asSoldier = static_cast<world::ISoldier*>(soldier->queryInterface(world::IID_ISoldier));
        world::IObject* kit = asSoldier ? asSoldier->getKit() : nullptr;
        s.writeUInt(kit ? 1u : 0u, 1);
        if (kit) s.writeUInt(netIdOf(kit), 16);
    }

    if (m_ackBaseLine == -1 || m_deltasLeft <= 0) {
        s.writeUInt(0, 1);
        const int k = (m_currentBaseLine + 1) % BaseLineCount;
        io::BaseLineData& b = m_baseLines[k];
        if (!io::networkManager->getBaseLine(b, control, true) ||
            (second && !io::networkManager->getBaseLine(b, second, false))) {
            KZR_LOG << "Failed to get baseLine";
            return fail();
        }
        s.writeUInt(static_cast<std::uint32_t>(k), 3);
        if (!io::networkManager->getNetUpdate(s, control, nullptr, io::StatePrecisionFull, false) ||
            (second && !io::networkManager->getNetUpdate(s, second, nullptr, io::StatePrecisionFull, false)))
            return fail();
        if (s.getError()) return fail();
        m_currentBaseLine = k;
        m_baseLineSent = k;
        m_deltasLeft = m_numDeltasPerBaseLine;
    } else {
        s.writeUInt(1, 1);
        s.writeUInt(static_cast<std::uint32_t>(m_ackBaseLine), 3);
        io::BaseLineData& b = m_baseLines[m_ackBaseLine];
        if (!io::networkManager->getNetUpdateDelta(s, control, b, nullptr, io::StatePrecisionFull, false, true) ||
            (second &&
             !io::networkManager->getNetUpdateDelta(s, second, b, nullptr, io::StatePrecisionFull, false, false)))
            return fail();
        if (s.getError()) return fail();
        --m_deltasLeft;
    }

    // The player's own synchronisation data, behind its 10-bit size.
    io::BSPosition syncSizeAt;
    s.getPosition(syncSizeAt);
    if (!s.skipBits(10)) return fail();
    const unsigned int syncStart = s.getWritePosition();
    if (m_player) m_player->getStateSync(&s, soldier ? soldier : controlObject);
    const unsigned int syncBits = s.getWritePosition() - syncStart;
    if (s.getError() || syncBits >= (1u << 10)) return fail();
    s.setWritePosition(syncSizeAt);
    s.writeUInt(syncBits, 10);
    s.resetWritePosition();

    const unsigned int size = s.getWritePosition() - afterSize;
    if (size > MaxControlBlockBits) {
        // The size field cannot count it: the block is not sent.
        KZR_LOG << "control object size is to big!!! " << size;
        return fail();
    }
    s.setWritePosition(sizeAt);
    s.writeUInt(size, 12);
    s.resetWritePosition();
    if (s.getError()) return fail();
    return true;
}

} // namespace kelo::ruv
