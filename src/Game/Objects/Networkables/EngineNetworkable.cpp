#include "Game/Objects/Networkables/EngineNetworkable.h"

#include <cstring>

#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/StateClassSupport.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

io::RegistredNetworkStats EngineNetworkable::m_stats("EngineNetworkable", Vec3(220, 220, 220));

namespace {
IEngineNetState* engineOf(IObject* o) { return netview<IEngineNetState>(o, IID_IEngineNetState); }
float largerMagnitude(float a, float b) { return std::fmax(std::fabs(a), std::fabs(b)); }
// The rpm of a new-car-2 engine as a fraction of its range; a range that is not positive
// (or a value that is not a number) sends 0.
std::uint32_t quantiseRpm(float rpm, float minRpm, float maxRpm) {
    const float range = maxRpm - minRpm;
    if (!(range > 0.0f)) return 0;
    return netcode::quantiseUnit((rpm - minRpm) / range, 16);
}
} // namespace

IBase* EngineNetworkable::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<EngineNetworkable>(iid, outer);
}

void EngineNetworkable::init(void* object) {
    StateClass::init(object);
    reset();
}

void EngineNetworkable::reset() {
    io::NetworkableBase::reset();
    clearRing();
}

void EngineNetworkable::updateStateMask(unsigned int* mask) {
    IObject* o = object();
    IEngineNetState* e = engineOf(o);
    if (!e || (o->flags & OFDisabled)) return;
    advanceRing();
    EngineUpdate& u = m_updates[newestIndex()];
    const EngineUpdate& p = m_updates[previousIndex()];
    const int type = e->getEngineType();
    const Vec3 rotation = e->getCurrentRotation();
    u.gear = e->getGear();
    u.accumulatedLevel = std::fmin(1.0f, std::fmax(-1.0f, e->getAccumulatedLevel()));
    u.rollSpeed = e->getCurrentRotationalSpeed().z;
    u.rollAngle = rotation.z;
    u.yawAngle = rotation.x;
    u.torqueLevel = e->getTorqueLevel();
    u.yawFraction = e->getYawFraction();
    u.angleOfAttack = e->getAngleOfAttack();
    const float input = e->getThirdInput();
    u.inputActive = std::fabs(input) > 0.01f;
    u.inputNegative = input < 0.0f;
    unsigned int bits = 0;
    if (u.gear != p.gear) bits |= Gear;
    if (netcode::floatChanged(u.rollAngle, p.rollAngle)) bits |= RollAngle;
    if (netcode::floatChanged(u.yawAngle, p.yawAngle)) bits |= YawAngle;
    if (netcode::floatChanged(u.rollSpeed, p.rollSpeed)) bits |= RollSpeed;
    if (netcode::floatChanged(u.torqueLevel, p.torqueLevel)) bits |= TorqueLevel;
    if (netcode::floatChanged(u.yawFraction, p.yawFraction)) bits |= YawFraction;
    if (netcode::floatChanged(u.accumulatedLevel, p.accumulatedLevel)) bits |= AccumulatedLevel;
    if ((type & ETHelicopterBit) && netcode::floatChanged(u.angleOfAttack, p.angleOfAttack)) bits |= AngleOfAttack;
    if (u.inputActive != p.inputActive) bits |= Input;
    if (type & ETNewCar2Bit) {
        const int count = e->getRpmCount();
        const float average = count ? e->getRpmSum() / static_cast<float>(count) : 0.0f;
        u.averageRpm = std::fmin(e->getMaxRpm(), std::fmax(e->getMinRpm(), std::fabs(average)));
        u.averageRpmNegative = average < 0.0f;
        u.driveFraction = e->getDriveFraction();
        bits |= NewCar2;
    }
    *mask |= bits;
}

bool EngineNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int) {
    IEngineNetState* e = engineOf(object());
    if (!e) return writeNothing(stream, MaskBits);
    const unsigned int mark = stream.getWritePosition();
    setCurrentToNewest();
    const EngineUpdate& u = m_updates[currentIndex()];
    const int type = e->getEngineType();
    const Vec3 minRot = e->getMinRotation(), maxRot = e->getMaxRotation(), maxSpeed = e->getMaxSpeed();
    stream.writeUInt(mask & 0x7FF, MaskBits);
    if (mask & Gear) stream.writeRangedInt(u.gear, 0u, e->getNumberOfGears());
    if (mask & RollAngle) netcode::writeSigned(stream, u.rollAngle, 1.25f * largerMagnitude(maxRot.z, minRot.z), 16);
    if (mask & YawAngle) netcode::writeSigned(stream, u.yawAngle, 1.25f * largerMagnitude(maxRot.x, minRot.x), 16);
    if (mask & RollSpeed) netcode::writeSigned(stream, u.rollSpeed, 1.25f * std::fabs(maxSpeed.z), 16);
    if (mask & TorqueLevel) netcode::writeSigned(stream, u.torqueLevel, 1.25f, 12);
    if (mask & YawFraction) netcode::writeSigned(stream, u.yawFraction, 1.25f, 12);
    if (mask & AccumulatedLevel) netcode::writeSigned(stream, u.accumulatedLevel, 1.25f, 12);
    if ((mask & AngleOfAttack) && (type & ETHelicopterBit))
        netcode::writeSigned(stream, u.angleOfAttack, 1.25f * std::fabs(e->getMaxAngleOfAttack()), 16);
    if (mask & Input) {
        stream.writeBool(u.inputActive);
        stream.writeBool(u.inputNegative);
    }
    if ((mask & NewCar2) && (type & ETNewCar2Bit)) {
        stream.writeBool(u.averageRpmNegative);
        stream.writeUInt(quantiseRpm(u.averageRpm, e->getMinRpm(), e->getMaxRpm()), 16);
        stream.writeUInt(netcode::quantiseUnit(u.driveFraction, 8), 8);
        netcode::writeSignMagnitude(stream, e->getGearChange(), 2);
    }
    return endWrite(stream, mark, m_stats);
}

bool EngineNetworkable::setNetUpdate(io::BitStream& stream, float time, bool firstUpdate, io::BaseLineData*,
                                     int precision) {
    IEngineNetState* e = engineOf(object());
    if (!e) return false;
    const unsigned int mark = stream.getReadPosition();
    makeRoomForNextUpdate(firstUpdate);
    copyPreviousIfAdvanced();
    EngineUpdate& u = m_updates[currentIndex()];
    u.time = time;
    const int type = e->getEngineType();
    const Vec3 minRot = e->getMinRotation(), maxRot = e->getMaxRotation(), maxSpeed = e->getMaxSpeed();
    std::uint32_t mask = 0;
    stream.readUInt(mask, MaskBits);
    if (mask & Gear) u.gear = stream.readRangedInt(0u, e->getNumberOfGears());
    if (mask & RollAngle) u.rollAngle = netcode::readSigned(stream, 1.25f * largerMagnitude(maxRot.z, minRot.z), 16);
    if (mask & YawAngle) u.yawAngle = netcode::readSigned(stream, 1.25f * largerMagnitude(maxRot.x, minRot.x), 16);
    if (mask & RollSpeed) u.rollSpeed = netcode::readSigned(stream, 1.25f * std::fabs(maxSpeed.z), 16);
    if (mask & TorqueLevel) u.torqueLevel = netcode::readSigned(stream, 1.25f, 12);
    if (mask & YawFraction) u.yawFraction = netcode::readSigned(stream, 1.25f, 12);
    if (mask & AccumulatedLevel) u.accumulatedLevel = netcode::readSigned(stream, 1.25f, 12);
    if ((mask & AngleOfAttack) && (type & ETHelicopterBit))
        u.angleOfAttack = netcode::readSigned(stream, 1.25f * std::fabs(e->getMaxAngleOfAttack()), 16);
    if (mask & Input) {
        stream.readBool(u.inputActive);
        stream.readBool(u.inputNegative);
    }
    if ((mask & NewCar2) && (type & ETNewCar2Bit)) {
        stream.readBool(u.averageRpmNegative);
        std::uint32_t rpm = 0, drive = 0;
        stream.readUInt(rpm, 16);
        stream.readUInt(drive, 8);
        const int gearChange = netcode::readSignMagnitude(stream, 2);
        if (!stream.getError()) {
            const float minRpm = e->getMinRpm(), maxRpm = e->getMaxRpm();
            float value = static_cast<float>(rpm) / 65535.0f * (maxRpm - minRpm) + minRpm;
            if (u.averageRpmNegative) value = -value;
            u.averageRpm = value;
            u.driveFraction = static_cast<float>(drive) / 255.0f;
            if (value == 0.0f) e->setRpm(0.0f, 0);
            else e->setRpm(value, 1);
            e->setDriveFraction(u.driveFraction);
            e->setGearChange(gearChange);
        }
    }
    if (stream.getError()) {
        readError(stream, "Game/Objects/Networkables/EngineNetworkable", "error reading data");
        return false;
    }
    countRead(stream, mark, m_stats);
    e->setRemoteInput(precision != io::StatePrecisionFull);
    if (mask & Gear) e->setGear(u.gear);
    if (mask & (RollAngle | YawAngle)) e->setCurrentRotation(Vec3(u.yawAngle, 0.0f, u.rollAngle));
    if (mask & RollSpeed) e->setCurrentRotationalSpeed(Vec3(0.0f, 0.0f, u.rollSpeed));
    if (mask & TorqueLevel) e->setTorqueLevel(u.torqueLevel);
    if (mask & YawFraction) e->setYawFraction(u.yawFraction);
    if (mask & AccumulatedLevel) e->setAccumulatedLevel(u.accumulatedLevel);
    if (mask & AngleOfAttack) e->setAngleOfAttack(u.angleOfAttack);
    if (mask & Input) {
        const float input = u.inputActive ? 1.0f : 0.0f;
        e->setNetworkInput(u.inputNegative ? -input : input);
    }
    return true;
}

bool EngineNetworkable::getBaseLine(io::BaseLineData& baseline) {
    if (baseline.cursor + 16 > io::BaseLineData::DataSize / 2) return false;
    setCurrentToNewest();
    const EngineUpdate& u = m_updates[currentIndex()];
    const float f[4] = {u.rollSpeed, u.rollAngle, u.torqueLevel, u.yawFraction};
    std::memcpy(baseline.data + 2 * baseline.cursor, f, sizeof f);
    baseline.cursor = static_cast<std::uint16_t>(baseline.cursor + 16);
    return true;
}

void EngineNetworkable::predict(float) {
    IEngineNetState* e = engineOf(object());
    if (!e || firstUpdate || !e->getIsRunning()) return;
    const EngineUpdate& u = m_updates[currentIndex()];
    e->setGear(u.gear);
    e->setInputDisabled(false);
    e->setCurrentRotation(Vec3(u.yawAngle, 0.0f, u.rollAngle));
    e->setCurrentRotationalSpeed(Vec3(0.0f, 0.0f, u.rollSpeed));
    e->setTorqueLevel(u.torqueLevel);
    e->setYawFraction(u.yawFraction);
    e->setAngleOfAttack(u.angleOfAttack);
}

} // namespace kelo::ruv::world
