#include "Game/Objects/Controllable/PlayerControlObjectTemplate.h"

#include <cmath>
#include <sstream>

#include "Animation/BoneAnimation/AnimationSystem.h"
#include "Core/StringUtil.h"
#include "Game/Objects/Base/ScriptText.h"
#include "Game/Objects/Controllable/PlayerControlObject.h"

namespace kelo::ruv::world {

namespace {

const char* const vehicleCategoryNames[] = {"VCLand", "VCSea", "VCAir", "VCHelicopter", "VCNoVehicleCategory"};
const char* const vehicleTypeNames[] = {
    "VTHeavyTank",  "VTLightTank",   "VTArtillery",    "VTApc",      "VTScoutCar",    "VTFighter",
    "VTDiveBomber", "VTBomber",      "VTAAGun",        "VTStationaryMG", "VTDestroyer", "VTBattleship",
    "VTCarrier",    "VTSubmarine",   "VTLcvp",         "VTDefGun",   "VTLevelBomber", "VTArmoredCar",
    "VTTankHunter", "VTATGun",       "VTAA",           "VTBoat",     "VTHelicopterAttack",
    "VTHelicopterTransport", "VTSniper", "VTInfantry", "VTNoVehicleType"};

std::string categoryName(VehicleCategory c) {
    return c >= 0 && c <= VCNoVehicleCategory ? vehicleCategoryNames[c] : script::num(static_cast<int>(c));
}
std::string vehicleTypeName(VehicleType t) {
    return t >= 0 && t <= VTNoVehicleType ? vehicleTypeNames[t] : script::num(static_cast<int>(t));
}
std::string pcoInputName(io::PlayerInputMap m) {
    std::ostringstream os;
    os << m;
    return os.str();
}

Mat4 seatRotationMatrix(const Vec3& rotation, const Vec3& position) {
    Mat4 m = Mat4::getIdentity();
    setRotationZXY(m, -rotation.z, -rotation.y, -rotation.x);
    m.setTranslation(position);
    return m;
}

} // namespace

PlayerControlObjectTemplate::PlayerControlObjectTemplate() { m_seat.transformation = Mat4::getIdentity(); }

PlayerControlObjectTemplate::~PlayerControlObjectTemplate() {
    anim::animationSystemTemplateManager().release(m_seat.animationSystem);
}

IBase* PlayerControlObjectTemplate::queryInterface(unsigned int iid) {
    if (iid == IID_IPlayerControlObjectTemplate) return static_cast<IPlayerControlObjectTemplate*>(this);
    return BundleTemplate::queryInterface(iid);
}

void* PlayerControlObjectTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_PlayerControlObjectTemplate) return static_cast<PlayerControlObjectTemplate*>(this);
    return BundleTemplate::queryImplementation(cid);
}

IObject* PlayerControlObjectTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new PlayerControlObject(this);
}

void PlayerControlObjectTemplate::templateInitialize() {
    addSoundTemplate("Ambient");
    addSoundTemplate("AmbientDamaged");
}

void PlayerControlObjectTemplate::seatInformation(const std::string& parent, const Vec3& position,
                                                  const Vec3& rotation) {
    m_seat.seatParent = parent;
    m_seat.transformation = seatRotationMatrix(rotation, position);
}

void PlayerControlObjectTemplate::setSeatRotation(const Vec3& rotation) {
    m_seat.transformation = seatRotationMatrix(rotation, m_seat.transformation.getTranslation());
}

Vec3 PlayerControlObjectTemplate::getSeatRotation() const {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    getRotationZXY(m_seat.transformation, a, b, c);
    return {0.0f - c, 0.0f - b, 0.0f - a}; // no negative zeros in the written angles
}

void PlayerControlObjectTemplate::setSeatAnimationSystem(const std::string& path) {
    anim::AnimationSystemTemplateManager& manager = anim::animationSystemTemplateManager();
    if (m_seat.animationSystem && equalsIgnoreCase(manager.getPath(m_seat.animationSystem), path)) return;
    manager.release(m_seat.animationSystem);
    m_seat.animationSystem = path.empty() ? nullptr : manager.load(path);
}

std::string PlayerControlObjectTemplate::getSeatAnimationSystem() const {
    return anim::animationSystemTemplateManager().getPath(m_seat.animationSystem);
}

void PlayerControlObjectTemplate::setListenerObstruction(float v) {
    m_listenerObstruction = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    if (std::isnan(v)) m_listenerObstruction = 0.0f;
}

bool PlayerControlObjectTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    std::string s;
    auto line = [&s](const char* key, const std::string& value) {
        s += std::string("ObjectTemplate.") + key + " " + value + "\n";
    };
    auto flag = [&line](const char* key, bool on) {
        if (on) line(key, "1");
    };
    // A float differs from its default also when it is NaN.
    auto differs = [](float v, float def) { return !(v == def); };
    const Vec3 zero;

    if (m_pcoId != -1) line("pcoId", script::num(m_pcoId));
    for (int id : pcoPosIds) line("addPcoPosId", script::num(id));
    flag("artPos", m_artPos);
    if (m_soldierExitPosition != zero || m_soldierExitRotation != zero)
        line("setSoldierExitLocation", script::vec(m_soldierExitPosition) + " " + script::vec(m_soldierExitRotation));
    if (altSoldierExitPosition != zero) line("altSoldierExitPosition", script::vec(altSoldierExitPosition));
    flag("disableSpawnPointsOnEnter", disableSpawnPointsOnEnter);
    flag("dontClearTeamOnExit", dontClearTeamOnExit);
    flag("destroyOnExit", destroyOnExit);
    flag("dontAllowExit", dontAllowExit);
    const struct {
        const char* inputKey;
        const char* key;
        io::PlayerInputMap input;
        const Vec2& gain;
    } regulators[] = {
        {"regulateYawInput", "regulateYaw", regulateYawInput, regulateYaw},
        {"regulatePitchInput", "regulatePitch", regulatePitchInput, regulatePitch},
        {"regulateRollInput", "regulateRoll", regulateRollInput, regulateRoll},
        {"regulateVerticalPosInput", "regulateVerticalPos", regulateVerticalPosInput, regulateVerticalPos},
    };
    for (const auto& r : regulators) {
        if (r.input == io::PINone) continue;
        line(r.inputKey, pcoInputName(r.input));
        line(r.key, script::pair(r.gain.x, r.gain.y));
    }
    if (differs(maxVertRegAngle, 10.0f)) line("maxVertRegAngle", script::num(maxVertRegAngle));
    if (differs(noVertRegAngle, 20.0f)) line("noVertRegAngle", script::num(noVertRegAngle));
    if (!m_seat.seatParent.empty())
        line("seatInformation",
             m_seat.seatParent + " " + script::vec(getSeatPosition()) + " " + script::vec(getSeatRotation()));
    if (m_seat.animationSystem) line("seatAnimationSystem", getSeatAnimationSystem());
    if (differs(m_seat.leftRotationLimit, 0.0f)) line("seatLeftRotationLimit", script::num(m_seat.leftRotationLimit));
    if (differs(m_seat.rightRotationLimit, 0.0f))
        line("seatRightRotationLimit", script::num(m_seat.rightRotationLimit));
    flag("toggleWeapon", toggleWeapon);
    if (!m_soundFilter.empty()) line("soundFilter", m_soundFilter);
    for (int type : targetObjectTypesToWatch) line("addTargetObjectTypeToWatch", script::num(type));
    if (cockpitLod != 0) line("cockpitLod", script::num(cockpitLod));
    if (cockpitSubGeom != 0) line("cockpitSubGeom", script::num(cockpitSubGeom));
    if (differs(shakeFactor, 1.0f)) line("shakeFactor", script::num(shakeFactor));
    if (differs(sprintRecoverTime, 0.0f)) line("sprintRecoverTime", script::num(sprintRecoverTime));
    if (differs(sprintDissipationTime, 0.0f)) line("sprintDissipationTime", script::num(sprintDissipationTime));
    if (differs(sprintLimit, 0.0f)) line("sprintLimit", script::num(sprintLimit));
    if (differs(sprintFactor, 2.5f)) line("sprintFactor", script::num(sprintFactor));
    if (specialToggleWeaponInput != io::PINone)
        line("specialToggleWeaponInput", pcoInputName(specialToggleWeaponInput));
    if (m_vehicleCategory != VCLand) line("vehicleCategory", categoryName(m_vehicleCategory));
    if (m_controlsCategory != VCNoVehicleCategory) line("controlsCategory", categoryName(m_controlsCategory));
    if (m_vehicleType != VTNoVehicleType) line("setVehicleType", vehicleTypeName(m_vehicleType));
    flag("allowDucking", allowDucking);
    if (!disableInputWhileDucking) line("disableInputWhileDucking", "0");
    if (differs(m_listenerObstruction, 0.0f)) line("listenerObstruction", script::num(m_listenerObstruction));
    if (differs(groundContactVolume, 0.0f)) line("groundContactVolume", script::num(groundContactVolume));
    if (differs(damagedAmbientSoundLimit, 0.5f))
        line("damagedAmbientSoundLimit", script::num(damagedAmbientSoundLimit));
    if (crewKitIndex != -1) line("crewKitIndex", script::num(crewKitIndex));
    if (autoUseAbility) line("autoUseAbility", "1");
    flag("hasRestrictedExit", hasRestrictedExit);
    flag("neverDrawAs1p", m_neverDrawAs1p);
    flag("maintainCameraOnExit", m_maintainCameraOnExit);
    flag("maintainCameraOnEnter", m_maintainCameraOnEnter);
    if (std::fabs(boundingRadiusModifierWhenOccupied) > 1.1920929e-7f)
        line("boundingRadiusModifierWhenOccupied", script::num(boundingRadiusModifierWhenOccupied));
    return script::writeAll(stream, s);
}

} // namespace kelo::ruv::world
