#include "Scene/Object/Object.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "IO/Network/INetworkable.h"
#include "IO/Stream.h"
#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"
#include "Physics/PhysicsUpdateHooks.h"

namespace kelo::ruv::world {

bool IObject::useForceDestroy = false;
IPhysicsNodeManager* physicsNodeManager = nullptr;
IResponsePhysicsManager* responsePhysicsManager = nullptr;
IGameLogicState* gameLogicState = nullptr;
bool (*isAIInstanceLoaded)() = nullptr;
void (*performHandleUpdate)(float, IObject*, unsigned int, bool) = nullptr;
void (*performMobilePhysicsUpdate)(float, IObject*, bool) = nullptr;
void (*performMobileCollisionUpdate)(float, IObject*, bool) = nullptr;
int vtxSum = 0;

IObject::~IObject() = default;

namespace {

constexpr float kMoveThresholdSq = 0.0001f;
constexpr float kRadiusThreshold = 0.0001f;
constexpr std::uint32_t kDestroyClear = 0x17E18;
constexpr std::uint32_t kDeleteClear = 0x17C18;

// Children of obj in depth-first order (each child, its subtree, then the next sibling).
void collectDescendants(IObject* first, std::vector<IObject*>& out) {
    for (IObject* c = first; c; c = c->getNextSibling()) {
        out.push_back(c);
        collectDescendants(c->getChild(), out);
    }
}

float tidy(float v) { return v + 0.0f; } // -0 prints as 0

} // namespace

Object::Object(const IObjectTemplate* tmpl) {
    flags = OFNewObject;
    objectTemplate = const_cast<IObjectTemplate*>(tmpl);
    if (objectTemplate) objectTemplate->addRef();
    setTransformationIsDirty();
    setBoundRadiusIsDirty(this);
    if (objectManager) {
        objectId = objectManager->getNewID();
        objectManager->registerObject(this);
    }
    if (objectTemplate) objectTemplate->objectCreated(this);
}

Object::~Object() {
    updateFlags(0, kDeleteClear);
    if (objectManager) objectManager->unregisterObject(this);
    if (objectTemplate) objectTemplate->objectDestroyed(this);
    delete m_fullBox;
    delete m_mineBox;
    delete m_inverse;
    delete m_relative;
    std::map<unsigned int, IBase*> plain;
    plain.swap(m_components);
    for (auto& [iid, c] : plain) c->release();
    std::map<unsigned int, IObjectComponent*> comps;
    comps.swap(m_objectComponents);
    for (auto& [iid, c] : comps) c->release();
    detachWeakPtr();
    delete interpolationMatrix;
    interpolationMatrix = nullptr;
    if (objectTemplate) objectTemplate->release();
}

IBase* Object::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IObject) return static_cast<IObject*>(this);
    if (iid == io::IID_IConsoleSaveable) return static_cast<io::IConsoleSaveable*>(this);
    return nullptr;
}

void Object::init() {
    m_destroyed = false;
    if (!objectTemplate) return;
    const std::uint32_t tflags = objectTemplate->getFlags();
    if (!(tflags & TFCreateInvisible)) updateFlags(OFVisible, 0);
    if (!(tflags & TFCreateNotInGrid)) updateFlags(OFInGrid, 0);
    objectTemplate->updateFlags(TFObjectCreated, 0);
    initNetworkableComp();
    if (gameLogicState && gameLogicState->isServer() && networkable && physicsNode && physicsNode->getIsMobile() &&
        !parent)
        physicsNode->initLatencyCompensation();
    bool anyUpdate = false;
    std::vector<IObjectComponent*> comps;
    for (auto& [iid, c] : m_objectComponents) comps.push_back(c);
    for (IObjectComponent* c : comps) {
        c->init(this);
        anyUpdate |= c->hasUpdate();
    }
    if (anyUpdate) updateFlags(OFUpdatesComponents | OFHasUpdate, 0);
}

void Object::markRootResponseDirty() {
    if (!responsePhysics) return;
    IObject* root = getRootParent(this);
    if (root && root->responsePhysics) root->responsePhysics->setDirtyNextToCheck();
}

void Object::disableChange(bool disabled) {
    if ((flags & OFRoot) && objectManager) objectManager->refreshGridObject(this);
    setBoundRadiusIsDirty(this);
    markRootResponseDirty();
    if (disabled) {
        if (physicsNode && physicsNodeManager) physicsNodeManager->removePhysicsNode(physicsNode);
        if (responsePhysicsManager) responsePhysicsManager->removeObject(this);
    } else {
        if (physicsNode && physicsNodeManager) physicsNodeManager->addPhysicsNode(physicsNode);
        if (responsePhysicsManager) responsePhysicsManager->addObject(this);
    }
}

void Object::updateFlags(std::uint32_t set, std::uint32_t clear) {
    if (set & OFOwnCacheBits) return;
    const std::uint32_t old = flags;
    const std::uint32_t added = set & ~old;
    std::uint32_t removed = clear & old;
    if (!added && !removed) return;
    IObjectManager* om = objectManager;

    // 1. Disabling and the update lists.
    if (added & OFDisabled) {
        if ((old & OFHasUpdate) && om) om->removeObjectFromUpdate(this);
        if ((flags & OFHasFrameUpdate) && om) om->removeObjectFromFrameUpdate(this);
        disableChange(true);
    } else if (removed & OFDisabled) {
        if (((added | old) & OFHasUpdate) && !(removed & OFHasUpdate) && om) om->addObjectToUpdate(this);
        if (((added | flags) & OFHasFrameUpdate) && !(removed & OFHasFrameUpdate) && om)
            om->addObjectToFrameUpdate(this);
        disableChange(false);
    } else if (!(old & OFDisabled) && om) {
        if (added & OFHasFrameUpdate) om->addObjectToFrameUpdate(this);
        else if (removed & OFHasFrameUpdate) om->removeObjectFromFrameUpdate(this);
        if (added & OFHasUpdate) om->addObjectToUpdate(this);
        else if (removed & OFHasUpdate) om->removeObjectFromUpdate(this);
    }

    // 2. The name hash.
    if (om) {
        if (added & OFNamed) om->addObjectToNameHash(this);
        else if (removed & OFNamed) om->removeObjectFromNameHash(this);
    }

    // 3. Absolute transformations; a root stays absolute.
    if (removed & OFAbsolute) {
        setTransformationIsDirty();
        if (!parent) removed &= ~OFAbsolute;
    } else if (added & OFAbsolute) {
        setTransformationIsDirty();
    }

    // 4. Mobility travels down to the children.
    if (added & OFMobile) {
        for (IObject* c = firstChild; c; c = c->getNextSibling()) c->updateFlags(OFMobileParent, 0);
    } else if (removed & OFMobile) {
        for (IObject* c = firstChild; c; c = c->getNextSibling()) c->updateFlags(0, OFMobileParent);
    }
    if (added & OFMobileParent) {
        for (IObject* c = firstChild; c; c = c->getNextSibling()) c->updateFlags(OFMobileParent, 0);
    } else if ((removed & OFMobileParent) && !(flags & OFMobile)) {
        for (IObject* c = firstChild; c; c = c->getNextSibling()) c->updateFlags(0, OFMobileParent);
    }

    // 5. Only roots live in the grid; a child only records the bit.
    if (!parent && om) {
        if (added & OFInGrid) om->addObjectToGrid(this);
        else if (removed & OFInGrid) om->removeObjectFromGrid(this);
    }

    // 6. The word, keeping the dirty bits that the steps above set.
    flags = (flags | added) & ~removed;

    // 7. Collision response.
    if (added & OFCollision) {
        if (responsePhysicsManager) responsePhysicsManager->addObject(this);
        markRootResponseDirty();
    } else if (removed & OFCollision) {
        if (responsePhysicsManager) responsePhysicsManager->removeObject(this);
        markRootResponseDirty();
    }
}

void Object::updateFlagsRecursive(std::uint32_t set, std::uint32_t clear) {
    std::vector<IObject*> all;
    collectDescendants(firstChild, all);
    for (IObject* o : all) o->updateFlags(set, clear);
}

void Object::setDisableChildren(bool on) {
    m_disableChildren = on;
    for (IObject* c = firstChild; c; c = c->getNextSibling()) {
        if (on) c->updateFlags(OFDisabled, 0);
        else c->updateFlags(0, OFDisabled);
    }
}

void Object::setChildTransformationsDirty() {
    for (IObject* c = firstChild; c; c = c->getNextSibling())
        if (auto* o = dynamic_cast<Object*>(c)) o->setTransformationIsDirty();
        else c->flags |= OFGeometryDirty | OFTransformChanged | OFInverseDirty | OFTransformDirty;
}

void Object::refreshGridEntry() {
    if (objectManager) objectManager->refreshGridObject(this);
}

IBase** Object::cachedSlot(unsigned int iid) {
    switch (iid) {
    case IID_IAIObject: return &aiObject;
    case IID_IGeometry: return &geometry;
    case IID_IArmorGLComp: return &armorComp;
    case IID_ICollisionMesh: return reinterpret_cast<IBase**>(&collisionMesh);
    case IID_IPhysicsNode: return reinterpret_cast<IBase**>(&physicsNode);
    case IID_IResponsePhysics: return reinterpret_cast<IBase**>(&responsePhysics);
    case io::IID_INetworkable: return reinterpret_cast<IBase**>(&networkable);
    case IID_IPostProcessComp: return &postProcessComp;
    case IID_IVehicleHudComp: return &vehicleHudComp;
    case IID_IHelpHudComp: return &helpHudComp;
    case IID_IWeaponHudComp: return &weaponHudComp;
    case IID_IAbilityHudComp: return &abilityHudComp;
    case IID_IAbilityGLComp: return &abilityComp;
    case IID_IRadioGLComp: return &radioComp;
    case IID_IWarningHudComp: return &warningHudComp;
    case IID_IWindAffector: return &windAffector;
    case IID_IStrategicObjectComp: return &strategicObjectComp;
    default: return nullptr;
    }
}

bool Object::setComponent(unsigned int iid, IBase* component) {
    IObjectComponent* asComponent =
        component ? static_cast<IObjectComponent*>(component->queryInterface(IID_IObjectComponent)) : nullptr;
    if (asComponent) asComponent->setObject(this);

    // The typed views below are the component's own answer for iid.
    if (IBase** slot = cachedSlot(iid)) {
        if (iid == IID_IResponsePhysics && !component) markRootResponseDirty();
        *slot = component ? component->queryInterface(iid) : nullptr;
        if (iid == IID_IResponsePhysics && component) markRootResponseDirty();
        if (iid == IID_IGeometry || iid == IID_ICollisionMesh) setBoundRadiusIsDirty(this);
    }

    // Drop what is stored under iid (the new component is referenced first, so replacing a
    // component by itself keeps it alive).
    if (component) component->addRef();
    if (auto it = m_components.find(iid); it != m_components.end()) {
        IBase* old = it->second;
        m_components.erase(it);
        old->release();
    }
    if (auto it = m_objectComponents.find(iid); it != m_objectComponents.end()) {
        IObjectComponent* old = it->second;
        m_objectComponents.erase(it);
        old->release();
    }
    if (!component) return true;
    if (asComponent) {
        // The map holds the component's IObjectComponent view, with the reference taken above.
        if (static_cast<IBase*>(asComponent) != component) {
            asComponent->addRef();
            component->release();
        }
        m_objectComponents[iid] = asComponent;
    } else {
        m_components[iid] = component;
    }
    return true;
}

IBase* Object::queryComponent(unsigned int iid, unsigned int wantedIid) {
    if (IBase** slot = cachedSlot(iid); slot && *slot) return iid == wantedIid ? *slot : (*slot)->queryInterface(wantedIid);
    if (auto it = m_components.find(iid); it != m_components.end()) return it->second->queryInterface(wantedIid);
    if (auto it = m_objectComponents.find(iid); it != m_objectComponents.end())
        return it->second->queryInterface(wantedIid);
    return nullptr;
}

void Object::setName(const std::string& name) {
    if (!m_name.empty()) updateFlags(0, OFNamed);
    m_name = name;
    updateFlags(OFNamed, 0);
}

bool Object::hasCollisionLod(int lod) { return collisionMesh && collisionMesh->hasLod(lod); }

bool Object::SetActiveLod(ObjectLodType) {
    // No render geometry exists on this server: only the radius is refreshed.
    setBoundRadiusIsDirty(this);
    return true;
}

void Object::setNotInAI(bool on) {
    m_notInAI = on;
    // Through the manager: a cache-managed object is parked, not destroyed under the cache.
    if (on && isAIInstanceLoaded && isAIInstanceLoaded() && objectManager) objectManager->destroyObject(this);
}

// Transformations ------------------------------------------------------------------------

void Object::deriveAbsolute() { m_absolute.mult(*m_relative, parent->getAbsoluteTransformation()); }

const Mat4& Object::getInvAbsoluteTransformation() {
    if (!m_inverse) m_inverse = new Mat4();
    if (flags & OFInverseDirty) {
        fullInvert(getAbsoluteTransformation(), *m_inverse);
        flags &= ~OFInverseDirty;
    }
    return *m_inverse;
}

const Mat4& Object::getRelativeTransformation() {
    if (parent && m_relative) return *m_relative;
    return getAbsoluteTransformation();
}

bool Object::relativeMoved(const Mat4& oldM, const Vec3& newT) {
    return (oldM.getTranslation() - newT).lengthSq() > kMoveThresholdSq;
}

void Object::setAbsoluteTransformation(const Mat4& m) {
    if (!parent || !m_relative) {
        m_absolute = m;
    } else {
        Mat4 rel;
        rel.mult(m, parent->getInvAbsoluteTransformation());
        if (relativeMoved(*m_relative, rel.getTranslation())) setBoundRadiusIsDirty(this);
        *m_relative = rel;
        m_absolute = m;
    }
    transformationWasUpdated();
}

void Object::setPartAbsolutePosition(const Vec3& position) {
    m_relative->setTranslation(transformPoint(position, parent->getInvAbsoluteTransformation()));
    m_absolute.setTranslation(position);
    setBoundRadiusIsDirty(this);
    transformationWasUpdated();
}

void Object::setRelativeTransformation(const Mat4& m) {
    if (!parent || !m_relative) return;
    if (relativeMoved(*m_relative, m.getTranslation())) setBoundRadiusIsDirty(this);
    *m_relative = m;
    transformationWasUpdated();
}

void Object::setRelativePosition(const Vec3& position) {
    if (!parent || !m_relative) return;
    if (relativeMoved(*m_relative, position)) setBoundRadiusIsDirty(this);
    m_relative->setTranslation(position);
    transformationWasUpdated();
}

// Bounds ------------------------------------------------------------------------------------

float Object::computeRadius(bool visual) {
    const std::uint32_t dirtyBit = visual ? OFVisualRadiusDirty : OFPhysicRadiusDirty;
    float& stored = visual ? m_visualRadius : m_physicRadius;
    if (flags & OFDisabled) {
        stored = 0.0f;
        flags |= dirtyBit;
        return 0.0f;
    }
    if (!(flags & dirtyBit)) return stored;
    float r = collisionMesh ? collisionMesh->getMaxBoundingRadius() : 0.0f;
    r += getBoundingRadiusModifier();
    for (IObject* c = firstChild; c; c = c->getNextSibling()) {
        if (visual && c->getClassID() == CID_LightSource) continue;
        const float cr = visual ? c->getVisualBoundingRadius() : c->getPhysicBoundingRadius();
        if (cr > 0.0f) r = std::max(r, c->getRelativePosition().length() + cr);
    }
    if (std::fabs(r - stored) > kRadiusThreshold) {
        stored = r;
        flags |= OFRadiusChanged;
    }
    flags &= ~dirtyBit;
    return stored;
}

float Object::getVisualBoundingRadius() { return computeRadius(true); }
float Object::getPhysicBoundingRadius() { return computeRadius(false); }

bool Object::buildBox(ObjectBox*& box, bool mine) {
    if (!box) box = new ObjectBox{Vec3(), Vec3(), true};
    bool found = false;
    const bool ownMesh = !mine || (flags & OFRoot) ||
                         (objectTemplate && objectTemplate->getClassID() == CID_SpringTemplate);
    Vec3 mn, mx;
    if (ownMesh && collisionMesh && collisionMesh->getBoundingBoxMinMax(mn, mx)) {
        box->min = mn;
        box->max = mx;
        found = true;
    }
    for (IObject* c = firstChild; c; c = c->getNextSibling()) {
        auto* child = dynamic_cast<Object*>(c);
        if (!child) continue;
        const bool childFound = mine ? child->buildMineBoundingBox() : child->buildFullBoundingBox();
        if (!childFound) continue;
        const ObjectBox& cb = mine ? *child->m_mineBox : *child->m_fullBox;
        const Mat4& rel = child->getRelativeTransformation();
        const Vec3 a = transformPoint(cb.min, rel);
        const Vec3 b = transformPoint(cb.max, rel);
        if (found) {
            for (int i = 0; i < 3; ++i) {
                box->min[i] = std::min(box->min[i], std::min(a[i], b[i]));
                box->max[i] = std::max(box->max[i], std::max(a[i], b[i]));
            }
        } else {
            box->min = a;
            box->max = b;
        }
        found = true;
    }
    return found;
}

bool Object::buildFullBoundingBox() { return buildBox(m_fullBox, false); }
bool Object::buildMineBoundingBox() { return buildBox(m_mineBox, true); }

const ObjectBox& Object::getFullBoundingBox() {
    if (!m_fullBox) buildFullBoundingBox();
    return *m_fullBox;
}

const ObjectBox& Object::getMineBoundingBox() {
    if (!m_mineBox) buildMineBoundingBox();
    return *m_mineBox;
}

// Hierarchy ---------------------------------------------------------------------------------

void Object::addChild(IObject* child) {
    if (!child || child == this || m_destroyed) return;
    // An object may not contain, at any depth, an object of its own template, nor one of
    // its own ancestors.
    for (IObject* a = this; a; a = a->getParent()) {
        if (a == child || a->getTemplate() == child->getTemplate()) return;
    }
    if (physicsNode && child->physicsNode) child->physicsNode->setParent(physicsNode);
    if (responsePhysicsManager) responsePhysicsManager->removeObject(child);
    child->setParent(this);
    if (firstChild) {
        firstChild->addSibling(child);
    } else {
        firstChild = child;
        flags |= OFHasChildren;
    }
    if (flags & OFMobile) child->updateFlags(OFMobileParent, 0);
    if ((child->flags & OFInGrid) && objectManager) objectManager->removeObjectFromGrid(child);
    child->updateFlags(0, OFAbsolute);
    child->setRelativeTransformation(Mat4::getIdentity());
    setBoundRadiusIsDirty(this);
    markRootResponseDirty();
    if (child->physicsNode) child->physicsNode->reset(true);
    if (child->responsePhysics) child->responsePhysics->reset();
}

void Object::removeChild(IObject* child) {
    if (!child || !child->getParent()) return;
    if (child->getParent() != this) {
        KZR_LOG << "RemoveChild/Sibling: The child or sibling can not be find: "
                << (child->getTemplate() ? child->getTemplate()->getName() : std::string());
        return;
    }
    if (auto* o = dynamic_cast<Object*>(child)) o->markRootResponseDirty();
    if (child->physicsNode) child->physicsNode->setParent(nullptr);
    if (firstChild == child) {
        firstChild = child->getNextSibling();
        child->setParent(nullptr);
        if (!firstChild) flags &= ~OFHasChildren;
    } else if (firstChild) {
        firstChild->removeSibling(child);
    }
    if (responsePhysicsManager) responsePhysicsManager->addObject(child);
    if (child->physicsNode) child->physicsNode->reset(true);
    if (child->responsePhysics) child->responsePhysics->reset();
}

void Object::addSibling(IObject* sibling) {
    IObject* last = this;
    while (last->getNextSibling()) last = last->getNextSibling();
    last->nextSibling = sibling;
}

void Object::removeSibling(IObject* sibling) {
    for (IObject* o = this; o; o = o->getNextSibling()) {
        if (o->getNextSibling() == sibling) {
            o->nextSibling = sibling->getNextSibling();
            sibling->setParent(nullptr);
            return;
        }
    }
    KZR_LOG << "RemoveChild/Sibling: The child or sibling can not be find: "
            << (sibling && sibling->getTemplate() ? sibling->getTemplate()->getName() : std::string());
}

void Object::setParent(IObject* p) {
    if (p == parent) return;
    if (parent && p) parent->removeChild(this);
    if (!p && parent) getAbsoluteTransformation(); // a detached child keeps where it was
    parent = p;
    nextSibling = nullptr;
    if (p) {
        if (!m_relative) m_relative = new Mat4();
        else *m_relative = Mat4();
        flags &= ~OFRoot;
    } else {
        delete m_relative;
        m_relative = nullptr;
        flags |= OFRoot;
    }
    resetCachedRootParents();
    delete interpolationMatrix;
    interpolationMatrix = nullptr;
    if (!p) updateFlags(OFAbsolute, OFMobileParent);
    transformationWasUpdated();
    if (!p && (flags & OFInGrid) && objectManager) objectManager->addObjectToGrid(this);
    setBoundRadiusIsDirty(this);
}

void Object::resetCachedRootParents() {
    for (IObject* o = this; o; o = o->getNextSibling()) {
        if (!o->cachedRoot) continue;
        o->cachedRoot = nullptr;
        if (IObject* c = o->getChild()) c->resetCachedRootParents();
    }
}

// Life cycle ---------------------------------------------------------------------------------

void Object::destroy(bool removeFromParent) {
    if (m_destroyed) return;
    m_destroyed = true;
    std::vector<IObjectComponent*> comps;
    for (auto& [iid, c] : m_objectComponents) comps.push_back(c);
    for (IObjectComponent* c : comps) c->destroy();
    if (objectManager) objectManager->removeObjectFromGrid(this);
    if (networkable && eventManager) eventManager->postEvent(EC_Network, NetworkableDestroyedEvent, this, 0.0f);
    if (!removeFromParent) return;
    if (parent) parent->removeChild(this);
    std::vector<IObject*> below;
    collectDescendants(firstChild, below);
    for (IObject* o : below)
        if (!o->isObjectDestroyed()) o->destroy(false);
    if (objectManager) objectManager->addObjectToDestroyList(this);
}

void Object::forceDestroy() {
    useForceDestroy = true;
    destroy(true);
    useForceDestroy = false;
}

void Object::destroyObject() {
    if (!(flags & OFAlive)) return;
    if (parent) parent->removeChild(this);
    while (firstChild) {
        IObject* c = firstChild;
        c->destroyObject();
        if (firstChild == c) removeChild(c); // a child that stayed attached is unlinked here
    }
    updateFlags(OFDisabled, kDestroyClear);
    release();
}

void Object::internal_assignNewObjectID() {
    if (objectManager) {
        objectManager->unregisterObject(this);
        objectId = objectManager->getNewID();
        objectManager->registerObject(this);
    }
    detachWeakPtr();
    for (IObject* c = firstChild; c; c = c->getNextSibling()) c->internal_assignNewObjectID();
}

void Object::setObjectCacheID(unsigned int id) {
    objectCacheId = id;
    m_savedCacheFlags = id ? ((flags & ~(OFCached | OFOwnCacheBits)) | OFGeometryDirty) : 0;
}

void Object::disableCachedObject() {
    updateFlags(OFCached, 0);
    for (IObject* c = firstChild; c;) {
        IObject* next = c->getNextSibling();
        if (c->getObjectCacheID() == objectCacheId) c->disableCachedObject();
        else if (objectManager) objectManager->destroyObject(c);
        c = next;
    }
    while (!m_objectComponents.empty()) {
        auto it = m_objectComponents.begin();
        const unsigned int iid = it->first;
        it->second->destroy();
        setComponent(iid, nullptr);
    }
    SetActiveLod(OLT_Normal);
    delete interpolationMatrix;
    interpolationMatrix = nullptr;
    if (!parent) setAbsoluteTransformation(Mat4::getIdentity());
    if (physicsNode) {
        physicsNode->reset(true);
        physicsNode->setEnabled(true);
    }
    if (responsePhysics) {
        responsePhysics->reset();
        responsePhysics->setEnabled(true);
    }
    if (collisionMesh) collisionMesh->reset();
    updateFlags(OFDisabled, 0);
    flags |= OFGeometryDirty;
    updateGeometry();
}

void Object::enableCachedObject() {
    const std::uint32_t saved = m_savedCacheFlags;
    updateFlags(saved, OFCached | ((saved & OFDisabled) ? 0u : std::uint32_t(OFDisabled)));
    if (objectTemplate) objectTemplate->objectCreated(this);
    std::vector<IObjectComponent*> comps;
    for (auto& [iid, c] : m_objectComponents) comps.push_back(c);
    for (IObjectComponent* c : comps) c->init(this);
    for (IObject* c = firstChild; c; c = c->getNextSibling())
        if (c->flags & OFCached) c->enableCachedObject();
}

// Script -------------------------------------------------------------------------------------

bool Object::makeScript(io::IStream* stream) {
    if (!stream) return false;
    std::ostringstream os;
    os << "Object.create " << (objectTemplate ? objectTemplate->getName() : std::string()) << " \n";
    if (!m_name.empty()) os << "Object.name " << m_name << "\n";
    const Vec3 p = getAbsolutePosition();
    os << "Object.absolutePosition " << tidy(p.x) << "/" << tidy(p.y) << "/" << tidy(p.z) << "\n";
    float a = 0, b = 0, c = 0;
    getRotationZXY(getAbsoluteTransformation(), a, b, c);
    constexpr float eps = 1.1920929e-7f;
    if (std::fabs(a) > eps || std::fabs(b) > eps || std::fabs(c) > eps)
        os << "Object.rotation " << tidy(-c) << "/" << tidy(-b) << "/" << tidy(-a) << "\n";
    const std::string text = os.str();
    stream->write(text.data(), static_cast<unsigned int>(text.size()));
    return true;
}

} // namespace kelo::ruv::world
