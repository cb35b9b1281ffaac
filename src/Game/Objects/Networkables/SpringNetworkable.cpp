#include "Game/Objects/Networkables/SpringNetworkable.h"

#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/StateClassSupport.h"
#include "Physics/IResponsePhysics.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

bool SpringNetworkable::globalUseSpringFix = true;
io::RegistredNetworkStats SpringNetworkable::m_stats("SpringNetworkable", Vec3(50, 50, 50));

namespace {
ISpringNetState* springOf(IObject* o) { return netview<ISpringNetState>(o, IID_ISpringNetState); }
bool hasPermanentGrip(IObject* o) { return o && o->responsePhysics && (o->responsePhysics->getPermanentGrip() & 0x8); }
} // namespace

IBase* SpringNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<SpringNetworkable>(iid, outer);
}

void SpringNetworkable::init(void* object) {
    StateClass::init(object);
    clearRing();
    reset();
    unsigned int scratch = 0;
    updateStateMask(&scratch);
}

void SpringNetworkable::reset() {
    ISpringNetState* s = springOf(object());
    m_sendWheelSpeed = s && (s->getEngineType() & ETNewCar2Bit) && hasPermanentGrip(object());
}

bool SpringNetworkable::wheelSpeedCondition() { return m_sendWheelSpeed && hasPermanentGrip(object()); }

void SpringNetworkable::updateStateMask(unsigned int* mask) {
    advanceRing();
    IObject* o = object();
    ISpringNetState* s = springOf(o);
    if (!s || !o->physicsNode || !s->hasPhysicsSpring()) return;
    SpringUpdate& u = m_updates[newestIndex()];
    const SpringUpdate& p = m_updates[previousIndex()];
    u.position = netcode::placementOf(o).getTranslation();
    if (netcode::vectorChanged(u.position, p.position)) *mask |= PositionBit;
    u.springOffset = s->getSpringOffset();
    u.wheelSpeed = wheelSpeedCondition() ? s->getWheelRotationSpeed() : 0.0f;
}

bool SpringNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int) {
    const unsigned int mark = stream.getWritePosition();
    setCurrentToNewest();
    const SpringUpdate& u = m_updates[currentIndex()];
    stream.writeBool(mask & PositionBit);
    if (mask & PositionBit) {
        stream.writeHighCompressedVector(u.position, Vec3(), 0.002f);
        stream.writeHighCompressedVector(u.springOffset, Vec3(), 0.002f);
        if (wheelSpeedCondition()) {
            const bool send = std::fabs(u.wheelSpeed) < WheelSpeedRange;
            stream.writeBool(send);
            if (send) netcode::writeSigned(stream, u.wheelSpeed, WheelSpeedRange, 16);
        }
    }
    return endWrite(stream, mark, m_stats);
}

bool SpringNetworkable::setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData*, int) {
    IObject* o = object();
    ISpringNetState* s = springOf(o);
    const unsigned int mark = stream.getReadPosition();
    const bool restarted = makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    SpringUpdate& u = m_updates[currentIndex()];
    u.time = time;
    bool moved = false;
    stream.readBool(moved);
    if (moved) {
        u.position = stream.readHighCompressedVector(Vec3(), 0.002f);
        u.springOffset = stream.readHighCompressedVector(Vec3(), 0.002f);
        if (wheelSpeedCondition()) {
            bool has = false;
            stream.readBool(has);
            if (has) {
                u.wheelSpeed = netcode::readSigned(stream, WheelSpeedRange, 16);
                if (!stream.getError() && s && s->hasPhysicsSpring()) s->setWheelRotationSpeed(u.wheelSpeed);
            }
        }
    }
    if (stream.getError()) {
        readError(stream, "Game/Objects/Networkables/SpringNetworkable", "error reading data");
        return false;
    }
    countRead(stream, mark, m_stats);
    if (restarted && moved && s && s->hasPhysicsSpring() && globalUseSpringFix) {
        o->setRelativePosition(u.position);
        s->setSpringOffset(u.springOffset);
    }
    return true;
}

} // namespace kelo::ruv::world
