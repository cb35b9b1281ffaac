#include "Animation/BoneAnimation/AnimationSystem.h"

namespace kelo::ruv::anim {

namespace {
void take(Vec3& to, const Vec3& from) {
    if (from.x != 0.0f || from.y != 0.0f || from.z != 0.0f) to = from;
}
void take(float& to, float from) {
    if (from != 0.0f) to = from;
}
} // namespace

void CameraSpring::merge(const CameraSpring* other) {
    if (!other) return;
    take(positionSpring, other->positionSpring);
    take(positionDamping, other->positionDamping);
    take(rotationSpring, other->rotationSpring);
    take(rotationDamping, other->rotationDamping);
    take(fovSpring, other->fovSpring);
    take(fovDamping, other->fovDamping);
}

} // namespace kelo::ruv::anim
