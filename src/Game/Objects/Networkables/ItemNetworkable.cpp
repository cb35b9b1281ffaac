#include "Game/Objects/Networkables/ItemNetworkable.h"

#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/StateClassSupport.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

io::RegistredNetworkStats ItemNetworkable::m_stats("ItemObjectNetworkable", Vec3(140, 140, 190));
io::RegistredNetworkStats KitNetworkable::m_stats("KitObjectNetworkable", Vec3(120, 10, 120));

IBase* ItemNetworkable::create(unsigned int iid, IBase* outer) { return createInstanceOf<ItemNetworkable>(iid, outer); }
IBase* KitNetworkable::create(unsigned int iid, IBase* outer) { return createInstanceOf<KitNetworkable>(iid, outer); }

void ItemNetworkable::capture(ItemUpdate& u) {
    IObject* o = object();
    u.position = netcode::placementOf(o).getTranslation();
    if (auto* item = netview<IItemNetState>(o, IID_IItemNetState)) {
        u.ownerId = item->getOwnerId();
        u.itemType = item->getItemType();
        u.isEnabled = item->isEnabled();
        u.team = item->getTeam();
    }
}

void ItemNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
    ringNext = 0;
    if (this->object()) capture(m_updates[0]);
}

void ItemNetworkable::updateStateMask(unsigned int* mask) {
    if (!object()) return;
    advanceRing();
    ItemUpdate& u = m_updates[newestIndex()];
    const ItemUpdate& p = m_updates[previousIndex()];
    capture(u);
    unsigned int bits = 0;
    if (netcode::vectorChanged(u.position, p.position)) bits |= Position;
    if (u.ownerId != p.ownerId) bits |= OwnerId;
    if (u.itemType != p.itemType) bits |= ItemType;
    if (u.isEnabled != p.isEnabled) bits |= Enabled;
    if (u.team != p.team) bits |= Team;
    *mask |= bits;
}

bool ItemNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int) {
    const unsigned int mark = stream.getWritePosition();
    setCurrentToNewest();
    const ItemUpdate& u = m_updates[currentIndex()];
    stream.writeUInt(mask & 0x1F, MaskBits);
    if (mask & Position) stream.writeCompressedPosition(u.position, 0.0005f);
    if (mask & OwnerId) netcode::writeSignMagnitude(stream, u.ownerId, 8);
    if (mask & Enabled) stream.writeBool(u.isEnabled);
    if (mask & Team) netcode::writeSignMagnitude(stream, u.team, 4);
    return endWrite(stream, mark, m_stats);
}

bool ItemNetworkable::setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData*, int) {
    IObject* o = object();
    const unsigned int mark = stream.getReadPosition();
    makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    ItemUpdate& u = m_updates[currentIndex()];
    u.time = time;
    std::uint32_t mask = 0;
    stream.readUInt(mask, MaskBits);
    if (mask & Position) u.position = stream.readCompressedPosition(0.0005f);
    if (mask & OwnerId) u.ownerId = netcode::readSignMagnitude(stream, 8);
    if (mask & Enabled) stream.readBool(u.isEnabled);
    if (mask & Team) u.team = netcode::readSignMagnitude(stream, 4);
    if (stream.getError()) {
        readError(stream, "Game/Objects/Networkables/ItemNetworkable", "error reading data");
        return false;
    }
    countRead(stream, mark, m_stats);
    if (mask == 0 || !o) return true;
    if (mask & Position) {
        Mat4 m = netcode::placementOf(o);
        m.setTranslation(u.position);
        netcode::setPlacement(o, m);
    }
    if (auto* item = netview<IItemNetState>(o, IID_IItemNetState)) {
        if (mask & OwnerId) item->setOwnerId(u.ownerId);
        if (mask & Enabled) {
            if (u.isEnabled) item->enableItem();
            else item->disableItem();
        }
        if (mask & Team) item->setTeam(u.team);
    }
    return true;
}

} // namespace kelo::ruv::world
