#pragma once
// A skeleton as the soldier and its template keep it: bones with matrices in the object's
// space, and the capsules that make the collision skeleton. A skeleton whose file could not
// be read has no bones.
#include <string>
#include <vector>

#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv::io {
class IStream;
}

namespace kelo::ruv::anim {

class Skeleton {
public:
    struct Bone {
        std::string name;
        Mat4 matrix;
    };

    Skeleton() = default;
    // Loads a skeleton file; *ok tells whether it was read (a failed load has no bones).
    Skeleton(const std::string& file, bool* ok, io::IStream* stream);

    int getBoneCount() const { return static_cast<int>(m_bones.size()); }
    const Bone* getBone(int index) const {
        return index >= 0 && index < getBoneCount() ? &m_bones[static_cast<std::size_t>(index)] : nullptr;
    }
    // Gives the named bone a collision capsule; false (reported) for an unknown bone.
    bool setSkeletonCollisionBone(const std::string& bone, int part, const Vec3& offset, float length, float radius);
    void clearAllIk() {}
    void transform(const Mat4& /*root*/, int /*bones*/) {}

private:
    std::vector<Bone> m_bones;
};

} // namespace kelo::ruv::anim
