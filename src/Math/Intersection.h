#pragma once
// Ray, sphere, triangle and box intersection tests: pure computations on their arguments.
// An axis-aligned box is passed as its min and max corners. A segment ray (o, d) runs
// from o at t = 0 to o + d at t = 1; a Ray3 is unbounded.
#include "Math/Vector.h"

namespace kelo::ruv {

struct Plane3;
struct LocalBoundingBox;
class Frustum;

// The point of the ray's whole line on the plane (it may lie behind the origin); false
// when the direction is parallel to the plane within the tolerance (point untouched).
bool findIntersection(const Plane3& plane, const Ray3& ray, Vec3& point);

// Slab test of the segment o -> o + d against the box. tmin and tmax (in units of d) are
// written whenever the infinite line meets the box; the result tells whether the segment
// does. Boundaries count as inside.
bool rayIntersectsAABB(const Vec3& o, const Vec3& d, const Vec3& min, const Vec3& max, float& tmin, float& tmax);
// As rayIntersectsAABB against the box grown by radius on every side.
bool rayRadiusIntersectsAABB(const Vec3& o, const Vec3& d, float radius, const Vec3& min, const Vec3& max,
                             float& tmin, float& tmax);
// Arvo's test: the squared distance from c to the box is <= r * r.
bool sphereIntersectsAABB(const Vec3& c, float r, const Vec3& min, const Vec3& max);

// Triangle against box overlap (separating axes; touching counts as overlap): 1 or 0.
int triangleToAABBIntersection(const float centre[3], const float halfSize[3], const float vertices[3][3]);
bool triangleToAABBIntersection(const Vec3& min, const Vec3& max, const Vec3& q0, const Vec3& q1, const Vec3& q2);

// Box culling with the plane masks: false as soon as the box corner nearest along a
// plane normal is outside that plane.
bool intersect(const Frustum& f, const LocalBoundingBox& box);

} // namespace kelo::ruv
