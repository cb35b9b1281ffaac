#include "Physics/Nodes/PhysicsUtils.h"

#include <vector>

#include "Physics/IPhysicsNode.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

int (*wheelGroundMaterial)(IObject* wheel) = nullptr;

bool WheelObjectPredicator::predicate(IObject* object) {
    IObjectTemplate* t = object ? object->getTemplate() : nullptr;
    return t && t->getClassID() == CID_WheelEffectBundleTemplate;
}

void wakeUpObjects(const Vec3& center, float radius, const IObject* except, bool onlyAbove) {
    if (!objectManager) return;
    // Each call keeps its own list: a woken vehicle runs another search from inside the walk.
    std::vector<IObject*> found;
    ObjectFlagPredicator filter(OFCollision | OFRoot);
    objectManager->getObjectsFromGrid(center, radius, found, &filter);
    std::vector<WeakPtr<IObject>> targets;
    targets.reserve(found.size());
    for (IObject* o : found)
        if (o && o != except) targets.push_back(o->getWeakPtr());
    for (const WeakPtr<IObject>& weak : targets) {
        IObject* o = weak.get();
        if (!o) continue; // gone while an earlier wake-up ran
        if (onlyAbove && !(o->getAbsolutePosition().y > center.y)) continue;
        if (o->physicsNode) o->physicsNode->setIsAwake();
    }
}

namespace {
// The object, then (through its later siblings) everything reached from them, then its
// children: iterative over the sibling line so that wide trees do not deepen the stack.
template <class Apply>
void applyRecursive(IObject* object, Apply apply) {
    for (IObject* o = object; o; o = o->getNextSibling()) {
        if (o->physicsNode) apply(o->physicsNode);
    }
    for (IObject* o = object; o; o = o->getNextSibling()) {
        if (o->getChild()) applyRecursive(o->getChild(), apply);
    }
}
} // namespace

void setSleepinessRecursive(IObject* object, int sleepiness) {
    applyRecursive(object, [sleepiness](IPhysicsNode* n) { n->setSleepiness(sleepiness); });
}

void setSleepTimeoutRecursive(IObject* object, int frames) {
    applyRecursive(object, [frames](IPhysicsNode* n) { n->setSleepTimeout(frames); });
}

bool findDriveWheels(WeakPtr<IObject>* first, WeakPtr<IObject>* second, IObject* vehicle) {
    if (!vehicle || !first) return false;
    std::vector<IObject*> wheels;
    WheelObjectPredicator wheel;
    getChilds(vehicle, wheels, &wheel, nullptr);
    if (second) {
        if (wheels.size() < 2) return false;
        *first = wheels[0]->getWeakPtr();
        *second = wheels[1]->getWeakPtr();
        return true;
    }
    if (wheels.empty()) return false;
    *first = wheels[0]->getWeakPtr();
    return true;
}

int getWheelMaterials(const WeakPtr<IObject>& wheel, int* wheelMaterial) {
    IObject* o = wheel.get();
    if (!o) {
        if (wheelMaterial) *wheelMaterial = 0;
        return -2;
    }
    if (wheelMaterial) *wheelMaterial = o->getMaterial();
    return wheelGroundMaterial ? wheelGroundMaterial(o) : -1;
}

} // namespace kelo::ruv::world
