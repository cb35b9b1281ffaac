#include "Game/Objects/Base/Bundle.h"

#include <vector>

#include "Core/Debug.h"
#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Physics/Collision/CollisionManager.h"
#include "Physics/Collision/CollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {

constexpr float kExplodeSpeed = 10.0f;

ISimpleObjectTemplate* simpleTemplateOf(const IObject* o) {
    IObjectTemplate* t = o ? o->getTemplate() : nullptr;
    return t ? static_cast<ISimpleObjectTemplate*>(t->queryInterface(IID_ISimpleObjectTemplate)) : nullptr;
}

} // namespace

void setChildPartCollisionMeshes(const SimpleObjectTemplate* bundleTemplate, IObject* object,
                                 const std::string& meshName) {
    // Siblings in a loop, children by recursion (a tree is as deep as its bundles nest).
    for (IObject* o = object; o && !o->collisionMesh; o = o->getNextSibling()) {
        ISimpleObjectTemplate* t = simpleTemplateOf(o);
        if (t && t->getCollisionPart() > 0 && collisionManager) {
            if (CollisionMesh* mesh = collisionManager->getCollisionMeshPart(meshName, t->getCollisionPart())) {
                mesh->createMaterialMapping(bundleTemplate);
                o->setComponent(IID_ICollisionMesh, mesh);
                mesh->release();
            }
        }
        setChildPartCollisionMeshes(bundleTemplate, o->getChild(), meshName);
    }
}

void turnOffChildFloaters(IObject* object) {
    for (IObject* o = object; o; o = o->getNextSibling()) {
        if (ISimpleObjectTemplate* t = simpleTemplateOf(o)) t->setFloaterMod(0.0f);
        turnOffChildFloaters(o->getChild());
    }
}

Bundle::Bundle(const BundleTemplate* tmpl) : SimpleObject(tmpl), m_bundleTemplate(tmpl) {}

Bundle::~Bundle() = default;

void Bundle::init() {
    SimpleObject::init();
    auto* t = const_cast<BundleTemplate*>(m_bundleTemplate);
    if (!t) return;
    t->addBundleChilds(this);
    // No geometry exists on this server, so no part geometries are placed.
    if (collisionMesh) setChildPartCollisionMeshes(t, getChild(), t->getCollisionMesh());
    turnOffChildFloaters(getChild());
    if (IObject* p = getParent(); p && p->getTemplate()) {
        if (auto* parentBundle = static_cast<IBundleTemplate*>(p->getTemplate()->queryImplementation(IID_IBundleTemplate)))
            m_bundleTransformation = parentBundle->getTransformation(getChildId());
    }
}

void Bundle::enableCachedObject() { SimpleObject::enableCachedObject(); }

bool Bundle::handleCollision(IObject* other, Vec3 a, Vec3 b, Vec3 c, int materialA, int materialB,
                             CollisionFaceInfo*, CollisionFaceInfo*) {
    return SimpleObject::handleCollision(other, a, b, c, materialA, materialB, nullptr, nullptr);
}

void Bundle::setInputId(signed char id) {
    SimpleObject::setInputId(id);
    const int entries = m_bundleTemplate ? m_bundleTemplate->getNoTemplates() : 0;
    for (IObject* c = getChild(); c; c = c->getNextSibling()) {
        const int childId = c->getChildId();
        if (childId < 0 || childId >= entries) continue;
        const int entryInput = m_bundleTemplate->getInputId(childId);
        c->setInputId(entryInput < 0 ? id : static_cast<signed char>(entryInput));
    }
}

void Bundle::handleMessage(TemplateMessage message, IPlayer* player, bool flag) {
    // A child may leave while it handles the message (a part thrown off).
    std::vector<IObject*> children;
    for (IObject* c = getChild(); c; c = c->getNextSibling()) children.push_back(c);
    for (IObject* c : children) c->handleMessage(message, player, flag);

    if (m_bundleTemplate && m_bundleTemplate->getExplodePartAtDestroy() && message == TMPartDestroyed) {
        IArmorGLComp* armor = findArmor(this);
        if (armor && armor->isSendingMessage()) {
            updateFlags(OFHasUpdate, 0);
            Vec3 velocity;
            if (IObject* p = getParent()) {
                p->removeChild(this);
                IObject* root = getRootParent(p);
                const float r = root->getPhysicBoundingRadius();
                Vec3 direction = getAbsolutePosition() + Vec3(0.0f, 2.0f * r, 0.0f) - root->getAbsolutePosition();
                direction.normalize();
                velocity = direction * kExplodeSpeed;
            }
            if (physicsNode) {
                physicsNode->setPositionalSpeed(velocity);
                physicsNode->setRotationalSpeed(Vec3());
            } else if (!m_loggedNoPhysicsNode) {
                m_loggedNoPhysicsNode = true;
                KZR_LOG << "No physicsNodeComp!";
            }
        }
    }
    SimpleObject::handleMessage(message, player, flag);
}

DynamicBundle::DynamicBundle(const BundleTemplate* tmpl) : Bundle(tmpl) { updateFlags(OFMobile, 0); }

} // namespace kelo::ruv::world
