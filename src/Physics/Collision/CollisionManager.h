#pragma once
// Owns every collision mesh template of the server, by collision mesh name (compared
// without regard to case; one name = one ".collisionMesh" file, one template per object
// part), and hands out per-object instances. By default the files are read in one batch
// after the level has loaded, only those that the level's objects asked for, each file
// once. Geometry switches that instances ask for during a frame are carried out by
// postFrameUpdate. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Core/IEventManager.h"
#include "Core/StringUtil.h"
#include "Math/Vector.h"
#include "Core/WeakPtr.h"
#include "Physics/ICollisionMesh.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_ICollisionManager = 830000;
constexpr unsigned int CID_CollisionManager = 831000;

class CollisionMesh;
class CollisionMeshTemplate;

class CollisionManager : public IBase, public IEventListener {
    KZR_IMPLEMENT_REFCOUNT
public:
    using TemplateList = std::vector<CollisionMeshTemplate*>;

    CollisionManager();
    ~CollisionManager() override;
    CollisionManager(const CollisionManager&) = delete;
    CollisionManager& operator=(const CollisionManager&) = delete;

    IBase* queryInterface(unsigned int iid) override;

    // Per-level reset of the debug settings and the post-frame list.
    void init();
    void setUseDeferredLoading(bool deferred) { m_useDeferredLoading = deferred; }
    bool getUseDeferredLoading() const { return m_useDeferredLoading; }
    // Registers a name; the first registration keeps its directory (the running script's
    // directory + "Meshes/"). Without deferred loading the file is read at once.
    void create(const std::string& name);
    CollisionMeshTemplate* getCollisionMeshTemplate(const std::string& name) const;
    // A new instance of one part (the caller owns its one reference); null for a negative
    // part or an unregistered name.
    CollisionMesh* getCollisionMeshPart(const std::string& name, int part);
    void deleteCollisionMesh(const std::string& name);
    void addToPostFrameUpdate(ICollisionMesh* mesh);
    void postFrameUpdate();

    void setGeometry(bool wreck) { m_geometry = wreck; }
    void setActiveLod(int lod) { m_activeLod = lod; }
    void setDrawDistance(float distance) { m_drawDistance = distance; }
    void drawOnlyRoot(bool on) { m_drawOnlyRoot = on; }
    void drawMeshes(bool on) { m_drawMeshes = on; }
    void drawPivots(bool on) { m_drawPivots = on; }
    void drawBoundingBoxes(bool on) { m_drawBoundingBoxes = on; }
    void drawNormals(bool on) { m_drawNormals = on; }
    void drawTestedFaces(bool on) { m_drawTestedFaces = on; }
    void drawIntersectFaces(bool on) { m_drawIntersectFaces = on; }
    void drawSoldierMesh(bool on) { m_drawSoldierMesh = on; }
    void drawPrimitives(bool on) { m_drawPrimitives = on; }
    void drawForces(bool on) { m_drawForces = on; }
    // Debug primitives are recorded only while primitive drawing is on, and emptied by
    // postFrameUpdate.
    void drawLine(const Vec3& from, const Vec3& to, unsigned color);
    void drawTriangle(const Vec3& a, const Vec3& b, const Vec3& c, unsigned color);
    void drawForce(const Vec3& position, const Vec3& force, unsigned color);

    void handleEvent(EventCategory category, unsigned int eventId, EventNode* node, void* data) override;
    void preLevelLoad();
    void postLevelLoad();
    // Reads the file of one name into its template list (see the .cpp for the steps).
    void load(TemplateList& list);

    // Read access for the debug drawing and for tests.
    const std::map<std::string, TemplateList, NoCaseStringCompare>& getCollisionMeshes() const {
        return m_collisionMeshes;
    }
    const std::vector<Vec3>& getLines() const { return m_lines; }
    const std::vector<Vec3>& getTriangles() const { return m_triangles; }
    std::size_t getPostFrameCount() const { return m_postFrameMeshes.size(); }
    float getDrawDistance() const { return m_drawDistance; }

private:
    static void releaseAll(TemplateList& list);
    // "ECPhysicsEDrawDebugPrimitives": the recorded primitives handed on (and emptied),
    // then the collision meshes drawn, with this manager's switches.
    void drawDebug();

    std::map<std::string, TemplateList, NoCaseStringCompare> m_collisionMeshes;
    std::vector<WeakPtr<ICollisionMesh>> m_postFrameMeshes;
    bool m_useDeferredLoading = true;
    int m_activeLod = 0;
    bool m_geometry = false;
    float m_drawDistance = 200.0f;
    bool m_drawOnlyRoot = false, m_drawMeshes = false, m_drawBoundingBoxes = false, m_drawPivots = false,
         m_drawNormals = false, m_drawTestedFaces = false, m_drawIntersectFaces = false, m_drawSoldierMesh = false,
         m_drawPrimitives = false, m_drawForces = false;
    std::vector<Vec3> m_lines;
    std::vector<std::uint32_t> m_lineColors;
    std::vector<Vec3> m_triangles;
    std::vector<std::uint32_t> m_triangleColors;
    bool m_listening = false;
};

// The process's collision manager, or null: the first manager made while it is null, until
// that manager is destroyed.
extern CollisionManager* collisionManager;

} // namespace kelo::ruv::world
