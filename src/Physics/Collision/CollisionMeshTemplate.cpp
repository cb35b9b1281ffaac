#include "Physics/Collision/CollisionMeshTemplate.h"

#include <cmath>

#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "Scene/Object/Vars.h"
#include "Physics/Collision/MeshStream.h"
#include "Scene/Object/IObjectTemplate.h"

namespace kelo::ruv::world {

std::vector<const BspNode::Face*> CollisionMeshTemplate::m_temporaryFaces;

namespace {

int g_keepAINav = -1; // -1: not read yet

constexpr std::uint8_t BspFlagPresent = 0x31; // '1'
// Smallest possible record (face count, vertex count, box) and geometry (its count): the
// bounds that a count from the file must respect before anything is allocated for it.
constexpr std::uint64_t MinRecordBytes = 4 + 4 + 24;
constexpr std::uint64_t MinGeomBytes = 4;

} // namespace

bool CollisionMeshTemplate::getKeepAINav() {
    if (g_keepAINav < 0) {
        const bool def = false;
        g_keepAINav = settings ? (settings->boolGet("keepAINav", def) ? 1 : 0) : 0;
    }
    return g_keepAINav == 1;
}

void CollisionMeshTemplate::setKeepAINavForTest(bool keep) { g_keepAINav = keep ? 1 : 0; }

CollisionMeshTemplate::CollisionMeshTemplate() = default;
CollisionMeshTemplate::~CollisionMeshTemplate() = default;

void CollisionMeshTemplate::setVersionToLoad(unsigned major, unsigned minor) {
    m_majorVersion = static_cast<std::uint16_t>(major);
    m_minorVersion = static_cast<std::uint16_t>(minor);
}

bool CollisionMeshTemplate::load(MeshReader* in, const IObjectTemplate*, bool fromFile) {
    m_loadError.clear();
    if (!fromFile) {
        buildSoldierMesh();
        return true;
    }
    bool result = false;
    if (!in || !readBody(*in, result)) {
        m_loadError = in ? in->reason() : "no stream";
        if (m_loadError.empty()) m_loadError = "unreadable template";
        m_geoms.clear();
        m_loaded = false;
        return false;
    }
    m_loaded = true;
    if (!newerThan(6)) giveVerticesMaterial();
    // Debug display meshes when asked for (they need a renderer: nothing is built here).
    static const int* loadDebugMeshes = Vars::getInt("coll-load-debugmeshes", 0);
    static const int* forceOffDebugMeshes = Vars::getInt("coll-forceOff-debugmeshes", 0);
    if (*loadDebugMeshes != 0 && *forceOffDebugMeshes == 0) buildDebugMeshes(false);
    return result;
}

bool CollisionMeshTemplate::readBody(MeshReader& in, bool& result) {
    const bool keepAINav = getKeepAINav();
    std::uint32_t geomCount = 0;
    if (!in.u32(geomCount)) return false;
    if (!in.fits(geomCount, MinGeomBytes)) return in.refuse("the geometry count exceeds the file");
    // Geometries and records are made as they are read, so memory follows the bytes read.
    m_geoms.clear();
    for (std::uint32_t g = 0; g < geomCount; ++g) {
        Geom& geom = m_geoms.emplace_back();
        std::uint32_t lodCount = 0;
        if (!in.u32(lodCount)) return false;
        if (!in.fits(lodCount, MinRecordBytes)) return in.refuse("the level-of-detail count exceeds the file");
        if (lodCount != 0) result = true;
        for (auto& slot : geom.m_lodIndex) slot = -1;
        if (!newerThan(8)) geom.m_lods.resize(lodCount);
        std::int64_t previous = -1;
        for (std::uint32_t p = 0; p < lodCount; ++p) {
            std::uint32_t index = p;
            if (newerThan(8) && !in.u32(index)) return false;
            if (index >= CollisionLodSlots) return in.refuse("a level-of-detail index is above 4");
            geom.m_lodIndex[index] = static_cast<std::int32_t>(index);
            if (index == 3 && !keepAINav) {
                geom.m_lodIndex[3] = -1;
                if (!skipRecord(in)) return false;
                if (!newerThan(8)) geom.m_lods[p].reset();
                continue;
            }
            Lod* rec;
            if (newerThan(8)) {
                geom.m_lods.resize(index + 1);
                for (std::int64_t k = previous + 1; k < static_cast<std::int64_t>(index); ++k) geom.m_lods[k].reset();
                geom.m_lods[index] = std::make_unique<Lod>();
                rec = geom.m_lods[index].get();
                previous = index;
            } else {
                geom.m_lods[p] = std::make_unique<Lod>();
                rec = geom.m_lods[p].get();
            }
            if (!readRecord(in, *rec)) return false;
        }
        if (geom.m_lodIndex[2] == -1) geom.m_lodIndex[2] = geom.m_lodIndex[1];
        if (geom.m_lodIndex[3] == -1) geom.m_lodIndex[3] = geom.m_lodIndex[2];
    }
    return true;
}

bool CollisionMeshTemplate::readRecord(MeshReader& in, Lod& rec) {
    std::uint32_t faceCount = 0, vertexCount = 0;
    if (!in.u32(faceCount)) return false;
    if (!in.fits(faceCount, 8)) return in.refuse("the face count exceeds the file");
    rec.m_faces.resize(faceCount);
    for (CollisionFace& f : rec.m_faces)
        if (!in.u16(f.v[0]) || !in.u16(f.v[1]) || !in.u16(f.v[2]) || !in.u16(f.material)) return false;
    if (!in.u32(vertexCount)) return false;
    if (!in.fits(vertexCount, 12)) return in.refuse("the vertex count exceeds the file");
    rec.m_vertices.resize(vertexCount);
    for (Vec3& v : rec.m_vertices)
        if (!in.vec3(v)) return false;
    for (const CollisionFace& f : rec.m_faces)
        if (f.v[0] >= vertexCount || f.v[1] >= vertexCount || f.v[2] >= vertexCount)
            return in.refuse("a face refers to a vertex that does not exist");
    if (newerThan(6)) {
        if (!in.fits(vertexCount, 2)) return in.refuse("the vertex materials exceed the file");
        rec.m_vertexMaterials.resize(vertexCount);
        for (std::uint16_t& m : rec.m_vertexMaterials)
            if (!in.u16(m)) return false;
    }
    Vec3 mn, mx;
    if (!in.vec3(mn) || !in.vec3(mx)) return false;
    rec.m_boundingBox = LocalBoundingBox(mn, mx);
    rec.m_boundingBox.calcRadius();
    rec.m_boundingRadius = rec.m_boundingBox.radius;
    if (!newerThan(7)) return in.refuse("a kept level of detail in a file of version 0.7 or older");
    std::uint8_t flag = 0;
    if (!in.u8(flag)) return false;
    if (flag != BspFlagPresent) return true;
    if (!rec.m_bsp.load(in, &rec.m_vertices, &rec.m_faces)) return false;
    if (newerThan(9)) {
        std::uint32_t n = 0;
        if (!in.u32(n)) return false;
        if (static_cast<std::uint64_t>(n) != 3ull * faceCount) return in.refuse("the adjacency count is not three per face");
        if (!in.fits(n, 4)) return in.refuse("the adjacency table exceeds the file");
        rec.m_adjacency.resize(n);
        for (std::uint16_t& a : rec.m_adjacency) {
            std::uint32_t raw = 0;
            if (!in.u32(raw)) return false;
            const auto entry = static_cast<std::int32_t>(raw);
            if (entry != -1 && (entry < 0 || static_cast<std::uint32_t>(entry) >= faceCount))
                return in.refuse("an adjacency entry is out of range");
            a = static_cast<std::uint16_t>(entry);
        }
        rec.m_hasAdjacency = true;
    }
    return true;
}

bool CollisionMeshTemplate::skipRecord(MeshReader& in) {
    std::uint32_t faceCount = 0, vertexCount = 0;
    if (!in.u32(faceCount) || !in.skip(8ull * faceCount)) return false;
    if (!in.u32(vertexCount) || !in.skip(12ull * vertexCount)) return false;
    if (newerThan(6) && !in.skip(2ull * vertexCount)) return false;
    if (!in.skip(24)) return false;
    if (!newerThan(7)) return true;
    std::uint8_t flag = 0;
    if (!in.u8(flag)) return false;
    if (flag != BspFlagPresent) return true;
    std::uint32_t nodes = 0, refs = 0;
    if (!in.skip(24) || !in.u32(nodes) || !in.skip(16ull * nodes)) return false;
    if (!in.u32(refs) || !in.skip(2ull * refs)) return false;
    // The adjacency table follows the tree only, as in kept records.
    if (newerThan(9)) {
        std::uint32_t n = 0;
        if (!in.u32(n) || !in.skip(4ull * n)) return false;
    }
    return true;
}

bool CollisionMeshTemplate::save(MeshWriter& out) {
    if (!m_loaded) return false;
    for (const Geom& geom : m_geoms)
        for (const auto& rec : geom.m_lods)
            if (!rec) {
                KZR_LOG << "Collision mesh " << m_path << m_name
                        << ": a geometry has a gap in its levels of detail; the template is not saved";
                return false;
            }
    out.u32(static_cast<std::uint32_t>(m_geoms.size()));
    for (const Geom& geom : m_geoms) {
        out.u32(static_cast<std::uint32_t>(geom.m_lods.size()));
        for (std::size_t p = 0; p < geom.m_lods.size(); ++p) {
            Lod& rec = *geom.m_lods[p];
            out.u32(static_cast<std::uint32_t>(rec.m_faces.size()));
            for (const CollisionFace& f : rec.m_faces) {
                out.u16(f.v[0]);
                out.u16(f.v[1]);
                out.u16(f.v[2]);
                out.u16(f.material);
            }
            out.u32(static_cast<std::uint32_t>(rec.m_vertices.size()));
            for (const Vec3& v : rec.m_vertices) out.vec3(v);
            for (std::size_t i = 0; i < rec.m_vertices.size(); ++i)
                out.u16(i < rec.m_vertexMaterials.size() ? rec.m_vertexMaterials[i] : 0);
            out.vec3(rec.m_boundingBox.min);
            out.vec3(rec.m_boundingBox.max);
            if (rec.m_bsp.build(&rec.m_vertices, &rec.m_faces, static_cast<int>(p))) {
                out.u8(BspFlagPresent);
                rec.m_bsp.save(out);
            } else {
                out.u8(0x30);
            }
        }
    }
    return true;
}

bool CollisionMeshTemplate::isGeomValid(int g) const {
    return g >= 0 && g < static_cast<int>(m_geoms.size()) && !m_geoms[g].m_lods.empty();
}

CollisionMeshTemplate::Lod* CollisionMeshTemplate::getValidLodRaw(int g, int position) {
    if (g < 0 || g >= static_cast<int>(m_geoms.size()) || position < 0 ||
        position >= static_cast<int>(m_geoms[g].m_lods.size()))
        return nullptr;
    return m_geoms[g].m_lods[position].get();
}

const CollisionMeshTemplate::Lod* CollisionMeshTemplate::getValidLodRaw(int g, int position) const {
    return const_cast<CollisionMeshTemplate*>(this)->getValidLodRaw(g, position);
}

float CollisionMeshTemplate::getBoundingRadius(int g, int l) const {
    const float r = getValidLod(g, l).m_boundingRadius;
    if (l == 4 && r < 0.01f) return 0.3f;
    return r;
}

std::uint16_t CollisionMeshTemplate::mapMaterial(std::uint16_t m) const {
    if (m_materialMapping.empty()) return m;
    return m < m_materialMapping.size() ? m_materialMapping[m] : 0;
}

std::uint16_t CollisionMeshTemplate::getMaterialForVertex(int g, int l, int vertex) const {
    const Lod& rec = getValidLod(g, l);
    if (vertex < 0 || vertex >= static_cast<int>(rec.m_vertexMaterials.size())) return mapMaterial(0);
    return mapMaterial(rec.m_vertexMaterials[vertex]);
}

bool CollisionMeshTemplate::getAdjacentCollisionFaceIndices(int g, int l, unsigned face,
                                                            AdjacentFaceIndices& out) const {
    const Lod& rec = getValidLod(g, l);
    if (!rec.m_hasAdjacency || face >= rec.m_faces.size()) return false;
    for (int k = 0; k < 3; ++k) out.index[k] = rec.m_adjacency[3 * face + k];
    return true;
}

void CollisionMeshTemplate::addVertex(int g, int l, const Vec3& v) {
    Lod& rec = getValidLod(g, l);
    rec.m_vertices.push_back(v);
    rec.m_boundingBox.expand(v);
}

void CollisionMeshTemplate::addFace(int g, int l, unsigned v0, unsigned v1, unsigned v2, std::uint16_t material) {
    CollisionFace f;
    f.v[0] = static_cast<std::uint16_t>(v0);
    f.v[1] = static_cast<std::uint16_t>(v1);
    f.v[2] = static_cast<std::uint16_t>(v2);
    f.material = material;
    getValidLod(g, l).m_faces.push_back(f);
}

void CollisionMeshTemplate::addEdgeIndex(int g, int l, int vertex) {
    getValidLod(g, l).m_edgeIndexes.push_back(static_cast<std::uint16_t>(vertex));
}

void CollisionMeshTemplate::createMaterialMapping(const IObjectTemplate* objectTemplate) {
    if (!m_materialMapping.empty() || !objectTemplate) return;
    const MaterialVector* materials = objectTemplate->getMaterialVector();
    if (!materials || materials->empty()) return;
    m_materialMapping.resize(materials->size());
    for (std::size_t i = 0; i < materials->size(); ++i)
        m_materialMapping[i] = static_cast<std::uint16_t>((*materials)[i].second & 0xFFFFu);
}

void CollisionMeshTemplate::giveVerticesMaterial() {
    for (int g = 0; g < getGeometryCount(); ++g) {
        if (!isGeomValid(g)) continue;
        for (int l = 0; l < static_cast<int>(m_geoms[g].m_lods.size()); ++l) {
            if (!isLodValid(g, l)) continue;
            Lod& rec = getValidLod(g, l);
            rec.m_vertexMaterials.assign(rec.m_vertices.size(), 0);
            for (const CollisionFace& f : rec.m_faces)
                for (int k = 0; k < 3; ++k)
                    if (f.v[k] < rec.m_vertexMaterials.size()) rec.m_vertexMaterials[f.v[k]] = f.material;
        }
    }
}

bool CollisionMeshTemplate::getBoundingBoxMinMax(Vec3& min, Vec3& max) const {
    bool any = false;
    Vec3 mn, mx;
    for (int g = 0; g < getGeometryCount(); ++g) {
        if (!isGeomValid(g)) continue;
        for (int l = 0; l < static_cast<int>(m_geoms[g].m_lods.size()); ++l) {
            if (!isLodValid(g, l)) continue;
            const LocalBoundingBox& b = getValidLod(g, l).m_boundingBox;
            if (!any) {
                mn = b.min;
                mx = b.max;
                any = true;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                if (b.min[k] < mn[k]) mn[k] = b.min[k];
                if (b.max[k] > mx[k]) mx[k] = b.max[k];
            }
        }
    }
    if (!any) return false;
    min = mn;
    max = mx;
    return true;
}

float CollisionMeshTemplate::getMaxBoundingRadius() const {
    for (int g = 0; g < getGeometryCount(); ++g) {
        if (!isGeomValid(g)) continue;
        for (int l = 0; l < static_cast<int>(m_geoms[g].m_lods.size()); ++l)
            if (isLodValid(g, l)) return getValidLod(g, l).m_boundingRadius;
    }
    return 0.0f;
}

bool CollisionMeshTemplate::sameInstance(int g1, int l1, int g2, int l2) const {
    if (!isGeomValid(g1) || !isGeomValid(g2) || !isLodValid(g1, l1) || !isLodValid(g2, l2)) return false;
    return &getValidLod(g1, l1) == &getValidLod(g2, l2);
}

void CollisionMeshTemplate::setUseCollisionAsFirstPerson() {
    // Geometry 0's records are freed with it.
    if (!m_geoms.empty()) m_geoms.erase(m_geoms.begin());
}

bool CollisionMeshTemplate::verify() const {
    for (int g = 0; g < getGeometryCount(); ++g)
        if (isGeomValid(g) && !isLodValid(g, 0)) return false;
    return true;
}

void CollisionMeshTemplate::buildEdgeInfo() {
    for (int g = 0; g < getGeometryCount(); ++g) {
        if (!isGeomValid(g) || !isLodValid(g, 1)) continue;
        Lod& rec = getValidLod(g, 1);
        for (const CollisionFace& f : rec.m_faces) {
            const Vec3& p0 = rec.m_vertices[f.v[0]];
            const Vec3& p1 = rec.m_vertices[f.v[1]];
            const Vec3& p2 = rec.m_vertices[f.v[2]];
            const Vec3 e1 = p1 - p0, e2 = p2 - p0;
            float ny = 1.0f;
            if (e1.length() > 0.0001f && e2.length() > 0.0001f) {
                Vec3 n = cross(e1, e2);
                n.normalize();
                ny = n.y;
            }
            if (std::fabs(ny) <= 0.866f) {
                const std::uint16_t pairs[6] = {f.v[0], f.v[1], f.v[1], f.v[2], f.v[2], f.v[0]};
                rec.m_edgeIndexes.insert(rec.m_edgeIndexes.end(), pairs, pairs + 6);
            }
        }
    }
}

void CollisionMeshTemplate::buildSoldierMesh() {
    static const float verts[17][3] = {
        {0, -1, 0},       {-0.2f, -0.6f, -0.2f}, {0.2f, -0.6f, -0.2f}, {0.2f, -0.6f, 0.2f}, {-0.2f, -0.6f, 0.2f},
        {-0.4f, 0, -0.2f}, {-0.2f, 0, -0.4f},     {0.2f, 0, -0.4f},     {0.4f, 0, -0.2f},    {0.4f, 0, 0.2f},
        {0.2f, 0, 0.4f},   {-0.2f, 0, 0.4f},      {-0.4f, 0, 0.2f},     {0, 0.8f, -0.4f},    {0.4f, 0.8f, 0},
        {0, 0.8f, 0.4f},   {-0.4f, 0.8f, 0}};
    static const std::uint16_t faces[30][3] = {
        {1, 0, 2},   {2, 0, 3},   {3, 0, 4},    {4, 0, 1},    {5, 1, 6},    {6, 1, 7},    {7, 1, 2},   {7, 2, 8},
        {8, 2, 9},   {9, 2, 3},   {9, 3, 10},   {10, 3, 11},  {11, 3, 4},   {11, 4, 12},  {12, 4, 5},  {5, 4, 1},
        {7, 13, 6},  {8, 13, 7},  {14, 13, 8},  {9, 14, 8},   {10, 14, 9},  {15, 14, 10}, {11, 15, 10}, {12, 15, 11},
        {16, 15, 12}, {5, 16, 12}, {6, 16, 5},  {13, 16, 6},  {16, 13, 15}, {15, 13, 14}};
    m_geoms.clear();
    m_geoms.resize(1);
    Geom& geom = m_geoms[0];
    geom.m_lods.push_back(std::make_unique<Lod>());
    for (int s = 0; s < 4; ++s) geom.m_lodIndex[s] = 0;
    geom.m_lodIndex[4] = -1;
    for (const auto& v : verts) addVertex(0, 0, Vec3(v[0], v[1], v[2]));
    for (const auto& f : faces) addFace(0, 0, f[0], f[1], f[2], 24);
    Lod& rec = *geom.m_lods[0];
    rec.m_boundingBox.calcRadius();
    rec.m_boundingRadius = rec.m_boundingBox.radius;
    auto copy = std::make_unique<Lod>();
    copy->m_faces = rec.m_faces;
    copy->m_vertices = rec.m_vertices;
    copy->m_boundingBox = rec.m_boundingBox;
    copy->m_boundingRadius = rec.m_boundingRadius;
    geom.m_lods.push_back(std::move(copy));
    m_majorVersion = 0;
    m_minorVersion = 0;
    m_loaded = true;
    giveVerticesMaterial();
}

} // namespace kelo::ruv::world
