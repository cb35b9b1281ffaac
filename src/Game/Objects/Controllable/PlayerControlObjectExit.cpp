// Where a leaving occupant is put: the template's exit positions (primary, alternative and
// their mirrors), and for vehicles with restricted exits the search for one that is free,
// open to the vehicle and where the soldier can stand.
#include <cmath>

#include "Core/Debug.h"
#include "Game/Objects/Controllable/PlayerControlObject.h"
#include "Game/Objects/Controllable/PlayerControlObjectTemplate.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/ICollisionMesh.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/Vars.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {

// Collision level of detail of the line tests while exit positions are tried.
const int* const pcoExitPosTestLod = Vars::getInt("pco-exitpos-testlod", 2);

IObject* exitRootOf(IObject* o) {
    while (o && o->getParent()) o = o->getParent();
    return o;
}

// Restores the object manager's line-test level of detail on every way out.
class ExitLineTestLod {
public:
    ExitLineTestLod() {
        if (objectManager) objectManager->setOverrideLineTestLod(*pcoExitPosTestLod);
    }
    ~ExitLineTestLod() {
        if (objectManager) objectManager->setOverrideLineTestLod(-1);
    }
    ExitLineTestLod(const ExitLineTestLod&) = delete;
    ExitLineTestLod& operator=(const ExitLineTestLod&) = delete;
};

bool exitTerrainBelow(const Vec3& from, const Vec3& to) {
    if (!heightmapCluster) return false;
    Vec3 hit, normal;
    float distance = 0.0f;
    unsigned char material = 0;
    return heightmapCluster->intersectRayInWorldCoords(from, to, hit, distance, normal, material, false);
}

} // namespace

bool PlayerControlObject::getExitPositionOfType(Vec3& out, ExitPositionType type) {
    const bool alternative = type == EPTAlternative || type == EPTAlternativeMirrored;
    Vec3 v = alternative ? m_template->altSoldierExitPosition : m_template->getSoldierExitPosition();
    IObject* frame = this;
    if (!(v.x * v.x + v.y * v.y + v.z * v.z > 0.0f)) {
        // A seat without an exit of its own uses the vehicle's.
        IObject* root = exitRootOf(this);
        auto* rootTemplate = root && root->getTemplate()
                                 ? static_cast<PlayerControlObjectTemplate*>(
                                       root->getTemplate()->queryImplementation(CID_PlayerControlObjectTemplate))
                                 : nullptr;
        if (root && root->queryInterface(IID_IPlayerControlObject) && rootTemplate) {
            v = type == EPTAlternative ? rootTemplate->altSoldierExitPosition : rootTemplate->getSoldierExitPosition();
            frame = root;
        }
    }
    if (type == EPTPrimaryMirrored || type == EPTAlternativeMirrored) v.x = 0.0f - v.x;
    out = transformPoint(v, frame->getAbsoluteTransformation()) + Vec3(0.0f, 0.5f, 0.0f);
    return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

bool PlayerControlObject::getAltExitPosition(Vec3& out) {
    out = m_exitPosition;
    return true;
}

Vec3 PlayerControlObject::getExitPosRayTestStart(const Vec3& p) {
    IObject* root = exitRootOf(this);
    ICollisionMesh* mesh = root->collisionMesh;
    if (mesh && mesh->hasLod(2)) {
        const Vec3 local = transformPoint(p, root->getInvAbsoluteTransformation());
        Vec3 meet;
        if (mesh->getBoundingBox(2).intersectRay(Ray3(Vec3() - local, local * 2.0f), meet, nullptr))
            return transformPoint(meet, root->getAbsoluteTransformation());
    }
    return root->getAbsolutePosition();
}

bool PlayerControlObject::isAllowedToExit() {
    if (m_template->dontAllowExit) return false;
    if (!m_template->hasRestrictedExit) {
        m_exitPosition = transformPoint(m_template->getSoldierExitPosition(), getAbsoluteTransformation());
        m_exitPositionPrecomputed = true;
        return true;
    }
    IObject* occupant = m_occupyingObject.get();
    auto* soldier = occupant ? static_cast<ISoldier*>(occupant->queryInterface(IID_ISoldier)) : nullptr;
    if (!soldier) return false;
    const ExitLineTestLod lod;
    IObject* root = exitRootOf(this);
    const bool flying = m_template->getVehicleCategory() == VCAir || m_template->getVehicleCategory() == VCHelicopter;
    bool haveCandidate = false;
    Vec3 candidate;
    for (int type = 0; type < 4; ++type) {
        Vec3 p;
        if (!getExitPositionOfType(p, ExitPositionType(type))) continue;
        Vec3 d = p - getAbsolutePosition();
        const float lengthSq = d.lengthSq();
        if (std::fabs(lengthSq - 1.0f) > 1.1920929e-7f)
            d = lengthSq < 1.1920929e-7f ? Vec3() : d / std::sqrt(lengthSq);
        // The way out must be open from the vehicle's body to the exit position...
        if (checkIfRayHitAnyObject(getExitPosRayTestStart(p), p, root, true)) continue;
        // ...the position above the terrain...
        if (heightmapCluster && !(heightmapCluster->getHeightInWorldCoords(p.x, p.z) < p.y - 0.5f)) continue;
        // ...and roomy enough for a standing soldier.
        Mat4 at = Mat4::getIdentity();
        at.setTranslation(p);
        if (!soldier->testIfValidTransformation(0, at, false)) continue;
        if (!flying) {
            // On land and sea the soldier should have ground within 5 m below a point a
            // little further out; a place without it is kept only as a last resort.
            candidate = p;
            haveCandidate = true;
            const Vec3 q = p + d * 0.25f;
            const Vec3 below = q - Vec3(0.0f, 5.0f, 0.0f);
            if (!exitTerrainBelow(q, below) && !checkIfRayHitAnyObject(q, below, root, false)) continue;
        }
        m_exitPosition = p;
        m_exitPositionPrecomputed = true;
        return true;
    }
    if (!haveCandidate) return false;
    m_exitPosition = candidate;
    m_exitPositionPrecomputed = true;
    return true;
}

} // namespace kelo::ruv::world
