#pragma once
// Render-side views of an object's geometry that the portal manager asks for: a portal
// mesh (the openings of a sector object) and its collider, which reports where a segment
// crosses a portal. No renderer exists in this program, so nothing implements them here;
// without them no crossing is ever found.
#include "Core/Base.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv::geom {

constexpr unsigned int IID_IPortalMesh = 3507340027u;
constexpr unsigned int IID_IPortalCollider = 2152245501u;

class IPortalMesh : public IBase {};

class IPortalCollider : public IBase {
public:
    // The first portal of the mesh placed by sectorTransform that the segment from..to
    // crosses (entering or leaving the sector); false when none.
    virtual bool findPortalCrossing(const Mat4& sectorTransform, const Vec3& from, const Vec3& to, bool entering,
                                    unsigned int& portalId, Vec3& normal, Vec3& position, float& distance) = 0;
};

} // namespace kelo::ruv::geom
