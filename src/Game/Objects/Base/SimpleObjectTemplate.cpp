#include "Game/Objects/Base/SimpleObjectTemplate.h"

#include <cmath>

#include "Core/Debug.h"
#include "Core/IClassManager.h"
#include "Core/StringUtil.h"
#include "Scene/Object/IMaterialManager.h"
#include "Game/Objects/Base/ISoundObjectTemplate.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/ScriptText.h"
#include "Game/Objects/Base/SimpleObject.h"
#include "Scene/Object/Vars.h"
#include "Physics/Collision/CollisionManager.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/IPhysicsNodeManager.h"
#include "Physics/IResponsePhysics.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/PointPhysicsNode.h"
#include "Physics/Nodes/RotationalPointPhysicsNode.h"
#include "Physics/Nodes/SoldierPhysicsNode.h"
#include "Physics/Nodes/StaticPhysicsNode.h"
#include "Physics/Nodes/StaticResponse.h"
#include "Physics/PhysicsIds.h"
#include "Game/Objects/Base/PhysicsComponentFactory.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {

// Registered for the console; no rule of these object kinds reads them.
[[maybe_unused]] const int* const skipMultipleCollisions = Vars::getInt("collision-skip-multcolls", 1);
[[maybe_unused]] const int* const skipMultipleCollisionsDebug = Vars::getInt("collision-skip-multcolls-debug", 0);
[[maybe_unused]] const float* const skipMultipleCollisionsThreshold =
    Vars::getFloat("collision-skip-multcolls-th", 0.01f);

constexpr float kTolerance = 1.1920929e-07f;
constexpr const char* kComponentPrefix = "kelo.ruv.world.TemplateComponent.";

enum LoggedKind : unsigned int {
    LKSetPhysics = 1,
    LKRemovePhysics = 2,
    LKNoResponseManager = 4,
};

bool isServerSide() { return !gameLogicState || gameLogicState->isServer(); }

} // namespace

SimpleObjectTemplate::SimpleObjectTemplate() = default;
SimpleObjectTemplate::~SimpleObjectTemplate() = default;

IBase* SimpleObjectTemplate::queryInterface(unsigned int iid) {
    switch (iid) {
    case IID_IBase:
    case IID_IObjectTemplate: return static_cast<IObjectTemplate*>(this);
    case IID_ISimpleObjectTemplate: return static_cast<ISimpleObjectTemplate*>(this);
    case io::IID_IConsoleSaveable: return static_cast<io::IConsoleSaveable*>(this);
    default: return nullptr;
    }
}

void* SimpleObjectTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_SimpleObjectTemplate) return this;
    if (cid == CID_ObjectTemplate) return static_cast<ObjectTemplate*>(this);
    return nullptr;
}

IObject* SimpleObjectTemplate::createObject() {
    if (!m_specialMaterialsChecked) CheckForSpecialMaterials();
    return new SimpleObject(this);
}

bool SimpleObjectTemplate::writeBinary(io::IStream* stream) { return ObjectTemplate::writeBinary(stream); }
bool SimpleObjectTemplate::readBinary(io::IStream* stream) { return ObjectTemplate::readBinary(stream); }

// Physics type and flags ------------------------------------------------------------------

void SimpleObjectTemplate::checkPhysicsTypes() {
    if (m_physicsFlags & PFHasPointPhysics) m_physicsType = PhysicsType::Point;
    else if (m_physicsFlags & PFHasRotationalPointPhysics) m_physicsType = PhysicsType::RotationalPoint;
    else if (m_physicsFlags & PFHasResponsePhysics) m_physicsType = PhysicsType::Mesh;
}

void SimpleObjectTemplate::setHasPointPhysics(bool on) {
    setPhysicsFlag(PFHasPointPhysics, on);
    checkPhysicsTypes();
}

void SimpleObjectTemplate::setHasRotationalPointPhysics(bool on) {
    setPhysicsFlag(PFHasRotationalPointPhysics, on);
    checkPhysicsTypes();
}

void SimpleObjectTemplate::setHasResponsePhysics(bool on) {
    setPhysicsFlag(PFHasResponsePhysics, on);
    checkPhysicsTypes();
}

// Nothing without collision physics; a soldier template gets the soldier's whatever its
// type; mobile templates by type; a template that does not move only for a mesh.
SimpleObjectTemplate::PhysicsKind SimpleObjectTemplate::physicsKind() const {
    if (!(m_physicsFlags & PFHasCollisionPhysics)) return PhysicsKind::None;
    if (const_cast<SimpleObjectTemplate*>(this)->queryImplementation(CID_SoldierTemplate)) return PhysicsKind::Soldier;
    if (m_physicsFlags & PFHasMobilePhysics) {
        switch (m_physicsType) {
        case PhysicsType::Point: return PhysicsKind::Point;
        case PhysicsType::RotationalPoint: return PhysicsKind::RotationalPoint;
        case PhysicsType::Mesh: return PhysicsKind::Mesh;
        default: return PhysicsKind::None;
        }
    }
    return m_physicsType == PhysicsType::Mesh ? PhysicsKind::Static : PhysicsKind::None;
}

void SimpleObjectTemplate::logOnce(const char* text, IObject* object, unsigned int kind) {
    const unsigned int id = object ? object->getId() + 1 : 0;
    if (id != m_loggedObject) {
        m_loggedObject = id;
        m_loggedKinds = 0;
    }
    if (m_loggedKinds & kind) return;
    m_loggedKinds |= kind;
    KZR_LOG << text;
}

void SimpleObjectTemplate::setPhysicsComponent(IObject* object) {
    logOnce("Should not set PhysicsComponent but PhysicsNodeComponent!", object, LKSetPhysics);
}

void SimpleObjectTemplate::removePhysicsComponent(IObject* object) {
    logOnce("Removing physicsComponent, not physicsNodeComponent!", object, LKRemovePhysics);
}

void SimpleObjectTemplate::setPhysicsNodeComponent(IObject* object) {
    if (!object) return;
    const PhysicsKind kind = physicsKind();
    IPhysicsNode* node = nullptr;
    switch (kind) {
    case PhysicsKind::None: return;
    case PhysicsKind::Soldier: node = new SoldierPhysicsNode(); break;
    case PhysicsKind::Point: node = new PointPhysicsNode(); break;
    case PhysicsKind::Mesh: node = new PhysicsNode(); break;
    case PhysicsKind::Static: node = new StaticPhysicsNode(); break;
    case PhysicsKind::RotationalPoint: node = new RotationalPointPhysicsNode(); break;
    }
    if (!node) return;
    node->setObject(object);
    object->setComponent(IID_IPhysicsNode, node);
    node->release();
    if (m_treeCollisionDiameter > 0.0f) node->setTreeCollisionRadius(m_treeCollisionDiameter * 0.5f);
    if (kind == PhysicsKind::Static) return;

    object->updateFlags(OFMobile, 0);
    node->setDrag(m_drag);
    node->setDragOffset(m_dragOffset);
    node->setDragModifier(m_dragModifier);
    node->setMass(m_mass);
    node->setCenterOfMassOffset(m_centerOfMassOffset);
    node->setCenterOfCollisionOffset(m_centerOfCollisionOffset);
    node->setInertiaModifier(m_inertiaModifier);
    node->setGravityModifier(m_gravityModifier);
    if (kind != PhysicsKind::Soldier) {
        if ((m_physicsFlags & PFIsSleeping) || !isServerSide()) node->setIsSleeping();
        else node->setIsAwake();
    }
    node->setHandleCollisionSpeed(m_handleCollisionSpeed);
    node->setFloaterMod(m_floaterMod);
    if (m_otherCollisionLod != -1) node->setOtherCollisionLod(m_otherCollisionLod);
    if (physicsNodeManager) physicsNodeManager->addPhysicsNode(node);
}

void SimpleObjectTemplate::setResponsePhysicsComponent(IObject* object) {
    if (!object) return;
    IResponsePhysics* response = nullptr;
    switch (physicsKind()) {
    case PhysicsKind::None: return;
    case PhysicsKind::Static: response = new StaticResponsePhysics(); break;
    case PhysicsKind::Soldier: response = newSoldierResponse(); break;
    case PhysicsKind::Point: response = newPointResponse(); break;
    case PhysicsKind::RotationalPoint: response = newRotationalPointResponse(); break;
    case PhysicsKind::Mesh: response = newMeshResponse(); break;
    }
    if (!response) return;
    object->setComponent(IID_IResponsePhysics, response);
    response->release();
    response->setObject(object);
    response->setPermanentGrip(static_cast<unsigned char>(m_grip));
    response->addToCollisionGroup(m_collisionGroups);
    if (responsePhysicsManager) responsePhysicsManager->addObject(object);
    else logOnce("No responsePhysicsManager allocated.", object, LKNoResponseManager);
}

// Components, materials, meshes, sounds ------------------------------------------------------

void SimpleObjectTemplate::createComponent(const std::string& name) {
    if (!classManager) return;
    IBase* made = classManager->createInstance(kComponentPrefix + name, IID_IObjectTemplateComponent, nullptr);
    if (!made) return;
    auto* component = static_cast<IObjectTemplateComponent*>(made);
    setComponent(component->getInterfaceID(), component);
    component->release();
}

void SimpleObjectTemplate::deleteComponent(const std::string& name) {
    if (!classManager) return;
    IBase* made = classManager->createInstance(kComponentPrefix + name, IID_IObjectTemplateComponent, nullptr);
    if (!made) return;
    auto* component = static_cast<IObjectTemplateComponent*>(made);
    setComponent(component->getInterfaceID(), nullptr);
    component->release();
}

bool SimpleObjectTemplate::mapMaterial(unsigned int index, const std::string& name, unsigned int id) {
    if (index >= MaxMaterialIndex) {
        KZR_LOG << "mapMaterial: index " << index << " is beyond the mesh materials of template " << getName();
        return false;
    }
    if (index < m_materials.size()) {
        m_materials[index].second = id;
        return true;
    }
    m_materials.resize(index + 1, {std::string(), 0u});
    m_materials[index] = {name, id};
    return true;
}

void SimpleObjectTemplate::CheckForSpecialMaterials() {
    unsigned int special = getSpecialMaterials();
    if (materialManager) {
        for (const auto& [name, id] : m_materials) {
            const IMaterial* material = materialManager->getMaterialPtr(id);
            if (!material) continue;
            if (material->getIsBarbwire()) special |= 1u;
            if (material->getHasWaterPhysics()) special |= 2u;
        }
    }
    setSpecialMaterials(special);
    m_specialMaterialsChecked = true;
}

void SimpleObjectTemplate::setCollisionMesh(const std::string& name) {
    m_collisionMesh = name;
    if (collisionManager) collisionManager->create(name);
}

const Vec3& SimpleObjectTemplate::getAnchorPos() const {
    m_anchorPos = m_anchor + m_anchorOffset;
    return m_anchorPos;
}

IObjectTemplate* SimpleObjectTemplate::addSoundTemplate(const std::string& name) {
    if (!objectTemplateManager) return nullptr;
    IObjectTemplate* sound = objectTemplateManager->createTemplate(CID_SoundObjectTemplate, makeSoundTemplateName(name));
    if (sound) sound->updateFlags(TFActivateInScript, 0);
    return sound;
}

// Script ---------------------------------------------------------------------------------------

bool SimpleObjectTemplate::makeScript(io::IStream* stream) {
    if (!ObjectTemplate::makeScript(stream)) return false;
    return script::writeAll(stream, makeOwnScript());
}

std::string SimpleObjectTemplate::makeOwnScript() const {
    using script::num;
    using script::vec;
    std::string s;
    auto line = [&s](const char* key, const std::string& value) {
        s += "ObjectTemplate.";
        s += key;
        s += ' ';
        s += value;
        s += '\n';
    };
    if (!m_geometry.empty()) line("geometry", m_geometry);
    if (!m_collisionMesh.empty()) {
        line("setCollisionMesh", extractFileNameWithoutExt(m_collisionMesh));
        for (std::size_t i = 0; i < m_materials.size(); ++i)
            line("mapMaterial", num(i) + " " + m_materials[i].first + " " + num(m_materials[i].second));
    }
    if (m_drag > 0.0f) {
        line("drag", num(m_drag));
        if (m_dragOffset != Vec3()) line("dragOffset", vec(m_dragOffset));
    }
    if (m_dragModifier != Vec3(1.0f, 1.0f, 1.0f)) line("dragModifier", vec(m_dragModifier));
    if (m_mass < 1.0f || m_mass > 1.0f) line("mass", num(m_mass));
    if (script::anyAbove(m_inertiaModifier - Vec3(1.0f, 1.0f, 1.0f), kTolerance))
        line("inertiaModifier", vec(m_inertiaModifier));
    if (m_gravityModifier != 1.0f) line("gravityModifier", num(m_gravityModifier));
    if (m_floaterMod != 1.0f) line("floaterMod", num(m_floaterMod));
    if (m_treeCollisionDiameter != 0.0f) line("treeCollisionDiameter", num(m_treeCollisionDiameter));
    if (m_centerOfCollisionOffset.lengthSq() != 0.0f) line("centerOfCollisionOffset", vec(m_centerOfCollisionOffset));
    line("hasMobilePhysics", getHasMobilePhysics() ? "1" : "0");
    if (getHasCollisionPhysics()) line("hasCollisionPhysics", "1");
    if (m_physicsType != PhysicsType::None) line("physicsType", num(m_physicsType));
    if (getIsSleeping()) line("isSleeping", "1");
    if (m_handleCollisionSpeed != 1.0f) line("handleCollisionSpeed", num(m_handleCollisionSpeed));
    if (script::anyAbove(m_relativePositionOffset, kTolerance))
        line("relativePositionOffset", vec(m_relativePositionOffset));
    if (m_grip != 2) line("grip", num(static_cast<int>(m_grip)));
    if (m_collisionGroups != 0) line("collisionGroups", num(m_collisionGroups));
    if (!m_aiTemplate.empty()) line("aiTemplate", m_aiTemplate);
    if (m_material != -1) line("material", num(m_material));
    if (m_animatedUVTranslation) {
        line("animatedUVTranslation", "1");
        line("animatedUVTranslationSpeed", script::pair(m_animatedUVTranslationSpeed.u, m_animatedUVTranslationSpeed.v));
        line("animatedUVTranslationMax", script::pair(m_animatedUVTranslationMax.u, m_animatedUVTranslationMax.v));
        line("animatedUVTranslationSize", script::pair(m_animatedUVTranslationSize.u, m_animatedUVTranslationSize.v));
        line("animatedUVTranslationReverse", m_animatedUVTranslationReverse ? "1" : "0");
        line("animatedUVTranslationIndex", num(m_animatedUVTranslationIndex));
    }
    if (m_animatedUVRotation) {
        line("animatedUVRotation", "1");
        line("animatedUVRotationRadius", num(m_animatedUVRotationRadius));
        line("animatedUVRotationScale", script::pair(m_animatedUVRotationScale.u, m_animatedUVRotationScale.v));
        line("animatedUVRotationIndex", num(m_animatedUVRotationIndex));
        line("animatedUVRotationReverse", m_animatedUVRotationReverse ? "1" : "0");
    }
    if (m_rotateAsAnimatedUV) {
        line("rotateAsAnimatedUV", "1");
        line("rotateAsAnimatedUVReverse", m_rotateAsAnimatedUVReverse ? "1" : "0");
        line("rotateAsAnimatedUVObject", m_rotateAsAnimatedUVObject);
    }
    if (m_otherCollisionLod != -1) line("otherCollisionLod", num(m_otherCollisionLod));
    return s;
}

} // namespace kelo::ruv::world
