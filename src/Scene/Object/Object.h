#pragma once
// The base class of every world object. It keeps the object's flags in step with the
// object manager's lists, the grid and the physics registrations; holds its components;
// derives its transformations and bounds lazily from its place in the object tree; and
// carries the object's side of destruction and of parking in the object cache.
#include "Memory/RecycledBlocks.h"
#include <map>
#include <string>

#include "IO/IConsoleSaveable.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

class Object : public IObject, public io::IConsoleSaveable {
public:
    KZR_RECYCLED_ALLOCATION
    explicit Object(const IObjectTemplate* tmpl);
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_Object; }

    void init() override;
    void disableCachedObject() override;
    void enableCachedObject() override;
    void setObjectCacheID(unsigned int id) override;
    void destroy(bool removeFromParent) override;
    void forceDestroy() override;
    bool isObjectDestroyed() const override { return m_destroyed; }

    bool setComponent(unsigned int iid, IBase* component) override;
    IBase* queryComponent(unsigned int iid, unsigned int wantedIid) override;
    void updateFlags(std::uint32_t set, std::uint32_t clear) override;
    const std::string& getName() const override { return m_name; }
    void setName(const std::string& name) override;

    // Final and inline so that a caller that knows the object's class (the point-mass step)
    // reads and moves it without dispatch or calls.
    Vec3 getAbsolutePosition() final { return getAbsoluteTransformation().getTranslation(); }
    void setAbsolutePosition(const Vec3& position) final {
        if (parent && m_relative) return setPartAbsolutePosition(position);
        m_absolute.setTranslation(position);
        transformationWasUpdated();
    }
    // Final so the position paths read it without another dispatch; a child's matrix is
    // derived from its parent's only when it is dirty.
    const Mat4& getAbsoluteTransformation() final {
        if ((flags & OFTransformDirty) && !(flags & OFAbsolute) && parent && m_relative) deriveAbsolute();
        flags &= ~OFTransformDirty;
        return m_absolute;
    }
    // Starts loading what reading and moving the position touch (a hint only: a loop over many
    // objects asks for the next one while it moves this one).
    void prefetchPlacement() const {
        __builtin_prefetch(&flags, 1);
        __builtin_prefetch(&firstChild);
        __builtin_prefetch(&gridRefreshMark);
        __builtin_prefetch(&m_absolute.m[3][0], 1);
    }
    const Mat4& getInvAbsoluteTransformation() override;
    void setAbsoluteTransformation(const Mat4& m) override;
    const Mat4& getVisualAbsoluteTransformation() override { return getAbsoluteTransformation(); }
    float getVisualBoundingRadius() override;
    float getPhysicBoundingRadius() override;
    const ObjectBox& getFullBoundingBox() override;
    const ObjectBox& getMineBoundingBox() override;
    void updateGeometry() override {}

    int getUpdateFrequency() const override { return m_updateFrequency; }
    UpdateFreqencyType getUpdateFrequencyType() const override { return m_updateFrequencyType; }
    void setUpdateFrequencyType(UpdateFreqencyType type) override { m_updateFrequencyType = type; }
    bool hasCollisionLod(int lod) override;
    bool SetActiveLod(ObjectLodType type) override;

    Vec3 getRelativePosition() override { return getRelativeTransformation().getTranslation(); }
    void setRelativePosition(const Vec3& position) override;
    const Mat4& getRelativeTransformation() override;
    void setRelativeTransformation(const Mat4& m) override;
    void addChild(IObject* child) override;
    void removeChild(IObject* child) override;
    void resetCachedRootParents() override;

    signed char getInputId() const override { return m_inputId; }
    void setInputId(signed char id) override { m_inputId = id; }
    signed char getChildId() const override { return m_childId; }
    void setChildId(signed char id) override { m_childId = id; }
    unsigned char getLayer() const override { return m_layer; }
    void setLayer(unsigned char layer) override { m_layer = layer; }
    unsigned char getGroup() const override { return m_group; }
    void setGroup(unsigned char group) override { m_group = group; }
    void setIsOvergrowth(bool on) override { m_isOvergrowth = on; }
    bool getIsOvergrowth() const override { return m_isOvergrowth; }
    void setNotInAI(bool on) override;
    bool getNotInAI() const override { return m_notInAI; }
    void setLightSourceMask(int) override {}
    int getLightSourceMask() const override { return 7; }
    bool getDisableChildren() const override { return m_disableChildren; }
    void setDisableChildren(bool on) override;

    void internal_assignNewObjectID() override;
    void destroyObject() override;

    void addSibling(IObject* sibling) override;
    void removeSibling(IObject* sibling) override;
    void setParent(IObject* parent) override;

    bool makeScript(io::IStream* stream) override;
    signed char getLayerId() const override { return m_layerId; }
    void setLayerId(signed char id) override { m_layerId = id; }
    void updateFlagsRecursive(std::uint32_t set, std::uint32_t clear) override;

    // Marks the transformations of this object and its subtree dirty.
    void setTransformationIsDirty() {
        const bool wasDirty = flags & OFTransformDirty;
        flags |= OFGeometryDirty | OFTransformChanged;
        if (wasDirty) return;
        flags |= OFInverseDirty | OFTransformDirty;
        if (firstChild) setChildTransformationsDirty();
    }
    // setTransformationIsDirty, then a root's grid entry is refreshed (a root already on the
    // manager's refresh list needs no second call).
    void transformationWasUpdated() {
        setTransformationIsDirty();
        if (!parent && !gridRefreshMark) refreshGridEntry();
    }
    bool buildFullBoundingBox();
    bool buildMineBoundingBox();

protected:
    // The object components in map order, for kinds that hand them updates and messages.
    const std::map<unsigned int, IObjectComponent*>& getObjectComponents() const { return m_objectComponents; }
    void setUpdateFrequency(int frequency) { m_updateFrequency = frequency; }

private:
    void disableChange(bool disabled);
    void deriveAbsolute();
    // setAbsolutePosition of an object with a parent: the relative translation follows.
    void setPartAbsolutePosition(const Vec3& position);
    // Asks the object manager, when there is one, to refresh the object's grid entry.
    void refreshGridEntry();
    // The children's part of setTransformationIsDirty (kept apart so the object's own part
    // stays small enough to inline into the setters).
    void setChildTransformationsDirty();
    void markRootResponseDirty();
    IBase** cachedSlot(unsigned int iid);
    float computeRadius(bool visual);
    bool buildBox(ObjectBox*& box, bool mine);
    static bool relativeMoved(const Mat4& oldM, const Vec3& newT);

    unsigned int m_refCount = 1;
    Mat4 m_absolute;
    Mat4* m_inverse = nullptr;
    Mat4* m_relative = nullptr; // null while a root: the relative transformation is the absolute one
    float m_visualRadius = 0.0f;
    float m_physicRadius = 0.0f;
    std::map<unsigned int, IBase*> m_components;
    std::map<unsigned int, IObjectComponent*> m_objectComponents;
    std::string m_name;
    int m_updateFrequency = 0;
    UpdateFreqencyType m_updateFrequencyType = UFT_Normal;
    std::uint32_t m_savedCacheFlags = 0;
    ObjectBox* m_fullBox = nullptr;
    ObjectBox* m_mineBox = nullptr;
    signed char m_inputId = -1, m_childId = -1, m_layerId = -1;
    unsigned char m_layer = 0, m_group = 0;
    bool m_destroyed = false;
    bool m_isOvergrowth = false, m_notInAI = false, m_disableChildren = false;
};

} // namespace kelo::ruv::world
