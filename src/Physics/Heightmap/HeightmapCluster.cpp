#include "Physics/Heightmap/HeightmapCluster.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "Core/Debug.h"
#include "Core/IClassManager.h"
#include "Scene/Object/Vars.h"
#include "Math/Intersection.h"
#include "Physics/Debug/CollisionDebugTools.h"
#include "Physics/CollisionStats.h"
#include "Physics/Heightmap/HeightmapEditable.h"
#include "Physics/Heightmap/HeightmapPointQuery.h"
#include "Physics/Heightmap/IHeightmap.h"
#include "Physics/Heightmap/TerrainMath.h"
#include "Physics/Heightmap/WorldWaterProbe.h"

namespace kelo::ruv::world {

namespace {
int* const hcFreeze = Vars::getInt("hc_freeze", 0);
Vec3 frozenCameraPosition;
Vec3 frozenCameraDirection;

constexpr unsigned int CoreResourcesLoaded = 7;
constexpr int StatTerrainRay = 13;
} // namespace

HeightmapCluster::HeightmapCluster() { init(); }

HeightmapCluster::~HeightmapCluster() { cleanup(); }

IBase* HeightmapCluster::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IHeightmapCluster) return static_cast<IHeightmapCluster*>(this);
    return nullptr;
}

void HeightmapCluster::init() {
    if (!m_registered && eventManager) m_registered = eventManager->registerEventHandler(EC_Core, this, 0);
    m_active = nullptr;
    m_primary = nullptr;
    m_clusterSize = 0;
    releaseSectors();
    m_heightmapSize = 0.0f;
    updateExtents();
}

void HeightmapCluster::updateExtents() {
    m_halfSector = m_heightmapSize / 2.0f;
    m_halfExtent = static_cast<float>(m_clusterSize) * m_heightmapSize / 2.0f;
    // Strictly inside the cluster (|v| < half extent) and short of the second ring of
    // sectors (v < h + S, the bound stepSector uses for sector 1, and -h - S for -1). With
    // a single sector the half extent is half a sector, so only sector 0 is reached.
    const float nearLimit = m_sectors.empty() ? 0.0f : std::min(m_halfExtent, m_halfSector + m_heightmapSize);
    m_laneNearLimit = terrain::Lanes4f{nearLimit, nearLimit, nearLimit, nearLimit};
    m_laneSectorSteps = terrain::Lanes4f{m_halfSector, m_halfSector, -m_halfSector, -m_halfSector};
    m_middleIndex = m_clusterSize > 0 ? getGridIndex(0, 0) : 0;
    updateNearSectors();
}

void HeightmapCluster::updateNearSectors() {
    for (int sz = -1; sz <= 1; ++sz)
        for (int sx = -1; sx <= 1; ++sx) {
            const int code = (sx == 1 ? 1 : 0) | (sz == 1 ? 2 : 0) | (sx == -1 ? 4 : 0) | (sz == -1 ? 8 : 0);
            const Heightmap*& near = m_nearPlain[code];
            near = nullptr;
            IHeightmap* const h = getHeightmapInSector(sx, sz);
            if (!h) continue;
            // Only these two classes are known to answer height and normal by the plain
            // rules; a class derived from them may answer in its own way.
            const std::type_info& type = typeid(*h);
            if (type == typeid(Heightmap) || type == typeid(HeightmapEditable)) near = dynamic_cast<const Heightmap*>(h);
        }
}

void HeightmapCluster::releaseSectors() {
    for (IHeightmap*& h : m_sectors)
        if (h) h->release();
    m_sectors.clear();
    m_laneNearLimit = terrain::Lanes4f{};
    updateNearSectors();
    // The pointers below named heightmaps of the grid.
    m_active = nullptr;
    m_primary = nullptr;
}

void HeightmapCluster::cleanup() {
    releaseSectors();
    if (m_registered && eventManager) eventManager->unregisterEventHandler(EC_Core, this);
    m_registered = false;
}

void HeightmapCluster::reset() {
    cleanup();
    init();
}

void HeightmapCluster::setClusterSize(int n) {
    if (n < 0 || n > MaxClusterSize) {
        KZR_LOG << "Heightmap cluster size " << n << " refused: 1 to " << MaxClusterSize;
        return;
    }
    if (n % 2 == 0) ++n;
    releaseSectors();
    m_clusterSize = n;
    m_sectors.assign(static_cast<std::size_t>(n) * n, nullptr);
    updateExtents();
}

void HeightmapCluster::setHeightmapSize(int size) {
    if (size < 1 || size > MaxHeightmapSize) {
        KZR_LOG << "Heightmap cluster sector size " << size << " refused: 1 to " << MaxHeightmapSize;
        return;
    }
    m_heightmapSize = static_cast<float>(size);
    updateExtents();
}

bool HeightmapCluster::addHeightmap(const std::string& className, int sx, int sz) {
    if (m_sectors.empty()) {
        KZR_LOG << "Heightmap cluster: addHeightmap before setClusterSize, refused";
        return false;
    }
    if (!isSectorValid(sx, sz)) {
        KZR_LOG << "Heightmap cluster: sector " << sx << " " << sz << " lies outside the cluster of size "
                << m_clusterSize << ", refused";
        return false;
    }
    const std::size_t cut = className.rfind("Editable");
    const std::string base = cut == std::string::npos ? className : className.substr(0, cut);
    const std::string full = "kelo.ruv.world." + heightmapClassName(base);
    IHeightmap* created =
        classManager ? static_cast<IHeightmap*>(classManager->createInstance(full, IID_IHeightmap, nullptr)) : nullptr;
    if (!created) {
        KZR_LOG << "Heightmap cluster: no heightmap class " << full << ", refused";
        return false;
    }
    IHeightmap*& slot = m_sectors[static_cast<std::size_t>(getGridIndex(sx, sz))];
    if (slot) {
        if (m_active == slot) m_active = nullptr;
        if (m_primary == slot) m_primary = nullptr;
        slot->release();
    }
    slot = created;
    updateNearSectors();
    m_active = created;
    if (sx == 0 && sz == 0) m_primary = created;
    created->setPos(terrain::truncToInt(static_cast<double>(sx) * m_heightmapSize),
                    terrain::truncToInt(static_cast<double>(sz) * m_heightmapSize));
    return true;
}

IHeightmap* HeightmapCluster::getHeightmapInSector(int sx, int sz) const {
    if (m_sectors.empty() || !isSectorValid(sx, sz)) return nullptr;
    return m_sectors[static_cast<std::size_t>(getGridIndex(sx, sz))];
}

bool HeightmapCluster::getSectorOfHeightmap(const IHeightmap* heightmap, int& sx, int& sz) const {
    if (m_sectors.empty() || !heightmap) return false;
    const int h = m_clusterSize / 2;
    for (int z = -h; z <= h; ++z)
        for (int x = -h; x <= h; ++x)
            if (m_sectors[static_cast<std::size_t>(getGridIndex(x, z))] == heightmap) {
                sx = x;
                sz = z;
                return true;
            }
    return false;
}

inline int HeightmapCluster::stepSector(float v) const {
    const float s = m_heightmapSize;
    const float h = m_halfSector;
    if (v < h && v >= -h) return 0; // the middle sector; also false for NaN, handled below
    // The two neighbours of the middle, where the formula below gives exactly 1 and -1.
    if (v >= h && v < h + s) return 1;
    if (v < -h && v >= -h - s) return -1;
    if (!(s > 0.0f) || !std::isfinite(v)) return 0;
    constexpr double Limit = 1 << 24;
    double k = v >= h ? std::floor((static_cast<double>(v) - h) / s) + 1.0 : -std::ceil((-h - static_cast<double>(v)) / s);
    if (k > Limit) k = Limit;
    if (k < -Limit) k = -Limit;
    return static_cast<int>(k);
}

void HeightmapCluster::getSectorOfWorldCoords(float x, float z, int* sx, int* sz) const {
    if (sx) *sx = stepSector(x);
    if (sz) *sz = stepSector(z);
}

inline IHeightmap* HeightmapCluster::lookupSector(float x, float z) const {
    if (m_sectors.empty()) return nullptr;
    const float e = m_halfExtent;
    if (!(x > -e && x < e && z > -e && z < e)) return nullptr;
    const int sx = stepSector(x), sz = stepSector(z);
    if (!isSectorValid(sx, sz)) return nullptr;
    return m_sectors[static_cast<std::size_t>(getGridIndex(sx, sz))];
}

IHeightmap* HeightmapCluster::getHeightmapInWorldCoords(float x, float z) const { return lookupSector(x, z); }

bool HeightmapCluster::isInsideHeightmapCluster(float x, float z) const {
    const float e = static_cast<float>(m_clusterSize) * m_heightmapSize / 2.0f;
    return std::fabs(x) <= e && std::fabs(z) <= e;
}

const Vec3& HeightmapCluster::getPrimaryScale() const {
    return m_primary ? m_primary->getScale() : Vec3::getZero();
}

const Vec3& HeightmapCluster::getSecondaryScale() const {
    for (IHeightmap* h : m_sectors)
        if (h && h != m_primary) return h->getScale();
    return Vec3::getZero();
}

void HeightmapCluster::setSeaWaterLevel(float level) {
    for (IHeightmap* h : m_sectors)
        if (h) h->setSeaWaterLevel(level);
}

float HeightmapCluster::getSeaWaterLevel() { return m_primary ? m_primary->getSeaWaterLevel() : -10000.0f; }

void HeightmapCluster::setUsePhongNormalInterpolation(bool use) {
    m_usePhong = use;
    for (IHeightmap* h : m_sectors)
        if (h) h->setUsePhongNormalInterpolation(use);
}

// ---------------------------------------------------------------------------------------
// Point queries

float HeightmapCluster::getHeightInWorldCoords(float x, float z) const {
    IHeightmap* h = getHeightmapInWorldCoords(x, z);
    if (!h || !isInsideHeightmapCluster(x, z)) return 0.0f;
    return h->getHeightInWorldCoords(x, z);
}

float HeightmapCluster::getWorldScaledHeightInWorldCoords(float x, float z) const {
    IHeightmap* h = getHeightmapInWorldCoords(x, z);
    if (!h || !isInsideHeightmapCluster(x, z)) return 0.0f;
    return h->getWorldScaledHeightInWorldCoords(x, z);
}

void HeightmapCluster::getNormalInWorldCoords(float x, float z, Vec3& normal) const {
    IHeightmap* h = getHeightmapInWorldCoords(x, z);
    if (!h || !isInsideHeightmapCluster(x, z)) {
        normal = Vec3(0.0f, 1.0f, 0.0f);
        return;
    }
    h->getNormalInWorldCoords(x, z, normal);
}

float HeightmapCluster::getHeightAndNormalInWorldCoords(float x, float z, Vec3& normal,
                                                        unsigned char& material) const {
    return heightAndNormalInWorld(x, z, normal, material);
}

float HeightmapCluster::heightAndNormalFarOut(float x, float z, Vec3& normal, unsigned char& material) const {
    IHeightmap* h = lookupSector(x, z);
    if (!h) {
        normal = Vec3(0.0f, 1.0f, 0.0f);
        return 0.0f;
    }
    return h->getHeightAndNormalInWorldCoords(x, z, normal, material);
}

bool HeightmapCluster::getTriangleAndNormalAndMaterialInWorldCoords(float x, float z, Vec3& normal, Vec3& p0,
                                                                    Vec3& p1, Vec3& p2,
                                                                    unsigned char& material) const {
    IHeightmap* h = getHeightmapInWorldCoords(x, z);
    if (!h) return false;
    h->getTriangleAndNormalAndMaterialInWorldCoords(x, z, normal, p0, p1, p2, material);
    return true;
}

bool HeightmapCluster::getSquareInWorldCoords(float x, float z, Vec3* corners, bool& lowerTriangle) const {
    IHeightmap* h = getHeightmapInWorldCoords(x, z);
    if (!h || !corners) return false;
    h->getSquareInWorldCoords(x, z, corners, lowerTriangle);
    return true;
}

unsigned char HeightmapCluster::getMaterialInWorldCoords(float x, float z) const {
    IHeightmap* h = getHeightmapInWorldCoords(x, z);
    if (!h || !isInsideHeightmapCluster(x, z)) return 0;
    return h->getMaterialInWorldCoords(x, z);
}

float HeightmapCluster::getWaterLevelInWorldCoords(float x, float z) const {
    IHeightmap* h = getHeightmapInWorldCoords(x, z);
    if (!h || !isInsideHeightmapCluster(x, z)) return 0.0f;
    return h->getWaterLevelInWorldCoords(x, z);
}

// ---------------------------------------------------------------------------------------
// Ray test across sectors

bool HeightmapCluster::intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance,
                                                 Vec3& normal, unsigned char& material, bool water) const {
    if (!m_primary) return false;
    if (!terrain::finite3(from.x, from.y, from.z) || !terrain::finite3(to.x, to.y, to.z)) return false;
    Vec3 d = to - from;
    if (d.x * d.x + d.z * d.z < 9.99999905e-9f) {
        // Vertical: only the end's column counts; the start decides about the water.
        const float h = getHeightAndNormalInWorldCoords(to.x, to.z, normal, material);
        const float w = getWaterLevelInWorldCoords(to.x, to.z);
        if (water && w > h && from.y >= w) {
            if (w < to.y) return false;
            hit = Vec3(to.x, w, to.z);
            normal = Vec3(0.0f, 1.0f, 0.0f);
            material = 1;
            distance = to.y - w;
            return true;
        }
        if (h < to.y) return false;
        hit = Vec3(to.x, h, to.z);
        distance = to.y - h;
        return true;
    }

    ++collisionStatsData[StatTerrainRay];
    const float e = static_cast<float>(m_clusterSize) * m_heightmapSize / 2.0f - 1.0f;
    const Vec3 boxMin(-e, 0.0f, -e), boxMax(e, 65536.0f * getPrimaryScale().y, e);
    float tEnter = 0.0f, tExit = 1.0f;
    if (!rayIntersectsAABB(from, d, boxMin, boxMax, tEnter, tExit)) return false;
    Vec3 start = tEnter >= 0.0f ? from + d * tEnter : from;
    const Vec3 end = tExit <= 1.0f ? from + d * tExit : to;

    int sx = 0, sz = 0;
    getSectorOfWorldCoords(start.x, start.z, &sx, &sz);
    // A ray crosses at most 2n sector borders; the bound also ends walks that stall.
    const int maxSteps = 2 * m_clusterSize + 2;
    for (int step = 0;; ++step) {
        int ex = 0, ez = 0;
        getSectorOfWorldCoords(end.x, end.z, &ex, &ez);
        IHeightmap* hm = getHeightmapInSector(sx, sz);
        if (sx == ex && sz == ez)
            return hm && hm->intersectRayInWorldCoords(start, end, hit, distance, normal, material, water);
        if (!hm || step >= maxSteps) return false;
        d = end - start;
        if (d.x == 0.0f && d.z == 0.0f) return false;
        const float bx = d.x <= 0.0f ? hm->getLowBoundaryX() : hm->getHighBoundaryX();
        const float bz = d.z <= 0.0f ? hm->getLowBoundaryZ() : hm->getHighBoundaryZ();
        const float fx = bx - start.x, fz = bz - start.z;
        float c = d.x * fz - d.z * fx;
        if ((fx < 0.0f) != (fz < 0.0f)) c = -c;
        bool throughZ = c <= 0.0f;
        if (d.z == 0.0f) throughZ = false;
        if (d.x == 0.0f) throughZ = true;
        Vec3 next;
        if (throughZ) {
            const float t = fz / d.z;
            next = Vec3(start.x + d.x * t, start.y + d.y * t, bz);
            sz += d.z > 0.0f ? 1 : -1;
        } else {
            const float t = fx / d.x;
            next = Vec3(bx, start.y + d.y * t, start.z + d.z * t);
            sx += d.x > 0.0f ? 1 : -1;
        }
        if (hm->intersectRayInWorldCoords(start, next, hit, distance, normal, material, water)) return true;
        start = next;
    }
}

void HeightmapCluster::clipRay(const Vec3& from, Vec3& to, float value, int axis) {
    if (axis < 0 || axis > 2) return;
    const float span = to[axis] - from[axis];
    if (span == 0.0f) return;
    const float t = (value - from[axis]) / span;
    for (int i = 0; i < 3; ++i) to[i] = i == axis ? value : from[i] + (to[i] - from[i]) * t;
}

void HeightmapCluster::intersectCameraRay() {
    // The camera: the frozen one while "hc_freeze" is set, else the local player's (none on
    // the dedicated server), which becomes the frozen one.
    static float* const rayLength = Vars::getFloat("coll-ray-len", 10.0f);
    Mat4 camera;
    if (*hcFreeze == 0 && getLocalCameraTransform(camera)) {
        frozenCameraPosition = camera.getRow(3);
        frozenCameraDirection = camera.getRow(2);
    }
    const Vec3 cameraEnd = frozenCameraPosition + frozenCameraDirection * *rayLength;
    (void)cameraEnd; // the camera ray itself is not tested
    // The fixed test segments: 34 chords across the cluster, from high above to below 0.
    const float e = static_cast<float>(m_clusterSize) * m_heightmapSize / 2.0f;
    Vec3 hit, normal;
    float distance = 0.0f;
    unsigned char material = 0;
    for (int i = 0; i < 34; ++i) {
        const float a = static_cast<float>(i) * (6.2831855f / 34.0f);
        const Vec3 from(std::cos(a) * e * 0.9f, 500.0f, std::sin(a) * e * 0.9f);
        const Vec3 to(-std::cos(a) * e * 0.45f, -50.0f, -std::sin(a) * e * 0.45f);
        intersectRayInWorldCoords(from, to, hit, distance, normal, material, true);
    }
}

void HeightmapCluster::compileWaterMeshesIntoHeightmap() {
    IWaterProbe* const probe = activeWaterProbe();
    probe->updateObjectsInGrid();
    std::vector<IObject*> waterObjects;
    const int h = m_clusterSize / 2;
    if (!m_sectors.empty())
        for (int z = -h; z <= h; ++z)
            for (int x = -h; x <= h; ++x)
                if (IHeightmap* hm = m_sectors[static_cast<std::size_t>(getGridIndex(x, z))])
                    hm->compileWaterMeshesIntoHeightmap(waterObjects);
    for (IObject* o : waterObjects) probe->clearCollisionResponseFlag(o);
}

void HeightmapCluster::handleEvent(EventCategory category, unsigned int eventId, EventNode*, void*) {
    if (category == EC_Core && eventId == CoreResourcesLoaded) compileWaterMeshesIntoHeightmap();
}

} // namespace kelo::ruv::world
