#include "Game/Objects/Networkables/StateClassSupport.h"

#include "Scene/Object/IArmorGLComp.h"
#include "IO/Network/NetworkableInfo.h"
#include "Game/Common/NetworkManager.h"
#include "Physics/IPhysicsNode.h"

namespace kelo::ruv::world {

IArmorGLComp* armourOf(IObject* o) {
    return o && o->armorComp ? static_cast<IArmorGLComp*>(o->armorComp->queryInterface(IID_IArmorGLComp)) : nullptr;
}

io::PredictionMode predictionModeOf(const io::INetworkable& n, bool followGlobalCubic) {
    const io::INetworkableInfo* info = n.getNetworkableInfo();
    if (!info) return io::PMNone;
    io::PredictionMode mode = info->getPredictionMode();
    if (followGlobalCubic && mode == io::PMLinear && io::networkManager && io::networkManager->getGlobalPredictionMode() == io::PMCubic)
        mode = io::PMCubic;
    return mode;
}

float interpolationTime() {
    return io::networkManager ? static_cast<float>(io::networkManager->getInterpolationTime()) : 100.0f;
}

float extrapolationTime() {
    return io::networkManager ? static_cast<float>(io::networkManager->getExtrapolationTime()) : 1200.0f;
}

void zeroMotionKeepingVelocity(IPhysicsNode* node) {
    const Vec3 zero;
    node->setPositionalAcceleration(zero);
    node->setRotationalSpeed(zero);
    node->setRotationalAcceleration(zero);
    node->setRotationalFriction(zero);
    node->setPositionalFriction(zero);
}

void zeroAllMotion(IPhysicsNode* node) {
    const Vec3 zero;
    node->setPositionalSpeed(zero);
    node->setPositionalAcceleration(zero);
    node->setRotationalSpeed(zero);
    node->setRotationalAcceleration(zero);
    node->setRotationalFriction(zero);
    node->setPositionalFriction(zero);
}

} // namespace kelo::ruv::world
