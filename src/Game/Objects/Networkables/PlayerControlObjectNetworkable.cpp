#include "Game/Objects/Networkables/PlayerControlObjectNetworkable.h"

#include "Game/Objects/Networkables/SimpleObjectNetworkable.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayerControlObject.h"

namespace kelo::ruv::world {

io::RegistredNetworkStats PlayerControlObjectNetworkable::m_stats("PlayerControlObjectNetworkable",
                                                                  Vec3(100, 100, 100));

namespace {
constexpr const char* PcoPath = "Game/Objects/Networkables/PlayerControlObjectNetworkable";

// The state class of the soldier seated visibly in the part, or null.
io::INetworkable* childSoldierState(IPlayerControlObject* pco) {
    if (!pco || !pco->isChildSoldierActive()) return nullptr;
    IObject* soldier = pco->getOccupingObject();
    return soldier ? soldier->getNetworkable() : nullptr;
}
} // namespace

IBase* PlayerControlObjectNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<PlayerControlObjectNetworkable>(iid, outer);
}

bool PlayerControlObjectNetworkable::hasOwnCameras(IPlayerControlObject* pco) {
    return pco->getOwnCameras().capacity() != 0;
}

void PlayerControlObjectNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
    ringNext = 0;
}

void PlayerControlObjectNetworkable::updateStateMask(unsigned int* mask) {
    IObject* o = object();
    if (!o || (o->flags & OFDisabled)) return;
    IPlayerControlObject* pco = findPlayerControlObject(o);
    if (!pco) return;
    if (hasOwnCameras(pco)) {
        advanceRing();
        PlayerControlObjectUpdate& u = m_updates[newestIndex()];
        const PlayerControlObjectUpdate& p = m_updates[previousIndex()];
        for (int s = 0; s < 3; ++s) {
            u.weaponIndex[s] = activeSlotIndex(pco, s);
            if (u.weaponIndex[s] != p.weaponIndex[s]) *mask |= 1u << s;
        }
        u.isDucking = pco->getIsDucking();
        if (u.isDucking != p.isDucking) *mask |= Ducking;
    } else if (io::INetworkable* soldier = childSoldierState(pco)) {
        soldier->updateStateMask(mask);
    }
}

bool PlayerControlObjectNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline,
                                                  unsigned int mask, int precision) {
    IPlayerControlObject* pco = findPlayerControlObject(object());
    if (!pco) return false;
    if (hasOwnCameras(pco)) {
        const unsigned int mark = stream.getWritePosition();
        setCurrentToNewest();
        const PlayerControlObjectUpdate& u = m_updates[currentIndex()];
        stream.writeUInt(mask & 0xF, MaskBits);
        for (int s = 0; s < 3; ++s)
            if (mask & (1u << s)) stream.writeRangedInt(u.weaponIndex[s] + 1, 0, 8);
        if (mask & Ducking) stream.writeBool(u.isDucking);
        return endWrite(stream, mark, m_stats);
    }
    const unsigned int lengthAt = stream.getWritePosition();
    stream.writeUInt(0, LengthBits);
    if (stream.getError()) {
        stream.clearError();
        return false;
    }
    if (io::INetworkable* soldier = childSoldierState(pco)) {
        if (!soldier->getNetUpdate(stream, baseline, mask, precision)) return false;
        const unsigned int end = stream.getWritePosition();
        const unsigned int length = end - lengthAt - LengthBits;
        // The length field cannot frame more: the reader would lose its place.
        if (length > (1u << LengthBits) - 1) return false;
        stream.setWritePositionRaw(lengthAt);
        stream.writeUInt(length, LengthBits);
        stream.setWritePositionRaw(end);
    }
    return true;
}

bool PlayerControlObjectNetworkable::setNetUpdate(io::BitStream& stream, float time, bool firstUpdate,
                                                  io::BaseLineData* baseline, int precision) {
    IPlayerControlObject* pco = findPlayerControlObject(object());
    if (!pco) return false;
    if (!hasOwnCameras(pco)) {
        std::uint32_t length = 0;
        stream.readUInt(length, LengthBits);
        if (stream.getError()) {
            readError(stream, PcoPath, "error reading data");
            return false;
        }
        if (length == 0) return true;
        if (io::INetworkable* soldier = childSoldierState(pco))
            return soldier->setNetUpdate(stream, time, firstUpdate, baseline, precision);
        stream.skipBits(length);
        if (stream.getError()) {
            readError(stream, PcoPath, "error reading data");
            return false;
        }
        return true;
    }
    makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    PlayerControlObjectUpdate& u = m_updates[currentIndex()];
    u.time = time;
    const unsigned int mark = stream.getReadPosition();
    std::uint32_t mask = 0;
    stream.readUInt(mask, MaskBits);
    if (stream.getError()) {
        readError(stream, PcoPath, "error reading data");
        return false;
    }
    for (int s = 0; s < 3; ++s)
        if (mask & (1u << s)) u.weaponIndex[s] = stream.readRangedInt(0, 8) - 1;
    if (mask & Ducking) stream.readBool(u.isDucking);
    countRead(stream, mark, m_stats);
    if (stream.getError()) {
        readError(stream, PcoPath, "error reading data");
        return false;
    }
    if (precision != io::StatePrecisionFull && !pco->getOccupingPlayer()) return true;
    for (int s = 0; s < 3; ++s) {
        if (!(mask & (1u << s)) || u.weaponIndex[s] < 0) continue;
        const std::vector<IObject*>& list = pco->getWeapons(s);
        if (static_cast<std::size_t>(u.weaponIndex[s]) < list.size())
            pco->setActiveWeapon(list[static_cast<std::size_t>(u.weaponIndex[s])], s);
    }
    if (mask & Ducking) pco->setIsDucking(u.isDucking);
    return true;
}

} // namespace kelo::ruv::world
