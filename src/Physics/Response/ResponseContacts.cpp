// The contact tests of the mesh response: its vertices against another object's mesh, the
// edge push of player vehicles against static meshes, and its vertices against the terrain
// and the water with buoyancy.
#include <cmath>
#include <vector>

#include "Math/BoundingBox.h"
#include "Physics/IWheelDrive.h"
#include "Physics/Collision/CollisionFace.h"
#include "Physics/Collision/CollisionStats.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Response/Response.h"
#include "Physics/Response/ResponseMaterials.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {

// A's level-1 vertices in world axes during one object test (storage kept between tests).
std::vector<Vec3> meshVertexBuffer;

float clampShare(float share) { return share < 0.05f ? 0.05f : (share > 0.95f ? 0.95f : share); }

// m_B / (m_A + m_B), or an even share when the masses give no number.
float massShare(float mA, float mB) {
    const float s = mB / (mA + mB);
    return std::isfinite(s) ? s : 0.5f;
}

bool isStaticResponse(IResponsePhysics* r) { return r && r->getClassID() == CID_StaticResponsePhysics; }

// The mesh of the object and a level it has, or null.
ICollisionMesh* meshWithLod(IObject* o, int lod) {
    return o && o->collisionMesh && o->collisionMesh->hasLod(lod) ? o->collisionMesh : nullptr;
}

} // namespace

IObject* internalFindFirstChildOfCID(IObject* object, unsigned int classId, unsigned int stopClassId) {
    // Siblings walked in a loop; children searched after the later siblings, as the rule says.
    for (IObject* o = object; o; o = o->getNextSibling()) {
        if (o->flags & OFDisabled) continue;
        const unsigned int cls = templateClassOf(o);
        if (cls == classId) return o;
        if (cls == stopClassId) return nullptr;
    }
    for (IObject* o = object; o; o = o->getNextSibling()) {
        if (o->flags & OFDisabled) continue;
        if (IObject* found = internalFindFirstChildOfCID(o->getChild(), classId, stopClassId)) return found;
    }
    return nullptr;
}

bool ResponsePhysics::getShouldTestDeathMaterial() {
    if (m_deathMaterialTest != -1) return m_deathMaterialTest == 1;
    IObject* root = m_object ? getRootParent(m_object) : nullptr;
    if (!root) return false;
    IObject* engine = internalFindFirstChildOfCID(root->getChild(), tcid::Engine, tcid::Engine);
    if (!engine) return false;
    IObjectTemplate* t = engine->getTemplate();
    auto* info = t ? static_cast<IEngineTemplateInfo*>(t->queryInterface(IID_IEngineTemplateInfo)) : nullptr;
    m_deathMaterialTest = info && info->getEngineType() == EngineTypeHelicopter ? 1 : 0;
    return m_deathMaterialTest == 1;
}

void ResponsePhysics::handleContact(IObject* A, IObject* B, bool staticA, bool staticB, bool particlePair,
                                    const Vec3& P, const Vec3& N, float depth, int materialA, int materialB,
                                    const CollisionFaceInfo* faceB, bool requireSeparating) {
    IPhysicsNode* rootA = rootNodeOf(A);
    IPhysicsNode* rootB = rootNodeOf(B);
    const Vec3 rel = (rootA ? rootA->getTangentSpeed(P) : Vec3()) - (rootB ? rootB->getTangentSpeed(P) : Vec3());
    if ((requireSeparating || g_coll_vel_dot_normal == 1) && rel.dot(N) < 0.0f) return;
    const float mA = rootA ? rootA->getMass() : 0.0f;
    const float mB = rootB ? rootB->getMass() : 0.0f;
    const Vec3 posA = A->getAbsolutePosition();
    const Vec3 posB = B->getAbsolutePosition();

    if (rel.lengthSq() > 0.1f || materialB == 666) {
        if (!isStaticResponse(B->responsePhysics) && mB > mA) setHeavierObjectHit(B);
        const float boost = 1.0f + m_collisionDamageBoost;
        // Either handler may destroy things: both objects are held weakly across the calls.
        WeakPtr<IObject> keepA = A->getWeakPtr(), keepB = B->getWeakPtr();
        CollisionFaceInfo faceCopy = faceB ? *faceB : CollisionFaceInfo();
        const bool okA = A->handleCollision(B, rel * boost, N, P - posA, materialA, materialB, nullptr,
                                            faceB ? &faceCopy : nullptr);
        if (!keepA.get() || !keepB.get()) return;
        const bool okB = B->handleCollision(A, -rel * boost, N, P - posB, materialB, materialA,
                                            faceB ? &faceCopy : nullptr, nullptr);
        if (!okA || !okB || !keepA.get() || !keepB.get() || A->isObjectDestroyed() || B->isObjectDestroyed()) return;
        rootA = rootNodeOf(A);
        rootB = rootNodeOf(B);
    }
    if (staticA) {
        if (rootB) rootB->setIsInAir(false);
    } else if (staticB && rootA) {
        rootA->setIsInAir(false);
    }

    // The effect is played by one of the two root responses.
    IResponsePhysics* rootRespA = A->responsePhysics ? A->responsePhysics->getRootResponse() : nullptr;
    IResponsePhysics* rootRespB = B->responsePhysics ? B->responsePhysics->getRootResponse() : nullptr;
    auto* meshA = rootRespA && rootRespA->getClassID() == CID_ResponsePhysics ? static_cast<ResponsePhysics*>(rootRespA)
                                                                              : nullptr;
    auto* meshB = rootRespB && rootRespB->getClassID() == CID_ResponsePhysics ? static_cast<ResponsePhysics*>(rootRespB)
                                                                              : nullptr;
    ResponsePhysics* effect = meshA && meshB ? (meshA < meshB ? meshA : meshB) : (meshA ? meshA : meshB);
    const float relSq = rel.lengthSq();
    const float hA = A->physicsNode ? A->physicsNode->getHandleCollisionSpeed() : 0.0f;
    const float hB = B->physicsNode ? B->physicsNode->getHandleCollisionSpeed() : 0.0f;
    if (effect && hA * hA <= relSq && hB * hB <= relSq) effect->addEffect(materialA, materialB, rel, relSq, P, N);

    float shareA, shareB;
    const bool sleepA = rootA && rootA->getIsSleeping();
    const bool sleepB = rootB && rootB->getIsSleeping();
    if (sleepA) {
        shareA = 0.0f;
        shareB = -1.0f;
    } else if (sleepB) {
        shareA = 1.0f;
        shareB = 0.0f;
    } else {
        shareA = particlePair ? massShare(mA, mB) : clampShare(massShare(mA, mB));
        shareB = shareA - 1.0f;
    }
    float impulseA = shareA, impulseB = shareB, depthA = shareA, depthB = shareB;
    if (!particlePair && rootA && rootB) {
        const float into = -N.dot(rel);
        if ((rootA->getSleepiness() != 0 || staticA) && rootB->getSleepiness() == 0 && !staticB &&
            into * mA > mB * g_impulseWakeUpMagnitude) {
            rootB->setIsAwake();
            impulseA = clampShare(massShare(mA, mB));
            impulseB = impulseA - 1.0f;
        } else if (rootA->getSleepiness() == 0 && !staticA && into * mB > mA * g_impulseWakeUpMagnitude) {
            rootA->setIsAwake();
            impulseA = clampShare(massShare(mA, mB));
            impulseB = impulseA - 1.0f;
        }
        if (std::fabs(N.dot(rel)) > g_sepFiftyFifty && !staticA && !staticB) {
            depthA = 0.5f;
            depthB = -0.5f;
        }
    }
    if (std::fabs(impulseA) > 1.1920929e-07f && A->responsePhysics)
        A->responsePhysics->impulseOn(P - posA, rel * impulseA, N, depth * depthA, materialA, materialB);
    if (std::fabs(impulseB) > 1.1920929e-07f && B->responsePhysics)
        B->responsePhysics->impulseOn(P - posB, rel * impulseB, N, depth * depthB, materialA, materialB);
}

void ResponsePhysics::checkObjectVsObject(IObject* A, IObject* B, float dt, bool treeTestOnly) {
    if (!m_enabled || !A || !B || !A->responsePhysics || !B->responsePhysics) return;
    const unsigned int clsB = B->responsePhysics->getClassID();
    if (clsB != CID_ResponsePhysics && clsB != CID_StaticResponsePhysics) return;
    ICollisionMesh* meshA = meshWithLod(A, 1);
    if (!meshA) return;
    IPhysicsNode* rootA = rootNodeOf(A);
    IPhysicsNode* rootB = rootNodeOf(B);
    int lodB = rootA ? rootA->getOtherCollisionLod() : 1;
    if (lodB < 0) lodB = 1;
    else if (lodB == 0 && ((rootB && rootB->getIsMobile()) || (B->physicsNode && B->physicsNode->getIsMobile())))
        lodB = 2;
    ICollisionMesh* meshB = meshWithLod(B, lodB);
    if (!meshB) return;

    const Mat4& MB = B->getAbsoluteTransformation();
    const Mat4& MBinv = B->getInvAbsoluteTransformation();
    Mat4 MA = A->getAbsoluteTransformation();
    if (templateClassOf(A) == tcid::Spring) {
        // A spring collides in the frame of its root at its own position.
        IObject* root = getRootParent(A);
        const Vec3 p = A->getAbsolutePosition();
        if (root) MA = root->getAbsoluteTransformation();
        MA.setTranslation(p);
    }
    const bool staticA = isStaticResponse(A->responsePhysics);
    const bool staticB = isStaticResponse(B->responsePhysics);

    Vec3 d = ((rootA ? rootA->getLinearIntegrationVelocity() : Vec3()) -
              (rootB ? rootB->getLinearIntegrationVelocity() : Vec3())) * dt;
    if (rootA) d -= transformVector(rootA->getCenterOfCollisionOffset(), MA);
    if (!staticA && rootA) d += A->getAbsolutePosition() - rootA->getAbsolutePosition();
    const Vec3 s0 = A->getAbsolutePosition() - d;
    const int n = meshA->getVertexCount(1);
    if (n <= 0) return;

    // A small fast body is first set back to where it met the other mesh.
    if (A->physicsNode && A->physicsNode->getIsMobile() && meshA->getBoundingRadius(1) < 0.3f) {
        Vec3 normal, point;
        float depth = 0.0f, back = 0.0f;
        int material = 0;
        CollisionFaceInfo face;
        if (meshB->getDistance(lodB, false, MB, MBinv, s0, d, normal, point, depth, back, &material, &face, true,
                               false)) {
            const Vec3 u = normalizedFallback(d);
            A->setAbsolutePosition(A->getAbsolutePosition() + u * back);
            d += u * back;
            MA.setTranslation(A->getAbsolutePosition());
        }
    }
    bumpCollisionStat(0);
    const bool particlePair = templateClassOf(A) == tcid::Particle || templateClassOf(B) == tcid::Particle;

    IObject* rootObjA = getRootParent(A);
    IResponsePhysics* rootRespB = B->responsePhysics->getRootResponse();
    const bool vehicleVsStatic = isStaticResponse(rootRespB) && rootA && A->physicsNode == rootA && rootObjA &&
                                 rootObjA->queryInterface(IID_IPlayerControlObject);
    if (vehicleVsStatic && gameLogicState && gameLogicState->isServer() && getShouldTestDeathMaterial()) {
        Vec3 normal, point;
        float depth = 0.0f, back = 0.0f;
        int material = 0;
        const Vec3 from = A->physicsNode->getPrevTransformation().getTranslation();
        if (meshB->getDistance(lodB, false, MB, MBinv, from, A->getAbsolutePosition() - from, normal, point, depth,
                               back, &material, nullptr, true, false)) {
            if (!staticB && rootB && rootA && rootB->getMass() > rootA->getMass()) setHeavierObjectHit(B);
            A->handleCollision(B, Vec3(), normal, Vec3(), 666, 666, nullptr, nullptr);
            return;
        }
    }
    if (staticA && n <= g_staticVertexLimit && !meshA->hasLod(4) &&
        meshA->getBoundingRadius(1) < 0.5f * meshB->getBoundingRadius(lodB) && templateClassOf(A) == tcid::Ladder)
        return;
    const bool smallStatic = staticA && n <= g_staticVertexLimit && !meshA->hasLod(4) &&
                             meshA->getBoundingRadius(1) < 0.5f * meshB->getBoundingRadius(lodB);

    meshVertexBuffer.clear();
    WeakPtr<IObject> keepA = A->getWeakPtr(), keepB = B->getWeakPtr();
    if (!treeTestOnly) {
        const Vec3* vertices = meshA->getVertexVector(1);
        const Vec3 posA = MA.getTranslation();
        const bool threeProbes = n <= 3 && !smallStatic;
        Vec3 probeShift;
        if (threeProbes && rootA) {
            const float e = (posA - rootA->getAbsolutePosition()).dot(rootA->getAbsoluteTransformation().getRow(0));
            if (e >= 0.5f) probeShift = rootA->getAbsoluteTransformation().getRow(0) * 0.5f;
            else if (e <= -0.5f) probeShift = rootA->getAbsoluteTransformation().getRow(0) * -0.5f;
        }
        const Vec3 motion = d;
        for (int i = 0; i < n; ++i) {
            if (!keepA.get() || !keepB.get() || A->isObjectDestroyed() || B->isObjectDestroyed()) return;
            const Vec3 r = transformVector(vertices[i], MA);
            meshVertexBuffer.push_back(r);
            Vec3 start, dir;
            if (threeProbes) {
                const Vec3 up = MA.getRow(1), fwd = MA.getRow(2);
                const float y0 = std::fabs(vertices[0].y);
                start = posA + up * (i == 0 ? y0 : y0 + 0.1f) + (i == 1 ? fwd * 0.1f : (i == 2 ? fwd * -0.1f : Vec3()));
                dir = staticA ? Vec3() : up * (-2.0f * y0);
                start -= probeShift;
                if (!staticA) dir += probeShift;
            } else if (smallStatic || !staticA) {
                start = s0;
                dir = motion + r;
            } else {
                start = s0 + r;
                dir = motion;
            }
            if (dir == Vec3()) continue;
            Vec3 N, P;
            float depth = 0.0f, back = 0.0f;
            int materialB = 0;
            CollisionFaceInfo face;
            if (!meshB->getDistance(lodB, false, MB, MBinv, start, dir, N, P, depth, back, &materialB, &face, true,
                                    false))
                continue;
            handleContact(A, B, staticA, staticB, particlePair, P, N, depth, meshA->getMaterialForVertex(1, i),
                          materialB, &face, false);
        }
        // The edge push of a player's vehicle against static meshes (no contacts reported).
        if (vehicleVsStatic && g_collEdge != 0 && keepA.get() && keepB.get()) {
            const int pairs = meshA->getEdgeIndexVectorSize(1) / 2;
            const unsigned short* edges = meshA->getEdgeIndexVector(1);
            for (int e = 0; edges && e < pairs; ++e) {
                const unsigned int i0 = edges[2 * e], i1 = edges[2 * e + 1];
                if (i0 >= meshVertexBuffer.size() || i1 >= meshVertexBuffer.size()) continue;
                const Vec3 p0 = meshVertexBuffer[i0] + posA, p1 = meshVertexBuffer[i1] + posA;
                Vec3 n0, q0, n1, q1;
                float a0 = 0, b0 = 0, a1 = 0, b1 = 0;
                int m0 = 0, m1 = 0;
                if (!meshB->getDistance(lodB, false, MB, MBinv, p0, p1 - p0, n0, q0, a0, b0, &m0, nullptr, true, false))
                    continue;
                Vec3 point = q0, normal = n0;
                if (meshB->getDistance(lodB, false, MB, MBinv, p1, p0 - p1, n1, q1, a1, b1, &m1, nullptr, true,
                                       false)) {
                    point = (q0 + q1) * 0.5f;
                    normal = n0 + n1;
                    normal.y = 0.0f;
                    if (normal.length() < g_collNormalLimit) normal = posA - point;
                    normal = normalizedFallback(normal);
                }
                if (rootA) rootA->addAccelerationAtAbsolutePosition(point, normal * g_collDepth);
            }
        }
        return;
    }

    // Tree pass: a trunk (level 4 of A) against B's box.
    if (!B->physicsNode || B->physicsNode != rootB || !meshA->hasLod(4)) return;
    float R = A->physicsNode ? A->physicsNode->getTreeCollisionRadius() : 0.0f;
    if (R < 0.01f) R = 0.3f;
    const Vec3 C = transformPoint(rootB->getCenterOfCollisionOffset(), MB);
    const Vec3 upB = MB.getRow(1);
    const CollisionFace* faces = meshA->getFaceVector(4);
    const Vec3* verts = meshA->getVertexVector(4);
    const int faceCount = meshA->getFaceCount(4);
    const int vertCount = meshA->getVertexCount(4);
    for (int f = 0; faces && verts && f < faceCount; ++f) {
        if (!keepA.get() || !keepB.get()) return;
        const CollisionFace& face = faces[f];
        if (face.v[0] >= vertCount || face.v[1] >= vertCount || face.v[2] >= vertCount) continue;
        const Vec3 p0 = transformPoint(verts[face.v[0]], MA);
        Vec3 p1 = transformPoint(verts[face.v[1]], MA);
        const Vec3 p2 = transformPoint(verts[face.v[2]], MA);
        const float h0 = (p0 - C).dot(upB);
        float h1 = (p1 - C).dot(upB);
        if ((h0 >= 0.0f) == (h1 >= 0.0f)) {
            p1 = p2;
            h1 = (p1 - C).dot(upB);
        }
        if ((h0 >= 0.0f) == (h1 >= 0.0f) || h0 == h1) continue;
        const Vec3 X = p0 + (p1 - p0) * (h0 / (h0 - h1));
        const Vec3 start = X - d;
        const Vec3 dir = d + (C - start);
        Vec3 P, boxNormal;
        if (!meshB->getBoundingBox(lodB).intersectRay(Ray3(start, dir), MB, P, &boxNormal)) continue;
        boxNormal.y = 0.0f;
        const Vec3 N = -normalizedFallback(boxNormal);
        const float dist = N.dot(P - X);
        if (std::fabs(dist) > R) continue;
        handleContact(A, B, staticA, staticB, particlePair, P, N, R - dist, meshA->getMaterialForVertex(4, 0), 0,
                      nullptr, true);
    }
}

void ResponsePhysics::checkVsTerrain(float) {
    if (!m_enabled || (m_collisionGroups & 0x1) || !m_object || !heightmapCluster) return;
    ICollisionMesh* mesh = meshWithLod(m_object, 1);
    if (!mesh) return;
    IHeightmapCluster* terrain = heightmapCluster;
    Vec3 pos = m_object->getAbsolutePosition();
    const float ground = terrain->getHeightInWorldCoords(pos.x, pos.z);
    if (pos.y < ground && std::isfinite(ground)) {
        pos.y = ground;
        m_object->setAbsolutePosition(pos);
    }
    const int n = mesh->getVertexCount(1);
    if (n <= 0) return;
    bumpCollisionStat(1);
    IPhysicsNode* node = m_object->physicsNode;
    IPhysicsNode* root = rootNodeOf(m_object);

    // Bodies of more than 10 vertices clearly above the ground test no vertex.
    bool testVertices = true;
    const LocalBoundingBox& box = mesh->getBoundingBox(1);
    if (n > 10) {
        float ext = std::fabs(box.min.x);
        for (float v : {std::fabs(box.max.x), std::fabs(box.min.y), std::fabs(box.max.y)}) ext = v > ext ? v : ext;
        const Vec3 fwd = (m_object->getParent() ? m_object->getRelativeTransformation()
                                                : m_object->getAbsoluteTransformation())
                             .getRow(2);
        const Vec3 front = pos + fwd * box.max.z, back = pos + fwd * box.min.z;
        if (front.y - 1.43f * ext > terrain->getHeightInWorldCoords(front.x, front.z) &&
            back.y - 1.43f * ext > terrain->getHeightInWorldCoords(back.x, back.z))
            testVertices = false;
    }
    Mat4 frame = m_object->getAbsoluteTransformation();
    if (templateClassOf(m_object) == tcid::Spring) {
        if (IObject* r = getRootParent(m_object)) frame = r->getAbsoluteTransformation();
        frame.setTranslation(pos);
    }
    const Vec3* vertices = mesh->getVertexVector(1);
    float lowest = 3.4028235e38f;
    int lastMaterial = 0;
    bool any = false;
    Vec3 meanContact;
    int contacts = 0;
    WeakPtr<IObject> keep = m_object->getWeakPtr();
    for (int i = 0; i < n; ++i) {
        const Vec3 w = pos + transformVector(vertices[i], frame);
        lowest = w.y < lowest ? w.y : lowest;
        if (!testVertices) continue;
        const int m = mesh->getMaterialForVertex(1, i);
        lastMaterial = m;
        Vec3 normal;
        unsigned char t8 = 0;
        float h = terrain->getHeightAndNormalInWorldCoords(w.x, w.z, normal, t8);
        int t = t8;
        if (m == 7000) {
            const float water = terrain->getWaterLevelInWorldCoords(w.x, w.z);
            if (water > h) {
                h = water;
                t = 1;
            }
        }
        const float depth = w.y - h;
        if (!(depth <= 0.0f) || !(n > 3 || -depth > m_positionalAdjust.y)) continue;
        const Vec3 c(w.x, h, w.z);
        const Vec3 v = root ? root->getTangentSpeed(c) : Vec3();
        const float hs = node ? node->getHandleCollisionSpeed() : 0.0f;
        if (hs < v.lengthSq()) {
            m_object->handleCollision(nullptr, v, normal, c - pos, m, t, nullptr, nullptr);
            if (!keep.get() || m_object->isObjectDestroyed()) return;
        }
        if (root) root->setIsInAir(false);
        if (hs * hs <= v.lengthSq()) addEffect(m, t, v, v.lengthSq(), c, normal);
        impulseOn(c - pos, v, normal, depth, m, t);
        any = true;
        contacts = addAdjustVector(&meanContact, &c, contacts);
    }
    if (node) {
        const float W = terrain->getWaterLevelInWorldCoords(pos.x, pos.z);
        if (lowest >= W || lastMaterial == 7000) {
            node->setUnderWater(0.0f);
        } else {
            if (node->getUnderWater() <= 0.0f) {
                m_object->handleCollision(nullptr, root ? root->getPositionalSpeed() : Vec3(), Vec3(0, 1, 0),
                                          Vec3(0, W - pos.y, 0), mesh->getMaterialForVertex(1, 0), 1, nullptr, nullptr);
                if (!keep.get() || m_object->isObjectDestroyed()) return;
            }
            const float under = W - lowest;
            node->setUnderWater(under < 1.0f ? under : 1.0f);
            node->setIsInAir(false);
            const float floater = node->getFloaterMod();
            if (node == root && std::fabs(floater) > 1.1920929e-07f) {
                // Buoyancy: each submerged box corner weighs by how deep it is per axis.
                const Vec3 size = box.max - box.min;
                const Vec3 up = m_object->getInvAbsoluteTransformation().getRow(1);
                const float ax = std::fabs(frame.getRow(0).y), ay = std::fabs(frame.getRow(1).y),
                            az = std::fabs(frame.getRow(2).y);
                float sum = 0.0f, largest = 0.0f;
                Vec3 weighted;
                for (int c = 0; c < 8; ++c) {
                    const Vec3 corner((c & 4) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                                      (c & 1) ? box.max.z : box.min.z);
                    const float above = corner.dot(up) + pos.y - W;
                    if (above > 0.0f) continue;
                    const float k = -above;
                    auto part = [k](float s) {
                        const float r = s > 0.0f ? k / s : 1.0f;
                        return r < 1.0f ? r : 1.0f;
                    };
                    const float weight = part(size.x) * ax + part(size.y) * ay + part(size.z) * az;
                    sum += weight;
                    weighted += corner * weight;
                    largest = weight > largest ? weight : largest;
                }
                if (sum > 0.01f)
                    node->addAccelerationAtRelativePosition(
                        transformVector(weighted / sum, frame),
                        Vec3(0.0f, -largest * floater * basicPhysicsGravity() * node->getGravityModifier(), 0.0f));
            }
        }
    }
    m_touchingTerrain = any;
    m_terrainContactPosition = any ? meanContact : Vec3();
}

} // namespace kelo::ruv::world
