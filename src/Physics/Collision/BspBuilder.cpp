#include "Physics/Collision/BspBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Debug.h"
#include "Math/Intersection.h"
#include "Math/MathBase.h"

namespace kelo::ruv::world {

namespace {

constexpr unsigned AlwaysLeafFaces = 6;
constexpr unsigned SmallNodeFaces = 16;
constexpr float SweepMargin = 1e-5f;
constexpr float PlaneTolerance = 1e-5f;
// Work cap (face visits of sweeps and partitions) and node cap of one build: far above any
// real mesh, low enough that a hostile one ends in a failed build instead of a hang.
constexpr std::uint64_t WorkLimit = 400000000ull;
constexpr std::uint64_t ReferenceLimit = 1ull << 24;

} // namespace

struct BspBuilder::Best {
    float cost = std::numeric_limits<float>::infinity();
    int axis = -1;
    float value = 0.0f;
    int bothSide = 0;
    AABB left, right;
    unsigned leftCount = 0, rightCount = 0;
};

void AABB::fitPointSet(const Vec3* points, unsigned count) {
    min = Vec3(MathFloatMax, MathFloatMax, MathFloatMax);
    max = Vec3(-MathFloatMax, -MathFloatMax, -MathFloatMax);
    for (unsigned i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) {
            if (points[i][k] < min[k]) min[k] = points[i][k];
            if (points[i][k] > max[k]) max[k] = points[i][k];
        }
}

BspBuilder::BspBuilder(const std::vector<Vec3>& vertices, const std::vector<CollisionFace>& faces, int lod)
    : m_vertices(&vertices) {
    const unsigned n = static_cast<unsigned>(faces.size());
    m_leafSaving = lod == 0 ? 0.1f : 0.05f;
    if (n > 0) {
        const float l = std::log(static_cast<float>(n) / std::log(2.0f));
        const float depth = lod == 0 ? 1.2f * l + 2.0f : 1.7f * l + 3.0f;
        m_maxDepth = static_cast<unsigned>(std::max(0.0f, std::trunc(depth))) + 1;
    } else {
        m_maxDepth = 1;
    }
    m_box.fitPointSet(vertices.data(), static_cast<unsigned>(vertices.size()));
    if (faces.size() > 65535) {
        fail("more than 65535 faces do not fit 16-bit face references");
        return;
    }
    m_faces.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        const CollisionFace& f = faces[i];
        if (f.v[0] >= vertices.size() || f.v[1] >= vertices.size() || f.v[2] >= vertices.size()) {
            fail("a face refers to a vertex that does not exist");
            return;
        }
        const Vec3 p[3] = {vertices[f.v[0]], vertices[f.v[1]], vertices[f.v[2]]};
        m_faces[i].face = &f;
        m_faces[i].box.fitPointSet(p, 3);
        m_faces[i].index = i;
    }
    m_root = new BspBuilderNode;
    m_root->box = m_box;
    m_root->faces.reserve(n);
    for (auto& f : m_faces) m_root->faces.push_back(&f);
    build(*m_root, 1);
    if (m_failed) return;
    if (!m_root->children[0]) {
        // A root leaf is wrapped so that the output always holds one node: split x at the
        // box maximum, every face below, an empty flat leaf above.
        auto* wrapper = new BspBuilderNode;
        wrapper->box = m_root->box;
        wrapper->axis = 0;
        wrapper->split = m_root->box.max.x;
        auto* empty = new BspBuilderNode;
        empty->box = m_root->box;
        empty->box.min.x = m_root->box.max.x;
        createLeaf(*empty);
        wrapper->children[0] = m_root;
        wrapper->children[1] = empty;
        m_root = wrapper;
    }
    m_nodes.reserve(m_leafCount);
    m_references.reserve(m_referenceCount);
    buildSimpleNode(*m_root);
}

BspBuilder::~BspBuilder() { deleteNode(m_root); }

void BspBuilder::deleteNode(BspBuilderNode* node) {
    if (!node) return;
    deleteNode(node->children[0]);
    deleteNode(node->children[1]);
    delete node;
}

void BspBuilder::fail(const char* reason) {
    if (!m_failed) KZR_LOG << "BSP build failed: " << reason;
    m_failed = true;
    m_nodes.clear();
    m_references.clear();
}

float BspBuilder::computeCost(const AABB& box, unsigned count) {
    const float dx = box.max.x - box.min.x;
    const float dy = box.max.y - box.min.y;
    const float dz = box.max.z - box.min.z;
    return static_cast<float>(count) * (dx * dy + dx * dz + dy * dz);
}

void BspBuilder::createLeaf(const BspBuilderNode& node) {
    if (node.faces.size() > BspLeafFaceLimit) {
        fail("a leaf would hold more than 255 faces that no plane separates");
        return;
    }
    ++m_leafCount;
    m_referenceCount += node.faces.size();
    if (m_referenceCount > ReferenceLimit) fail("the tree lists too many face references");
}

void BspBuilder::build(BspBuilderNode& node, unsigned depth) {
    if (m_failed) return;
    const unsigned n = static_cast<unsigned>(node.faces.size());
    if (n <= AlwaysLeafFaces) {
        createLeaf(node);
        return;
    }
    const bool overDepth = depth >= m_maxDepth;
    if (overDepth) {
        if (n <= BspLeafFaceLimit) {
            createLeaf(node);
            return;
        }
        KZR_LOG << "Attempting to terminate recursion but leaf can't hold all the elements. "
                << "Recursing again, current depth: " << depth;
        if (depth >= BspBuilderDepthLimit) {
            fail("depth limit reached with more than 255 faces in a node");
            return;
        }
    }
    const float leafCost = (1.0f - m_leafSaving) * computeCost(node.box, n);
    Best best;
    best.leftCount = best.rightCount = n;
    for (int a = 0; a < 3 && !m_failed; ++a) sweep(node, a, best);
    if (m_failed) return;
    const bool reducesBoth = best.leftCount < n && best.rightCount < n;
    const bool inside = best.axis >= 0 && best.value > node.box.min[best.axis] && best.value < node.box.max[best.axis];
    bool split = best.axis >= 0;
    if (n <= SmallNodeFaces && !(best.cost < leafCost)) split = false;
    if (split && n <= BspLeafFaceLimit && best.cost >= leafCost && !reducesBoth && !inside) split = false;
    // Past the depth a split must shrink both halves, or the tree would copy itself forever.
    if (split && overDepth && !reducesBoth) split = false;
    if (!split) {
        createLeaf(node);
        return;
    }
    node.axis = best.axis;
    node.split = best.value;
    node.children[0] = new BspBuilderNode;
    node.children[1] = new BspBuilderNode;
    m_left.clear();
    m_right.clear();
    m_both.clear();
    partition(node.faces, best.left, m_left, best.right, m_right, best.axis, best.value, m_both);
    node.children[0]->faces = m_left;
    node.children[1]->faces = m_right;
    auto& bothTarget = node.children[best.bothSide]->faces;
    bothTarget.insert(bothTarget.end(), m_both.begin(), m_both.end());
    node.children[0]->box = best.left;
    node.children[1]->box = best.right;
    // The parent's list is no longer needed; its children hold the faces.
    std::vector<BspBuilderFace*>().swap(node.faces);
    build(*node.children[0], depth + 1);
    build(*node.children[1], depth + 1);
}

void BspBuilder::sweep(BspBuilderNode& node, int a, Best& best) {
    ++m_sweepStamp;
    auto& faces = node.faces;
    const unsigned n = static_cast<unsigned>(faces.size());
    std::stable_sort(faces.begin(), faces.end(),
                     [a](const BspBuilderFace* x, const BspBuilderFace* y) { return x->box.min[a] < y->box.min[a]; });

    // A face whose box lies within the node box and strictly crosses v meets both halves
    // (what the exact test would say): such faces are counted, not tested. The others
    // near v, and faces reaching out of the node box, are classified one by one.
    const AABB& nb = node.box;
    auto inside = [&nb](const BspBuilderFace* f) {
        for (int k = 0; k < 3; ++k)
            if (f->box.min[k] < nb.min[k] || f->box.max[k] > nb.max[k]) return false;
        return true;
    };
    m_insideByMin.clear();
    m_insideByMax.clear();
    m_flatByMax.clear();
    m_allMax.clear();
    for (BspBuilderFace* f : faces) {
        m_allMax.push_back(f->box.max[a]);
        if (!inside(f)) continue;
        m_insideByMin.push_back(f);
        (f->box.min[a] < f->box.max[a] ? m_insideByMax : m_flatByMax).push_back(f);
    }
    std::sort(m_allMax.begin(), m_allMax.end());
    // Candidates: every box edge in ascending order, merged from the min-sorted faces and
    // the sorted maxima. Equal values are interchangeable except -0 and +0, whose order
    // a plain sort of all edges decides: with a -0 present, that sort is kept.
    m_minEdges.clear();
    bool negativeZero = false;
    for (const BspBuilderFace* f : faces) {
        m_minEdges.push_back(f->box.min[a]);
        negativeZero |= f->box.min[a] == 0.0f && std::signbit(f->box.min[a]);
    }
    for (float v : m_allMax) negativeZero |= v == 0.0f && std::signbit(v);
    m_candidates.resize(2 * static_cast<std::size_t>(n));
    if (negativeZero) {
        for (unsigned k = 0; k < n; ++k) {
            m_candidates[2 * k] = faces[k]->box.min[a];
            m_candidates[2 * k + 1] = faces[k]->box.max[a];
        }
        std::sort(m_candidates.begin(), m_candidates.end());
    } else {
        std::merge(m_minEdges.begin(), m_minEdges.end(), m_allMax.begin(), m_allMax.end(), m_candidates.begin());
    }
    auto byMax = [a](const BspBuilderFace* x, const BspBuilderFace* y) { return x->box.max[a] < y->box.max[a]; };
    std::stable_sort(m_insideByMax.begin(), m_insideByMax.end(), byMax);
    std::stable_sort(m_flatByMax.begin(), m_flatByMax.end(), byMax);
    // Every face of the max-sorted window below, flat or not: the stable merge of both
    // lists, non-flat first among equal maxima.
    m_windowByMax.resize(m_insideByMax.size() + m_flatByMax.size());
    std::merge(m_insideByMax.begin(), m_insideByMax.end(), m_flatByMax.begin(), m_flatByMax.end(),
               m_windowByMax.begin(), byMax);

    m_active.clear(); // faces reaching out of the node box that are active
    unsigned i = 0, removed = 0;
    std::size_t inMin = 0, inAdded = 0, nonFlatMax = 0, flatMax = 0, winLo = 0, winHi = 0;
    float previous = 0.0f;
    bool first = true;
    for (float v : m_candidates) {
        if (!first && v == previous) continue;
        first = false;
        previous = v;
        if (!(nb.min[a] <= v && v <= nb.max[a])) continue;
        AABB leftBox = nb;
        leftBox.max[a] = v;
        AABB rightBox = nb;
        rightBox.min[a] = v;
        while (i < n && !(v <= faces[i]->box.min[a] - SweepMargin)) {
            if (!inside(faces[i])) m_active.push_back(faces[i]);
            ++i;
        }
        while (removed < n && m_allMax[removed] + SweepMargin < v) ++removed;
        while (inMin < m_insideByMin.size() && m_insideByMin[inMin]->box.min[a] < v) ++inMin;
        if (inAdded < inMin) inAdded = inMin;
        while (inAdded < m_insideByMin.size() && !(v <= m_insideByMin[inAdded]->box.min[a] - SweepMargin)) ++inAdded;
        while (nonFlatMax < m_insideByMax.size() && m_insideByMax[nonFlatMax]->box.max[a] <= v) ++nonFlatMax;
        while (flatMax < m_flatByMax.size() && m_flatByMax[flatMax]->box.max[a] < v) ++flatMax;
        while (winLo < m_windowByMax.size() && m_windowByMax[winLo]->box.max[a] + SweepMargin < v) ++winLo;
        if (winHi < winLo) winHi = winLo;
        while (winHi < m_windowByMax.size() && m_windowByMax[winHi]->box.max[a] <= v) ++winHi;

        const unsigned crossing = static_cast<unsigned>(inMin - nonFlatMax - flatMax);
        unsigned leftN = crossing, rightN = crossing, bothN = 0;
        auto count = [&](const BspBuilderFace* f) {
            const int side = classify(*f, leftBox, rightBox, a, v, true);
            if (side == 4) ++bothN;
            else {
                leftN += side & 1;
                rightN += (side >> 1) & 1;
            }
        };
        // Inside faces starting at or just above v, then those ending at or just below it.
        for (std::size_t k = inMin; k < inAdded; ++k) count(m_insideByMin[k]);
        for (std::size_t k = winLo; k < winHi; ++k)
            if (m_windowByMax[k]->box.min[a] < v) count(m_windowByMax[k]);
        std::size_t keep = 0;
        for (BspBuilderFace* f : m_active) {
            if (f->box.max[a] + SweepMargin < v) continue; // wholly below v: gone for good
            m_active[keep++] = f;
            count(f);
        }
        m_active.resize(keep);
        m_work += keep + (inAdded - inMin) + (winHi - winLo) + 1;
        if (m_work > WorkLimit) {
            fail("the build takes too long");
            return;
        }
        const unsigned leftOnly = removed;
        for (int option = 0; option < (bothN ? 2 : 1); ++option) {
            const unsigned lc = option == 0 ? bothN + leftN + leftOnly : leftN + leftOnly;
            const unsigned rc = option == 0 ? rightN + (n - i) : bothN + rightN + (n - i);
            const float cost = computeCost(leftBox, lc) + computeCost(rightBox, rc);
            if (cost < best.cost) {
                best.cost = cost;
                best.axis = a;
                best.value = v;
                best.bothSide = option;
                best.left = leftBox;
                best.right = rightBox;
                best.leftCount = lc;
                best.rightCount = rc;
            }
        }
    }
    m_active.clear();
}

namespace {

// A face whose box lies within the node box and strictly crosses the plane meets both
// halves: the exact triangle test would say so too, at a fraction of the cost.
bool crossesInside(const AABB& b, const AABB& left, const AABB& right, int a, float v) {
    if (!(b.min[a] < v && v < b.max[a])) return false;
    for (int k = 0; k < 3; ++k) {
        const float lo = k == a ? left.min[k] : std::max(left.min[k], right.min[k]);
        const float hi = k == a ? right.max[k] : std::min(left.max[k], right.max[k]);
        if (b.min[k] < lo || b.max[k] > hi) return false;
        if (k != a && !(b.max[k] > lo && b.min[k] < hi) && !(b.max[k] - b.min[k] < PlaneTolerance)) return false;
    }
    return true;
}

} // namespace

namespace {

enum { X = 0, Y = 1, Z = 2 };

bool separatedOnAxis(float pa, float pb, float rad) {
    const float mn = pa < pb ? pa : pb;
    const float mx = pa < pb ? pb : pa;
    return mn > rad || mx < -rad;
}

// The separating-axis triangle-box test in two parts, with the arithmetic of
// triangleToAABBIntersection test for test, so that both parts together answer exactly
// as it does. The fixed part holds the tests that read no coordinate on `axis` (the
// edges crossed with that axis, the box's other two face normals); the other part holds
// the rest and the triangle's plane. A sweep along `axis` moves only that coordinate of
// the boxes, so the fixed part is worked out once per face.
bool triangleBoxPart(const AABB& box, const Vec3& q0, const Vec3& q1, const Vec3& q2, int axis, bool fixedPart) {
    const float centre[3] = {(box.min.x + box.max.x) / 2.0f, (box.min.y + box.max.y) / 2.0f,
                             (box.min.z + box.max.z) / 2.0f};
    const float h[3] = {(box.max.x - box.min.x) / 2.0f, (box.max.y - box.min.y) / 2.0f,
                        (box.max.z - box.min.z) / 2.0f};
    float v0[3], v1[3], v2[3], e0[3], e1[3], e2[3];
    for (int i = 0; i < 3; ++i) {
        v0[i] = q0[i] - centre[i];
        v1[i] = q1[i] - centre[i];
        v2[i] = q2[i] - centre[i];
    }
    for (int i = 0; i < 3; ++i) {
        e0[i] = v1[i] - v0[i];
        e1[i] = v2[i] - v1[i];
        e2[i] = v0[i] - v2[i];
    }
    // Test t of an edge is the edge crossed with unit axis t: fixed when t is the axis.
    const bool runX = (axis == X) == fixedPart, runY = (axis == Y) == fixedPart, runZ = (axis == Z) == fixedPart;
    float a, b, fa, fb;
    // Edge 0.
    fa = std::fabs(e0[Z]), fb = std::fabs(e0[Y]);
    a = e0[Z], b = e0[Y];
    if (runX && separatedOnAxis(a * v0[Y] - b * v0[Z], a * v2[Y] - b * v2[Z], fa * h[Y] + fb * h[Z])) return false;
    fb = std::fabs(e0[X]);
    b = e0[X];
    if (runY && separatedOnAxis(-a * v0[X] + b * v0[Z], -a * v2[X] + b * v2[Z], fa * h[X] + fb * h[Z])) return false;
    fa = std::fabs(e0[Y]);
    a = e0[Y];
    if (runZ && separatedOnAxis(a * v1[X] - b * v1[Y], a * v2[X] - b * v2[Y], fa * h[X] + fb * h[Y])) return false;
    // Edge 1.
    fa = std::fabs(e1[Z]), fb = std::fabs(e1[Y]);
    a = e1[Z], b = e1[Y];
    if (runX && separatedOnAxis(a * v0[Y] - b * v0[Z], a * v2[Y] - b * v2[Z], fa * h[Y] + fb * h[Z])) return false;
    fb = std::fabs(e1[X]);
    b = e1[X];
    if (runY && separatedOnAxis(-a * v0[X] + b * v0[Z], -a * v2[X] + b * v2[Z], fa * h[X] + fb * h[Z])) return false;
    fa = std::fabs(e1[Y]);
    a = e1[Y];
    if (runZ && separatedOnAxis(a * v0[X] - b * v0[Y], a * v1[X] - b * v1[Y], fa * h[X] + fb * h[Y])) return false;
    // Edge 2.
    fa = std::fabs(e2[Z]), fb = std::fabs(e2[Y]);
    a = e2[Z], b = e2[Y];
    if (runX && separatedOnAxis(a * v0[Y] - b * v0[Z], a * v1[Y] - b * v1[Z], fa * h[Y] + fb * h[Z])) return false;
    fb = std::fabs(e2[X]);
    b = e2[X];
    if (runY && separatedOnAxis(-a * v0[X] + b * v0[Z], -a * v1[X] + b * v1[Z], fa * h[X] + fb * h[Z])) return false;
    fa = std::fabs(e2[Y]);
    a = e2[Y];
    if (runZ && separatedOnAxis(a * v1[X] - b * v1[Y], a * v2[X] - b * v2[Y], fa * h[X] + fb * h[Y])) return false;
    // The box's face normals: the triangle's extent on each axis (fixed off the axis).
    for (int q = X; q <= Z; ++q) {
        if ((q != axis) != fixedPart) continue;
        float mn = v0[q], mx = v0[q];
        if (v1[q] < mn) mn = v1[q];
        if (v1[q] > mx) mx = v1[q];
        if (v2[q] < mn) mn = v2[q];
        if (v2[q] > mx) mx = v2[q];
        if (mn > h[q] || mx < -h[q]) return false;
    }
    if (fixedPart) return true;
    // The triangle's plane.
    const float normal[3] = {e0[Y] * e1[Z] - e0[Z] * e1[Y], e0[Z] * e1[X] - e0[X] * e1[Z],
                             e0[X] * e1[Y] - e0[Y] * e1[X]};
    const float d = -(normal[X] * v0[X] + normal[Y] * v0[Y] + normal[Z] * v0[Z]);
    float vmin[3], vmax[3];
    for (int q = X; q <= Z; ++q) {
        if (normal[q] > 0.0f) {
            vmin[q] = -h[q];
            vmax[q] = h[q];
        } else {
            vmin[q] = h[q];
            vmax[q] = -h[q];
        }
    }
    if (normal[X] * vmin[X] + normal[Y] * vmin[Y] + normal[Z] * vmin[Z] + d > 0.0f) return false;
    return normal[X] * vmax[X] + normal[Y] * vmax[Y] + normal[Z] * vmax[Z] + d >= 0.0f;
}

} // namespace

int BspBuilder::classify(const BspBuilderFace& face, const AABB& left, const AABB& right, int a, float v,
                         bool sweeping) const {
    const AABB& b = face.box;
    if (std::fabs(b.min[a] - v) < PlaneTolerance && std::fabs(b.max[a] - v) < PlaneTolerance) return 4;
    if (crossesInside(b, left, right, a, v)) return 1 | 2;
    AABB L = left, R = right;
    for (int k = 0; k < 3; ++k) {
        if (!(std::fabs(b.max[k] - b.min[k]) < PlaneTolerance)) continue;
        if (b.min[k] >= L.min[k] - PlaneTolerance && b.min[k] <= L.max[k] + PlaneTolerance) {
            L.min[k] = -1e9f;
            L.max[k] = 1e9f;
        }
        if (b.min[k] >= R.min[k] - PlaneTolerance && b.min[k] <= R.max[k] + PlaneTolerance) {
            R.min[k] = -1e9f;
            R.max[k] = 1e9f;
        }
    }
    const std::vector<Vec3>& vs = *m_vertices;
    const Vec3& p0 = vs[face.face->v[0]];
    const Vec3& p1 = vs[face.face->v[1]];
    const Vec3& p2 = vs[face.face->v[2]];
    auto overlapsOn = [&b](const AABB& box, int k) { return b.max[k] > box.min[k] && b.min[k] < box.max[k]; };
    int side = 0;
    if (!sweeping) {
        auto overlaps = [&](const AABB& box) { return overlapsOn(box, 0) && overlapsOn(box, 1) && overlapsOn(box, 2); };
        if (overlaps(L) && triangleToAABBIntersection(L.min, L.max, p0, p1, p2)) side |= 1;
        if (overlaps(R) && triangleToAABBIntersection(R.min, R.max, p0, p1, p2)) side |= 2;
        return side;
    }
    // Within one sweep the two boxes and every candidate's boxes agree off the axis (the
    // node box there, flattened alike): that part is answered once per face and sweep.
    if (face.fixedStamp != m_sweepStamp) {
        face.fixedStamp = m_sweepStamp;
        const int o1 = (a + 1) % 3, o2 = (a + 2) % 3;
        face.fixedPass = overlapsOn(L, o1) && overlapsOn(L, o2) && triangleBoxPart(L, p0, p1, p2, a, true);
    }
    if (!face.fixedPass) return 0;
    if (overlapsOn(L, a) && triangleBoxPart(L, p0, p1, p2, a, false)) side |= 1;
    if (overlapsOn(R, a) && triangleBoxPart(R, p0, p1, p2, a, false)) side |= 2;
    return side;
}

void BspBuilder::partition(const std::vector<BspBuilderFace*>& faces, const AABB& left,
                           std::vector<BspBuilderFace*>& leftList, const AABB& right,
                           std::vector<BspBuilderFace*>& rightList, int a, float v,
                           std::vector<BspBuilderFace*>& both) {
    m_work += faces.size();
    for (BspBuilderFace* f : faces) {
        const int side = classify(*f, left, right, a, v, false);
        if (side == 4) {
            both.push_back(f);
            continue;
        }
        if (side & 1) leftList.push_back(f);
        if (side & 2) rightList.push_back(f);
    }
}

std::uint32_t BspBuilder::buildSimpleNode(const BspBuilderNode& node) {
    m_nodes.push_back(BspSimpleNode{});
    const auto index = static_cast<std::uint32_t>(m_nodes.size() - 1);
    m_nodes[index].split = node.split;
    m_nodes[index].axis = node.axis;
    for (int side = 0; side < 2; ++side) {
        const BspBuilderNode* child = node.children[side];
        if (child->children[0]) {
            const std::uint32_t c = buildSimpleNode(*child);
            m_nodes[index].child[side] = c;
        } else {
            m_nodes[index].count[side] = static_cast<std::uint32_t>(child->faces.size());
            m_nodes[index].first[side] = static_cast<std::uint32_t>(m_references.size());
            for (const BspBuilderFace* f : child->faces) m_references.push_back(f->index);
        }
    }
    return index;
}

} // namespace kelo::ruv::world
