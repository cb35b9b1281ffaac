// The three distance queries of a collision mesh template. They work in the mesh's own
// space through the level of detail's tree and report in world space: a world point p
// goes in as (p - translation of world) times the 3x3 of inverseWorld, results go back
// through world. No allocation once the shared scratch list and the caller's vectors
// have grown.
#include <cmath>

#include "Math/Matrix.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Collision/GeomUtil.h"

namespace kelo::ruv::world {

namespace {

constexpr float ShortStepSq = 0.01f * 0.01f; // below this movement the sphere test is static
constexpr float CandidateRadiusFactor = 1.5f;

Vec3 toMeshPoint(const Vec3& p, const Mat4& world, const Mat4& inverseWorld) {
    return transformVector(p - world.getTranslation(), inverseWorld);
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

bool CollisionMeshTemplate::getDistance(int geom, int lod, bool twoSided, const Mat4& world, const Mat4& inverseWorld,
                                        const Vec3& start, const Vec3& direction, Vec3& normalOut, Vec3& pointOut,
                                        float& endDepthOut, float& backLengthOut, int* materialOut,
                                        CollisionFaceInfo* faceInfo, bool frontFaces, bool firstHit) const {
    if (!isLodValid(geom, lod)) return false;
    const Lod& rec = getValidLod(geom, lod);
    const BspV8* tree = rec.m_bsp.getV8();
    if (!tree) return false;
    const Vec3 s = toMeshPoint(start, world, inverseWorld);
    const Vec3 d = transformVector(direction, inverseWorld);
    if (!finite(s) || !finite(d)) return false;
    Vec3 point;
    float back = 0.0f, endDepth = 0.0f;
    const BspNode::Face* face = tree->getClosestFace(&point, &back, &endDepth, s, d, twoSided, !frontFaces, firstHit);
    if (!face) return false;
    normalOut = transformVector(face->m_normal, world);
    pointOut = transformPoint(point, world);
    endDepthOut = endDepth;
    backLengthOut = back;
    if (materialOut) *materialOut = mapMaterial(face->m_material);
    if (faceInfo) {
        const auto index = face - tree->getFaceVector().data();
        if (index > 0) faceInfo->face = static_cast<std::uint16_t>(index);
    }
    return true;
}

bool CollisionMeshTemplate::getDistanceToSphere(int geom, int lod, bool, const Mat4& world, const Mat4& inverseWorld,
                                                const Vec3& position, const Vec3& movement, float radius,
                                                std::vector<Vec3>& normals, std::vector<Vec3>& points,
                                                std::vector<float>& depths, std::vector<float>& values,
                                                std::vector<int>* materials) const {
    if (!isLodValid(geom, lod)) return false;
    const Lod& rec = getValidLod(geom, lod);
    const BspV8* tree = rec.m_bsp.getV8();
    if (!tree) return false;
    const Vec3 pos = toMeshPoint(position, world, inverseWorld);
    const Vec3 move = transformVector(movement, inverseWorld);
    if (!finite(pos) || !finite(move) || !std::isfinite(radius)) return false;
    const Vec3 end = pos + move;
    std::vector<const BspNode::Face*>& candidates = m_temporaryFaces;
    candidates.clear();
    const bool isStatic = move.lengthSq() <= ShortStepSq;
    if (isStatic) rec.m_bsp.getCollidingFacesInsideCapsule(candidates, pos, pos, CandidateRadiusFactor * radius);
    else rec.m_bsp.getCollidingFacesInsideCapsule(candidates, pos, end, radius);

    const std::vector<Vec3>& vs = rec.m_vertices;
    const std::size_t k = depths.size();
    bool any = false;
    for (const BspNode::Face* f : candidates) {
        const Vec3* corners[3] = {&vs[f->m_vertexIndex[0]], &vs[f->m_vertexIndex[1]], &vs[f->m_vertexIndex[2]]};
        Vec3 point, normal;
        float depth, back;
        if (isStatic) {
            if (!checkSphereTriCollision(corners, f->m_normal, end, radius, point, normal, depth) || depth > 0.0f)
                continue;
            back = depth;
        } else {
            if (!checkShiftedFaceCollision(*corners[0], *corners[1], *corners[2], f->m_normal, pos, end, radius, point,
                                           depth, back, &world) ||
                depth > 0.0f)
                continue;
            normal = f->m_normal;
        }
        points.push_back(point);
        normals.push_back(normal);
        depths.push_back(depth);
        values.push_back(back);
        if (materials) materials->push_back(mapMaterial(f->m_material));
        any = true;
    }
    for (std::size_t i = k; i < depths.size(); ++i) {
        normals[i] = transformVector(normals[i], world);
        points[i] = transformPoint(points[i], world);
    }
    if (isStatic || any) return any;

    // No face contact on a sweep: try the faces' edges as capsules.
    for (const BspNode::Face* f : candidates) {
        const Vec3& A = vs[f->m_vertexIndex[0]];
        const Vec3& B = vs[f->m_vertexIndex[1]];
        const Vec3& C = vs[f->m_vertexIndex[2]];
        Vec3 contact, normal;
        float endDepth, back;
        if (!checkExpandedEdgesCollision(0, A, B, C, f->m_normal, pos, end, radius, contact, normal, endDepth, back,
                                         world) ||
            !(endDepth < 0.0f))
            continue;
        Vec3 n = transformVector(normal, world);
        if (n.y < 0.0f) {
            // An edge contact never pushes downwards: keep its horizontal part only.
            n.y = 0.0f;
            const float h = n.x * n.x + n.z * n.z;
            if (h < GeomEpsilon) continue;
            n = n / std::sqrt(h);
        }
        points.push_back(transformPoint(contact, world));
        normals.push_back(n);
        depths.push_back(endDepth);
        values.push_back(back);
        if (materials) materials->push_back(mapMaterial(f->m_material));
        any = true;
    }
    return any;
}

bool CollisionMeshTemplate::getDistanceToCapsules(int geom, int lod, const Mat4& world, const Mat4& inverseWorld,
                                                  const Vec3& start, const Vec3& movement, float radius,
                                                  std::vector<Vec3>& normals, std::vector<Vec3>& points,
                                                  std::vector<float>& depths) const {
    if (!isLodValid(geom, lod)) return false;
    const Lod& rec = getValidLod(geom, lod);
    const BspV8* tree = rec.m_bsp.getV8();
    if (!tree) return false;
    const Vec3 s = toMeshPoint(start, world, inverseWorld);
    const Vec3 move = transformVector(movement, inverseWorld);
    if (!finite(s) || !finite(move) || !std::isfinite(radius)) return false;
    const Vec3 end = s + move;
    std::vector<const BspNode::Face*>& candidates = m_temporaryFaces;
    candidates.clear();
    rec.m_bsp.getCollidingFacesInsideCapsule(candidates, s, end, radius);
    const std::vector<Vec3>& vs = rec.m_vertices;
    const std::size_t k = depths.size();
    for (const BspNode::Face* f : candidates) {
        Vec3 contact, normal;
        float depth;
        if (!checkCapsuleEdgesCollision(vs[f->m_vertexIndex[0]], vs[f->m_vertexIndex[1]], vs[f->m_vertexIndex[2]],
                                        f->m_normal, s, end, radius, contact, normal, depth))
            continue;
        points.push_back(contact);
        normals.push_back(normal);
        depths.push_back(depth);
    }
    for (std::size_t i = k; i < depths.size(); ++i) {
        normals[i] = transformVector(normals[i], world);
        points[i] = transformPoint(points[i], world);
    }
    return depths.size() > k;
}

} // namespace kelo::ruv::world
