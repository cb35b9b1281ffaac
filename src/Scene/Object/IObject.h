#pragma once
// A thing in the simulated world: made from a template, identified by an id, placed in a
// tree of objects, carrying components and a 32-bit flag word that keeps the object
// manager's lists, the grid and the physics registrations in step (updateFlags). The
// interface carries the data that hot paths read directly.
#include <cstdint>
#include <string>

#include "Core/Base.h"
#include "Core/WeakPtr.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv::io {
class INetworkable;
class IStream;
class PlayerInput;
} // namespace kelo::ruv::io

namespace kelo::ruv::world {

class CullerObject;
class IObject;
class ICollisionMesh;
class IObjectTemplate;
class IPhysicsNode;
class IPlayer;
class IResponsePhysics;
struct CollisionFaceInfo;

constexpr unsigned int IID_IObject = 50040;
constexpr unsigned int CID_Object = 50041;
constexpr unsigned int IID_IObjectComponent = 50043;
constexpr unsigned int IID_IAIObject = 9990001;
constexpr unsigned int IID_IGeometry = 1227874558u;
constexpr unsigned int IID_IArmorGLComp = 50345;
constexpr unsigned int IID_IPostProcessComp = 50432;
constexpr unsigned int IID_IVehicleHudComp = 50408;
constexpr unsigned int IID_IHelpHudComp = 50424;
constexpr unsigned int IID_IWeaponHudComp = 50412;
constexpr unsigned int IID_IAbilityHudComp = 50416;
constexpr unsigned int IID_IAbilityGLComp = 50353;
constexpr unsigned int IID_IRadioGLComp = 50357;
constexpr unsigned int IID_IWarningHudComp = 50420;
constexpr unsigned int IID_IWindAffector = 19381221;
constexpr unsigned int IID_IStrategicObjectComp = 50428;
constexpr unsigned int IID_ISoldier = 50391;
constexpr unsigned int IID_IPlayerControlObject = 50373;
constexpr unsigned int CID_LightSource = 50378;
constexpr unsigned int CID_SpringTemplate = 38017;

// The object flag word.
enum ObjectFlags : std::uint32_t {
    OFDisabled = 0x1,
    OFVisible = 0x2,
    OFMobile = 0x8,
    OFMobileParent = 0x10,
    OFCached = 0x20,
    OFCollision = 0x100,
    OFAlive = 0x200,
    OFInGrid = 0x400,
    OFHasUpdate = 0x800,
    OFHasFrameUpdate = 0x2000,
    OFNamed = 0x4000,
    OFAbsolute = 0x8000,
    OFVisualRadiusDirty = 0x40000,
    OFTransformDirty = 0x80000,
    OFRadiusChanged = 0x100000,
    OFTransformChanged = 0x200000,
    OFUpdatesComponents = 0x400000,
    OFHasChildren = 0x800000,
    OFRoot = 0x1000000,
    OFInverseDirty = 0x10000000,
    OFPhysicRadiusDirty = 0x20000000,
    OFGeometryDirty = 0x40000000,
};
// The object's own cache bits: set only by the object and the dirty-marking functions,
// never through updateFlags.
constexpr std::uint32_t OFOwnCacheBits = 0x303C0000;
// A new object: OFRoot, OFAbsolute, OFAlive.
constexpr std::uint32_t OFNewObject = 0x1008200;

// A message that an object's handleMessage interprets.
enum TemplateMessage : std::int32_t {};
// The update-frequency class of an object; the game server updates type 0.
enum UpdateFreqencyType : std::int32_t { UFT_Normal = 0 };
enum ObjectLodType : std::int32_t { OLT_Normal = 0, OLT_Lowest = 1 };

// An axis-aligned box with a valid marker.
struct ObjectBox {
    Vec3 min;
    Vec3 max;
    bool valid = false;
};

class IObjectComponent : public IBase {
public:
    virtual unsigned int getInterfaceID() { return IID_IObjectComponent; }
    virtual void init(IObject*) {}
    virtual void destroy() {}
    virtual void setObject(IObject* object) = 0;
    virtual IObject* getObject() = 0;
    virtual bool hasUpdate() { return false; }
    virtual void handleUpdate(float) {}
    virtual bool hasFrameUpdate() { return false; }
    virtual void handleFrameUpdate(float) {}
    virtual void handleMessage(TemplateMessage, IPlayer*, bool) {}
};

class IObject : public IPersistant {
public:
    ~IObject() override;

    // Weak references go void when the object is deleted or gets a new id.
    virtual WeakPtr<IObject> getWeakPtr() { return m_weak.get(this); }
    virtual void init() = 0;
    virtual void disableCachedObject() = 0;
    virtual void enableCachedObject() = 0;
    virtual unsigned int getObjectCacheID() const { return objectCacheId; }
    virtual void setObjectCacheID(unsigned int id) = 0;
    virtual void destroy(bool removeFromParent) = 0;
    virtual void forceDestroy() = 0;
    virtual bool isObjectDestroyed() const = 0;

    virtual void setGridCullerObject(CullerObject* c) { gridCullerObject = c; }
    virtual CullerObject* getGridCullerObject() const { return gridCullerObject; }
    virtual void setLatencyCullerObject(CullerObject* c) { latencyCullerObject = c; }
    virtual CullerObject* getLatencyCullerObject() const { return latencyCullerObject; }

    virtual bool setComponent(unsigned int iid, IBase* component) = 0;
    virtual IBase* queryComponent(unsigned int iid, unsigned int wantedIid) = 0;
    virtual void updateFlags(std::uint32_t set, std::uint32_t clear) = 0;
    virtual const std::string& getName() const = 0;
    virtual void setName(const std::string& name) = 0;

    virtual Vec3 getAbsolutePosition() = 0;
    virtual void setAbsolutePosition(const Vec3& position) = 0;
    virtual const Mat4& getAbsoluteTransformation() = 0;
    virtual const Mat4& getInvAbsoluteTransformation() = 0;
    virtual void setAbsoluteTransformation(const Mat4& m) = 0;
    virtual const Mat4& getVisualAbsoluteTransformation() = 0;
    virtual float getVisualBoundingRadius() = 0;
    virtual float getPhysicBoundingRadius() = 0;
    virtual float getBoundingRadiusModifier() { return 0.0f; }
    virtual const ObjectBox& getFullBoundingBox() = 0;
    virtual const ObjectBox& getMineBoundingBox() = 0;

    virtual void handleVisualUpdate(float, float) {}
    virtual void handleFrameUpdate(float) {}
    virtual void handleUpdate(float, unsigned int) {}
    virtual bool handleCollision(IObject*, Vec3, Vec3, Vec3, int, int, CollisionFaceInfo*, CollisionFaceInfo*) {
        return true;
    }
    virtual void updateGeometry() = 0;

    virtual int getUpdateFrequency() const = 0;
    virtual UpdateFreqencyType getUpdateFrequencyType() const = 0;
    virtual void setUpdateFrequencyType(UpdateFreqencyType type) = 0;
    virtual IBase* getGeometryPart() { return nullptr; }
    virtual bool hasCollisionLod(int lod) = 0;
    virtual int getMaterial() { return 0; }
    virtual bool SetActiveLod(ObjectLodType type) = 0;
    virtual io::INetworkable* getNetworkable() { return networkable; }
    virtual IBase* getDecalObject() { return nullptr; }

    virtual Vec3 getRelativePosition() = 0;
    virtual void setRelativePosition(const Vec3& position) = 0;
    virtual const Mat4& getRelativeTransformation() = 0;
    virtual void setRelativeTransformation(const Mat4& m) = 0;
    virtual IObject* getChild() { return firstChild; }
    virtual void addChild(IObject* child) = 0;
    virtual void removeChild(IObject* child) = 0;
    virtual void resetCachedRootParents() = 0;

    virtual void handlePlayerInput(IPlayer*, io::PlayerInput&, float, unsigned int) {}
    virtual void handleMessage(TemplateMessage, IPlayer*, bool) {}

    virtual signed char getInputId() const = 0;
    virtual void setInputId(signed char id) = 0;
    virtual signed char getChildId() const = 0;
    virtual void setChildId(signed char id) = 0;
    virtual unsigned char getAlpha() const { return 255; }
    virtual unsigned char getLayer() const = 0;
    virtual void setLayer(unsigned char layer) = 0;
    virtual unsigned char getGroup() const = 0;
    virtual void setGroup(unsigned char group) = 0;
    virtual void setIsOvergrowth(bool on) = 0;
    virtual bool getIsOvergrowth() const = 0;
    virtual void setNotInAI(bool on) = 0;
    virtual bool getNotInAI() const = 0;
    virtual void setLightSourceMask(int mask) = 0;
    virtual int getLightSourceMask() const = 0;
    virtual bool getDisableChildren() const = 0;
    virtual void setDisableChildren(bool on) = 0;

    virtual std::string getArmorInfo() const { return {}; }
    virtual bool isCreatedByLocalPlayer() const { return false; }
    virtual void internal_assignNewObjectID() = 0;
    virtual void destroyObject() = 0;

    virtual void addSibling(IObject* sibling) = 0;
    virtual void removeSibling(IObject* sibling) = 0;
    virtual void setParent(IObject* parent) = 0;

    virtual bool makeScript(io::IStream* stream) = 0;
    virtual signed char getLayerId() const = 0;
    virtual void setLayerId(signed char id) = 0;
    virtual void updateFlagsRecursive(std::uint32_t set, std::uint32_t clear) = 0;
    virtual void initNetworkableComp() {}
    virtual void analyseNetworkableObject() {}

    // Plain accessors of the interface's data.
    IObject* getParent() const { return parent; }
    IObject* getNextSibling() const { return nextSibling; }
    IObjectTemplate* getTemplate() const { return objectTemplate; }
    unsigned int getId() const { return objectId; }
    bool hasFlags(std::uint32_t mask) const { return (flags & mask) == mask; }

    std::uint32_t flags = 0;
    // The frame interpolator's previous transformation; owned, null until it makes one.
    Mat4* interpolationMatrix = nullptr;
    // The root of the parent chain, filled lazily by getRootParent.
    mutable IObject* cachedRoot = nullptr;
    unsigned int objectId = 0;
    // The template; the object holds a reference to it for its whole life.
    IObjectTemplate* objectTemplate = nullptr;
    CullerObject* gridCullerObject = nullptr;
    CullerObject* latencyCullerObject = nullptr;
    // 0: not managed by the object cache.
    unsigned int objectCacheId = 0;
    IObject* parent = nullptr;
    IObject* nextSibling = nullptr;
    IObject* firstChild = nullptr;

    // Direct views of the well-known components (the component maps hold the references).
    IBase* aiObject = nullptr;
    IBase* geometry = nullptr;
    IBase* armorComp = nullptr;
    ICollisionMesh* collisionMesh = nullptr;
    IPhysicsNode* physicsNode = nullptr;
    IResponsePhysics* responsePhysics = nullptr;
    io::INetworkable* networkable = nullptr;
    IBase* postProcessComp = nullptr;
    IBase* vehicleHudComp = nullptr;
    IBase* helpHudComp = nullptr;
    IBase* weaponHudComp = nullptr;
    IBase* abilityHudComp = nullptr;
    IBase* abilityComp = nullptr;
    IBase* radioComp = nullptr;
    IBase* warningHudComp = nullptr;
    IBase* windAffector = nullptr;
    IBase* strategicObjectComp = nullptr;

    // Control points and object spawners set it; the game's reset of all objects skips
    // every object whose root has it.
    std::uint8_t exemptFromReset = 0;
    // True while on the object manager's grid refresh list; only the manager writes it, and
    // an object that moves again reads it to skip asking twice.
    bool gridRefreshMark = false;

    // True only while forceDestroy runs.
    static bool useForceDestroy;

protected:
    // Weak pointers handed out so far go void; the next getWeakPtr makes a new record.
    void detachWeakPtr() { m_weak.detach(); }

private:
    WeakPtrAnchor<IObject> m_weak;
};

} // namespace kelo::ruv::world
