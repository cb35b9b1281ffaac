#include "Game/Objects/Networkables/ControlPointNetworkable.h"

#include "Game/Objects/Game/IControlPoint.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/StateClassSupport.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

io::RegistredNetworkStats ControlPointNetworkable::m_stats("ControlPointNetworkable", Vec3(240, 180, 60));

namespace {
IControlPoint* pointOf(IObject* o) { return netview<IControlPoint>(o, IID_IControlPoint); }
IControlPointNetState* pointStateOf(IObject* o) { return netview<IControlPointNetState>(o, IID_IControlPointNetState); }
} // namespace

IBase* ControlPointNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<ControlPointNetworkable>(iid, outer);
}

void ControlPointNetworkable::capture(ControlPointUpdate& u) {
    IControlPoint* cp = pointOf(object());
    IControlPointNetState* s = pointStateOf(object());
    if (!cp || !s) return;
    u.team = cp->getTeam();
    u.neutralAtReset = s->getNeutralAtReset();
    u.takeOverCounter = s->getTakeOverCounter();
    u.takeOverChangePerSecond = cp->getTakeOverChangePerSecond();
    u.allowCaptureByTeam1 = cp->getAllowCaptureByTeam(1);
    u.allowCaptureByTeam2 = cp->getAllowCaptureByTeam(2);
    u.flagIndex = cp->getFlag();
}

void ControlPointNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
    capture(m_updates[0]);
}

void ControlPointNetworkable::updateStateMask(unsigned int* mask) {
    advanceRing();
    ControlPointUpdate& u = m_updates[newestIndex()];
    const ControlPointUpdate& p = m_updates[previousIndex()];
    u = p;
    capture(u);
    if (u.team != p.team) *mask |= TeamBit;
    if (u.neutralAtReset != p.neutralAtReset) *mask |= NeutralBit;
    if (u.takeOverCounter != p.takeOverCounter || u.takeOverChangePerSecond != p.takeOverChangePerSecond)
        *mask |= CounterBit;
    if (u.allowCaptureByTeam1 != p.allowCaptureByTeam1) *mask |= Allow1Bit;
    if (u.allowCaptureByTeam2 != p.allowCaptureByTeam2) *mask |= Allow2Bit;
    if (u.flagIndex != p.flagIndex) *mask |= FlagBit;
}

bool ControlPointNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int) {
    const unsigned int mark = stream.getWritePosition();
    const ControlPointUpdate& u = m_updates[currentIndex()];
    mask &= netcode::maxCode(MaskBits);
    stream.writeUInt(mask, MaskBits);
    if (mask & TeamBit) netcode::writeSignMagnitude(stream, u.team, 3);
    if (mask & NeutralBit) stream.writeBool(u.neutralAtReset);
    if (mask & CounterBit) {
        netcode::writeSigned(stream, u.takeOverCounter, CounterRange, 16);
        netcode::writeSigned(stream, u.takeOverChangePerSecond, CounterRange, 16);
    }
    if (mask & Allow1Bit) netcode::writeSignMagnitude(stream, u.allowCaptureByTeam1 ? 1 : 0, 3);
    if (mask & Allow2Bit) netcode::writeSignMagnitude(stream, u.allowCaptureByTeam2 ? 1 : 0, 3);
    if (mask & FlagBit) netcode::writeSignMagnitude(stream, u.flagIndex, 3);
    return endWrite(stream, mark, m_stats);
}

bool ControlPointNetworkable::setNetUpdate(io::BitStream& stream, float, bool firstUpdate, io::BaseLineData*, int) {
    const unsigned int mark = stream.getReadPosition();
    makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    // Read into a record of its own first: a cut or corrupt update changes nothing.
    ControlPointUpdate r = m_updates[currentIndex()];
    std::uint32_t mask = 0;
    stream.readUInt(mask, MaskBits);
    if (mask & TeamBit) r.team = netcode::readSignMagnitude(stream, 3);
    if (mask & NeutralBit) stream.readBool(r.neutralAtReset);
    if (mask & CounterBit) {
        r.takeOverCounter = netcode::readSigned(stream, CounterRange, 16);
        r.takeOverChangePerSecond = netcode::readSigned(stream, CounterRange, 16);
    }
    if (mask & Allow1Bit) r.allowCaptureByTeam1 = netcode::readSignMagnitude(stream, 3) != 0;
    if (mask & Allow2Bit) r.allowCaptureByTeam2 = netcode::readSignMagnitude(stream, 3) != 0;
    if (mask & FlagBit) r.flagIndex = netcode::readSignMagnitude(stream, 3);
    if (stream.getError()) {
        readError(stream, "Game/Objects/Networkables/ControlPointNetworkable", "read error");
        countRead(stream, mark, m_stats);
        return true;
    }
    countRead(stream, mark, m_stats);
    m_updates[currentIndex()] = r;
    if (mask == 0) return true;
    IControlPoint* cp = pointOf(object());
    IControlPointNetState* s = pointStateOf(object());
    if (!cp || !s) return true;
    if (mask & TeamBit) cp->setTeam(static_cast<unsigned int>(r.team));
    if (mask & NeutralBit) s->setNeutralAtReset(r.neutralAtReset);
    if (mask & CounterBit) {
        s->setTakeOverCounter(r.takeOverCounter);
        cp->setTakeOverChangePerSecond(r.takeOverChangePerSecond);
    }
    if (mask & Allow1Bit) cp->setAllowCaptureByTeam(1, r.allowCaptureByTeam1);
    if (mask & Allow2Bit) cp->setAllowCaptureByTeam(2, r.allowCaptureByTeam2);
    if (mask & FlagBit) cp->setFlag(r.flagIndex, false);
    s->updateFlagPosition();
    return true;
}

} // namespace kelo::ruv::world
