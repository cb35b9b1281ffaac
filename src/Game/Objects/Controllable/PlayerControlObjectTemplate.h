#pragma once
// The shared, script-set description of everything a player drives or mans (vehicles and
// their seats; ladder containers and parachutes derive from it): the seat and where its
// occupant sits, exits, input regulation, sprint constants, sound and camera values and the
// HUD identity. Objects made from it are player-controlled objects.
#include <list>
#include <set>
#include <string>

#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Game/Objects/Game/CameraShakeTriggers.h"
#include "IO/Input/Input.h"
#include "Math/Matrix.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"

namespace kelo::ruv::anim {
class IAnimationSystemTemplate;
}

namespace kelo::ruv::world {

// The seat of a controllable object: the part its occupant is attached to (empty: the
// object itself), where on that part, the seat's animation system and turning limits.
struct SeatTemplateInformation {
    std::string seatParent;
    Mat4 transformation;
    anim::IAnimationSystemTemplate* animationSystem = nullptr;
    float leftRotationLimit = 0.0f;
    float rightRotationLimit = 0.0f;
};

class PlayerControlObjectTemplate : public BundleTemplate, public IPlayerControlObjectTemplate {
public:
    PlayerControlObjectTemplate();
    ~PlayerControlObjectTemplate() override;

    void addRef() override { BundleTemplate::addRef(); }
    unsigned int getRef() override { return BundleTemplate::getRef(); }
    void release() override { BundleTemplate::release(); }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_PlayerControlObjectTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    // Declares the objects' two ambient sounds.
    void templateInitialize() override;
    bool makeScript(io::IStream* stream) override;

    // Identity and categories.
    void setPcoId(int id) override { m_pcoId = id; }
    int getPcoId() const override { return m_pcoId; }
    void setPcoFlags(int flags) override { m_pcoFlags |= flags; }
    int getPcoFlags() const override { return m_pcoFlags; }
    void setVehicleCategory(VehicleCategory c) override { m_vehicleCategory = c; }
    VehicleCategory getVehicleCategory() const override { return m_vehicleCategory; }
    void setControlsCategory(VehicleCategory c) override { m_controlsCategory = c; }
    VehicleCategory getControlsCategory() const override { return m_controlsCategory; }
    void setVehicleType(VehicleType t) override { m_vehicleType = t; }
    VehicleType getVehicleType() const override { return m_vehicleType; }
    void setToolTipType(ToolTipType t) override { m_toolTipType = t; }
    ToolTipType getToolTipType() const override { return m_toolTipType; }

    // Exits.
    void setSoldierExitLocation(const Vec3& position, const Vec3& rotation) override {
        m_soldierExitPosition = position;
        m_soldierExitRotation = rotation;
    }
    void setSoldierExitPosition(const Vec3& v) override { m_soldierExitPosition = v; }
    Vec3 getSoldierExitPosition() const override { return m_soldierExitPosition; }
    void setSoldierExitRotation(const Vec3& v) override { m_soldierExitRotation = v; }
    Vec3 getSoldierExitRotation() const override { return m_soldierExitRotation; }
    void setArtPos(bool on) override { m_artPos = on; }
    bool getArtPos() const override { return m_artPos; }

    // HUD.
    void setDirBarXScale(float v) override { m_dirBarXScale = v; }
    float getDirBarXScale() const override { return m_dirBarXScale; }
    void setDirBarYScaleAbove(float v) override { m_dirBarYScaleAbove = v; }
    float getDirBarYScaleAbove() const override { return m_dirBarYScaleAbove; }
    void setDirBarYScaleBelow(float v) override { m_dirBarYScaleBelow = v; }
    float getDirBarYScaleBelow() const override { return m_dirBarYScaleBelow; }
    void setDirBarRotate(float v) override { m_dirBarRotate = v; }
    float getDirBarRotate() const override { return m_dirBarRotate; }
    void setDirBarYScaleMin(float v) override { m_dirBarYScaleMin = v; }
    float getDirBarYScaleMin() const override { return m_dirBarYScaleMin; }
    void setDirBarYScaleMax(float v) override { m_dirBarYScaleMax = v; }
    float getDirBarYScaleMax() const override { return m_dirBarYScaleMax; }
    void addPcoPosId(int id) { pcoPosIds.push_back(id); }
    void setNameTagOffset(const Vec3& v) override { m_nameTagOffset = v; }
    Vec3 getNameTagOffset() const override { return m_nameTagOffset; }
    void setRidingWithOffset(const Vec3& v) override { m_ridingWithOffset = v; }
    Vec3 getRidingWithOffset() const override { return m_ridingWithOffset; }
    void setRidingWithDistMod(float v) override { m_ridingWithDistMod = v; }
    float getRidingWithDistMod() const override { return m_ridingWithDistMod; }
    void setVehicleCameraShake(CameraShakeTriggers v) { m_vehicleCameraShake = v; }
    CameraShakeTriggers getVehicleCameraShake() const { return m_vehicleCameraShake; }
    void setVehicleFov(float v) override { m_vehicleFov = v; }
    float getVehicleFov() const override { return m_vehicleFov; }

    // The seat.
    void setSeatLeftRotationLimit(float v) override { m_seat.leftRotationLimit = v; }
    float getSeatLeftRotationLimit() const override { return m_seat.leftRotationLimit; }
    void setSeatRightRotationLimit(float v) override { m_seat.rightRotationLimit = v; }
    float getSeatRightRotationLimit() const override { return m_seat.rightRotationLimit; }
    // Parent name, then the transformation rebuilt from the rotation (degrees) and position.
    void seatInformation(const std::string& parent, const Vec3& position, const Vec3& rotation) override;
    // Keeps the system held when the path is the same (ignoring case); an empty path holds none.
    void setSeatAnimationSystem(const std::string& path) override;
    std::string getSeatAnimationSystem() const override;
    anim::IAnimationSystemTemplate* getSeatAnimationSystemTemplate() const { return m_seat.animationSystem; }
    void setSeatParent(const std::string& name) override { m_seat.seatParent = name; }
    const std::string& getSeatParent() const override { return m_seat.seatParent; }
    void setSeatPosition(const Vec3& v) override { m_seat.transformation.setTranslation(v); }
    Vec3 getSeatPosition() const override { return m_seat.transformation.getTranslation(); }
    void setSeatRotation(const Vec3& rotation) override;
    Vec3 getSeatRotation() const override;
    const Mat4& getSeatTransformation() const override { return m_seat.transformation; }

    // Sound and camera.
    const std::string& getSoundFilter() const override { return m_soundFilter; }
    void setSoundFilter(const std::string& name) override { m_soundFilter = name; }
    float getListenerObstruction() const override { return m_listenerObstruction; }
    void setListenerObstruction(float v) override;
    void setMaintainCameraOnExit(bool on) override { m_maintainCameraOnExit = on; }
    bool getMaintainCameraOnExit() const override { return m_maintainCameraOnExit; }
    void setMaintainCameraOnEnter(bool on) override { m_maintainCameraOnEnter = on; }
    bool getMaintainCameraOnEnter() const override { return m_maintainCameraOnEnter; }
    void setNeverDrawAs1p(bool on) override { m_neverDrawAs1p = on; }
    bool getNeverDrawAs1p() const override { return m_neverDrawAs1p; }

    void addTargetObjectTypeToWatch(int type) { targetObjectTypesToWatch.insert(type); }
    bool watchesTargetObjectType(int type) const { return targetObjectTypesToWatch.count(type) != 0; }

    // Values that scripts store and read directly.
    std::list<int> pcoPosIds;
    Vec3 altSoldierExitPosition;
    float exitSpeedMod = 1.0f;
    bool hasRestrictedExit = false;
    bool dontAllowExit = false;
    bool destroyOnExit = false;
    bool dontClearTeamOnExit = false;
    bool disableSpawnPointsOnEnter = false;
    float damageForBeingOutSideWorld = 999999.0f;
    // Input regulation: the input each regulator writes and its gain and offset.
    io::PlayerInputMap regulateYawInput = io::PINone;
    io::PlayerInputMap regulatePitchInput = io::PINone;
    io::PlayerInputMap regulateRollInput = io::PINone;
    io::PlayerInputMap regulateVerticalPosInput = io::PINone;
    Vec2 regulateYaw;
    Vec2 regulatePitch;
    Vec2 regulateRoll;
    Vec2 regulateVerticalPos;
    float regWhenMinInput = 1.0f;
    float maxVertRegAngle = 10.0f; // degrees
    float noVertRegAngle = 20.0f;  // degrees
    bool toggleWeapon = false;
    unsigned int cockpitLod = 0;
    unsigned int cockpitSubGeom = 0;
    std::set<int> targetObjectTypesToWatch;
    float shakeFactor = 1.0f;
    // Handed to the sprint state when a player enters (seconds, seconds, 0 to 1).
    float sprintRecoverTime = 0.0f;
    float sprintDissipationTime = 0.0f;
    float sprintLimit = 0.0f;
    float sprintFactor = 2.5f;
    bool allowDucking = false;
    bool disableInputWhileDucking = true;
    io::PlayerInputMap specialToggleWeaponInput = io::PINone;
    float groundContactVolume = 0.0f;
    float damagedAmbientSoundLimit = 0.5f; // fraction of the maximum hit points
    int crewKitIndex = -1;
    bool autoUseAbility = false;
    float boundingRadiusModifierWhenOccupied = 0.0f;

private:
    int m_pcoId = -1;
    int m_pcoFlags = 0;
    bool m_artPos = false;
    Vec3 m_soldierExitPosition;
    Vec3 m_soldierExitRotation;
    CameraShakeTriggers m_vehicleCameraShake = CstNoShake;
    float m_vehicleFov = 0.0f;
    SeatTemplateInformation m_seat;
    std::string m_soundFilter;
    float m_listenerObstruction = 0.0f;
    bool m_maintainCameraOnExit = false;
    bool m_maintainCameraOnEnter = false;
    bool m_neverDrawAs1p = false;
    VehicleCategory m_vehicleCategory = VCLand;
    VehicleCategory m_controlsCategory = VCNoVehicleCategory;
    VehicleType m_vehicleType = VTNoVehicleType;
    ToolTipType m_toolTipType = TTTNone;
    Vec3 m_nameTagOffset;
    Vec3 m_ridingWithOffset;
    float m_ridingWithDistMod = 1.0f;
    float m_dirBarXScale = 100.0f;
    float m_dirBarYScaleAbove = 100.0f;
    float m_dirBarYScaleBelow = 100.0f;
    float m_dirBarRotate = 0.0f;
    float m_dirBarYScaleMin = 0.0f;
    float m_dirBarYScaleMax = 0.0f;
};

} // namespace kelo::ruv::world
