#pragma once
// The template of a player-controlled object (vehicles, seats, ladders, parachutes) as the
// game reads it: identity, categories, exits, HUD bars, seat, sound and camera values. The
// operations stand in the template's slot order; a body here is what a template answers that
// does not hold the value.
#include <string>

#include "Core/Base.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv {

// The kind of a vehicle, written by name in templates ("VTHeavyTank" ... "VTNoVehicleType").
enum VehicleType : int {
    VTHeavyTank = 0,
    VTLightTank = 1,
    VTArtillery = 2,
    VTApc = 3,
    VTScoutCar = 4,
    VTFighter = 5,
    VTDiveBomber = 6,
    VTBomber = 7,
    VTAAGun = 8,
    VTStationaryMG = 9,
    VTDestroyer = 10,
    VTBattleship = 11,
    VTCarrier = 12,
    VTSubmarine = 13,
    VTLcvp = 14,
    VTDefGun = 15,
    VTLevelBomber = 16,
    VTArmoredCar = 17,
    VTTankHunter = 18,
    VTATGun = 19,
    VTAA = 20,
    VTBoat = 21,
    VTHelicopterAttack = 22,
    VTHelicopterTransport = 23,
    VTSniper = 24,
    VTInfantry = 25,
    VTNoVehicleType = 26,
};

} // namespace kelo::ruv

namespace kelo::ruv::world {

constexpr unsigned int IID_IPlayerControlObjectTemplate = 50372;

enum VehicleCategory : int {
    VCLand = 0,
    VCSea = 1,
    VCAir = 2,
    VCHelicopter = 3,
    VCNoVehicleCategory = 4,
};

// The tool tip shown for a vehicle: the named kinds are 0 to 21, 22 is none.
enum ToolTipType : int {
    TTTNone = 22,
};

class IPlayerControlObjectTemplate : public IBase {
public:
    virtual void setPcoId(int) {}
    virtual int getPcoId() const { return -1; }
    // Flags are only ever added.
    virtual void setPcoFlags(int) {}
    virtual int getPcoFlags() const { return 0; }
    virtual void setVehicleCategory(VehicleCategory) {}
    virtual VehicleCategory getVehicleCategory() const = 0;
    virtual void setControlsCategory(VehicleCategory) {}
    virtual VehicleCategory getControlsCategory() const { return VCNoVehicleCategory; }
    virtual void setVehicleType(VehicleType) {}
    virtual VehicleType getVehicleType() const { return VTNoVehicleType; }
    virtual void setToolTipType(ToolTipType) {}
    virtual ToolTipType getToolTipType() const { return TTTNone; }
    // Where a leaving soldier is put, local to the object, and which way it faces (degrees,
    // heading first).
    virtual void setSoldierExitLocation(const Vec3&, const Vec3&) {}
    virtual void setSoldierExitPosition(const Vec3&) {}
    virtual Vec3 getSoldierExitPosition() const { return {}; }
    virtual void setSoldierExitRotation(const Vec3&) {}
    virtual Vec3 getSoldierExitRotation() const { return {}; }
    virtual void setArtPos(bool) {}
    virtual bool getArtPos() const { return false; }
    // The HUD's direction bar.
    virtual void setDirBarXScale(float) {}
    virtual float getDirBarXScale() const { return 100.0f; }
    virtual void setDirBarYScaleAbove(float) {}
    virtual float getDirBarYScaleAbove() const { return 100.0f; }
    virtual void setDirBarYScaleBelow(float) {}
    virtual float getDirBarYScaleBelow() const { return 100.0f; }
    virtual void setDirBarRotate(float) {}
    virtual float getDirBarRotate() const { return 0.0f; }
    virtual void setDirBarYScaleMin(float) {}
    virtual float getDirBarYScaleMin() const { return 0.0f; }
    virtual void setDirBarYScaleMax(float) {}
    virtual float getDirBarYScaleMax() const { return 0.0f; }
    virtual void setNameTagOffset(const Vec3&) {}
    virtual Vec3 getNameTagOffset() const { return {}; }
    virtual void setRidingWithOffset(const Vec3&) {}
    virtual Vec3 getRidingWithOffset() const { return {}; }
    virtual void setRidingWithDistMod(float) {}
    virtual float getRidingWithDistMod() const { return 1.0f; }
    virtual void setVehicleFov(float) {}
    virtual float getVehicleFov() const { return 0.0f; }
    // The seat: its limits, the part it hangs on, its place on that part.
    virtual void setSeatLeftRotationLimit(float) {}
    virtual float getSeatLeftRotationLimit() const { return 0.0f; }
    virtual void setSeatRightRotationLimit(float) {}
    virtual float getSeatRightRotationLimit() const { return 0.0f; }
    virtual void seatInformation(const std::string&, const Vec3&, const Vec3&) {}
    virtual void setSeatAnimationSystem(const std::string&) {}
    virtual std::string getSeatAnimationSystem() const { return {}; }
    virtual void setSeatParent(const std::string&) {}
    virtual const std::string& getSeatParent() const {
        static const std::string none;
        return none;
    }
    virtual void setSeatPosition(const Vec3&) {}
    virtual Vec3 getSeatPosition() const { return {}; }
    virtual void setSeatRotation(const Vec3&) {}
    virtual Vec3 getSeatRotation() const { return {}; }
    virtual const Mat4& getSeatTransformation() const { return Mat4::getIdentity(); }
    virtual const std::string& getSoundFilter() const {
        static const std::string none;
        return none;
    }
    virtual void setSoundFilter(const std::string&) {}
    virtual float getListenerObstruction() const { return 0.0f; }
    virtual void setListenerObstruction(float) {}
    virtual void setMaintainCameraOnExit(bool) {}
    virtual bool getMaintainCameraOnExit() const { return false; }
    virtual void setMaintainCameraOnEnter(bool) {}
    virtual bool getMaintainCameraOnEnter() const { return false; }
    virtual void setNeverDrawAs1p(bool) {}
    virtual bool getNeverDrawAs1p() const { return false; }
};

} // namespace kelo::ruv::world
