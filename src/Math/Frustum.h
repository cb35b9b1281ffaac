#pragma once
// A view volume kept in world space: six outward planes, eight corners, their world
// bounds, per-plane corner-selection masks, a bounding sphere and the parameters it was
// built from. Every setter rebuilds everything from the parameters and camera matrix.
#include <cstdint>

#include "Math/BoundingBox.h"
#include "Math/Plane3.h"

namespace kelo::ruv {

enum FrustumPlane : std::int32_t { FP_Left = 0, FP_Right = 1, FP_Top = 2, FP_Bottom = 3, FP_Near = 4, FP_Far = 5 };

class Frustum {
public:
    enum Kind : std::int32_t { Perspective = 0, Orthographic = 1, NotSetUp = 2 };

    // Planes in FrustumPlane order, normals outward.
    Plane3 planes[6];
    // Corner c lies on plane (c >> 1) & 1 (left/right), 2 + (c & 1) (top/bottom) and
    // 4 + (c >> 2) (near/far).
    Vec3 corners[8];
    Vec3 localCorners[8]; // in the frustum's own frame; written by setPerspective only
    LocalBoundingBox box; // world bounds of the corners (left dirty)
    // Bit 0/1/2 set when the plane normal's x/y/z has its sign bit set.
    std::int32_t planeMasks[6] = {0, 0, 0, 0, 0, 0};
    Mat4 cameraMatrix;    // camera to world
    Vec3 sphereCentre;
    float sphereRadius = 0.0f;
    float sphereRadiusSq = 0.0f;
    float fov = 0.0f;     // radians, full vertical angle
    float aspect = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float nearDist = 0.0f;
    float farDist = 0.0f;
    std::int32_t kind = NotSetUp;

    Frustum() = default;
    Frustum(const Frustum&) = default;
    // Copies the parameters, the kind and the camera matrix, then rebuilds the rest.
    Frustum& operator=(const Frustum& other);

    void setPerspective(float fov, float aspect, float nearDist, float farDist, const Mat4& M);
    void setOrtho(float width, float height, float nearDist, float farDist, const Mat4& M);
    void reSetup(); // rebuild by kind; NotSetUp (or any other value) does nothing
    void transform(const Mat4& M); // replaces the camera matrix, then reSetup
    void setFov(float f);
    void setNearDist(float d);
    void setFarDist(float d);
    float getFov() const { return fov; }
    float getNearDist() const { return nearDist; }
    float getFarDist() const { return farDist; }

    void recalcCorners(); // corners and box from the current planes

    // Bit i set when plane i's distance of p is > 0.
    int getOutcode(const Vec3& p) const {
        int code = 0;
        for (int i = 0; i < 6; ++i)
            if (planes[i].distance(p) > 0.0f) code |= 1 << i;
        return code;
    }
    // Every plane distance of p is <= r.
    bool inside(const Vec3& p, float r) const {
        return planes[FP_Near].distance(p) <= r && planes[FP_Far].distance(p) <= r &&
               planes[FP_Left].distance(p) <= r && planes[FP_Right].distance(p) <= r &&
               planes[FP_Top].distance(p) <= r && planes[FP_Bottom].distance(p) <= r;
    }
    // As inside(p, r); when true, fully tells whether the whole sphere is inside every plane.
    bool inside(const Vec3& p, float r, bool& fully) const;
    bool inside(const Vec3& p) const { return inside(p, 0.0f); }

    // Moves each plane out so that the other frustum's world corners are inside too.
    void expandToEncapsulate(const Frustum& other);
    // One of the four world corners on a plane (index 0 to 3, in corner order). Out of
    // range is a program error: the Error "Invalid corner or plane.".
    Vec3 getCornerForPlane(int index, FrustumPlane plane) const;

private:
    void finishSetup(const Mat4& M, bool keepLocalCorners);
};

} // namespace kelo::ruv
