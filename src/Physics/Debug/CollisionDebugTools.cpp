#include "Physics/Debug/CollisionDebugTools.h"

#include <algorithm>
#include <cmath>

#include "Core/IClassManager.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/Vars.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Physics/Heightmap/IHeightmap.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/ICollisionMesh.h"

namespace kelo::ruv::world {

namespace {
int* const loadDebugMeshes = Vars::getInt("coll-load-debugmeshes", 0);
int* const heightmapMask = Vars::getInt("hc_mask", 1);
float* const nameDistance = Vars::getFloat("coll-name-dist", 100.0f);
} // namespace

bool getLocalCameraTransform(Mat4& out) {
    auto* players = classManager ? static_cast<IPlayerManager*>(classManager->getSingletonAs("PlayerManager", IID_IPlayerManager))
                                 : nullptr;
    IPlayer* local = players ? players->getLocalHumanPlayer() : nullptr;
    IObject* camera = local ? local->getCamera() : nullptr;
    if (!camera) return false;
    out = camera->getAbsoluteTransformation();
    return true;
}

IObject* getObjectInFocus() {
    Vec3 start, direction;
    Mat4 camera;
    if (getLocalCameraTransform(camera)) {
        direction = camera.getRow(2);
        start = camera.getRow(3) + direction;
    }
    const Vec3 ray = direction * *nameDistance;
    if (!objectManager || ray.lengthSq() == 0.0f) return nullptr;
    IObject* hit = nullptr;
    Vec3 point, normal;
    int part = 0;
    ObjectFlagPredicator collision(0x100);
    objectManager->intersectLine(hit, point, normal, part, start, ray, &collision, true, false, false, true);
    return hit;
}

void drawDebugCollisionMeshes(const CollisionDebugState& state) {
    if (!debugMeshDrawingEnabled(state) || !objectManager) return;
    Vec3 centre;
    IObject* excluded = nullptr;
    auto* players = classManager ? static_cast<IPlayerManager*>(classManager->getSingletonAs("PlayerManager", IID_IPlayerManager))
                                 : nullptr;
    if (IPlayer* local = players ? players->getLocalHumanPlayer() : nullptr) {
        if (!state.drawSoldierMesh) excluded = local->getVehicle();
        if (IObject* camera = local->getCamera()) centre = camera->getAbsoluteTransformation().getRow(3);
    }
    std::vector<IObject*> found;
    ObjectFlagPredicator rootsWithCollision(OFRoot | 0x100u);
    objectManager->getObjectsFromGrid(centre, state.drawDistance, found, &rootsWithCollision);
    for (IObject* object : found)
        if (object != excluded) drawDebugCollisionMeshRecursive(object, state);
}

void drawDebugCollisionMeshRecursive(IObject* object, const CollisionDebugState& state) {
    // Depth first over the children with an explicit stack: a deep hierarchy cannot
    // exhaust the call stack. Order: the object, then its first child's tree, then the
    // next sibling's.
    std::vector<IObject*> pending{object};
    while (!pending.empty()) {
        IObject* o = pending.back();
        pending.pop_back();
        if (!o) continue;
        if (o->collisionMesh)
            o->collisionMesh->drawDebugMesh(state.geometry != 0, state.activeLod, o->getAbsoluteTransformation(),
                                            state.drawMeshes, state.drawBoundingBoxes, state.drawPivots);
        std::size_t mark = pending.size();
        for (IObject* c = o->getChild(); c; c = c->getNextSibling()) pending.push_back(c);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
}

void rotateObjectAroundVector(IObject* object, const Vec3& axis, float angle) {
    if (!object) return;
    Mat4 m = object->getAbsoluteTransformation();
    rotateTransformAroundVector(m, axis, angle);
    object->setAbsoluteTransformation(m);
}

void drawDebugPrimitives(CollisionDebugState& s, IDebugLineDrawer* drawer, const std::vector<Vec3>& testedFaces,
                         const std::vector<Vec3>& intersectFaces, const Vec3* camera, IHeightmapCluster* cluster) {
    if (drawer) {
        if (s.drawTestedFaces)
            drawer->drawTriangles(testedFaces, std::vector<std::uint32_t>(1, 0xFF00FF00u), true);
        if (s.drawIntersectFaces)
            drawer->drawTriangles(intersectFaces, std::vector<std::uint32_t>(1, 0xFFFF00FFu), true);
        if (s.drawPrimitives) {
            drawer->drawLines(s.lines, s.lineColors, DebugLineWidth, false);
            drawer->drawTriangles(s.triangles, s.triangleColors, false);
        }
        if (HeightmapDebugExtent > 0.0f) {
            std::vector<Vec3> lines;
            debugHeightmap(lines, HeightmapDebugExtent, camera, cluster);
            drawer->drawLines(lines, std::vector<std::uint32_t>(1, 0xFFFF00FFu), DebugLineWidth, false);
        }
        if (WaterDebugExtent > 0.0f) {
            std::vector<Vec3> water;
            debugWater(water, WaterDebugExtent, camera, cluster);
            drawer->drawTriangles(water, std::vector<std::uint32_t>(1, 0xFF0000FFu), true);
        }
    }
    s.lines.clear();
    s.lineColors.clear();
    s.triangles.clear();
    s.triangleColors.clear();
}

void debugHeightmap(std::vector<Vec3>& lines, float extent, const Vec3* camera, IHeightmapCluster* cluster) {
    if (!camera || !cluster || !cluster->getPrimaryHeightmap() || !std::isfinite(extent)) return;
    const float s = cluster->getPrimaryHeightmap()->getScale().x;
    const int step = static_cast<int>(s);
    if (!(s >= 1.0f) || !std::isfinite(camera->x) || !std::isfinite(camera->z)) return;
    const int n = static_cast<int>(std::fmin(extent * s, 4096.0f)); // bounded: at most 4096 units across
    // Grid point under the camera: the integer part (toward zero) of x / s + 0.5.
    const float fx = camera->x / s + 0.5f, fz = camera->z / s + 0.5f;
    if (std::fabs(fx) > 1e9f || std::fabs(fz) > 1e9f) return; // no grid point fits an int there
    const int gx = static_cast<int>(fx);
    const int gz = static_cast<int>(fz);
    auto at = [cluster](float x, float z) { return Vec3(x, cluster->getHeightInWorldCoords(x, z), z); };
    for (int dz = -n / 2; dz < n / 2; dz += step) {
        for (int dx = -n / 2; dx < n / 2; dx += step) {
            const float x0 = static_cast<float>(static_cast<int>(gx * s) + dx);
            const float z0 = static_cast<float>(static_cast<int>(gz * s) + dz);
            const int mask = *heightmapMask;
            const float probes[2][2] = {{x0 + s / 3, z0 + s / 3}, {x0 + 2 * s / 3, z0 + 2 * s / 3}};
            float found[2] = {0.0f, 0.0f};
            if (mask & 1) {
                for (int i = 0; i < 2; ++i) {
                    Vec3 normal;
                    unsigned char material = 0;
                    found[i] = cluster->getHeightAndNormalInWorldCoords(probes[i][0], probes[i][1], normal, material);
                    const Vec3 p(probes[i][0], found[i], probes[i][1]);
                    lines.push_back(p);
                    lines.push_back(p + normal);
                }
                const Vec3 a = at(x0, z0), b = at(x0 + s, z0), c = at(x0, z0 + s), d = at(x0 + s, z0 + s);
                for (const Vec3& p : {a, b, b, c, c, a, b, c, c, d, d, b}) lines.push_back(p);
            }
            if (mask & 2) {
                for (int i = 0; i < 2; ++i) {
                    Vec3 hit, normal;
                    float distance = 0.0f;
                    unsigned char material = 0;
                    const Vec3 from(probes[i][0], found[i] + 100.0f, probes[i][1]);
                    const Vec3 to(probes[i][0], found[i] - 100.0f, probes[i][1]);
                    if (cluster->intersectRayInWorldCoords(from, to, hit, distance, normal, material, true)) {
                        lines.push_back(hit);
                        lines.push_back(hit + normal);
                    }
                }
            }
        }
    }
}

void debugWater(std::vector<Vec3>& lines, float e, const Vec3* camera, IHeightmapCluster* cluster) {
    if (!camera || !cluster) return;
    const float x = camera->x, z = camera->z;
    const float w = cluster->getWaterLevelInWorldCoords(x, z);
    const Vec3 pts[6] = {Vec3(x - e, w, z - e), Vec3(x + e, w, z - e), Vec3(x - e, w, z + e),
                         Vec3(x + e, w, z - e), Vec3(x - e, w, z + e), Vec3(x + e, w, z + e)};
    lines.insert(lines.end(), pts, pts + 6);
}

void buildDebugCollisionMeshes(const std::function<void()>& buildEachTemplate) {
    Vars::set("coll-load-debugmeshes", "1");
    if (buildEachTemplate) buildEachTemplate();
}

bool debugMeshDrawingEnabled(const CollisionDebugState& s) {
    return (s.drawMeshes || s.drawBoundingBoxes || s.drawPivots) && *loadDebugMeshes != 0;
}

void rotateTransformAroundVector(Mat4& m, const Vec3& axis, float angle) {
    if (!(std::fabs(angle) > 1.1920929e-07f)) return;
    Mat4 r;
    setRotateAboutLine(r, angle, axis);
    const Mat4 copy = m;
    m.rotMult(copy, r);
}

} // namespace kelo::ruv::world
