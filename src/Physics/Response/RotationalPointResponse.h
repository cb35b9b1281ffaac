#pragma once
// The collision response of spinning point objects (grenades and the like): a bounce with
// the elasticity and friction of the two materials, a push out of the surface, the spin
// reversed on impact, sliding along surfaces for projectiles within one tick, and resting on
// a surface held by a counter-acceleration. The terrain is sampled below the object.
#include "Physics/Response/PointResponse.h"

namespace kelo::ruv::world {

class RotationalPointResponsePhysics : public PointResponsePhysics {
public:
    static constexpr int g_maxProjCollisionCount = 3;
    static constexpr float g_maxProjCollisionDepth = 0.05f;
    static constexpr float g_projPrecision = 0.001f;

    unsigned int getClassID() override { return CID_RotationalPointResponsePhysics; }
    void checkObjectVsObject(IObject* self, IObject* other, float dt, bool flag) override;
    void checkVsTerrain(float dt) override;
    void solveImpulse(IPhysicsNode* node) override;

private:
    // Records a contact with other (the speed relative to the other's surface).
    void recordContact(IObject* self, IObject* other, const Vec3& point, float depth, const Vec3& normal, int material,
                       IPhysicsNode* n, IPhysicsNode* R);
};

} // namespace kelo::ruv::world
