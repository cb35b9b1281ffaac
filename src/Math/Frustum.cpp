#include "Math/Frustum.h"

#include <cmath>

#include "Core/Debug.h"

namespace kelo::ruv {

namespace {

std::int32_t signMask(const Vec3& n) {
    return (std::signbit(n.x) ? 1 : 0) | (std::signbit(n.y) ? 2 : 0) | (std::signbit(n.z) ? 4 : 0);
}

Plane3 unitPlane(float nx, float ny, float nz, float d) {
    Vec3 n(nx, ny, nz);
    n.normalize();
    return Plane3(n, d);
}

} // namespace

Frustum& Frustum::operator=(const Frustum& other) {
    fov = other.fov;
    aspect = other.aspect;
    width = other.width;
    height = other.height;
    nearDist = other.nearDist;
    farDist = other.farDist;
    kind = other.kind;
    cameraMatrix = other.cameraMatrix;
    reSetup();
    return *this;
}

void Frustum::setPerspective(float fov_, float aspect_, float nearDist_, float farDist_, const Mat4& M) {
    const Mat4 placement = M; // M may be this frustum's own camera matrix
    fov = fov_;
    aspect = aspect_;
    nearDist = nearDist_;
    farDist = farDist_;
    kind = Perspective;
    const float hy = fov_ / 2.0f;
    const float hx = hy / aspect_; // the angle, not its tangent, is divided by the aspect
    const float chx = std::cos(hx), shx = std::sin(hx);
    const float chy = std::cos(hy), shy = std::sin(hy);
    planes[FP_Left] = unitPlane(-chx, 0.0f, -shx, 0.0f);
    planes[FP_Right] = unitPlane(chx, 0.0f, -shx, 0.0f);
    planes[FP_Top] = unitPlane(0.0f, chy, -shy, 0.0f);
    planes[FP_Bottom] = unitPlane(0.0f, -chy, -shy, 0.0f);
    planes[FP_Near] = unitPlane(0.0f, 0.0f, -1.0f, nearDist_);
    planes[FP_Far] = unitPlane(0.0f, 0.0f, 1.0f, -farDist_);
    finishSetup(placement, true);
}

void Frustum::setOrtho(float width_, float height_, float nearDist_, float farDist_, const Mat4& M) {
    const Mat4 placement = M;
    width = width_;
    height = height_;
    nearDist = nearDist_;
    farDist = farDist_;
    kind = Orthographic;
    planes[FP_Left] = unitPlane(-1.0f, 0.0f, 0.0f, -width_ / 2.0f);
    planes[FP_Right] = unitPlane(1.0f, 0.0f, 0.0f, -width_ / 2.0f);
    planes[FP_Top] = unitPlane(0.0f, 1.0f, 0.0f, -height_ / 2.0f);
    planes[FP_Bottom] = unitPlane(0.0f, -1.0f, 0.0f, -height_ / 2.0f);
    planes[FP_Near] = unitPlane(0.0f, 0.0f, -1.0f, nearDist_);
    planes[FP_Far] = unitPlane(0.0f, 0.0f, 1.0f, -farDist_);
    finishSetup(placement, false);
}

void Frustum::finishSetup(const Mat4& M, bool keepLocalCorners) {
    if (keepLocalCorners) {
        recalcCorners();
        for (int i = 0; i < 8; ++i) localCorners[i] = corners[i];
    }
    for (int i = 0; i < 6; ++i) {
        planes[i].transform(planes[i], M);
        planeMasks[i] = signMask(planes[i].normal);
    }
    cameraMatrix = M;
    sphereCentre = transformPoint(Vec3(0.0f, 0.0f, (nearDist + farDist) / 2.0f), M);
    recalcCorners();
    float sq = 0.0f;
    for (const Vec3& c : corners) {
        const float d2 = (c - sphereCentre).lengthSq();
        if (d2 > sq) sq = d2;
    }
    sphereRadiusSq = sq;
    sphereRadius = std::sqrt(sq);
}

void Frustum::reSetup() {
    if (kind == Perspective)
        setPerspective(fov, aspect, nearDist, farDist, cameraMatrix);
    else if (kind == Orthographic)
        setOrtho(width, height, nearDist, farDist, cameraMatrix);
}

void Frustum::transform(const Mat4& M) {
    cameraMatrix = M;
    reSetup();
}

void Frustum::setFov(float f) {
    fov = f;
    reSetup();
}

void Frustum::setNearDist(float d) {
    nearDist = d;
    reSetup();
}

void Frustum::setFarDist(float d) {
    farDist = d;
    reSetup();
}

void Frustum::recalcCorners() {
    for (int c = 0; c < 8; ++c)
        corners[c] = intersect(planes[(c >> 1) & 1], planes[2 + (c & 1)], planes[4 + (c >> 2)]);
    box.min = corners[0];
    box.max = corners[0];
    for (int c = 1; c < 8; ++c) box.expand(corners[c]);
}

bool Frustum::inside(const Vec3& p, float r, bool& fully) const {
    static constexpr int order[6] = {FP_Near, FP_Far, FP_Left, FP_Right, FP_Top, FP_Bottom};
    float dist[6];
    for (int i = 0; i < 6; ++i) {
        dist[i] = planes[order[i]].distance(p);
        if (dist[i] > r) return false;
    }
    bool all = true;
    for (int i = 0; i < 6; ++i) all = all && std::signbit(dist[i] + r);
    fully = all;
    return true;
}

void Frustum::expandToEncapsulate(const Frustum& other) {
    for (Plane3& plane : planes) {
        for (const Vec3& c : other.corners) {
            const float offset = -plane.normal.dot(c);
            if (offset < plane.d) plane.d = offset;
        }
    }
    recalcCorners();
}

Vec3 Frustum::getCornerForPlane(int index, FrustumPlane plane) const {
    static constexpr int cornersOf[6][4] = {{0, 1, 4, 5}, {2, 3, 6, 7}, {0, 2, 4, 6},
                                            {1, 3, 5, 7}, {0, 1, 2, 3}, {4, 5, 6, 7}};
    const int p = static_cast<int>(plane);
    if (index < 0 || index > 3 || p < 0 || p > 5) {
        KZR_ERROR << "Invalid corner or plane.";
        return Vec3::getZero();
    }
    return corners[cornersOf[p][index]];
}

} // namespace kelo::ruv
