#pragma once
// Physics helpers over object trees and neighbourhoods: waking what lies around a point,
// sleep settings for whole trees, and the drive wheels of a vehicle with their ground.
#include "Core/WeakPtr.h"
#include "Math/Vector.h"
#include "Scene/Object/ObjectPredicator.h"

namespace kelo::ruv::world {

class IObject;

constexpr unsigned int CID_WheelEffectBundleTemplate = 38020;

// Accepts the wheel effect objects of a vehicle.
class WheelObjectPredicator : public ObjectPredicator {
public:
    bool predicate(IObject* object) override;
    unsigned int getFlags() override { return 0; }
    bool performCulling(IObject*) override { return false; }
};

// Wakes the physics nodes of the root collision objects within radius of center, except the
// given one; with onlyAbove, only those strictly above center. May re-enter itself through a
// woken vehicle; each call walks its own search result and skips objects gone meanwhile.
void wakeUpObjects(const Vec3& center, float radius, const IObject* except, bool onlyAbove);
// setSleepiness / setSleepTimeout on the nodes of object, its later siblings and all their
// descendants.
void setSleepinessRecursive(IObject* object, int sleepiness);
void setSleepTimeoutRecursive(IObject* object, int frames);
// One wheel (second null) or two of the vehicle's tree, depth-first; false and the pointers
// unchanged when there are too few.
bool findDriveWheels(WeakPtr<IObject>* first, WeakPtr<IObject>* second, IObject* vehicle);
// The ground material under a wheel (-1 when touching none); -2 and wheel material 0 for a
// wheel that is gone.
int getWheelMaterials(const WeakPtr<IObject>& wheel, int* wheelMaterial);

// Stand-in for the wheel effect object: the material it last touched, -1 for none. Null
// until the vehicle parts are built; then every wheel reads -1.
extern int (*wheelGroundMaterial)(IObject* wheel);

} // namespace kelo::ruv::world
