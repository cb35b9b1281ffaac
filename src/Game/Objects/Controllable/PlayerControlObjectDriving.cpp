// An empty vehicle driving itself with random input, and wheels put onto the ground.
#include <cmath>

#include "Core/WorldPref.h"
#include "Game/Objects/Controllable/PlayerControlObject.h"
#include "Math/Random.h"
#include "Physics/ICollisionMesh.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/Vars.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {

const float* const pcoUnmannedRandomInputTime = Vars::getFloat("pco-unmanned-random-input-time", 10.0f);
const float* const pcoUnmannedMaxMinorAxis = Vars::getFloat("pco-unmanned-max-minor-axis", 0.4f);
const float* const pcoUnmannedMinMajorAxis = Vars::getFloat("pco-unmanned-min-major-axis", 0.6f);
// Registered for the console: the ground contact sound is a presentation object that this
// server never makes.
[[maybe_unused]] const int* const pcoGroundContactTunables[] = {
    Vars::getInt("pco-min-playing-ticks", 20),
    Vars::getInt("pco-show-gcs-stats", 0),
};

IObject* wheelRootOf(IObject* o) {
    while (o && o->getParent()) o = o->getParent();
    return o;
}

void snapOneWheel(IObject* o) {
    if (!o->getTemplate() || o->getTemplate()->getClassID() != CID_SpringTemplate) return;
    ICollisionMesh* mesh = o->collisionMesh;
    if (!mesh || !mesh->hasLod(1) || mesh->getVertexCount(1) < 1 || !mesh->getVertexVector(1) || !objectManager)
        return;
    const float r = std::fabs(mesh->getVertexVector(1)[0].y);
    if (!std::isfinite(r)) return;
    const Vec3 at = o->getAbsolutePosition();
    RootObjectIgnorePredicator filter(OFCollision, wheelRootOf(o));
    IObject* hit = nullptr;
    Vec3 position, normal;
    int material = 0;
    if (!objectManager->intersectLine(hit, position, normal, material, at + Vec3(0.0f, r, 0.0f),
                                      Vec3(0.0f, -2.0f * r, 0.0f), &filter, true, false, true, true))
        return;
    const Vec3 p = position + Vec3(0.0f, r, 0.0f);
    if (std::fabs(at.y - p.y) < 1.0f) o->setAbsolutePosition(p);
}

void snapWheelTree(IObject* o) {
    for (; o; o = o->getNextSibling()) {
        snapOneWheel(o);
        snapWheelTree(o->getChild());
    }
}

} // namespace

void snapWheel(IObject* obj) { snapWheelTree(obj); }

void PlayerControlObject::getUnmannedInput(io::PlayerInput& record) {
    const unsigned int now = WorldPref::getTickCount();
    if (now < m_nextUnmannedInputTick) return;
    const float period = *pcoUnmannedRandomInputTime * 30.0f;
    m_nextUnmannedInputTick = now + (std::isfinite(period) && period > 0.0f ? static_cast<unsigned int>(period) : 0u);
    const float minorMax = *pcoUnmannedMaxMinorAxis;
    const float majorMin = *pcoUnmannedMinMajorAxis;
    const int major = static_cast<int>(std::lround(Rand.getUnit() * 2.0f));
    const float sign = Rand.getUnit() > 0.5f ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i) {
        const io::PlayerInputMap axis = io::PlayerInputMap(i);
        record.setInputIsMapped(axis, true);
        const float d = Rand.getUnit();
        record.setInput(axis, i == major ? sign * (d * (1.0f - majorMin) + majorMin) : d * 2.0f * minorMax - minorMax);
    }
    record.setInput(io::PIYaw, sign);
    record.setInputIsMapped(io::PIThrottle, true);
    record.setInput(io::PIThrottle, 1.0f);
}

} // namespace kelo::ruv::world
