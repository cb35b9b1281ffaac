#pragma once
// The template of almost every placed thing: geometry and collision mesh names with the
// mesh's material mapping, the physics parameters and the physics type that choose the
// physics node and collision response its objects get, texture animation, anchors,
// template components created by name and sound templates. Writes itself back as script.
#include <cstdint>
#include <string>

#include "Game/Objects/Base/TemplateValueTypes.h"
#include "Physics/PhysicsType.h"
#include "Scene/Object/ISimpleObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"

namespace kelo::ruv::world {

class IPhysicsNode;
class IResponsePhysics;

// Texture-coordinate pairs (u, v) or (x, y).
struct UVPair {
    float u = 0.0f;
    float v = 0.0f;
};

class SimpleObjectTemplate : public ObjectTemplate, public ISimpleObjectTemplate {
public:
    // The physics flag bits.
    enum PhysicsFlags : std::uint8_t {
        PFIsSleeping = 0x1,
        PFHasMobilePhysics = 0x2,
        PFHasCollisionPhysics = 0x4,
        PFHasPointPhysics = 0x8,
        PFHasRotationalPointPhysics = 0x10,
        PFHasResponsePhysics = 0x20,
        PFAll = 0x3F,
    };
    // Mesh material numbers are 16-bit: a mapping index at or above this is refused.
    static constexpr unsigned int MaxMaterialIndex = 65536;

    SimpleObjectTemplate();
    ~SimpleObjectTemplate() override;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_SimpleObjectTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;

    bool writeBinary(io::IStream* stream) override;
    bool readBinary(io::IStream* stream) override;
    bool makeScript(io::IStream* stream) override;

    // Objects' physics components, chosen by the physics type (see the .cpp).
    void setPhysicsComponent(IObject* object) override;
    void removePhysicsComponent(IObject* object) override;
    void setPhysicsNodeComponent(IObject* object) override;
    void setResponsePhysicsComponent(IObject* object) override;

    // Template components by short name ("kelo.ruv.world.TemplateComponent." + name).
    void createComponent(const std::string& name);
    void deleteComponent(const std::string& name);

    // ISimpleObjectTemplate and the generic template's slots.
    void setGeometry(const std::string& name) override { m_geometry = name; }
    const std::string& getGeometry() const override { return m_geometry; }
    bool mapMaterial(unsigned int index, const std::string& name, unsigned int id) override;
    const MaterialVector* getMaterialVector() const override { return &m_materials; }
    void setCollisionMesh(const std::string& name) override;
    std::string getCollisionMesh() const override { return m_collisionMesh; }
    void setRelativePositionOffset(const Vec3& v) override { m_relativePositionOffset = v; }
    const Vec3& getRelativePositionOffset() const override { return m_relativePositionOffset; }
    void setHasMobilePhysics(bool on) override { setPhysicsFlag(PFHasMobilePhysics, on); }
    bool getHasMobilePhysics() const override { return m_physicsFlags & PFHasMobilePhysics; }
    float getFloaterMod() const override { return m_floaterMod; }
    void setFloaterMod(float v) override { m_floaterMod = v; }
    int getGeometryPart() const override { return m_geometryPart; }
    int getCollisionPart() const override { return m_collisionPart; }
    bool getHasCollisionPhysics() const override { return m_physicsFlags & PFHasCollisionPhysics; }

    const Vec3& getAnchor() const override { return m_anchor; }
    void setAnchor(const Vec3& v) override { m_anchor = v; }
    const Vec3& getAnchorOffset() const override { return m_anchorOffset; }
    void setAnchorOffset(const Vec3& v) override { m_anchorOffset = v; }
    const Vec3& getAnchorPos() const override;
    void setMaterial(int m) override { m_material = m; }
    int getMaterial() const override { return m_material; }

    // Sound templates: a sound template named makeSoundTemplateName(name), made through the
    // template manager. Null when the manager or the sound class is missing.
    virtual IObjectTemplate* addSoundTemplate(const std::string& name);
    std::string makeSoundTemplateName(const std::string& name) const { return "S_" + getName() + "_" + name; }
    // Sounds are never created on this server.
    IBase* createSoundFromTemplate(const std::string&, IObject*) { return nullptr; }
    void setDestroyableWindowsTemplate(const std::string&) {}
    std::string getDestroyableWindowsTemplate() const { return {}; }

    // Special materials of the mapping (bit 0 barbed wire, bit 1 water physics), once.
    void CheckForSpecialMaterials();
    bool getSpecialMaterialsChecked() const { return m_specialMaterialsChecked; }

    // Physics flags and type.
    void setIsSleeping(bool on) { setPhysicsFlag(PFIsSleeping, on); }
    bool getIsSleeping() const { return m_physicsFlags & PFIsSleeping; }
    void setHasCollisionPhysics(bool on) { setPhysicsFlag(PFHasCollisionPhysics, on); }
    void setHasPointPhysics(bool on);
    bool getHasPointPhysics() const { return m_physicsFlags & PFHasPointPhysics; }
    void setHasRotationalPointPhysics(bool on);
    bool getHasRotationalPointPhysics() const { return m_physicsFlags & PFHasRotationalPointPhysics; }
    void setHasResponsePhysics(bool on);
    bool getHasResponsePhysics() const { return m_physicsFlags & PFHasResponsePhysics; }
    std::uint8_t getPhysicsFlags() const { return m_physicsFlags; }
    void checkPhysicsTypes();
    void setPhysicsType(PhysicsType t) { m_physicsType = t; }
    PhysicsType getPhysicsType() const { return m_physicsType; }

    // Physics parameters.
    void setGeometryPart(int p) { m_geometryPart = p; }
    void setCollisionPart(int p) { m_collisionPart = p; }
    void setDrag(float v) { m_drag = v; }
    float getDrag() const { return m_drag; }
    void setDragOffset(const Vec3& v) { m_dragOffset = v; }
    const Vec3& getDragOffset() const { return m_dragOffset; }
    void setDragModifier(const Vec3& v) { m_dragModifier = v; }
    const Vec3& getDragModifier() const { return m_dragModifier; }
    void setMass(float v) { m_mass = v; }
    float getMass() const { return m_mass; }
    void setCenterOfMassOffset(const Vec3& v) { m_centerOfMassOffset = v; }
    const Vec3& getCenterOfMassOffset() const { return m_centerOfMassOffset; }
    void setCenterOfCollisionOffset(const Vec3& v) { m_centerOfCollisionOffset = v; }
    const Vec3& getCenterOfCollisionOffset() const { return m_centerOfCollisionOffset; }
    void setInertiaModifier(const Vec3& v) { m_inertiaModifier = v; }
    const Vec3& getInertiaModifier() const { return m_inertiaModifier; }
    void setGravityModifier(float v) { m_gravityModifier = v; }
    float getGravityModifier() const { return m_gravityModifier; }
    void setTreeCollisionDiameter(float d) { m_treeCollisionDiameter = d > 0.0f ? d : 0.0f; }
    float getTreeCollisionDiameter() const { return m_treeCollisionDiameter; }
    void setOtherCollisionLod(int lod) { m_otherCollisionLod = lod; }
    int getOtherCollisionLod() const { return m_otherCollisionLod; }
    void setGrip(PhysicsGripFlags grip) { m_grip = grip; }
    PhysicsGripFlags getGrip() const { return m_grip; }
    void setPhysicsFrequency(int f) { m_physicsFrequency = f; }
    int getPhysicsFrequency() const { return m_physicsFrequency; }
    void setCollisionGroups(std::uint32_t g) { m_collisionGroups = g; }
    std::uint32_t getCollisionGroups() const { return m_collisionGroups; }
    void setHandleCollisionSpeed(float v) { m_handleCollisionSpeed = v; }
    float getHandleCollisionSpeed() const { return m_handleCollisionSpeed; }

    // Portals, AI.
    void setIsPortalPassing(bool on) { m_isPortalPassing = on; }
    bool getIsPortalPassing() const { return m_isPortalPassing; }
    void setPortalPassingPosition(const Vec3& v) { m_portalPassingPosition = v; }
    const Vec3& getPortalPassingPosition() const { return m_portalPassingPosition; }
    void setAiTemplate(const std::string& name) { m_aiTemplate = name; }
    const std::string& getAiTemplate() const { return m_aiTemplate; }

    // Texture animation.
    void setAnimatedUVTranslation(bool on) { m_animatedUVTranslation = on; }
    bool getAnimatedUVTranslation() const { return m_animatedUVTranslation; }
    void setAnimatedUVTranslationSpeed(const UVPair& v) { m_animatedUVTranslationSpeed = v; }
    const UVPair& getAnimatedUVTranslationSpeed() const { return m_animatedUVTranslationSpeed; }
    void setAnimatedUVTranslationMax(const UVPair& v) { m_animatedUVTranslationMax = v; }
    const UVPair& getAnimatedUVTranslationMax() const { return m_animatedUVTranslationMax; }
    void setAnimatedUVTranslationSize(const UVPair& v) { m_animatedUVTranslationSize = v; }
    const UVPair& getAnimatedUVTranslationSize() const { return m_animatedUVTranslationSize; }
    void setAnimatedUVTranslationIndex(int i) { m_animatedUVTranslationIndex = i; }
    int getAnimatedUVTranslationIndex() const { return m_animatedUVTranslationIndex; }
    void setAnimatedUVTranslationReverse(bool on) { m_animatedUVTranslationReverse = on; }
    bool getAnimatedUVTranslationReverse() const { return m_animatedUVTranslationReverse; }
    void setAnimatedUVRotation(bool on) { m_animatedUVRotation = on; }
    bool getAnimatedUVRotation() const { return m_animatedUVRotation; }
    void setAnimatedUVRotationScale(const UVPair& v) { m_animatedUVRotationScale = v; }
    const UVPair& getAnimatedUVRotationScale() const { return m_animatedUVRotationScale; }
    void setAnimatedUVRotationIndex(int i) { m_animatedUVRotationIndex = i; }
    int getAnimatedUVRotationIndex() const { return m_animatedUVRotationIndex; }
    void setAnimatedUVRotationRadius(float r) { m_animatedUVRotationRadius = r; }
    float getAnimatedUVRotationRadius() const { return m_animatedUVRotationRadius; }
    void setAnimatedUVRotationReverse(bool on) { m_animatedUVRotationReverse = on; }
    bool getAnimatedUVRotationReverse() const { return m_animatedUVRotationReverse; }
    void setRotateAsAnimatedUV(bool on) { m_rotateAsAnimatedUV = on; }
    bool getRotateAsAnimatedUV() const { return m_rotateAsAnimatedUV; }
    void setRotateAsAnimatedUVObject(const std::string& name) { m_rotateAsAnimatedUVObject = name; }
    const std::string& getRotateAsAnimatedUVObject() const { return m_rotateAsAnimatedUVObject; }
    void setRotateAsAnimatedUVReverse(bool on) { m_rotateAsAnimatedUVReverse = on; }
    bool getRotateAsAnimatedUVReverse() const { return m_rotateAsAnimatedUVReverse; }
    bool hasTextureAnimation() const {
        return m_animatedUVTranslation || m_animatedUVRotation || m_rotateAsAnimatedUV;
    }

protected:
    // The flag bit, then the physics type for the three type bits.
    void setPhysicsFlag(std::uint8_t bit, bool on) {
        m_physicsFlags = on ? std::uint8_t(m_physicsFlags | bit) : std::uint8_t(m_physicsFlags & ~bit);
    }
    // The script's lines after the generic ones (the simple object's own part).
    std::string makeOwnScript() const;
    // A physics message is logged once per object (the object's id marks it).
    void logOnce(const char* text, IObject* object, unsigned int kind);

private:
    enum class PhysicsKind { None, Soldier, Point, RotationalPoint, Mesh, Static };
    PhysicsKind physicsKind() const;

    unsigned int m_refCount = 1;
    int m_geometryPart = -1;
    int m_collisionPart = 0;
    float m_drag = 0.0f;
    Vec3 m_dragOffset;
    Vec3 m_dragModifier{1.0f, 1.0f, 1.0f};
    float m_mass = 1.0f;
    Vec3 m_centerOfMassOffset;
    Vec3 m_centerOfCollisionOffset;
    Vec3 m_inertiaModifier{1.0f, 1.0f, 1.0f};
    float m_gravityModifier = 1.0f;
    float m_floaterMod = 1.0f;
    float m_treeCollisionDiameter = 0.0f;
    int m_otherCollisionLod = -1;
    std::uint8_t m_physicsFlags = 0;
    PhysicsType m_physicsType = PhysicsType::None;
    PhysicsGripFlags m_grip = PhysicsGripFlags(2);
    int m_physicsFrequency = 0;
    std::uint32_t m_collisionGroups = 0;
    int m_material = -1;
    bool m_isPortalPassing = false;
    Vec3 m_portalPassingPosition;
    MaterialVector m_materials;
    bool m_animatedUVTranslation = false;
    UVPair m_animatedUVTranslationSpeed;
    UVPair m_animatedUVTranslationMax{0.2f, 0.0f};
    UVPair m_animatedUVTranslationSize{8.0f, 0.0f};
    int m_animatedUVTranslationIndex = 0;
    bool m_animatedUVTranslationReverse = false;
    bool m_animatedUVRotation = false;
    UVPair m_animatedUVRotationScale{1.0f, 1.0f};
    int m_animatedUVRotationIndex = 0;
    float m_animatedUVRotationRadius = 0.3f;
    bool m_animatedUVRotationReverse = false;
    bool m_rotateAsAnimatedUV = false;
    std::string m_rotateAsAnimatedUVObject;
    bool m_rotateAsAnimatedUVReverse = false;
    std::string m_geometry;
    std::string m_aiTemplate;
    std::string m_collisionMesh;
    Vec3 m_relativePositionOffset;
    float m_handleCollisionSpeed = 1.0f;
    Vec3 m_anchor;
    Vec3 m_anchorOffset;
    mutable Vec3 m_anchorPos;
    bool m_specialMaterialsChecked = false;
    // The last object and message kind logged, so a repeated call for one object stays quiet.
    unsigned int m_loggedObject = 0;
    unsigned int m_loggedKinds = 0;
};

} // namespace kelo::ruv::world
