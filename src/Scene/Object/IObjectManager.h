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
#include "Math/Vector.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv {
class Frustum;
struct LocalBoundingBox;
}

namespace kelo::ruv::world {

class ICullCamera;
class IObject;
class IObjectTemplate;
class ObjectPredicator;

constexpr unsigned int IID_IObjectManager = 50010;
constexpr unsigned int CID_ObjectManager = 50012;
constexpr unsigned int CID_OverheadCameraTemplate = 38028;
// Network-category event posted when a networked object is destroyed.
constexpr unsigned int NetworkableDestroyedEvent = 17;

using ObjectIdMap = std::map<unsigned int, IObject*>;

class IObjectManager : public IBase {
public:
    // An object of the template (from the object cache when it can), placed at the
    // transformation when one is given, initialised. id only selects a parked object.
    virtual IObject* createObject(const IObjectTemplate* tmpl, unsigned int id, const Mat4* transformation) = 0;
    virtual void destroyObject(IObject* object) = 0;

    // Statistics mode: 0 off, 1 object statistics, 2 object-cache statistics.
    virtual void setDrawStats(int mode) = 0;
    virtual int getDrawStats() const = 0;
    // Builds fresh cullers for a level's square (x, z) extent.
    virtual void initGrid(const Vec2& min, const Vec2& max, int, const Vec3&) = 0;

    virtual IObject* getObjectFromNameHash(const std::string& name) = 0;
    // The update pass: handleUpdate on every enabled object of the type, then pending
    // removals, the destroy list and the due messages.
    virtual void updateObjects(float dt, UpdateFreqencyType type, unsigned int ticks) = 0;
    virtual void handleFrameUpdates(float dt) = 0;

    virtual IObject* getObjectFromGrid(unsigned int id) = 0;
    // Every registered root with OFInGrid, by id.
    virtual const ObjectIdMap& getAllObjectsFromGrid() = 0;
    virtual const ObjectIdMap& getAllRegisteredGamePlayObjects() = 0;
    virtual void getObjectsFromGrid(std::vector<IObject*>& out, ObjectPredicator* predicator) = 0;
    // Radius queries over the objects with (without) collision: found roots and, unless
    // the predicator's flags hold OFRoot, their enabled children that it accepts.
    virtual void getObjectsFromGrid(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                    ObjectPredicator* predicator) = 0;
    virtual void getNoCollisionObjectsFromGrid(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                               ObjectPredicator* predicator) = 0;
    virtual void appendGetObjectsFromGrid(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                          ObjectPredicator* predicator) = 0;
    virtual void clearGetObjectsFromGrid() = 0;
    virtual void getObjectsFromGrid(const Frustum& frustum, std::vector<IObject*>& out, ObjectPredicator* predicator,
                                    bool exact, float unused, float fade) = 0;
    virtual void getObjectsFromGridNoCullConst(const Frustum& frustum, std::vector<IObject*>& out,
                                               ObjectPredicator* predicator, bool exact, float, float) = 0;
    virtual void getNoCollisionObjectsFromGrid(const Frustum& frustum, std::vector<IObject*>& out,
                                               ObjectPredicator* predicator, bool exact, float unused,
                                               float fade) = 0;
    // Segment queries: (start, start + delta).
    virtual void getObjectsFromGrid(const Vec3& start, const Vec3& delta, std::vector<IObject*>& out,
                                    ObjectPredicator* predicator, bool lineTest, int lod, bool firstHit) = 0;
    virtual void getObjectsFromGridWithLatency(const Vec3& start, const Vec3& delta, std::vector<IObject*>& out,
                                               ObjectPredicator* predicator) = 0;

    // The closest hit of the segment (start, start + delta) among the objects the
    // predicator accepts, and the terrain when asked; terrain wins only when strictly closer
    // (hitObject null then).
    virtual bool intersectLine(IObject*& hitObject, Vec3& hitPosition, Vec3& hitNormal, int& hitMaterial,
                               const Vec3& start, const Vec3& delta, ObjectPredicator* predicator,
                               bool includeDynamic, bool meshFlag, bool testTerrain, bool terrainFlag) = 0;
    // A sphere swept along the segment: appends contacts; true when there were candidates.
    virtual bool intersectPill(std::vector<Vec3>& positions, std::vector<Vec3>& normals, const Vec3& start,
                               const Vec3& delta, float radius, ObjectPredicator* predicator, bool includeDynamic) = 0;
    // The AI's probabilistic test against bounding spheres.
    virtual bool intersectLineWithSpheres(IObject*& hitObject, Vec3& hitPosition, Vec3& hitNormal, int& material,
                                          const Vec3& start, const Vec3& delta, ObjectPredicator* filter,
                                          ObjectPredicator* stop, float scale) = 0;
    // Any hit.
    virtual bool raycast(const Vec3& start, const Vec3& delta, ObjectPredicator* predicator,
                         ObjectPredicator* exclude, unsigned int* unused) = 0;

    // Render queries, for a program that draws the world (nothing on this server calls
    // them). The static pair asks the static and no-collision cullers, the dynamic pair the
    // dynamic ones. mode decides which objects crossing the frustum count: 0 all, 1 those
    // whose sphere is inside, 2 those whose collision box of level 0 is inside too. The
    // found objects (and, with withChildren, their drawable descendants) are appended to
    // out; box, when given, grows around them.
    virtual void getStaticObjectsFromGridRend(const Frustum& frustum, std::vector<IObject*>& out,
                                              LocalBoundingBox* box, ObjectPredicator* predicator,
                                              unsigned int mode, bool withChildren) = 0;
    virtual void getDynamicObjectsFromGridRend(const Frustum& frustum, std::vector<IObject*>& out,
                                               LocalBoundingBox* box, ObjectPredicator* predicator,
                                               unsigned int mode, bool withChildren) = 0;
    virtual void getStaticObjectsFromGridRend(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                              LocalBoundingBox* box, ObjectPredicator* predicator,
                                              unsigned int mode, bool withChildren) = 0;
    virtual void getDynamicObjectsFromGridRend(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                               LocalBoundingBox* box, ObjectPredicator* predicator,
                                               unsigned int mode, bool withChildren) = 0;
    virtual void addChildrenRend(const std::vector<IObject*>& objects, std::vector<IObject*>& out,
                                 LocalBoundingBox* box, ObjectPredicator* predicator) = 0;
    virtual void addChildrenRend(IObject* first, std::vector<IObject*>& out, LocalBoundingBox* box,
                                 ObjectPredicator* predicator) = 0;

    virtual IObject* getActiveObject() = 0;
    virtual void setActiveObject(IObject* object) = 0;
    // Empties the destroy lists: deletes (or parks) every object destroyed so far,
    // including those destroyed while it runs.
    virtual void destroyObjects() = 0;

    virtual void refreshTerrainSampling() {}
    virtual void refreshGridObject(IObject* object) = 0;
    virtual void updateObjectsInGrid() = 0;

    // An empty scratch vector of the manager.
    virtual std::vector<IObject*>& getObjectTempVector() = 0;
    virtual void getObjectsInBoxFromGrid(const Vec3& min, const Vec3& max, std::vector<IObject*>& out,
                                         ObjectPredicator* predicator) = 0;

    virtual IObject* getRegisteredObject(int id) = 0;
    virtual const ObjectIdMap& getAllRegisteredObjects() = 0;

    // A template message to the object after delay seconds of the message clock.
    virtual void postMessage(IObject* target, TemplateMessage message, float delay) = 0;
    virtual void removeAllMessagesTo(IObject* target) = 0;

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

    virtual void getCameraInfo(Mat4* transformation, float* a, float* b) = 0;
    // The cull-distance pass of frustum queries that want children: it fades objects out by
    // their distance from the camera of the query's frustum. The three constants: minimum
    // cull distance (100), distance cull constant (4), and that of player-controlled
    // objects and soldiers (5). Without a camera (null, as on this server) every found
    // object counts.
    virtual void setMinCullDistance(float distance) = 0;
    virtual float getMinCullDistance() const = 0;
    virtual void setDistanceCullConst(float c) = 0;
    virtual float getDistanceCullConst() const = 0;
    virtual void setDistanceCullConstPCO(float c) = 0;
    virtual float getDistanceCullConstPCO() const = 0;
    virtual void setCullCamera(ICullCamera* camera) = 0;
    // The collision level of detail of line and pill tests; -1 means 0.
    virtual void setOverrideLineTestLod(int lod) = 0;
    virtual int getOverrideLineTestLod() const = 0;

    virtual void addObjectToDestroyList(IObject* object) = 0;
    virtual int getObjectGrid() { return 0; }
};

// The process's object manager (null until the world module creates it).
extern IObjectManager* objectManager;

} // namespace kelo::ruv::world
