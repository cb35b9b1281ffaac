#pragma once
// The named, script-built description of one kind of object: its class (which object
// class createObject makes), flags, networkable-info name and template components, which
// give every object made from it its object components.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Core/Base.h"
#include "Core/WeakPtr.h"
#include "Math/Vector.h"

namespace kelo::ruv::io {
class IStream;
} // namespace kelo::ruv::io

namespace kelo::ruv::world {

class IObject;
class IObjectTemplateComponent;

constexpr unsigned int IID_IObjectTemplate = 50020;
constexpr unsigned int CID_ObjectTemplate = 37999;
constexpr unsigned int IID_IObjectTemplateComponent = 50379;

// A template's material map: entry i pairs a material name with a game material number.
using MaterialVector = std::vector<std::pair<std::string, std::uint32_t>>;

// Template flags.
enum TemplateFlags : std::uint32_t {
    TFSaveInSeparateFile = 0x1,
    TFCreateNotInGrid = 0x2,
    TFCreateInvisible = 0x4,
    TFCreateVisibleInEditor = 0x8,
    TFIsNotSaveable = 0x10,
    TFObjectCreated = 0x20,   // an object was initialised from it
    TFPreCache = 0x40,
    TFCreatedInEditor = 0x80,
    TFIsDestructable = 0x200,
    TFActivateInScript = 0x400, // its script re-activates it instead of creating it
    TFCastsDynamicShadow = 0x800,
    TFHasRelativeOffset = 0x1000,
    TFHighId = 0x2000,         // takes its id from the high range
    TFCreatedByLevel = 0x4000, // created after the engine's start-up
};

// One ordered map entry per interface id, holding a reference to the component.
using TemplateComponentMap = std::map<unsigned int, IObjectTemplateComponent*>;

class IObjectTemplate : public IPersistant {
public:
    ~IObjectTemplate() override = default;

    WeakPtr<IObjectTemplate> getWeakPtr() { return m_weak.get(this); }

    virtual void templateInitialize() {}
    virtual bool writeBinary(io::IStream*) { return false; }
    virtual bool readBinary(io::IStream*) { return false; }
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& getName() const = 0;
    virtual std::string getCreator() const { return {}; }
    virtual void setCreator(const std::string&) {}
    virtual std::string getModifiedByUser() const { return {}; }
    virtual void setModifiedByUser(const std::string&) {}
    virtual void setId(unsigned int id) = 0;
    virtual unsigned int getId() const = 0;
    virtual std::uint32_t getFlags() const = 0;
    // flags := (flags | set) & ~clear; returns the new flags.
    virtual std::uint32_t updateFlags(std::uint32_t set, std::uint32_t clear) = 0;
    // This template's view as the template class cid, or null when it is not of that class.
    virtual void* queryImplementation(unsigned int cid) = 0;

    virtual IObject* createObject() = 0;

    virtual void setComponent(unsigned int iid, IBase* component) = 0;
    virtual IObjectTemplateComponent* queryComponent(unsigned int iid) const = 0;
    virtual IObjectTemplateComponent* getComponentFromClassID(unsigned int cid) const = 0;
    virtual void objectCreated(IObject* object) = 0;
    virtual void objectDestroyed(IObject* object) = 0;
    virtual void preCache() = 0;

    virtual void setCullRadiusScale(float scale) = 0;
    virtual float getCullRadiusScale() const = 0;
    virtual void setPhysicsComponent(IObject*) {}
    virtual void removePhysicsComponent(IObject*) {}
    virtual void setPhysicsNodeComponent(IObject*) {}
    virtual void removePhysicsNodeComponent(IObject* object) = 0;
    virtual void setResponsePhysicsComponent(IObject*) {}
    virtual void removeResponsePhysicsComponent(IObject* object) = 0;

    virtual void setNetworkableInfo(const std::string& name) = 0;
    virtual const std::string& getNetworkableInfo() const = 0;
    virtual void setCollisionMesh(const std::string&) {}
    virtual std::string getCollisionMesh() const { return {}; }
    virtual const Vec3& getAnchor() const { return Vec3::getZero(); }
    virtual void setAnchor(const Vec3&) {}
    virtual const Vec3& getAnchorOffset() const { return Vec3::getZero(); }
    virtual void setAnchorOffset(const Vec3&) {}
    virtual const Vec3& getAnchorPos() const { return Vec3::getZero(); }
    virtual void setIsOvergrowth(bool) {}
    virtual bool getIsOvergrowth() const { return false; }
    // The material map, or null when this kind of template has none.
    virtual const MaterialVector* getMaterialVector() const { return nullptr; }
    virtual const TemplateComponentMap* getComponentMap() const { return nullptr; }
    virtual void setMaterial(int) {}
    virtual int getMaterial() const { return 0; }
    // How strongly objects of the template float (0 for kinds without the setting).
    virtual float getFloaterMod() const { return 0.0f; }
    virtual void setSpecialMaterials(unsigned int materials) = 0;
    virtual unsigned int getSpecialMaterials() const = 0;

    virtual bool makeScript(io::IStream* stream) = 0;
    virtual void setGameLogicComponents(IObject*) {}
    virtual void removeGameLogicComponents(IObject*) {}
    virtual void setHudComponents(IObject*) {}
    virtual void removeHudComponents(IObject*) {}

protected:
    void detachWeakPtr() { m_weak.detach(); }

private:
    WeakPtrAnchor<IObjectTemplate> m_weak;
};

// The part of a template that gives each object of the template one object component.
class IObjectTemplateComponent : public IPersistant {
public:
    virtual unsigned int getInterfaceID() = 0;
    // A new object component (one reference) or null.
    virtual IBase* createComponent() = 0;
    virtual void objectCreated(IObject*) {}
    virtual void objectDestroyed(IObject*) {}
    virtual void setTemplate(IObjectTemplate* t) = 0;
    virtual void* queryImplementation(unsigned int) { return nullptr; }
};

} // namespace kelo::ruv::world
