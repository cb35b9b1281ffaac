#include "Physics/Collision/CollisionMesh.h"

#include "Physics/Collision/CollisionManager.h"
#include "Physics/Collision/CollisionMeshTemplate.h"

namespace kelo::ruv::world {

CollisionMesh::CollisionMesh(CollisionMeshTemplate* meshTemplate) : m_template(meshTemplate) {
    if (m_template) m_template->addRef();
}

CollisionMesh::~CollisionMesh() {
    if (m_template) m_template->release();
}

IBase* CollisionMesh::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_ICollisionMesh) return this;
    return nullptr;
}

void CollisionMesh::prepare() {
    if (m_needsGeometry) setGeometry(false);
}

bool CollisionMesh::slotValid(int lod) const {
    return m_template && m_template->m_loaded && m_template->isLodValid(m_geometry, lod);
}

void CollisionMesh::reset() {
    m_needsGeometry = true;
    setGeometry(false);
}

std::string CollisionMesh::getPathAndName() const { return m_template ? m_template->m_path + m_template->m_name : ""; }

void CollisionMesh::createMaterialMapping(const IObjectTemplate* objectTemplate) {
    if (m_template) m_template->createMaterialMapping(objectTemplate);
}

bool CollisionMesh::hasLod(int lod) {
    if (!m_template || !m_template->m_loaded) return false;
    prepare();
    return m_template->isLodValid(m_geometry, lod);
}

bool CollisionMesh::hasWreckGeom() const { return m_template && m_template->getGeometryCount() > 1; }

int CollisionMesh::getGeometryCount() const { return m_template ? m_template->getGeometryCount() : 0; }

bool CollisionMesh::setGeometry(bool wreck) {
    if (!m_template || !m_template->m_loaded) return true;
    if (wreck && m_template->getGeometryCount() <= 1) return false;
    const int r = wreck ? 1 : 0;
    if (r == m_requestedGeometry) {
        m_needsGeometry = false;
        return true;
    }
    m_geometryPending = true;
    m_requestedGeometry = r;
    if (m_needsGeometry) {
        executeSetGeometry(true);
    } else if (!m_queued) {
        if (collisionManager) collisionManager->addToPostFrameUpdate(this);
        m_queued = true;
    }
    return true;
}

void CollisionMesh::executeSetGeometry(bool) {
    if (!m_geometryPending) return;
    m_geometryPending = false;
    m_needsGeometry = false;
    m_queued = false;
    m_geometry = m_requestedGeometry;
}

bool CollisionMesh::getAdjacentCollisionFaceIndices(int geom, int lod, unsigned int face,
                                                    AdjacentFaceIndices& out) const {
    if (!m_template || !m_template->isLodValid(geom, lod)) return false;
    return m_template->getAdjacentCollisionFaceIndices(geom, lod, face, out);
}

int CollisionMesh::getVertexCount(int lod) {
    prepare();
    return slotValid(lod) ? m_template->getVertexCount(m_geometry, lod) : 0;
}

const Vec3* CollisionMesh::getVertexVector(int lod) {
    prepare();
    return slotValid(lod) ? m_template->getVertexVector(m_geometry, lod).data() : nullptr;
}

unsigned short CollisionMesh::getMaterialForVertex(int lod, int vertex) {
    prepare();
    return slotValid(lod) ? m_template->getMaterialForVertex(m_geometry, lod, vertex) : 0;
}

int CollisionMesh::getFaceCount(int lod) {
    prepare();
    return slotValid(lod) ? m_template->getFaceCount(m_geometry, lod) : 0;
}

const CollisionFace* CollisionMesh::getFaceVector(int lod) {
    prepare();
    return slotValid(lod) ? m_template->getFaceVector(m_geometry, lod).data() : nullptr;
}

float CollisionMesh::getBoundingRadius(int lod) {
    prepare();
    return slotValid(lod) ? m_template->getBoundingRadius(m_geometry, lod) : 0.0f;
}

const LocalBoundingBox& CollisionMesh::getBoundingBox(int lod) {
    // An empty box answers for a level of detail that does not exist.
    static const LocalBoundingBox none;
    prepare();
    return slotValid(lod) ? m_template->getBoundingBox(m_geometry, lod) : none;
}

const LocalBoundingBox* CollisionMesh::findBoundingBox(int lod) {
    // hasLod followed by getBoundingBox, with the geometry prepared and the level checked once.
    if (!m_template || !m_template->m_loaded) return nullptr;
    prepare();
    return m_template->isLodValid(m_geometry, lod) ? &m_template->getBoundingBox(m_geometry, lod) : nullptr;
}

bool CollisionMesh::getDistance(int lod, bool twoSided, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                                const Vec3& direction, Vec3& normalOut, Vec3& pointOut, float& endDepthOut,
                                float& backLengthOut, int* materialOut, CollisionFaceInfo* faceInfo, bool frontFaces,
                                bool firstHit) const {
    if (faceInfo) {
        faceInfo->lod = static_cast<std::uint8_t>(lod);
        faceInfo->geom = static_cast<std::uint8_t>(m_geometry);
    }
    if (!slotValid(lod)) return false;
    return m_template->getDistance(m_geometry, lod, twoSided, world, inverseWorld, start, direction, normalOut,
                                   pointOut, endDepthOut, backLengthOut, materialOut, faceInfo, frontFaces, firstHit);
}

bool CollisionMesh::getDistancePeek(int lod, bool twoSided, const Mat4& world, const Mat4& inverseWorld,
                                    const Vec3& start, const Vec3& direction, Vec3& normalOut, Vec3& pointOut,
                                    float& endDepthOut, float& backLengthOut, int* materialOut,
                                    CollisionFaceInfo* faceInfo, bool frontFaces, bool firstHit) const {
    if (!m_template || !m_template->isLodValid(m_requestedGeometry, lod)) return false;
    if (faceInfo) {
        faceInfo->lod = static_cast<std::uint8_t>(lod);
        faceInfo->geom = static_cast<std::uint8_t>(m_geometry);
    }
    return m_template->getDistance(m_requestedGeometry, lod, twoSided, world, inverseWorld, start, direction,
                                   normalOut, pointOut, endDepthOut, backLengthOut, materialOut, faceInfo, frontFaces,
                                   firstHit);
}

bool CollisionMesh::getDistanceToSphere(int lod, bool unused, const Mat4& world, const Mat4& inverseWorld,
                                        const Vec3& position, const Vec3& movement, float radius,
                                        std::vector<Vec3>& normals, std::vector<Vec3>& points,
                                        std::vector<float>& depths, std::vector<float>& values,
                                        std::vector<int>* materials) const {
    if (!slotValid(lod)) return false;
    return m_template->getDistanceToSphere(m_geometry, lod, unused, world, inverseWorld, position, movement, radius,
                                           normals, points, depths, values, materials);
}

bool CollisionMesh::getDistanceToCapsules(int lod, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                                          const Vec3& movement, float radius, std::vector<Vec3>& normals,
                                          std::vector<Vec3>& points, std::vector<float>& depths) const {
    if (!slotValid(lod)) return false;
    return m_template->getDistanceToCapsules(m_geometry, lod, world, inverseWorld, start, movement, radius, normals,
                                             points, depths);
}

int CollisionMesh::getEdgeIndexVectorSize(int lod) const {
    return slotValid(lod) ? m_template->getEdgeIndexVectorSize(m_geometry, lod) : 0;
}

const unsigned short* CollisionMesh::getEdgeIndexVector(int lod) const {
    return slotValid(lod) ? m_template->getEdgeIndexVector(m_geometry, lod).data() : nullptr;
}

float CollisionMesh::getMaxBoundingRadius() const { return m_template ? m_template->getMaxBoundingRadius() : 0.0f; }

bool CollisionMesh::getBoundingBoxMinMax(Vec3& min, Vec3& max) const {
    return m_template && m_template->getBoundingBoxMinMax(min, max);
}

bool CollisionMesh::sameInstance(int geom1, int lod1, int geom2, int lod2) const {
    return m_template && m_template->sameInstance(geom1, lod1, geom2, lod2);
}

} // namespace kelo::ruv::world
