#pragma once
// The collision manager's debug drawing and focus tools, as far as they do not need the
// manager's meshes: the draw switches and primitive lists, handing the primitives to a
// line drawer (the singleton "DebugLineDrawer"; the dedicated server registers none, so
// nothing is drawn and the lists are only emptied), the terrain and water outlines around a
// camera, and the rotation that the focus tools apply. Without a local player there is no
// camera and no object in focus: the tools stay at rest.
#include <cstdint>
#include <functional>
#include <vector>

#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IHeightmapCluster;
class IObject;

// Receives the debug primitives: point lists (pairs for lines, triples for triangles).
class IDebugLineDrawer {
public:
    virtual ~IDebugLineDrawer() = default;
    virtual void drawLines(const std::vector<Vec3>& points, const std::vector<std::uint32_t>& colours, float width,
                           bool flag) = 0;
    virtual void drawTriangles(const std::vector<Vec3>& points, const std::vector<std::uint32_t>& colours,
                               bool flag) = 0;
};

struct CollisionDebugState {
    bool drawMeshes = false;
    bool drawBoundingBoxes = false;
    bool drawPivots = false;
    bool drawSoldierMesh = false;
    bool drawTestedFaces = false;
    bool drawIntersectFaces = false;
    bool drawPrimitives = false;
    bool drawForces = false;
    int activeLod = 0;
    int geometry = 0;
    float drawDistance = 100.0f;
    std::vector<Vec3> lines;
    std::vector<std::uint32_t> lineColors;
    std::vector<Vec3> triangles;
    std::vector<std::uint32_t> triangleColors;
};

constexpr float DebugLineWidth = 0.01f;
// Fixed extents of the terrain and water outlines (0: off).
constexpr float HeightmapDebugExtent = 0.0f;
constexpr float WaterDebugExtent = 0.0f;

// Hands the shared face lists and the recorded primitives to the drawer (null: nothing is
// drawn), then empties the recorded primitives. The camera position, when there is one,
// centres the terrain and water outlines.
void drawDebugPrimitives(CollisionDebugState& state, IDebugLineDrawer* drawer, const std::vector<Vec3>& testedFaces,
                         const std::vector<Vec3>& intersectFaces, const Vec3* camera, IHeightmapCluster* cluster);

// Line pairs of the terrain cells around the camera ("hc_mask" bit 1: normals and triangle
// edges; bit 2: vertical ray hits). Nothing without a camera or a primary heightmap.
void debugHeightmap(std::vector<Vec3>& lines, float extent, const Vec3* camera, IHeightmapCluster* cluster);
// Two triangles at the water level covering the square of half-width extent around the camera.
void debugWater(std::vector<Vec3>& lines, float extent, const Vec3* camera, IHeightmapCluster* cluster);

// Sets the tunable "coll-load-debugmeshes" to 1, then builds the templates' debug meshes
// through the given call (the server has no geometry service: nothing is built).
void buildDebugCollisionMeshes(const std::function<void()>& buildEachTemplate);
// Whether the mesh drawing would run: a mesh, box or pivot switch and the tunable set.
bool debugMeshDrawingEnabled(const CollisionDebugState& state);

// Draws the collision meshes around the local camera (the origin without one): nothing
// unless a mesh, box or pivot switch is on and "coll-load-debugmeshes" is set; otherwise
// every root object with collision within the draw distance, except the local player's
// vehicle unless the soldier mesh is drawn, through drawDebugCollisionMeshRecursive.
void drawDebugCollisionMeshes(const CollisionDebugState& state);
// The object's mesh (drawDebugMesh with the state's geometry, level, switches and the
// object's world transformation), then each child's, depth first.
void drawDebugCollisionMeshRecursive(IObject* object, const CollisionDebugState& state);

// The local human player's camera transformation (through the singleton "PlayerManager");
// false on the dedicated server, which has no local player.
bool getLocalCameraTransform(Mat4& out);
// The object that the segment from one unit in front of the local camera along its forward
// axis, "coll-name-dist" units long, hits first among the objects that take part in
// collision; null without a local camera (the ray then starts at the origin with no length).
IObject* getObjectInFocus();
// Turns the object's world transformation about the axis (degrees); the position stays.
void rotateObjectAroundVector(IObject* object, const Vec3& axis, float angle);

// The focus tools' turn: the rotation part of the matrix is multiplied by a rotation of
// angle degrees about the axis when |angle| > 2^-23; the position row stays.
void rotateTransformAroundVector(Mat4& transform, const Vec3& axis, float angle);

} // namespace kelo::ruv::world
