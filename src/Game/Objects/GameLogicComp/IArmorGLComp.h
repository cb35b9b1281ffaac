#pragma once
// The armour component of an object as others read and change it: hit points and the
// wreck status. The object keeps it under IID_IArmorGLComp.
#include "Core/Base.h"

namespace kelo::ruv::world {

class IArmorGLComp : public IBase {
public:
    virtual float getHitPoints() = 0;
    // Sets the hit points with the consequences the armour draws from a new value.
    virtual void setHitPoints(float hitPoints) = 0;
    // 0 while the hit points are above 0, 1 (wreck) while above minus the template's
    // maximum wreck hit points, 2 beyond.
    virtual int getStatus() = 0;
    // True once the armour is down (a wreck or beyond).
    virtual bool isDestroyed() { return getStatus() != 0; }
    // The material the armour answers hits with.
    virtual unsigned int getDefaultMaterial() { return 0; }
};

} // namespace kelo::ruv::world
