#pragma once
// The standard object manager: registry by id, name hash, update lists, the grid of five
// cullers with its batched refresh pass, the double-buffered destroy list and the object
// cache.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Core/Hash.h"
#include "Core/WeakPtr.h"
#include "Math/Vector.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectCache.h"

namespace kelo::ruv::world {

class ICuller;

class ObjectManager : public IObjectManager {
public:
    ObjectManager();
    ~ObjectManager() override;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

    IObject* createObject(const IObjectTemplate* tmpl, unsigned int id, const Mat4* transformation) override;
    void destroyObject(IObject* object) override;
    IObject* getObjectFromNameHash(const std::string& name) override;
    IObject* getObjectFromGrid(unsigned int id) override;
    IObject* getActiveObject() override { return m_activeObject; }
    void setActiveObject(IObject* object) override { m_activeObject = object; }
    void destroyObjects() override;
    void refreshGridObject(IObject* object) override;
    IObject* getRegisteredObject(int id) override;
    const ObjectIdMap& getAllRegisteredObjects() override { return m_registry; }
    unsigned int getNewID() override { return ++m_lastId; }
    void registerObject(IObject* object) override;
    void unregisterObject(IObject* object) override;
    void deleteAllRegisteredObjects() override;
    void addObjectToNameHash(IObject* object) override;
    void removeObjectFromNameHash(IObject* object) override;
    void addObjectToUpdate(IObject* object) override;
    void removeObjectFromUpdate(IObject* object) override;
    void addObjectToFrameUpdate(IObject* object) override;
    void removeObjectFromFrameUpdate(IObject* object) override;
    void addObjectToGrid(IObject* object) override;
    void removeObjectFromGrid(IObject* object) override;
    void addObjectToDestroyList(IObject* object) override;

    void setDrawStats(int mode) override { m_drawStats = mode; }
    int getDrawStats() const override { return m_drawStats; }
    void initGrid(const Vec2& min, const Vec2& max, int, const Vec3&) override;
    void updateObjects(float dt, UpdateFreqencyType type, unsigned int ticks) override;
    void handleFrameUpdates(float dt) override;
    const ObjectIdMap& getAllObjectsFromGrid() override;
    const ObjectIdMap& getAllRegisteredGamePlayObjects() override { return m_gamePlay; }
    void getObjectsFromGrid(std::vector<IObject*>& out, ObjectPredicator* predicator) override;
    void getObjectsFromGrid(const Vec3& centre, float radius, std::vector<IObject*>& out,
                            ObjectPredicator* predicator) override;
    void getNoCollisionObjectsFromGrid(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                       ObjectPredicator* predicator) override;
    void appendGetObjectsFromGrid(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                  ObjectPredicator* predicator) override;
    void clearGetObjectsFromGrid() override;
    void getObjectsFromGrid(const Frustum& frustum, std::vector<IObject*>& out, ObjectPredicator* predicator,
                            bool exact, float unused, float fade) override;
    void getObjectsFromGridNoCullConst(const Frustum& frustum, std::vector<IObject*>& out,
                                       ObjectPredicator* predicator, bool exact, float, float) override;
    void getNoCollisionObjectsFromGrid(const Frustum& frustum, std::vector<IObject*>& out,
                                       ObjectPredicator* predicator, bool exact, float unused, float fade) override;
    void getObjectsFromGrid(const Vec3& start, const Vec3& delta, std::vector<IObject*>& out,
                            ObjectPredicator* predicator, bool lineTest, int lod, bool firstHit) override;
    void getObjectsFromGridWithLatency(const Vec3& start, const Vec3& delta, std::vector<IObject*>& out,
                                       ObjectPredicator* predicator) override;
    bool intersectLine(IObject*& hitObject, Vec3& hitPosition, Vec3& hitNormal, int& hitMaterial, const Vec3& start,
                       const Vec3& delta, ObjectPredicator* predicator, bool includeDynamic, bool meshFlag,
                       bool testTerrain, bool terrainFlag) override;
    bool intersectPill(std::vector<Vec3>& positions, std::vector<Vec3>& normals, const Vec3& start, const Vec3& delta,
                       float radius, ObjectPredicator* predicator, bool includeDynamic) override;
    bool intersectLineWithSpheres(IObject*& hitObject, Vec3& hitPosition, Vec3& hitNormal, int& material,
                                  const Vec3& start, const Vec3& delta, ObjectPredicator* filter,
                                  ObjectPredicator* stop, float scale) override;
    bool raycast(const Vec3& start, const Vec3& delta, ObjectPredicator* predicator, ObjectPredicator* exclude,
                 unsigned int* unused) override;
    void getStaticObjectsFromGridRend(const Frustum& frustum, std::vector<IObject*>& out, LocalBoundingBox* box,
                                      ObjectPredicator* predicator, unsigned int mode, bool withChildren) override;
    void getDynamicObjectsFromGridRend(const Frustum& frustum, std::vector<IObject*>& out, LocalBoundingBox* box,
                                       ObjectPredicator* predicator, unsigned int mode, bool withChildren) override;
    void getStaticObjectsFromGridRend(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                      LocalBoundingBox* box, ObjectPredicator* predicator, unsigned int mode,
                                      bool withChildren) override;
    void getDynamicObjectsFromGridRend(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                       LocalBoundingBox* box, ObjectPredicator* predicator, unsigned int mode,
                                       bool withChildren) override;
    void addChildrenRend(const std::vector<IObject*>& objects, std::vector<IObject*>& out, LocalBoundingBox* box,
                         ObjectPredicator* predicator) override;
    void addChildrenRend(IObject* first, std::vector<IObject*>& out, LocalBoundingBox* box,
                         ObjectPredicator* predicator) override;
    void setOverrideLineTestLod(int lod) override { m_overrideLineTestLod = lod; }
    int getOverrideLineTestLod() const override { return m_overrideLineTestLod; }
    void updateObjectsInGrid() override;
    std::vector<IObject*>& getObjectTempVector() override {
        m_candidates.clear();
        return m_candidates;
    }
    void getObjectsInBoxFromGrid(const Vec3& min, const Vec3& max, std::vector<IObject*>& out,
                                 ObjectPredicator* predicator) override;
    void postMessage(IObject* target, TemplateMessage message, float delay) override;
    void removeAllMessagesTo(IObject* target) override;
    void getCameraInfo(Mat4* transformation, float* a, float* b) override;
    void setMinCullDistance(float distance) override { m_minCullDistance = distance; }
    float getMinCullDistance() const override { return m_minCullDistance; }
    void setDistanceCullConst(float c) override { m_distanceCullConst = c; }
    float getDistanceCullConst() const override { return m_distanceCullConst; }
    void setDistanceCullConstPCO(float c) override { m_distanceCullConstPCO = c; }
    float getDistanceCullConstPCO() const override { return m_distanceCullConstPCO; }
    void setCullCamera(ICullCamera* camera) override { m_cullCamera = camera; }

    // Not used by this program: five sample points fanned around a direction, and an
    // object's light intensity (always 0).
    void getSamplePoints(Vec3& direction, Vec3& origin, float scale, std::vector<Vec3>& out);
    float getObjectIntensity(IObject*) { return 0.0f; }

    // Two sets of these drive the cull-distance pass: the main one, and a finer one for
    // parts much smaller than the object they belong to.
    struct CullConsts {
        float minDistanceSq = 0.0f;
        float viewDistance = 0.0f;
        float lodFactor = 0.0f;
        float cullFactorSq = 0.0f;
        Vec3 camera;
        float fadeStep = 0.0f;
        float radiusThreshold = 0.0f;
    };

    // At most this many messages posted during one delivery walk are delivered in it;
    // the rest wait for the next tick.
    static constexpr int MaxMessagesPostedPerWalk = 1024;
    std::size_t getMessageCount() const { return m_messages.size(); }
    double getMessageClock() const { return m_messageClock; }

    ICuller* getStaticCuller() const { return m_staticCuller; }
    ICuller* getDynamicCuller() const { return m_dynamicCuller; }
    ICuller* getNoCollisionCuller() const { return m_noCollisionCuller; }
    ICuller* getNoCollisionDynamicCuller() const { return m_noCollisionDynamicCuller; }
    ICuller* getLatencyCuller() const { return m_latencyCuller; }
    bool isLevelLoaded() const { return m_levelLoaded; }
    ObjectCache& getObjectCache() { return m_cache; }
    const ObjectIdMap& getUpdateMap() const { return m_update; }
    const ObjectIdMap& getFrameUpdateMap() const { return m_frameUpdate; }
    std::size_t getGridRefreshCount() const { return m_refresh.size(); }

private:
    struct Message {
        double due;
        WeakPtr<IObject> target;
        TemplateMessage message;
        unsigned int postedInWalk; // 0: posted outside a delivery walk
    };

    void checkMessages(float dt);
    void drawStats();
    void walkUpdateMap(float dt, UpdateFreqencyType type, unsigned int ticks, bool limited);
    void radiusQuery(bool collision, bool append, const Vec3& centre, float radius, std::vector<IObject*>& out,
                     ObjectPredicator* predicator);
    void frustumQuery(bool collision, const Frustum& frustum, std::vector<IObject*>& out,
                      ObjectPredicator* predicator, bool exact);
    // The found objects (m_inside) with their hierarchies into out, through the cull-distance
    // pass when there is a camera.
    void addFrustumResults(const Frustum& frustum, std::vector<IObject*>& out, ObjectPredicator* predicator,
                           float fade);
    void setObjectCullConsts(IObject* object, CullConsts& main, CullConsts& second) const;
    void cullAndAddObjectHierarchy(IObject* object, std::vector<IObject*>& out, ObjectPredicator* predicator,
                                   const CullConsts& main, const CullConsts& second) const;
    static void setCullFade(IObject* object, float cullRadius, const CullConsts& k);
    // The render queries' culler passes and their common end (box start, appending).
    void getObjectsFromGridRendInternal(const Frustum& frustum, std::vector<IObject*>& out, LocalBoundingBox* box,
                                        ObjectPredicator* predicator, unsigned int mode, bool isStatic,
                                        bool withChildren);
    void getObjectsFromGridRendInternal(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                        LocalBoundingBox* box, ObjectPredicator* predicator, unsigned int mode,
                                        bool isStatic, bool withChildren);
    void getObjectsFromGridRendInternal(std::vector<IObject*>& out, LocalBoundingBox* box,
                                        ObjectPredicator* predicator, unsigned int mode, bool isStatic,
                                        bool withChildren);
    void createCullers();
    void releaseCullers();
    void addObjectToCuller(IObject* object);
    void updateObjectInCuller(IObject* object);
    float latencyRadius(IObject* object);
    bool useCacheFor(const IObjectTemplate* tmpl);

    unsigned int m_refCount = 1;
    ICuller* m_dynamicCuller = nullptr;
    bool m_levelLoaded = false;
    ICuller* m_staticCuller = nullptr;
    ICuller* m_noCollisionCuller = nullptr;
    ICuller* m_noCollisionDynamicCuller = nullptr;
    ICuller* m_latencyCuller = nullptr;
    IObject* m_activeObject = nullptr;
    Hash<std::string, IObject*, StringHashNoCaseHashFunc> m_names{3011};
    bool m_updating = false;
    std::vector<unsigned int> m_pendingUpdateRemovals; // ids: the objects may be gone
    ObjectIdMap m_update;
    // Bumped by every insertion into or erasure from the update maps, so that a walk
    // knows when its iterator must be sought again.
    unsigned int m_updateMapsVersion = 0;
    ObjectIdMap m_frameUpdate;
    bool m_frameUpdating = false;
    std::vector<unsigned int> m_pendingFrameAdditions; // ids: the objects may be gone
    std::vector<unsigned int> m_pendingFrameRemovals;
    std::vector<WeakPtr<IObject>> m_refresh;
    bool m_deletingAll = false;
    ObjectIdMap m_registry;
    std::vector<IObject*> m_destroyLists[2];
    int m_currentDestroyList = 0;
    unsigned int m_lastId = 0;
    ObjectCache m_cache;
    // Whether the object cache is used, read from GSUseObjectCache at the first creation.
    bool m_cacheSettingRead = false;
    bool m_cacheDisabled = false;

    int m_drawStats = 0;
    std::list<Message> m_messages;
    double m_messageClock = 0.0;
    unsigned int m_deliveryWalk = 0; // current walk number while delivering, else 0
    unsigned int m_walkCounter = 0;
    bool m_loggedMessageFlood = false;
    unsigned int m_nextClientUpdateTick = 0;
    ObjectIdMap m_gamePlay;
    ObjectIdMap m_grid;
    std::vector<IObject*> m_candidates;
    std::vector<std::pair<float, IObject*>> m_segmentCandidates;
    std::vector<IObject*> m_inside;
    std::vector<IObject*> m_crossing;
    std::vector<IObject*> m_testList;
    int m_overrideLineTestLod = -1;
    float m_minCullDistance = 100.0f;
    float m_distanceCullConst = 4.0f;
    float m_distanceCullConstPCO = 5.0f;
    ICullCamera* m_cullCamera = nullptr;

    // Candidates of the segment from the static (and dynamic) culler into m_segmentCandidates.
    bool collectSegment(const Vec3& start, const Vec3& delta, bool includeDynamic);
    // Candidates and, unless the predicator asks for roots only, what _getChildren adds.
    void buildCandidateList(ObjectPredicator* predicator);
};

} // namespace kelo::ruv::world
