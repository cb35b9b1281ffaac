#include "Game/Objects/Base/SimpleObject.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Scene/Object/IMaterialManager.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Physics/Collision/CollisionManager.h"
#include "Physics/Collision/CollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/IResponsePhysics.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/IPortalManager.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

IBase* (*createAIObjectFromTemplate)(const std::string&, IObject*) = nullptr;
void (*initAIObject)(IBase*) = nullptr;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kUVTolerance = 1.1920929e-07f;

bool aiIsLoaded() { return isAIInstanceLoaded && isAIInstanceLoaded(); }

constexpr std::uint32_t OFVisualUpdate = 0x1000;

// Wraps a texture offset into its period: [0, max] for a period above 0.001, [max, 0] for
// one below (the period taken as |max|, also between 0 and 0.001, where stepping one period
// at a time would never end). Exactly 0 or 0.001 keeps the offset; so does a value that is
// not finite, which is reset to 0.
float wrapOffset(float offset, float max) {
    if (!std::isfinite(offset)) return 0.0f;
    if (max > 0.001f) {
        offset = std::fmod(offset, max);
        if (offset < 0.0f) offset += max;
    } else if (max < 0.001f && max != 0.0f) {
        const float period = std::fabs(max);
        offset = std::fmod(offset, period);
        if (offset > 0.0f) offset -= period;
    }
    return offset;
}

} // namespace

SimpleObject::SimpleObject(const SimpleObjectTemplate* tmpl) : Object(tmpl), m_template(tmpl) {
    auto* t = const_cast<SimpleObjectTemplate*>(tmpl);
    if (!t) return;
    t->setPhysicsNodeComponent(this);
    setUpdateFrequency(t->getPhysicsFrequency());
    if (t->getHasCollisionPhysics()) updateFlags(OFCollision, 0);
    t->setResponsePhysicsComponent(this);
    if (t->hasTextureAnimation()) m_animatedUV = new AnimatedUV();
    // The geometry name attaches nothing on this server.
    if (!t->getCollisionMesh().empty() && collisionManager) {
        if (CollisionMesh* mesh = collisionManager->getCollisionMeshPart(t->getCollisionMesh(), t->getCollisionPart())) {
            mesh->createMaterialMapping(t);
            if (!setComponent(IID_ICollisionMesh, mesh))
                KZR_LOG << "Couldn't create collision mesh \"" << t->getCollisionMesh()
                        << "\" when creating object of template \"" << t->getName();
            mesh->release();
        }
    }
    if (m_animatedUV) updateFlags(OFVisualUpdate, 0);
}

SimpleObject::~SimpleObject() {
    if (aiObject) unregisterFromPortals();
    delete m_animatedUV;
    if (auto* t = const_cast<SimpleObjectTemplate*>(m_template)) {
        t->removeResponsePhysicsComponent(this);
        t->removePhysicsNodeComponent(this);
    }
}

int SimpleObject::getGeometryPartIndex() const { return m_template ? m_template->getGeometryPart() : -1; }

int SimpleObject::getMaterial() { return m_template ? m_template->getMaterial() : 0; }

// AI and cache ---------------------------------------------------------------------------------

void SimpleObject::aiObjectCreate() {
    if (!aiIsLoaded() || !m_template) return;
    if (!m_template->getAiTemplate().empty() && createAIObjectFromTemplate) {
        if (IBase* ai = createAIObjectFromTemplate(m_template->getAiTemplate(), this)) {
            setComponent(IID_IAIObject, ai);
            ai->release();
        }
    }
    if (m_template->getIsPortalPassing() && portalManager)
        portalManager->registerPortalPassingObject(this, m_template->getPortalPassingPosition());
}

void SimpleObject::unregisterFromPortals() {
    if (!portalManager) return;
    if (queryComponent(IID_IPortalPassing, IID_IBase)) portalManager->unRegisterPortalPassingObject(this);
    if (queryComponent(IID_ISector, IID_IBase)) portalManager->unRegisterSectorObject(this);
}

void SimpleObject::init() {
    Object::init();
    if (!aiIsLoaded()) return;
    if (!aiObject) {
        aiObjectCreate();
        if (aiObject && initAIObject) initAIObject(aiObject);
    }
}

void SimpleObject::enableCachedObject() {
    if (!aiObject && !queryComponent(IID_IAIWeapon, IID_IBase)) aiObjectCreate();
    if (aiIsLoaded() && aiObject && initAIObject) initAIObject(aiObject);
    Object::enableCachedObject();
}

void SimpleObject::disableCachedObject() {
    if (aiObject) {
        setComponent(IID_IAIObject, nullptr);
        unregisterFromPortals();
    }
    Object::disableCachedObject();
}

// Networkable ----------------------------------------------------------------------------------

void SimpleObject::bindNetworkable(unsigned int cid) {
    if (!objectTemplate || objectTemplate->getNetworkableInfo().empty()) return;
    if (setNetworkableComp(this, cid)) return;
    static std::vector<unsigned int> reported;
    for (unsigned int r : reported)
        if (r == cid) return;
    reported.push_back(cid);
    KZR_LOG << "No networkable of class " << cid << " could be bound (template " << objectTemplate->getName()
            << ", info " << objectTemplate->getNetworkableInfo() << "): the object lives without network state";
}

void SimpleObject::initNetworkableComp() { bindNetworkable(CID_SimpleObjectNetworkable); }

// Collisions, updates, messages ------------------------------------------------------------------

IArmorGLComp* SimpleObject::findArmor(const IObject* object) {
    for (const IObject* o = object; o; o = o->getParent())
        if (o->armorComp) return static_cast<IArmorGLComp*>(o->armorComp);
    return nullptr;
}

bool SimpleObject::handleCollision(IObject* other, Vec3 a, Vec3 b, Vec3 c, int materialA, int materialB,
                                   CollisionFaceInfo* infoA, CollisionFaceInfo* infoB) {
    bool result = true;
    if (other && materialManager) {
        const IMaterial* material = materialManager->getMaterialPtr(static_cast<unsigned int>(materialB));
        if (material && material->getIsBarbwire()) {
            other->handleMessage(TMStart, nullptr, false);
            result = false;
        }
    }
    const bool projectile = queryInterface(IID_IProjectileObject) != nullptr;
    IArmorGLComp* armor = findArmor(this);
    if (!armor) {
        if (projectile && gameLogic)
            gameLogic->handleCollisionForProjectile(this, other, a, b, c, materialA, materialB, infoA, infoB);
        return result;
    }
    if (armor->collision(materialA, materialB, other) && gameLogic) {
        if (projectile)
            gameLogic->handleCollisionForProjectile(this, other, a, b, c, materialA, materialB, infoA, infoB);
        else
            gameLogic->handleCollision(other, this, -a, b, c, materialB, materialA, infoB, infoA);
    }
    armor->setLastCollisionHeight(getAbsolutePosition().y);
    return result;
}

void SimpleObject::handleUpdate(float dt, unsigned int) {
    if (flags & OFUpdatesComponents)
        for (const auto& [iid, component] : getObjectComponents()) component->handleUpdate(dt);
    if ((flags & OFRoot) && responsePhysics) responsePhysics->updateEffect(dt);
}

void SimpleObject::handleMessage(TemplateMessage message, IPlayer* player, bool flag) {
    if (message != TMComponentMessage1 && message != TMComponentMessage2) return;
    std::vector<IObjectComponent*> components;
    for (const auto& [iid, component] : getObjectComponents()) components.push_back(component);
    for (IObjectComponent* component : components) component->handleMessage(message, player, flag);
}

std::string SimpleObject::getArmorInfo() const {
    IArmorGLComp* armor = findArmor(this);
    if (!armor) return {};
    const bool sleeping = physicsNode && physicsNode->getIsSleeping();
    return formatString("%.2f%s", static_cast<double>(armor->getHitPoints()), sleeping ? "*" : "");
}

// Texture animation --------------------------------------------------------------------------------

void SimpleObject::handleVisualUpdate(float, float) {
    if (!m_template || !m_animatedUV) return;
    AnimatedUV& uv = *m_animatedUV;
    const SimpleObjectTemplate& t = *m_template;
    if (t.getRotateAsAnimatedUV()) {
        if (!uv.rotateAsObject.get())
            if (IObject* found = findObjectWithName(getRootParent(this), t.getRotateAsAnimatedUVObject()))
                uv.rotateAsObject = found->getWeakPtr();
        if (IObject* target = uv.rotateAsObject.get()) {
            auto* simple = dynamic_cast<SimpleObject*>(target);
            const float angle = simple && simple->m_animatedUV ? simple->m_animatedUV->angle : 0.0f;
            float degrees = angle / kTwoPi * 360.0f;
            if (t.getRotateAsAnimatedUVReverse()) degrees = -degrees;
            Mat4 m;
            setRotateXDeg(m, degrees);
            m.setTranslation(getRelativePosition());
            setRelativeTransformation(m);
        }
    }
    if (!t.getAnimatedUVTranslation() && !t.getAnimatedUVRotation()) return;
    // The offsets are handed to the root's geometry; this server attaches none.
    IObject* root = getRootParent(this);
    if (!root || !root->geometry) return;

    const Vec3 position = getAbsolutePosition();
    float travel = 0.0f;
    if (uv.firstUpdate) {
        uv.firstUpdate = false;
    } else {
        Vec3 d = position - uv.lastPosition;
        const float dist = d.length();
        if (d.lengthSq() < kUVTolerance) d = Vec3();
        else d.normalize();
        travel = -dist * d.dot(getAbsoluteTransformation().getRow(2));
    }
    if (t.getAnimatedUVTranslation()) {
        const float sign = t.getAnimatedUVTranslationReverse() ? -1.0f : 1.0f;
        const UVPair& size = t.getAnimatedUVTranslationSize();
        const UVPair& speed = t.getAnimatedUVTranslationSpeed();
        const UVPair& max = t.getAnimatedUVTranslationMax();
        if (size.v != 0.0f) uv.vOffset = wrapOffset(uv.vOffset + sign * travel / size.v + speed.v, max.v);
        if (size.u != 0.0f) uv.uOffset = wrapOffset(uv.uOffset + sign * travel / size.u + speed.u, max.u);
    }
    if (t.getAnimatedUVRotation()) {
        const float radius = t.getAnimatedUVRotationRadius();
        if (radius != 0.0f) {
            const float step = travel / (radius * kTwoPi) * kTwoPi;
            uv.angle += t.getAnimatedUVRotationReverse() ? -step : step;
            if (std::isfinite(uv.angle)) {
                uv.angle = std::fmod(uv.angle, kTwoPi);
                if (uv.angle < 0.0f) uv.angle += kTwoPi;
            } else {
                uv.angle = 0.0f;
            }
        }
    }
    uv.lastPosition = position;
}

} // namespace kelo::ruv::world
