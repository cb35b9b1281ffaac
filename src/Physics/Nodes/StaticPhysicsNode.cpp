#include "Physics/Nodes/StaticPhysicsNode.h"

#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

IBase* StaticPhysicsNode::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IPhysicsNode ? this : nullptr;
}

void StaticPhysicsNode::setObject(IObject* object) {
    m_object = object;
    m_objectIsSceneObject = dynamic_cast<Object*>(object) != nullptr;
}

IPhysicsNode* StaticPhysicsNode::getParent() {
    IObject* parent = m_object ? m_object->getParent() : nullptr;
    return parent ? parent->physicsNode : nullptr;
}

float StaticPhysicsNode::getBoundingRadius() { return m_object ? m_object->getPhysicBoundingRadius() : 0.0f; }

const Mat4& StaticPhysicsNode::getAbsoluteTransformation() {
    return m_object ? m_object->getAbsoluteTransformation() : Mat4::getIdentity();
}

void StaticPhysicsNode::setAbsoluteTransformation(const Mat4& m) {
    if (m_object) m_object->setAbsoluteTransformation(m);
}

const Mat4& StaticPhysicsNode::getRelativeTransformation() {
    return m_object ? m_object->getRelativeTransformation() : Mat4::getIdentity();
}

Vec3 StaticPhysicsNode::getAbsolutePosition() { return m_object ? m_object->getAbsolutePosition() : Vec3(); }

void StaticPhysicsNode::setAbsolutePosition(const Vec3& position) {
    if (m_object) m_object->setAbsolutePosition(position);
}

// A static object's previous transformation is its current one.
const Mat4& StaticPhysicsNode::getPrevTransformation() { return getAbsoluteTransformation(); }

Vec3 StaticPhysicsNode::getRelativePosition() { return m_object ? m_object->getRelativePosition() : Vec3(); }

IPhysicsNode* StaticPhysicsNode::getRootNode() {
    IObject* root = m_object ? getRootParent(m_object) : nullptr;
    return root ? root->physicsNode : nullptr;
}

} // namespace kelo::ruv::world
