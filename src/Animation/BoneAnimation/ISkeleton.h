#pragma once
// A collision skeleton as line tests reach it: the soldier's bones as collision volumes.
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv::anim {

class ISkeleton {
public:
    virtual ~ISkeleton() = default;
    // Tests the segment start -> end (world space) against the skeleton's collision volumes
    // placed with transformation; on a hit writes the position and normal.
    virtual bool checkRayVsSkeleton(Vec3* position, Vec3* normal, int* bone, int* part, float* distance,
                                    const Vec3& start, const Vec3& end, const Mat4& transformation) = 0;
};

} // namespace kelo::ruv::anim
