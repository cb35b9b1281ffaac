#include "Game/Objects/Networkables/TargetObjectNetworkable.h"

#include <cmath>

#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/StateClassSupport.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

io::RegistredNetworkStats TargetObjectNetworkable::m_stats("TargetObjectNetworkable", Vec3(180, 240, 240));

namespace {
ITargetObjectNetState* targetOf(IObject* o) { return netview<ITargetObjectNetState>(o, IID_ITargetObjectNetState); }

Vec3 compressionReference(const io::BitStream& stream) {
    float c[3];
    stream.getCompressionVector(c);
    return Vec3(c[0], c[1], c[2]);
}
} // namespace

IBase* TargetObjectNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<TargetObjectNetworkable>(iid, outer);
}

void TargetObjectNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
}

void TargetObjectNetworkable::updateStateMask(unsigned int* mask) {
    const unsigned int previous = newestIndex();
    advanceRing();
    TargetObjectUpdate& u = m_updates[newestIndex()];
    const TargetObjectUpdate& p = m_updates[previous];
    IObject* o = object();
    ITargetObjectNetState* t = targetOf(o);
    if (!o || !t) return;
    u.position = netcode::placementOf(o).getTranslation();
    if (netcode::vectorChanged(u.position, p.position)) *mask |= PositionBit;
    u.active = t->getActiveFlag();
    if (u.active != p.active) *mask |= ActiveBit;
    u.playerByte = static_cast<std::uint8_t>(t->getOwnerPlayerId() & 0xFF);
    if (u.playerByte != p.playerByte) *mask |= PlayerBit;
}

bool TargetObjectNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int) {
    const unsigned int mark = stream.getWritePosition();
    const TargetObjectUpdate& u = m_updates[currentIndex()];
    mask &= netcode::maxCode(MaskBits);
    stream.writeUInt(mask, MaskBits);
    if (mask & PositionBit) {
        if (stream.hasCompressionVector()) {
            stream.writeCompressedVector(u.position, compressionReference(stream), Precision);
        } else {
            stream.writeUInt(0, 2);
            stream.writeFloat(u.position.x);
            stream.writeFloat(u.position.y);
            stream.writeFloat(u.position.z);
        }
    }
    if (mask & ActiveBit) stream.writeBool(u.active);
    if (mask & PlayerBit) stream.writeUInt(u.playerByte, 8);
    return endWrite(stream, mark, m_stats);
}

bool TargetObjectNetworkable::setNetUpdate(io::BitStream& stream, float, bool firstUpdate, io::BaseLineData*, int) {
    const unsigned int mark = stream.getReadPosition();
    makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    // The whole update is read before anything is applied: a cut update changes nothing.
    TargetObjectUpdate r = m_updates[currentIndex()];
    std::uint32_t mask = 0, player = 0;
    stream.readUInt(mask, MaskBits);
    if (mask & PositionBit) {
        if (stream.hasCompressionVector()) {
            r.position = stream.readCompressedVector(compressionReference(stream), Precision);
        } else {
            // The writer's form without a reference: 2 zero bits, then three raw floats.
            std::uint32_t cls = 0;
            stream.readUInt(cls, 2);
            stream.readFloat(r.position.x);
            stream.readFloat(r.position.y);
            stream.readFloat(r.position.z);
        }
    }
    if (mask & ActiveBit) stream.readBool(r.active);
    if (mask & PlayerBit) {
        stream.readUInt(player, 8);
        r.playerByte = static_cast<std::uint8_t>(player);
    }
    if (stream.getError()) {
        readError(stream, "Game/Objects/Networkables/TargetObjectNetworkable", "read error");
        countRead(stream, mark, m_stats);
        return true;
    }
    countRead(stream, mark, m_stats);
    IObject* o = object();
    ITargetObjectNetState* t = targetOf(o);
    if (!o || !t) return true;
    if ((mask & PositionBit) && std::isfinite(r.position.x) && std::isfinite(r.position.y) && std::isfinite(r.position.z)) o->setAbsolutePosition(r.position);
    if (mask & ActiveBit) t->setTargetActive(r.active, true);
    if (mask & PlayerBit) t->setOwnerPlayerId(r.playerByte);
    return true;
}

} // namespace kelo::ruv::world
