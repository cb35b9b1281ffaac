#pragma once
// Look-ups the state classes share: an object's view or armour, the prediction mode of a
// state class and the network manager's interpolation and extrapolation times (the
// defaults 100 ms and 1200 ms while there is no manager), and clearing a node's motion.
#include "Core/Base.h"
#include "IO/Network/INetworkable.h"

namespace kelo::ruv::world {

class IArmorGLComp;
class IObject;
class IPhysicsNode;

// The object's answer to a view interface id, or null.
template <class T>
T* netview(IObject* o, unsigned int iid);
IArmorGLComp* armourOf(IObject* o);

// The info's mode (PMNone without an info); with followGlobalCubic, PMLinear is taken as
// PMCubic while the manager's global mode is PMCubic (the simple-object state does so).
io::PredictionMode predictionModeOf(const io::INetworkable& n, bool followGlobalCubic = false);
float interpolationTime();
float extrapolationTime();

// Positional acceleration, rotational speed, rotational acceleration, rotational friction
// and positional friction to zero; the velocity is left alone.
void zeroMotionKeepingVelocity(IPhysicsNode* node);
// Positional speed, positional acceleration, rotational speed, rotational acceleration,
// rotational friction and positional friction to zero, in that order.
void zeroAllMotion(IPhysicsNode* node);

} // namespace kelo::ruv::world

#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {
template <class T>
T* netview(IObject* o, unsigned int iid) {
    return o ? static_cast<T*>(o->queryInterface(iid)) : nullptr;
}
} // namespace kelo::ruv::world
