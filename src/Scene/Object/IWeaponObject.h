#pragma once
// A weapon as other objects and the network state reach it (interface id 38080): its item
// index, zoom level and weapon state.
#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IWeaponObject = 38080;

class IWeaponObject : public IBase {
public:
    // The weapon's item index, or its template's when its own is -1 (-1 when neither is set).
    virtual int getNetworkSafeItemIndex() const { return -1; }
    // Zoom level (0 to 3 on the wire).
    virtual int getZoom() { return 0; }
    virtual void setZoom(int) {}
    // Weapon state (0 or 1 on the wire).
    virtual unsigned int getWeaponState() { return 0; }
    virtual void setWeaponState(unsigned int) {}
    // The aim of a guided weapon: its target component updates the aimed-at target.
    virtual void setTargetDirection(const Vec3& /*position*/, const Vec3& /*direction*/) {}
};

} // namespace kelo::ruv::world
