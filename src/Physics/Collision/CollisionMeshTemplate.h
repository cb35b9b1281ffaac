#pragma once
// The shared collision geometry of one kind of object part: geometries (0 normal, 1 wreck),
// each with up to five levels of detail reached through a five-entry slot table. Read from
// a ".collisionMesh" body (load) or built as the built-in soldier mesh, then only read by
// the instances, which keep it alive by reference count. File layout: docs/collision-mesh.md.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Math/BoundingBox.h"
#include "Math/Vector.h"
#include "Physics/Collision/Bsp.h"
#include "Physics/Collision/CollisionFace.h"
#include "Physics/ICollisionMesh.h"

namespace kelo::ruv {
struct Mat4;
}

namespace kelo::ruv::world {

class IObjectTemplate;
class MeshReader;
class MeshWriter;

constexpr int CollisionLodSlots = 5;

// Which face a getDistance hit: level-of-detail number, geometry index, face index.
struct CollisionFaceInfo {
    std::uint8_t lod = 0;
    std::uint8_t geom = 0;
    std::uint16_t face = 0;
};


class CollisionMeshTemplate {
public:
    struct Lod {
        std::vector<CollisionFace> m_faces;
        std::vector<Vec3> m_vertices;
        Bsp m_bsp;
        LocalBoundingBox m_boundingBox;
        float m_boundingRadius = 0.0f;
        std::vector<std::uint16_t> m_adjacency; // three per face when present, 0xFFFF = none
        bool m_hasAdjacency = false;
        std::vector<std::uint16_t> m_vertexMaterials;
        std::vector<std::uint16_t> m_edgeIndexes; // vertex index pairs of steep faces
    };
    struct Geom {
        std::vector<std::unique_ptr<Lod>> m_lods; // by position; an entry may be empty
        std::int32_t m_lodIndex[CollisionLodSlots] = {-1, -1, -1, -1, -1};
    };

    CollisionMeshTemplate();
    virtual ~CollisionMeshTemplate();
    CollisionMeshTemplate(const CollisionMeshTemplate&) = delete;
    CollisionMeshTemplate& operator=(const CollisionMeshTemplate&) = delete;

    // Shared ownership: the manager and every instance hold one reference each.
    void addRef() { ++m_refCount; }
    void release() {
        if (--m_refCount == 0) delete this;
    }
    int getRef() const { return m_refCount; }

    // File side. load reads one template body (fromFile) or builds the built-in soldier mesh;
    // true when some geometry lists at least one record. A refused body leaves the template
    // unloaded and empty and getLoadError() says why. save writes a version 0.8 body,
    // building missing trees; false (nothing written) when not loaded or a geometry's record
    // list has a gap.
    void setVersionToLoad(unsigned major, unsigned minor);
    bool load(MeshReader* in, const IObjectTemplate* objectTemplate, bool fromFile);
    bool save(MeshWriter& out);
    const std::string& getLoadError() const { return m_loadError; }

    bool isGeomValid(int g) const;
    bool isLodValid(int g, int l) const {
        if (g < 0 || g >= static_cast<int>(m_geoms.size()) || l < 0 || l >= CollisionLodSlots) return false;
        const Geom& geom = m_geoms[g];
        const auto pos = static_cast<std::uint32_t>(geom.m_lodIndex[l]);
        return pos < geom.m_lods.size() && geom.m_lods[pos] != nullptr;
    }
    Lod& getValidLod(int g, int l) { return *m_geoms[g].m_lods[m_geoms[g].m_lodIndex[l]]; }
    const Lod& getValidLod(int g, int l) const { return *m_geoms[g].m_lods[m_geoms[g].m_lodIndex[l]]; }
    Lod* getValidLodRaw(int g, int position);
    const Lod* getValidLodRaw(int g, int position) const;

    int getGeometryCount() const { return static_cast<int>(m_geoms.size()); }
    const std::vector<Geom>& getGeoms() const { return m_geoms; }
    int getVertexCount(int g, int l) const { return static_cast<int>(getValidLod(g, l).m_vertices.size()); }
    const std::vector<Vec3>& getVertexVector(int g, int l) const { return getValidLod(g, l).m_vertices; }
    int getFaceCount(int g, int l) const { return static_cast<int>(getValidLod(g, l).m_faces.size()); }
    const std::vector<CollisionFace>& getFaceVector(int g, int l) const { return getValidLod(g, l).m_faces; }
    const LocalBoundingBox& getBoundingBox(int g, int l) const { return getValidLod(g, l).m_boundingBox; }
    float getBoundingRadius(int g, int l) const;
    std::uint16_t getMaterialForVertex(int g, int l, int vertex) const;
    std::uint16_t mapMaterial(std::uint16_t meshMaterial) const;
    bool getAdjacentCollisionFaceIndices(int g, int l, unsigned face, AdjacentFaceIndices& out) const;
    int getEdgeIndexVectorSize(int g, int l) const {
        return static_cast<int>(getValidLod(g, l).m_edgeIndexes.size());
    }
    const std::vector<std::uint16_t>& getEdgeIndexVector(int g, int l) const { return getValidLod(g, l).m_edgeIndexes; }

    // Building by hand (the built-in mesh, tools, tests): the slot must name a record.
    void addVertex(int g, int l, const Vec3& v);
    void addFace(int g, int l, unsigned v0, unsigned v1, unsigned v2, std::uint16_t material);
    void addEdgeIndex(int g, int l, int vertex);

    // The first object template that asks decides the mapping for every instance.
    void createMaterialMapping(const IObjectTemplate* objectTemplate);
    bool hasMaterialMapping() const { return !m_materialMapping.empty(); }
    void giveVerticesMaterial();
    bool getBoundingBoxMinMax(Vec3& min, Vec3& max) const;
    float getMaxBoundingRadius() const;
    bool sameInstance(int g1, int l1, int g2, int l2) const;
    // Drops geometry 0 (and frees its records); later geometries move down.
    void setUseCollisionAsFirstPerson();
    bool verify() const;
    void verifyPivot() const {}
    void buildEdgeInfo();
    // Debug display meshes need a renderer; the server has none, so these do nothing.
    void buildDebugMeshes(bool) {}
    void destroyDebugMeshes(bool) {}

    // Distance queries (world space in and out; see CollisionMeshQueries.cpp). Each answers
    // false at once when the slot names no record or the record has no tree.
    bool getDistance(int geom, int lod, bool twoSided, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                     const Vec3& direction, Vec3& normalOut, Vec3& pointOut, float& endDepthOut,
                     float& backLengthOut, int* materialOut, CollisionFaceInfo* faceInfo, bool frontFaces,
                     bool firstHit) const;
    bool getDistanceToSphere(int geom, int lod, bool unused, const Mat4& world, const Mat4& inverseWorld,
                             const Vec3& position, const Vec3& movement, float radius, std::vector<Vec3>& normals,
                             std::vector<Vec3>& points, std::vector<float>& depths, std::vector<float>& values,
                             std::vector<int>* materials) const;
    bool getDistanceToCapsules(int geom, int lod, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                               const Vec3& movement, float radius, std::vector<Vec3>& normals,
                               std::vector<Vec3>& points, std::vector<float>& depths) const;

    // Fields the collision manager sets and reads.
    std::string m_path;
    std::string m_name;
    const IObjectTemplate* m_objectTemplate = nullptr;
    bool m_loaded = false;
    bool m_requested = false;

    // "keepAINav" as read at the first file load of the process (tests may force it).
    static bool getKeepAINav();
    static void setKeepAINavForTest(bool keep);

private:
    bool newerThan(unsigned minor) const { return m_majorVersion != 0 || m_minorVersion > minor; }
    bool readBody(MeshReader& in, bool& result);
    bool readRecord(MeshReader& in, Lod& rec);
    bool skipRecord(MeshReader& in);
    void buildSoldierMesh();

    std::vector<Geom> m_geoms;
    std::vector<std::uint16_t> m_materialMapping;
    std::uint16_t m_majorVersion = 0;
    std::uint16_t m_minorVersion = 0;
    std::string m_loadError;
    int m_refCount = 1;

    // Candidate faces of the sphere and capsule queries, shared by every template.
    static std::vector<const BspNode::Face*> m_temporaryFaces;
};

} // namespace kelo::ruv::world
