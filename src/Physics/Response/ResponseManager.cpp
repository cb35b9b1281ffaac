#include "Physics/Response/ResponseManager.h"

#include <cmath>
#include <unordered_set>

#include "Core/Debug.h"
#include "Math/BoundingBox.h"
#include "Physics/Collision/CollisionDebugFaces.h"
#include "Physics/CollisionStats.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Nodes/LatencyCompensation.h"
#include "Physics/Response/PhysicsUpdate.h"
#include "Physics/Response/PointResponse.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {

ResponsePhysicsManager* liveResponseManager = nullptr;

// Messages about content are logged once per object and message, so a broken object cannot
// flood the log every tick.
enum ManagerReport { ReportNoNode, ReportNoRootNode, ReportUnknownClass, ReportSeparateNoNode, ReportCount };
std::unordered_set<unsigned int> managerReported[ReportCount];

void reportOncePerObject(ManagerReport kind, IObject* object, const char* message) {
    const unsigned int id = object ? object->getId() : 0;
    if (!managerReported[kind].insert(id).second) return;
    KZR_LOG << message;
}

// The world pass's culler: on the server (or without game rules) it leaves out nothing.
struct CollisionTestCuller {
    bool cullingActive = false;
    Vec3 cameraPosition;
    float lodDistanceSq = 0.0f;

    bool cull(IObject* object, float radius) const {
        if (!cullingActive || object->isCreatedByLocalPlayer()) return false;
        const float distSq = (object->getAbsolutePosition() - cameraPosition).lengthSq();
        if (radius > 0.0f) return distSq > radius * radius;
        if (templateClassOf(object) == tcid::GenericProjectile) return false;
        const float minSq = ResponsePhysicsManager::g_lodCollisionMinLodDistance *
                            ResponsePhysicsManager::g_lodCollisionMinLodDistance;
        return distSq > (lodDistanceSq > minSq ? lodDistanceSq : minSq);
    }
};

bool usable(IObject* object) {
    return object && (object->flags & OFCollision) && !(object->flags & OFDisabled) && !object->isObjectDestroyed();
}

bool shareGroups(IResponsePhysics* a, IResponsePhysics* b) {
    return (a->getCollisionGroups() & b->getCollisionGroups()) != 0;
}

} // namespace

IObject* getFirstObjectWithResponse(IObject* candidate) {
    // Pre-order over the candidate's subtree by its links, without recursion or storage.
    auto qualifies = [](IObject* o) { return o->responsePhysics && (o->flags & OFCollision); };
    if (!candidate) return nullptr;
    if (qualifies(candidate)) return candidate;
    IObject* cur = candidate->getChild();
    while (cur) {
        if (qualifies(cur)) return cur;
        if (IObject* child = cur->getChild()) {
            cur = child;
            continue;
        }
        while (cur != candidate && !cur->getNextSibling()) cur = cur->getParent();
        if (!cur || cur == candidate) break;
        cur = cur->getNextSibling();
    }
    return nullptr;
}

IObject* getNextChild(IResponsePhysics* response) {
    IResponsePhysics* next = response ? response->getNextToCheck() : nullptr;
    return next ? next->getObject() : nullptr;
}

ResponsePhysicsManager::ResponsePhysicsManager() {
    liveResponseManager = this;
    installPhysicsUpdateHooks(true);
}

ResponsePhysicsManager::~ResponsePhysicsManager() {
    // Responses still listed keep no links into a freed manager.
    for (ResponsePhysicsList* list : {&m_meshList, &m_pointList, &m_rotationalPointList, &m_soldierList, &m_childList})
        while (list->first) list->first->removeFromList(*list);
    if (liveResponseManager == this) {
        liveResponseManager = nullptr;
        installPhysicsUpdateHooks(false);
    }
}

IBase* ResponsePhysicsManager::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IResponsePhysicsManager ? this : nullptr;
}

ResponsePhysicsList* ResponsePhysicsManager::listForTag(unsigned char tag) {
    switch (tag) {
    case 1: return &m_meshList;
    case 2: return &m_pointList;
    case 3: return &m_rotationalPointList;
    case 4: return &m_soldierList;
    case 5: return &m_childList;
    default: return nullptr;
    }
}

const ResponsePhysicsList& ResponsePhysicsManager::getList(int tag) const {
    static const ResponsePhysicsList none;
    return tag >= 1 && tag <= 5 ? *const_cast<ResponsePhysicsManager*>(this)->listForTag(static_cast<unsigned char>(tag))
                                : none;
}

ResponsePhysicsList* ResponsePhysicsManager::listForClass(unsigned int classId, unsigned char& tag) {
    switch (classId) {
    case CID_ResponsePhysics: tag = 1; return &m_meshList;
    case CID_PointResponsePhysics: tag = 2; return &m_pointList;
    case CID_RotationalPointResponsePhysics: tag = 3; return &m_rotationalPointList;
    case CID_SoldierResponsePhysics: tag = 4; return &m_soldierList;
    default: tag = 0; return nullptr;
    }
}

void ResponsePhysicsManager::forgetResponse(IResponsePhysics* response) {
    if (!liveResponseManager || !response) return;
    if (ResponsePhysicsList* list = liveResponseManager->listForTag(response->isInList()))
        response->removeFromList(*list);
}

void ResponsePhysicsManager::addObject(IObject* object) {
    if (!object || !(object->flags & OFCollision) || !object->responsePhysics) return;
    IResponsePhysics* response = object->responsePhysics;
    if (response->isInList()) return;
    if (object->getParent()) {
        IObject* root = getRootParent(object);
        if (root && root->responsePhysics && root->responsePhysics->isInList()) return;
        response->reset();
        response->pushBackOnList(m_childList, 5);
        return;
    }
    response->reset();
    unsigned char tag = 0;
    if (ResponsePhysicsList* list = listForClass(response->getClassID(), tag)) response->pushBackOnList(*list, tag);
}

void ResponsePhysicsManager::removeObject(IObject* object) {
    if (!object || !object->responsePhysics) return;
    IResponsePhysics* response = object->responsePhysics;
    const unsigned char tag = response->isInList();
    if (tag == 0) return;
    if (!object->physicsNode) reportOncePerObject(ReportNoNode, object, "Object does not have a physics node.");
    if (tag == 5) {
        response->removeFromList(m_childList);
        return;
    }
    unsigned char classTag = 0;
    if (ResponsePhysicsList* list = listForClass(response->getClassID(), classTag))
        if (classTag == tag) response->removeFromList(*list);
}

void ResponsePhysicsManager::update(float dt, IObject* object) {
    if (object) updateSingleObject(dt, object);
    else updateAllObjects(dt);
}

void ResponsePhysicsManager::startFrame() {
    for (int i = 0; i < CollisionStatsCount; ++i) collisionStatsData[i] = 0;
}

void ResponsePhysicsManager::snapshot(const ResponsePhysicsList& list) {
    m_walk.clear();
    for (IResponsePhysics* r = list.first; r; r = r->getListNext())
        if (IObject* o = r->getObject()) m_walk.push_back(o->getWeakPtr());
}

IObject* ResponsePhysicsManager::liveListed(const WeakPtr<IObject>& entry, unsigned char tag) {
    IObject* o = entry.get();
    if (!o || o->isObjectDestroyed() || !o->responsePhysics || o->responsePhysics->isInList() != tag) return nullptr;
    return o;
}

void ResponsePhysicsManager::setPrevTransformationForResponseList(ResponsePhysicsList& list) {
    for (IResponsePhysics* r = list.first; r; r = r->getListNext()) {
        IObject* o = r->getObject();
        if (!usable(o)) continue;
        for (IResponsePhysics* q = r; q; q = q->getNextToCheck()) {
            IObject* part = q->getObject();
            if (!q->getEnabled() || !usable(part) || !part->physicsNode) continue;
            part->physicsNode->setPrevTransformation(part->getAbsoluteTransformation());
        }
    }
}

void ResponsePhysicsManager::updateSingleObject(float dt, IObject* object) {
    if (!object || (object->flags & OFDisabled) || !(object->flags & OFCollision)) return;
    IResponsePhysics* response = object->responsePhysics;
    if (!response || !response->getEnabled()) return;
    IPhysicsNode* node = object->physicsNode;
    if (!node) {
        reportOncePerObject(ReportSeparateNoNode, object,
                            "Making a seprarate collisionDetection test for not physicsNode object; only resetting.");
        return;
    }
    response->setCollisionChecked(collisionCheckedCounter - 1);
    if (node->getIsSleeping()) return;
    // The handlers of the tests may destroy the object: keep a weak hold for the rest.
    WeakPtr<IObject> keep = object->getWeakPtr();
    switch (response->getClassID()) {
    case CID_PointResponsePhysics: checkPointObjectVsObjects(dt, object); break;
    case CID_RotationalPointResponsePhysics: checkRotationalPointObjectVsObjects(dt, object); break;
    case CID_ResponsePhysics: checkMeshObjectVsObjects(dt, object); break;
    case CID_SoldierResponsePhysics: checkSoldierObjectVsObjects(dt, object); break;
    case CID_StaticResponsePhysics: return;
    default: reportOncePerObject(ReportUnknownClass, object, "Unknown response physics class"); break;
    }
    if (!keep.get() || object->isObjectDestroyed() || object->responsePhysics != response || object->physicsNode != node)
        return;
    response->checkVsTerrain(dt);
    response->solveImpulse(node);
    if (keep.get() && object->responsePhysics == response) response->addFriction(node);
}

void ResponsePhysicsManager::updateAllObjects(float dt) {
    CollisionTestCuller culler;
    if (gameLogicState && !gameLogicState->isServer() && objectManager) {
        culler.cullingActive = true;
        Mat4 camera;
        float viewDistance = 0.0f, unused = 0.0f;
        objectManager->getCameraInfo(&camera, &viewDistance, &unused);
        culler.cameraPosition = camera.getTranslation();
        const float lod = g_lodCollisionFactor * viewDistance;
        culler.lodDistanceSq = lod * lod;
    }
    setPrevTransformationForResponseList(m_childList);
    setPrevTransformationForResponseList(m_meshList);

    // Soldiers: tested now, solved after every other test of the pass.
    snapshot(m_soldierList);
    for (const WeakPtr<IObject>& entry : m_walk) {
        IObject* o = liveListed(entry, 4);
        if (!o || !usable(o)) continue;
        IResponsePhysics* r = o->responsePhysics;
        if (!r->getEnabled() || !o->physicsNode || o->physicsNode->getHasSeparatePhysicsUpdate() || culler.cull(o, 0.0f))
            continue;
        checkSoldierObjectVsObjects(dt, o);
        if (liveListed(entry, 4) == o) o->responsePhysics->checkVsTerrain(dt);
    }

    snapshot(m_pointList);
    for (const WeakPtr<IObject>& entry : m_walk) {
        IObject* o = liveListed(entry, 2);
        if (!o || !usable(o) || !o->responsePhysics->getEnabled() || culler.cull(o, 0.0f)) continue;
        if (!o->physicsNode || o->physicsNode->getHasSeparatePhysicsUpdate()) continue;
        checkPointObjectVsObjects(dt, o);
        if (liveListed(entry, 2) == o) o->responsePhysics->checkVsTerrain(dt);
    }

    snapshot(m_rotationalPointList);
    for (const WeakPtr<IObject>& entry : m_walk) {
        IObject* o = liveListed(entry, 3);
        if (!o || !usable(o) || culler.cull(o, 7.0f)) continue;
        if (!o->physicsNode || o->physicsNode->getHasSeparatePhysicsUpdate() || !o->responsePhysics->getEnabled())
            continue;
        checkRotationalPointObjectVsObjects(dt, o);
        if (liveListed(entry, 3) == o) o->responsePhysics->checkVsTerrain(dt);
    }

    // Mesh objects: each part of a root's chain is tested and solved in one walk.
    snapshot(m_meshList);
    for (const WeakPtr<IObject>& entry : m_walk) {
        IObject* o = liveListed(entry, 1);
        if (!o || !usable(o) || culler.cull(o, 0.0f)) continue;
        IResponsePhysics* R = o->responsePhysics;
        m_chain.clear();
        for (IResponsePhysics* q = R; q; q = q->getNextToCheck())
            if (IObject* part = q->getObject()) m_chain.push_back(part->getWeakPtr());
        for (const WeakPtr<IObject>& link : m_chain) {
            IObject* part = link.get();
            if (!part || !usable(part) || !part->responsePhysics || !part->physicsNode) continue;
            if (!entry.get() || o->isObjectDestroyed() || o->responsePhysics != R || !R->getEnabled()) break;
            IPhysicsNode* node = part->physicsNode;
            if (node->getHasSeparatePhysicsUpdate() || node->getIsSleeping()) continue;
            IResponsePhysics* Q = part->responsePhysics;
            checkMeshObjectVsObjects(dt, part);
            if (!link.get() || part->responsePhysics != Q || part->physicsNode != node) continue;
            Q->checkVsTerrain(dt);
            Q->solveImpulse(node);
            if (link.get() && part->responsePhysics == Q && part->physicsNode == node) Q->addFriction(node);
        }
    }

    solveList(m_soldierList, 4, true);
    solveList(m_pointList, 2, false);
    solveList(m_rotationalPointList, 3, false);
}

void ResponsePhysicsManager::solveList(const ResponsePhysicsList& list, unsigned char tag, bool friction) {
    snapshot(list);
    for (const WeakPtr<IObject>& entry : m_walk) {
        IObject* o = liveListed(entry, tag);
        if (!o || !usable(o)) continue;
        IResponsePhysics* r = o->responsePhysics;
        IPhysicsNode* node = o->physicsNode;
        if (r->getCollisionChecked() != collisionCheckedCounter || !r->getEnabled()) continue;
        if (friction && (!node || node->getHasSeparatePhysicsUpdate())) continue;
        r->solveImpulse(node);
        if (friction && liveListed(entry, tag) == o && o->responsePhysics == r && o->physicsNode == node)
            r->addFriction(node);
    }
}

void ResponsePhysicsManager::getCollisionObjects(IObject* object, float extraRadius, float dt) {
    IPhysicsNode* rootNode = rootNodeOf(object);
    if (!rootNode) {
        reportOncePerObject(ReportNoRootNode, object, "No physicsNodeComp!");
        return;
    }
    if (!objectManager) return;
    ObjectFlagPredicator predicate(OFCollision | OFRoot);
    const Vec3 d = rootNode->getPositionalSpeed() * dt;
    IResponsePhysics* response = object->responsePhysics;
    if (response && response->getClassID() != CID_PointResponsePhysics) {
        const float len = d.length();
        float radius = (len < g_maxSpeed / 30.0f ? len : g_maxSpeed / 30.0f) + extraRadius;
        if (!std::isfinite(radius)) radius = extraRadius;
        objectManager->getObjectsFromGrid(object->getAbsolutePosition() - d * 0.5f, radius, m_objectVector, &predicate);
        return;
    }
    const Vec3 start = object->getAbsolutePosition() - d;
    IPlayer* shooter = shooterOf(object);
    if (LatencyCompensation::m_isEnabled && shooter && LatencyCompensation::getLatency(shooter) > 0.0f)
        objectManager->getObjectsFromGridWithLatency(start, d, m_objectVector, &predicate);
    else
        objectManager->getObjectsFromGrid(start, d, m_objectVector, &predicate, false, 0, false);
}

void ResponsePhysicsManager::checkPointObjectVsObjects(float dt, IObject* object) {
    if (!object->getParent()) {
        // A point that left the terrain ends its flight (template message 29) untested. Without
        // a terrain there are no bounds to leave.
        const Vec3 p = object->getAbsolutePosition();
        if (heightmapCluster && !heightmapCluster->isInsideHeightmapCluster(p.x, p.z)) {
            if (objectManager) objectManager->postMessage(object, static_cast<TemplateMessage>(29), 0.0f);
            return;
        }
    }
    checkPointLike(dt, object);
}

void ResponsePhysicsManager::checkRotationalPointObjectVsObjects(float dt, IObject* object) {
    checkPointLike(dt, object);
}

void ResponsePhysicsManager::checkPointLike(float dt, IObject* object) {
    IResponsePhysics* response = object->responsePhysics;
    if (!response) return;
    response->setCollisionChecked(collisionCheckedCounter);
    if (!object->getParent() || m_cachedCollisionObjectsDirty) {
        m_cachedCollisionObjectsDirty = false;
        m_objectVector.clear();
        getCollisionObjects(object, 0.0f, dt);
    }
    WeakPtr<IObject> self = object->getWeakPtr();
    IObject* ownRoot = getRootParent(object);
    // The handlers may change the candidate vector's objects; walk a copy of the count and
    // re-check each object before use.
    for (std::size_t i = 0; i < m_objectVector.size(); ++i) {
        IObject* candidate = m_objectVector[i];
        for (IObject* part = getFirstObjectWithResponse(candidate); part; part = getNextChild(part->responsePhysics)) {
            if (!self.get() || object->responsePhysics != response) return;
            if (getRootParent(part) == ownRoot || !part->responsePhysics) break;
            IResponsePhysics* other = part->responsePhysics;
            if (shareGroups(response, other) || (part->flags & OFDisabled) || part->isObjectDestroyed()) continue;
            const unsigned int cls = other->getClassID();
            if (cls == CID_ResponsePhysics || cls == CID_StaticResponsePhysics)
                response->checkObjectVsObject(object, part, dt, false);
            else if (cls == CID_SoldierResponsePhysics)
                other->checkObjectVsObject(part, object, dt, false);
        }
    }
}

void ResponsePhysicsManager::checkMeshObjectVsObjects(float dt, IObject* A) {
    IResponsePhysics* responseA = A->responsePhysics;
    if (!responseA) return;
    responseA->setCollisionChecked(collisionCheckedCounter);
    if (!A->hasCollisionLod(1) || !A->collisionMesh) return;
    ICollisionMesh* meshA = A->collisionMesh;
    const float rA = meshA->getBoundingRadius(1);
    if (!A->getParent() || m_cachedCollisionObjectsDirty) {
        m_cachedCollisionObjectsDirty = false;
        m_objectVector.clear();
        getCollisionObjects(A, A->getPhysicBoundingRadius(), dt);
    }
    IObject* rootA = getRootParent(A);
    IPhysicsNode* N = rootA ? rootA->physicsNode : nullptr;
    if (!N) return;
    WeakPtr<IObject> self = A->getWeakPtr();
    for (std::size_t i = 0; i < m_objectVector.size(); ++i) {
        IObject* first = getFirstObjectWithResponse(m_objectVector[i]);
        if (!first || !(first->flags & OFCollision) || (first->flags & OFDisabled)) continue;
        for (IObject* B = first; B; B = getNextChild(B->responsePhysics)) {
            if (!self.get() || A->responsePhysics != responseA || A->isObjectDestroyed()) return;
            if (getRootParent(B) == rootA || !B->responsePhysics) break;
            IResponsePhysics* responseB = B->responsePhysics;
            if ((B->flags & OFDisabled) || B->isObjectDestroyed()) continue;
            const unsigned int cls = responseB->getClassID();
            if (cls != CID_ResponsePhysics && cls != CID_StaticResponsePhysics) continue;
            if (responseB->getCollisionChecked() == collisionCheckedCounter) continue;
            if (shareGroups(responseA, responseB)) continue;
            int L = N->getOtherCollisionLod();
            if (L < 0) L = 1;
            if (!B->hasCollisionLod(L) || !B->collisionMesh) continue;
            ICollisionMesh* meshB = B->collisionMesh;
            const float rB = meshB->getBoundingRadius(L);

            // Sphere stage, grown by a quarter of each root's movement of this tick.
            const Vec3 posA = A->getAbsolutePosition();
            const Vec3 posB = B->getAbsolutePosition();
            const float distSq = (posA - posB).lengthSq();
            const float mA = N->getPositionalSpeed().lengthSq() * dt * 0.25f;
            IPhysicsNode* NB = rootNodeOf(B);
            const float mB = NB ? NB->getPositionalSpeed().lengthSq() * dt * 0.25f : 0.0f;
            const float reach = rA + rB + mA + mB;
            if (distSq > reach * reach) continue;

            // The smaller sphere against the larger body's box.
            if (g_collCullSphereObb == 1) {
                if (rB > rA) {
                    if (!meshB->getBoundingBox(L).isInside(posA, rA, posB, B->getInvAbsoluteTransformation())) continue;
                } else if (!meshA->getBoundingBox(1).isInside(posB, rB, posA, A->getInvAbsoluteTransformation())) {
                    continue;
                }
            }
            const int nA = meshA->getVertexCount(1);
            const int nB = meshB->getVertexCount(L);
            if (g_collObbCullMode > 0 && nA > g_collObbCullVertexLimit && nB > g_collObbCullVertexLimit) {
                const bool run = g_collObbCullMode == 1 || distSq > (g_collObbCullRadius * (rA + rB)) *
                                                                        (g_collObbCullRadius * (rA + rB));
                if (run && !meshA->getBoundingBox(1).testIntersectWithOBB(A->getAbsoluteTransformation(),
                                                                           meshB->getBoundingBox(L),
                                                                           B->getAbsoluteTransformation(), Vec3()))
                    continue;
            }
            if (nA <= 3 && nB <= 3) continue;

            // Which side tests: the smaller body's vertices go against the larger mesh.
            const float ratio = rB > 0.0f ? rA / rB : 1.0e30f;
            if (ratio < 0.25f) {
                responseA->checkObjectVsObject(A, B, dt, false);
                if (!A->getParent() && B->hasCollisionLod(4) && self.get() && B->responsePhysics == responseB)
                    responseA->checkObjectVsObject(B, A, dt, true);
            } else if (ratio <= 4.0f) {
                responseA->checkObjectVsObject(B, A, dt, false);
                if (self.get() && A->responsePhysics == responseA && B->responsePhysics == responseB)
                    responseA->checkObjectVsObject(A, B, dt, false);
            } else {
                responseA->checkObjectVsObject(B, A, dt, false);
                if (!self.get() || A->responsePhysics != responseA || B->responsePhysics != responseB) continue;
                IPhysicsNode* nodeA = A->physicsNode;
                IPhysicsNode* nodeB = B->physicsNode;
                if (nodeA && nodeB && nodeA->getIsMobile() && nodeB->getIsMobile())
                    responseA->checkObjectVsObject(A, B, dt, false);
                else if (!B->getParent() && A->hasCollisionLod(4))
                    responseA->checkObjectVsObject(A, B, dt, true);
            }
        }
    }
}

void ResponsePhysicsManager::checkSoldierObjectVsObjects(float dt, IObject* S) {
    testedFaces.clear();
    intersectFaces.clear();
    IResponsePhysics* responseS = S->responsePhysics;
    if (!responseS) return;
    responseS->setCollisionChecked(collisionCheckedCounter);
    if (!S->hasCollisionLod(1) || !S->collisionMesh) return;
    const float rS = S->collisionMesh->getBoundingRadius(1);
    auto* soldier = static_cast<ISoldier*>(S->queryInterface(IID_ISoldier));
    const bool newPose = soldier && soldier->getIsNewPoseRequested();
    m_objectVector.clear();
    getCollisionObjects(S, newPose ? rS + 1.0f : rS, dt);
    m_cachedCollisionObjectsDirty = false;

    m_checkedObjectVector.clear();
    IPhysicsNode* rootNodeS = rootNodeOf(S);
    const Vec3 velocityS = rootNodeS ? rootNodeS->getLinearIntegrationVelocity() : Vec3();
    const Vec3 posS = S->getAbsolutePosition();
    for (IObject* candidate : m_objectVector) {
        IObject* first = getFirstObjectWithResponse(candidate);
        if (!first || !(first->flags & OFCollision) || (first->flags & OFDisabled)) continue;
        for (IObject* B = first; B; B = getNextChild(B->responsePhysics)) {
            if (getRootParent(B) == getRootParent(S) || !B->responsePhysics) break;
            IResponsePhysics* responseB = B->responsePhysics;
            if (!usable(B)) continue;
            const unsigned int cls = responseB->getClassID();
            if (cls == CID_PointResponsePhysics) continue;
            const bool soldier = cls == CID_SoldierResponsePhysics;
            if (soldier && responseB->getCollisionChecked() == collisionCheckedCounter) continue;
            if (shareGroups(responseS, responseB) && !soldier) continue;
            if (S->getParent() && B->getParent()) continue;
            if (!B->hasCollisionLod(2) || !B->collisionMesh) continue;
            const float rB = B->collisionMesh->getBoundingRadius(2);
            IPhysicsNode* rootNodeB = rootNodeOf(B);
            const Vec3 rel = velocityS - (rootNodeB ? rootNodeB->getLinearIntegrationVelocity() : Vec3());
            const Vec3 posB = B->getAbsolutePosition();
            // The relative movement is taken off the radius sum (not added to it).
            const float reach = rS + rB - rel.length() * dt;
            if ((posS - posB).lengthSq() > reach * reach) continue;
            if (g_collCullSphereObb == 1 && rB > rS &&
                !B->collisionMesh->getBoundingBox(2).isInside(posS, rS, posB, B->getInvAbsoluteTransformation()))
                continue;
            m_checkedObjectVector.push_back(B);
        }
    }

    WeakPtr<IObject> self = S->getWeakPtr();
    if (newPose) {
        bool allPassed = true;
        for (IObject* B : m_checkedObjectVector) {
            if (templateClassOf(B) == tcid::GenericProjectile) continue;
            if (!responseS->poseChangeTest(S, B, dt)) {
                allPassed = false;
                break;
            }
        }
        if (allPassed && self.get()) soldier->executePoseChange();
    }
    // Copies: a test's handler may make the manager search again.
    const std::size_t count = m_checkedObjectVector.size();
    for (std::size_t i = 0; i < count && i < m_checkedObjectVector.size(); ++i) {
        if (!self.get() || S->responsePhysics != responseS || S->isObjectDestroyed()) return;
        IObject* B = m_checkedObjectVector[i];
        if (B->isObjectDestroyed()) continue;
        responseS->checkObjectVsObject(S, B, dt, false);
    }
}

} // namespace kelo::ruv::world
