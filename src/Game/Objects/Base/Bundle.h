#pragma once
// The object of a bundle template: creates one child object per template entry in init,
// hands parts of its collision mesh to children that ask for them, sets its children's
// input ids, and throws a part off when the part's armour broadcasts its destruction.
#include "Game/Objects/Base/SimpleObject.h"
#include "Math/Matrix.h"

namespace kelo::ruv::world {

class BundleTemplate;
class SimpleObjectTemplate;

class Bundle : public SimpleObject {
public:
    explicit Bundle(const BundleTemplate* tmpl);
    ~Bundle() override;

    void init() override;
    void enableCachedObject() override;
    bool handleCollision(IObject* other, Vec3 a, Vec3 b, Vec3 c, int materialA, int materialB,
                         CollisionFaceInfo* infoA, CollisionFaceInfo* infoB) override;
    void handlePlayerInput(IPlayer*, io::PlayerInput&, float, unsigned int) override {}
    void handleMessage(TemplateMessage message, IPlayer* player, bool flag) override;
    void setInputId(signed char id) override;

    // This child's transformation in its parent bundle's template (the identity until init,
    // or when the parent is no bundle).
    const Mat4& getBundleTransformation() const { return m_bundleTransformation; }

private:
    const BundleTemplate* m_bundleTemplate;
    Mat4 m_bundleTransformation;
    bool m_loggedNoPhysicsNode = false;
};

// A bundle whose template gives it mobile collision physics; flagged mobile from the start.
class DynamicBundle : public Bundle {
public:
    explicit DynamicBundle(const BundleTemplate* tmpl);
};

// Child part helpers of bundle objects.
// Gives each object from `object` on (its children, then its later siblings) whose
// template asks for a part of the bundle's collision mesh (collisionPart > 0) that part;
// stops at an object that already has a collision mesh.
void setChildPartCollisionMeshes(const SimpleObjectTemplate* bundleTemplate, IObject* object,
                                 const std::string& meshName);
// Sets the floater modifier of every simple-object template below to 0.
void turnOffChildFloaters(IObject* object);

} // namespace kelo::ruv::world
