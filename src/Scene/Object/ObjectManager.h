#pragma once
// The standard object manager: registry by id, name hash, update lists, the grid of five
// cullers with its batched refresh pass, the double-buffered destroy list and the object
// cache.
#include <cstdint>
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

    // Builds fresh cullers for a level's square (x, z) extent.
    void initGrid(const Vec2& min, const Vec2& max, int, const Vec3&);
    // The batched pass that places, moves and removes the queued roots in the cullers.
    void updateObjectsInGrid();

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
    ObjectIdMap m_frameUpdate;
    bool m_frameUpdating = false;
    std::vector<IObject*> m_pendingFrameAdditions;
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
};

} // namespace kelo::ruv::world
