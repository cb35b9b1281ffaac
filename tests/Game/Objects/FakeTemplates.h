#pragma once
// Template classes that stand for the engine's simple-object, bundle, dynamic-bundle,
// floating-bundle and engine templates and the IK component in the command tests: each
// holds the properties its commands reach, with the values of a new template.
#include <string>
#include <vector>

#include "Core/IClassManager.h"
#include "Game/Objects/Base/BaseTemplateRows.h"
#include "Game/Objects/Vehicle/EngineTemplateData.h"
#include "IO/Console/ConsoleBinding.h"
#include "Math/Vector.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"

namespace objtest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

constexpr unsigned int CID_FakeIk = 50380;
constexpr unsigned int IID_FakeIk = 50381;

class FakeSimpleObjectTemplate : public ObjectTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IBase || iid == IID_IObjectTemplate) return static_cast<IObjectTemplate*>(this);
        return nullptr;
    }
    unsigned int getClassID() override { return CID_SimpleObjectTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_SimpleObjectTemplate ? this : ObjectTemplate::queryImplementation(cid);
    }
    IObject* createObject() override { return nullptr; }

    void createComponent(const std::string& name) {
        IBase* made = classManager->createInstance("kelo.ruv.world.TemplateComponent." + name,
                                                   IID_IObjectTemplateComponent, nullptr);
        if (!made) return;
        auto* c = static_cast<IObjectTemplateComponent*>(made);
        setComponent(c->getInterfaceID(), c);
        c->release();
    }
    void deleteComponent(const std::string& name) {
        IBase* made = classManager->createInstance("kelo.ruv.world.TemplateComponent." + name,
                                                   IID_IObjectTemplateComponent, nullptr);
        if (!made) return;
        auto* c = static_cast<IObjectTemplateComponent*>(made);
        setComponent(c->getInterfaceID(), nullptr);
        c->release();
    }
    const std::string& getGeometry() const { return geometry; }
    void setGeometry(const std::string& g) { geometry = g; }
    int getGeometryPart() const { return geometryPart; }
    void setGeometryPart(int v) { geometryPart = v; }
    int getCollisionPart() const { return collisionPart; }
    void setCollisionPart(int v) { collisionPart = v; }
    const std::string& getAiTemplate() const { return aiTemplate; }
    void setAiTemplate(const std::string& v) { aiTemplate = v; }
    std::string getDestroyableWindowsTemplate() const { return {}; }
    void setDestroyableWindowsTemplate(const std::string&) {}
    void setCollisionMesh(const std::string& name) override {
        collisionMesh = name;
        ++meshCreates;
    }
    void mapMaterial(unsigned int index, const std::string& name, unsigned int material) {
        if (index < materials.size()) {
            materials[index].second = material;
            return;
        }
        materials.resize(index + 1);
        materials[index] = {name, material};
    }
    float getHandleCollisionSpeed() const { return handleCollisionSpeed; }
    void setHandleCollisionSpeed(float v) { handleCollisionSpeed = v; }
    const Vec3& getAnchor() const override { return anchor; }
    void setAnchor(const Vec3& v) override { anchor = v; }
    const Vec3& getAnchorOffset() const override { return anchorOffset; }
    void setAnchorOffset(const Vec3& v) override { anchorOffset = v; }
    const Vec3& getRelativePositionOffset() const { return relativePositionOffset; }
    void setRelativePositionOffset(const Vec3& v) { relativePositionOffset = v; }

    bool getHasMobilePhysics() const { return mobile; }
    void setHasMobilePhysics(bool v) { mobile = v; }
    bool getHasCollisionPhysics() const { return collision; }
    void setHasCollisionPhysics(bool v) { collision = v; }
    void setHasPointPhysics(bool v) { point = v; }
    void setHasRotationalPointPhysics(bool v) { rotational = v; }
    void setHasResponsePhysics(bool v) { response = v; }
    void checkPhysicsTypes() {
        if (point) physicsType = PhysicsType::Point;
        else if (rotational) physicsType = PhysicsType::RotationalPoint;
        else if (response) physicsType = PhysicsType::Mesh;
    }
    unsigned int getCollisionGroups() const { return collisionGroups; }
    void setCollisionGroups(unsigned int v) { collisionGroups = v; }
    float getTreeCollisionDiameter() const { return treeCollisionDiameter; }
    void setTreeCollisionDiameter(float v) { treeCollisionDiameter = v < 0 ? 0 : v; }
    PhysicsType getPhysicsType() const { return physicsType; }
    void setPhysicsType(PhysicsType v) { physicsType = v; }
    int getPhysicsFrequency() const { return physicsFrequency; }
    void setPhysicsFrequency(int v) { physicsFrequency = v; }
    float getDrag() const { return drag; }
    void setDrag(float v) { drag = v; }
    const Vec3& getDragOffset() const { return dragOffset; }
    void setDragOffset(const Vec3& v) { dragOffset = v; }
    const Vec3& getDragModifier() const { return dragModifier; }
    void setDragModifier(const Vec3& v) { dragModifier = v; }
    float getMass() const { return mass; }
    void setMass(float v) { mass = v; }
    const Vec3& getCenterOfMassOffset() const { return centerOfMassOffset; }
    void setCenterOfMassOffset(const Vec3& v) { centerOfMassOffset = v; }
    const Vec3& getCenterOfCollisionOffset() const { return centerOfCollisionOffset; }
    void setCenterOfCollisionOffset(const Vec3& v) { centerOfCollisionOffset = v; }
    const Vec3& getInertiaModifier() const { return inertiaModifier; }
    void setInertiaModifier(const Vec3& v) { inertiaModifier = v; }
    float getGravityModifier() const { return gravityModifier; }
    void setGravityModifier(float v) { gravityModifier = v; }
    bool getIsSleeping() const { return sleeping; }
    void setIsSleeping(bool v) { sleeping = v; }
    float getFloaterMod() const { return floaterMod; }
    void setFloaterMod(float v) { floaterMod = v; }
    int getOtherCollisionLod() const { return otherCollisionLod; }
    void setOtherCollisionLod(int v) { otherCollisionLod = v; }
    PhysicsGripFlags getGrip() const { return grip; }
    void setGrip(PhysicsGripFlags v) { grip = v; }
    bool getIsPortalPassing() const { return portalPassing; }
    void setIsPortalPassing(bool v) { portalPassing = v; }
    const Vec3& getPortalPassingPosition() const { return portalPassingPosition; }
    void setPortalPassingPosition(const Vec3& v) { portalPassingPosition = v; }

    std::string geometry, aiTemplate, collisionMesh;
    int geometryPart = -1, collisionPart = 0, meshCreates = 0;
    std::vector<std::pair<std::string, unsigned int>> materials;
    float handleCollisionSpeed = 1;
    Vec3 anchor{0, 0, 0}, anchorOffset{0, 0, 0}, relativePositionOffset{0, 0, 0};
    bool mobile = false, collision = false, point = false, rotational = false, response = false, sleeping = false;
    PhysicsType physicsType = PhysicsType::None;
    unsigned int collisionGroups = 0;
    float treeCollisionDiameter = 0;
    int physicsFrequency = 0;
    float drag = 0, mass = 1, gravityModifier = 1, floaterMod = 1;
    Vec3 dragOffset{0, 0, 0}, dragModifier{1, 1, 1}, centerOfMassOffset{0, 0, 0}, centerOfCollisionOffset{0, 0, 0},
        inertiaModifier{1, 1, 1};
    int otherCollisionLod = -1;
    PhysicsGripFlags grip = PGFContactGrip;
    bool portalPassing = false;
    Vec3 portalPassingPosition{0, 0, 0};
};

class FakeBundleTemplate : public FakeSimpleObjectTemplate {
public:
    unsigned int getClassID() override { return CID_BundleTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_BundleTemplate ? this : FakeSimpleObjectTemplate::queryImplementation(cid);
    }
    struct Member {
        std::string name;
        Vec3 position{0, 0, 0};
        Vec3 rotation{0, 0, 0};
    };
    std::string listTemplates() const {
        std::string out;
        for (std::size_t i = 0; i < members.size(); ++i) out += std::to_string(i) + " " + members[i].name + "\n";
        return out;
    }
    void clearTemplateList() { members.clear(); }
    bool inRange(int i) const { return i >= 0 && i < static_cast<int>(members.size()); }
    std::string getTemplate(int i) const { return inRange(i) ? members[static_cast<std::size_t>(i)].name : ""; }
    void addTemplate(const std::string& name) {
        if (name.compare(0, 2, "S_") == 0) {
            for (std::size_t i = 0; i < members.size(); ++i)
                if (strcasecmp(members[i].name.c_str(), name.c_str()) == 0) {
                    mActiveMemberId = static_cast<int>(i);
                    return;
                }
        }
        members.push_back({name});
        mActiveMemberId = static_cast<int>(members.size()) - 1;
    }
    void removeTemplate(int i) {
        if (inRange(i)) members.erase(members.begin() + i);
    }
    void setActiveTemplate(int i) {
        if (inRange(i)) mActiveMemberId = i;
    }
    void setPosition(const Vec3& p, int i) {
        if (inRange(i)) members[static_cast<std::size_t>(i)].position = p;
    }
    void setRotation(const Vec3& r, int i) {
        if (inRange(i)) members[static_cast<std::size_t>(i)].rotation = r;
    }
    // A member never turned reads its pitch as minus zero, as the matrix turns it back.
    Vec3 getPosition(int i) const { return inRange(i) ? members[static_cast<std::size_t>(i)].position : Vec3(0, 0, 0); }
    Vec3 getRotation(int i) const {
        if (!inRange(i)) return Vec3(0, 0, 0);
        const Vec3& r = members[static_cast<std::size_t>(i)].rotation;
        return Vec3(r.x, r.y == 0 ? -0.0f : r.y, r.z);
    }
    void setExplodePartAtDestroy(bool v) { explodePartAtDestroy = v; }

    static inline int mActiveMemberId = 0;
    std::vector<Member> members;
    bool explodePartAtDestroy = false;
};

class FakeDynamicBundleTemplate : public FakeBundleTemplate {
public:
    unsigned int getClassID() override { return CID_DynamicBundleTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_DynamicBundleTemplate ? this : FakeBundleTemplate::queryImplementation(cid);
    }
    float getRespawnDelay() const { return respawnDelay; }
    void setRespawnDelay(float v) { respawnDelay = v; }
    float respawnDelay = -1;
};

// A floating bundle: a bundle with a float drag modifier of its own (the vehicle module's).
constexpr unsigned int CID_FakeFloatingBundle = 38008;
class FakeFloatingBundleTemplate : public FakeBundleTemplate {
public:
    unsigned int getClassID() override { return CID_FakeFloatingBundle; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_FakeFloatingBundle ? this : FakeBundleTemplate::queryImplementation(cid);
    }
    float floatDragModifier = 400;
};

class FakeEngineTemplate : public FakeBundleTemplate, public EngineTemplateData {
public:
    unsigned int getClassID() override { return CID_EngineTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_EngineTemplate ? this : FakeBundleTemplate::queryImplementation(cid);
    }
};

class FakeIkComponent : public IObjectTemplateComponent {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IObjectTemplateComponent || iid == IID_FakeIk ? this : nullptr;
    }
    unsigned int getClassID() override { return CID_FakeIk; }
    unsigned int getInterfaceID() override { return IID_FakeIk; }
    IBase* createComponent() override { return nullptr; }
    void setTemplate(IObjectTemplate*) override {}
    void* queryImplementation(unsigned int cid) override { return cid == CID_FakeIk ? this : nullptr; }
    Vec3 positionLeft{0, 0, 0};
};

using FakeBaseRows = BaseTemplateRows<FakeSimpleObjectTemplate, FakeBundleTemplate, FakeDynamicBundleTemplate>;

} // namespace objtest
