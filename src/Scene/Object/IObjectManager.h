#pragma once
// The object manager: owns every world object from its creation out of a template to
// its deletion. It numbers objects, keeps the registry and the name hash, the update
// lists, the spatial grid of five cullers, the double-buffered destroy list and the
// object cache.
#include <map>
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Math/Matrix.h"

namespace kelo::ruv::world {

class IObject;
class IObjectTemplate;

constexpr unsigned int IID_IObjectManager = 50010;
constexpr unsigned int CID_ObjectManager = 50012;
constexpr unsigned int CID_OverheadCameraTemplate = 38028;

using ObjectIdMap = std::map<unsigned int, IObject*>;

class IObjectManager : public IBase {
public:
    // An object of the template (from the object cache when it can), placed at the
    // transformation when one is given, initialised. id only selects a parked object.
    virtual IObject* createObject(const IObjectTemplate* tmpl, unsigned int id, const Mat4* transformation) = 0;
    virtual void destroyObject(IObject* object) = 0;

    virtual IObject* getObjectFromNameHash(const std::string& name) = 0;
    virtual IObject* getObjectFromGrid(unsigned int id) = 0;

    virtual IObject* getActiveObject() = 0;
    virtual void setActiveObject(IObject* object) = 0;
    // Empties the destroy lists: deletes (or parks) every object destroyed so far,
    // including those destroyed while it runs.
    virtual void destroyObjects() = 0;

    virtual void refreshGridObject(IObject* object) = 0;

    virtual IObject* getRegisteredObject(int id) = 0;
    virtual const ObjectIdMap& getAllRegisteredObjects() = 0;

    virtual unsigned int getNewID() = 0;
    virtual void registerObject(IObject* object) = 0;
    virtual void unregisterObject(IObject* object) = 0;
    // Level clean-up: every object goes; ids and cache ids start again at 1.
    virtual void deleteAllRegisteredObjects() = 0;

    virtual void addObjectToNameHash(IObject* object) = 0;
    virtual void removeObjectFromNameHash(IObject* object) = 0;

    virtual void addObjectToUpdate(IObject* object) = 0;
    virtual void removeObjectFromUpdate(IObject* object) = 0;
    virtual void addObjectToFrameUpdate(IObject* object) = 0;
    virtual void removeObjectFromFrameUpdate(IObject* object) = 0;

    virtual void addObjectToGrid(IObject* object) = 0;
    virtual void updateObjectInGrid(IObject*) {}
    virtual void removeObjectFromGrid(IObject* object) = 0;

    virtual void addObjectToDestroyList(IObject* object) = 0;
};

// The process's object manager (null until the world module creates it).
extern IObjectManager* objectManager;

} // namespace kelo::ruv::world
