#include "Physics/Collision/Bsp.h"

#include <algorithm>
#include <cmath>

#include "Scene/Object/Vars.h"
#include "Math/Intersection.h"
#include "Math/MathBase.h"
#include "Physics/Collision/BspBuilder.h"
#include "Physics/Collision/CollisionStats.h"
#include "Physics/Collision/GeomUtil.h"
#include "Physics/Collision/MeshStream.h"

namespace kelo::ruv::world {

namespace {
constexpr float PointLengthSq = 1.4210855e-14f;

void setAxes(BspV8::SearchContext& ctx) {
    ctx.startAxes[0] = ctx.start.x, ctx.startAxes[1] = ctx.start.y, ctx.startAxes[2] = ctx.start.z;
    ctx.dirAxes[0] = ctx.dir.x, ctx.dirAxes[1] = ctx.dir.y, ctx.dirAxes[2] = ctx.dir.z;
}
// Registered for the settings scripts that name it; the trees keep no statistics.
[[maybe_unused]] const int* const bspStats = Vars::getInt("phy-bsp-stats", 0);
} // namespace

void BspV8::copyFaces(const std::vector<CollisionFace>& faces) {
    m_faces.assign(faces.size(), BspNode::Face{});
    m_hotFaces.assign(faces.size(), HotFace{});
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const CollisionFace& f = faces[i];
        BspNode::Face& r = m_faces[i];
        const std::size_t vc = m_vertices ? m_vertices->size() : 0;
        if (f.v[0] < vc && f.v[1] < vc && f.v[2] < vc) {
            const Vec3& p0 = (*m_vertices)[f.v[0]];
            const Vec3& p1 = (*m_vertices)[f.v[1]];
            const Vec3& p2 = (*m_vertices)[f.v[2]];
            r.m_normal = cross(p2 - p1, p1 - p0);
            r.m_normal.normalize();
            m_hotFaces[i] = HotFace{r.m_normal, {p0, p1, p2}};
        }
        r.m_material = f.material;
        r.m_vertexIndex[0] = f.v[0];
        r.m_vertexIndex[1] = f.v[1];
        r.m_vertexIndex[2] = f.v[2];
    }
}

bool BspV8::build(const std::vector<Vec3>* vertices, const std::vector<CollisionFace>* faces, int lod) {
    m_vertices = vertices;
    m_nodes.clear();
    m_references.clear();
    BspBuilder builder(*vertices, *faces, lod);
    m_min = builder.getMins();
    m_max = builder.getMaxs();
    if (builder.failed() || builder.getNodes().empty()) {
        m_faces.clear();
        m_hotFaces.clear();
        return false;
    }
    copyFaces(*faces);
    const auto& nodes = builder.getNodes();
    const auto& refs = builder.getFaceReferences();
    m_nodes.resize(nodes.size());
    m_references.reserve(refs.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& n = m_nodes[i];
        n.split = nodes[i].split;
        n.flags = static_cast<std::uint32_t>(nodes[i].axis) & 3u;
        for (int s = 0; s < 2; ++s) {
            if (nodes[i].child[s] != 0) {
                n.side[s] = nodes[i].child[s];
                continue;
            }
            n.flags |= 4u << s;
            n.flags |= (nodes[i].count[s] & 0xFFu) << (16 + 8 * s);
            n.side[s] = static_cast<std::uint32_t>(m_references.size());
            for (std::uint32_t k = 0; k < nodes[i].count[s]; ++k)
                m_references.push_back(static_cast<std::uint16_t>(refs[nodes[i].first[s] + k]));
        }
    }
    return true;
}

bool BspV8::load(MeshReader& in, const std::vector<Vec3>* vertices, const std::vector<CollisionFace>* faces) {
    m_vertices = vertices;
    std::uint32_t nodeCount = 0, refCount = 0;
    if (!in.vec3(m_min) || !in.vec3(m_max) || !in.u32(nodeCount)) return false;
    if (!in.fits(nodeCount, 16)) return in.refuse("the BSP node count exceeds the file");
    m_nodes.resize(nodeCount);
    for (Node& n : m_nodes) {
        if (!in.finite(n.split) || !in.u32(n.flags) || !in.u32(n.side[0]) || !in.u32(n.side[1])) return false;
        if (n.axis() > 2) return in.refuse("a BSP node has no valid axis");
    }
    if (!in.u32(refCount)) return false;
    if (!in.fits(refCount, 2)) return in.refuse("the BSP reference count exceeds the file");
    m_references.resize(refCount);
    for (std::uint16_t& r : m_references) {
        if (!in.u16(r)) return false;
        if (r >= faces->size()) return in.refuse("a BSP face reference is out of range");
    }
    // Children come after their parent (pre-order) and have one parent each, so every walk
    // ends; the depth is bounded so that walks keep a small stack.
    std::vector<std::uint8_t> depth(nodeCount, 0);
    std::vector<bool> seen(nodeCount, false);
    if (nodeCount > 0) depth[0] = 1;
    for (std::uint32_t i = 0; i < nodeCount; ++i) {
        const Node& n = m_nodes[i];
        if (i > 0 && !seen[i]) return in.refuse("a BSP node is not reached from the root");
        for (int s = 0; s < 2; ++s) {
            if (n.isLeaf(s)) {
                if (static_cast<std::uint64_t>(n.side[s]) + n.leafCount(s) > refCount)
                    return in.refuse("a BSP leaf range exceeds the face references");
                continue;
            }
            const std::uint32_t c = n.side[s];
            if (c <= i || c >= nodeCount || seen[c]) return in.refuse("a BSP child index is out of range");
            seen[c] = true;
            if (depth[i] >= BspFileDepthLimit) return in.refuse("the BSP tree is too deep");
            depth[c] = static_cast<std::uint8_t>(depth[i] + 1);
        }
    }
    copyFaces(*faces);
    return true;
}

bool BspV8::save(MeshWriter& out) const {
    out.vec3(m_min);
    out.vec3(m_max);
    out.u32(static_cast<std::uint32_t>(m_nodes.size()));
    for (const Node& n : m_nodes) {
        out.f32(n.split);
        out.u32(n.flags);
        out.u32(n.side[0]);
        out.u32(n.side[1]);
    }
    out.u32(static_cast<std::uint32_t>(m_references.size()));
    for (std::uint16_t r : m_references) out.u16(r);
    return true;
}

void BspV8::nextStamp() const {
    if (++m_queryStamp == 0) {
        // After 2^32 queries the counter wraps: old stamps could equal new ones and hide
        // faces, so every face starts again from 0.
        for (const BspNode::Face& f : m_faces) f.m_checkStamp = 0;
        m_queryStamp = 1;
    }
}

bool BspV8::getCollidingFaces(std::vector<const BspNode::Face*>& out, const Vec3& start, const Vec3& end, float radius,
                              bool side) const {
    nextStamp();
    if (m_nodes.empty()) return !out.empty();
    SearchContext ctx;
    ctx.collect = true;
    ctx.start = start;
    ctx.dir = end - start;
    ctx.radius = radius;
    ctx.side = side;
    ctx.faces = &out;
    setAxes(ctx);
    const float len2 = ctx.dir.lengthSq();
    if (len2 > PointLengthSq) {
        ctx.margin = 0.0001f / std::sqrt(len2);
        float t0 = 0.0f, t1 = 1.0f;
        if (rayRadiusIntersectsAABB(start, ctx.dir, radius, m_min, m_max, t0, t1)) walkSegment<true>(ctx, 0, t0, t1);
    } else {
        ctx.acceptAll = true;
        if (sphereIntersectsAABB(start, radius, m_min, m_max)) walkPoint(ctx, 0);
    }
    return !out.empty();
}

const BspNode::Face* BspV8::getClosestFace(Vec3* point, float* bestValue, float* endDepth, const Vec3& start,
                                           const Vec3& dir, bool acceptAll, bool side, bool stopAtFirst) const {
    const float len2 = dir.lengthSq();
    if (m_nodes.empty() || !(len2 > PointLengthSq)) return nullptr;
    SearchContext ctx;
    ctx.collect = false;
    ctx.start = start;
    ctx.dir = dir;
    ctx.radius = 0.0f;
    ctx.side = side;
    ctx.acceptAll = acceptAll;
    ctx.stopAtFirst = stopAtFirst;
    ctx.bestValue = MathFloatMax;
    ctx.length = std::sqrt(len2);
    ctx.margin = 0.0001f / ctx.length;
    float t0 = 0.0f, t1 = 1.0f;
    if (rayRadiusIntersectsAABB(start, dir, 0.0f, m_min, m_max, t0, t1)) {
        setAxes(ctx);
        ctx.end = start + dir;
        ctx.step = ctx.end - start;
        t0 = std::clamp(t0, 0.0f, 1.0f);
        t1 = std::clamp(t1, 0.0f, 1.0f);
        walkSegment<false>(ctx, 0, t0, t1);
    }
    if (ctx.bestFace) {
        if (point) *point = ctx.bestPoint;
        if (bestValue) *bestValue = ctx.bestValue;
        if (endDepth) *endDepth = ctx.bestEndDepth;
    }
    return ctx.bestFace;
}

template <bool Collect>
void BspV8::walkSegment(SearchContext& ctx, std::uint32_t index, float a, float b) const {
    // Depth first, near side before far side, with the far sides still to visit on a
    // stack of their own: a tree is at most BspFileDepthLimit nodes deep and each node
    // leaves at most one far side behind. A far side is taken only if, once its near
    // side is done, it does not lie wholly beyond the best hit found by then.
    struct FarSide {
        std::uint32_t node;
        int side;
        float from, to;
    };
    FarSide pending[BspFileDepthLimit];
    unsigned top = 0;
    auto leaf = [&](const Node& node, int side) {
        if (Collect) gather(ctx, node.side[side], node.leafCount(side));
        else closestInLeaf(ctx, node.side[side], node.leafCount(side), side, node.axis(), node.split);
    };
    for (;;) {
        const float lo = std::max(a - ctx.margin, 0.0f);
        const float hi = std::min(b + ctx.margin, 1.0f);
        // The closest-face search skips what lies wholly beyond the best hit found so far.
        if (lo < hi && (Collect || !(lo > ctx.bestFraction))) {
            const Node& node = m_nodes[index];
            const int k = node.axis();
            const float v = node.split;
            // Only the split axis matters here: the walked part of the segment starts at e
            // and runs s along that axis.
            const float startK = ctx.startAxes[k], dirK = ctx.dirAxes[k];
            const float e = startK + dirK * lo;
            const float s = dirK * (hi - lo);
            const int nearSide = e >= v ? 1 : 0;
            bool far = true;
            float farStart = a;
            if (nearSide == 1) {
                const float w = v + ctx.radius;
                if (e >= w) {
                    far = dirK < 0.0f && s < w - e;
                    if (far) farStart = (w - startK) / dirK;
                }
            } else {
                const float w = v - ctx.radius;
                if (e < w) {
                    far = dirK > 0.0f && s >= w - e;
                    if (far) farStart = (w - startK) / dirK;
                }
            }
            if (far && top < BspFileDepthLimit) pending[top++] = FarSide{index, 1 - nearSide, farStart, b};
            if (!node.isLeaf(nearSide)) {
                index = node.side[nearSide];
                continue;
            }
            leaf(node, nearSide);
            if (ctx.stop) return;
        }
        for (;;) {
            if (top == 0) return;
            const FarSide f = pending[--top];
            if (!Collect && f.from - ctx.margin > ctx.bestFraction) continue;
            const Node& node = m_nodes[f.node];
            if (!node.isLeaf(f.side)) {
                index = node.side[f.side];
                a = f.from;
                b = f.to;
                break;
            }
            leaf(node, f.side);
            if (ctx.stop) return;
        }
    }
}

void BspV8::walkPoint(SearchContext& ctx, std::uint32_t index) const {
    const Node& node = m_nodes[index];
    const int k = node.axis();
    const float v = node.split;
    const float p = ctx.startAxes[k];
    const int nearSide = p >= v ? 1 : 0;
    auto visit = [&](int side) {
        if (node.isLeaf(side)) gather(ctx, node.side[side], node.leafCount(side));
        else walkPoint(ctx, node.side[side]);
    };
    visit(nearSide);
    const bool reachFar = nearSide == 1 ? p <= v + ctx.radius : v - ctx.radius <= p;
    if (reachFar) visit(1 - nearSide);
}

void BspV8::gather(SearchContext& ctx, std::uint32_t first, unsigned count) const {
    for (unsigned i = 0; i < count; ++i) {
        const BspNode::Face& f = m_faces[m_references[first + i]];
        if (f.m_checkStamp == m_queryStamp) continue;
        f.m_checkStamp = m_queryStamp;
        if (ctx.acceptAll || (ctx.dir.dot(f.m_normal) >= 0.0f) == ctx.side) ctx.faces->push_back(&f);
    }
}

void BspV8::closestInLeaf(SearchContext& ctx, std::uint32_t first, unsigned count, int side, int axis,
                          float split) const {
    const std::uint16_t* refs = m_references.data() + first;
    const bool zeroStep = ctx.step.x == 0.0f && ctx.step.y == 0.0f && ctx.step.z == 0.0f;
    // The segment-face test of checkFaceAndEdgeCollision in line, with the segment's end and
    // step worked out once per query; faces past the facing filter count as segment-face
    // tests, as that function counts them (added up once per leaf).
    std::uint32_t tests = 0;
    for (unsigned i = 0; i < count; ++i) {
        const HotFace& f = m_hotFaces[refs[i]];
        if (!ctx.acceptAll && (ctx.dir.dot(f.normal) >= 0.0f) != ctx.side) continue;
        ++tests;
        if (zeroStep) continue;
        const Vec3 n = ctx.side ? -f.normal : f.normal;
        const float eb = (ctx.end - f.corner[0]).dot(n);
        if (eb > 0.0f) continue;
        const float ea = (ctx.start - f.corner[0]).dot(n);
        if (ea < 0.0f) continue;
        const float dn = ctx.step.dot(n);
        if (!segmentCrossesPlane(eb, ea, dn, ctx.acceptAll)) continue;
        Vec3 hit;
        float endDepth, backLength;
        if (!faceCrossingInside(f.corner[0], f.corner[1], f.corner[2], n, ctx.start, ctx.step, eb, ea, dn, hit,
                                endDepth, backLength))
            continue;
        if (!(backLength < ctx.bestValue)) continue;
        const double h = hit[axis];
        const bool onSide = side == 1 ? h > static_cast<double>(split) - 0.0001 : h < static_cast<double>(split) + 0.0001;
        if (!onSide) continue;
        ctx.bestValue = backLength;
        ctx.bestFraction = 1.0f + backLength / ctx.length;
        ctx.bestFace = &m_faces[refs[i]];
        ctx.bestEndDepth = endDepth;
        ctx.bestPoint = hit;
        if (ctx.stopAtFirst) {
            collisionStatsData[CollisionStatFaceAndEdge] += tests;
            ctx.stop = true;
            return;
        }
    }
    collisionStatsData[CollisionStatFaceAndEdge] += tests;
}

Bsp::Bsp() = default;
Bsp::~Bsp() = default;

bool Bsp::load(MeshReader& in, const std::vector<Vec3>* vertices, const std::vector<CollisionFace>* faces) {
    m_v8 = std::make_unique<BspV8>();
    if (!m_v8->load(in, vertices, faces)) {
        m_v8.reset();
        return false;
    }
    return true;
}

bool Bsp::save(MeshWriter& out) const { return m_v8 ? m_v8->save(out) : false; }

bool Bsp::build(const std::vector<Vec3>* vertices, const std::vector<CollisionFace>* faces, int lod) {
    // A tree kept from an earlier failed build has no node: it is not written as a tree.
    if (m_v8) return !m_v8->getNodes().empty();
    m_v8 = std::make_unique<BspV8>();
    return m_v8->build(vertices, faces, lod);
}

bool Bsp::getCollidingFacesInsideCapsule(std::vector<const BspNode::Face*>& out, const Vec3& start, const Vec3& end,
                                         float radius) const {
    if (!m_v8) return true;
    return m_v8->getCollidingFaces(out, start, end, radius, false);
}

bool Bsp::getCollidingFaces(std::vector<const BspNode::Face*>& out, const Vec3& start, const Vec3& end,
                            bool frontFaces) const {
    if (!m_v8) return true;
    return m_v8->getCollidingFaces(out, start, end, 0.0f, !frontFaces);
}

const BspNode::Face* Bsp::getClosestFace(Vec3* point, float* bestValue, float* endDepth, const Vec3& start,
                                         const Vec3& dir, bool acceptAll, bool side, bool stopAtFirst) const {
    if (!m_v8) return nullptr;
    return m_v8->getClosestFace(point, bestValue, endDepth, start, dir, acceptAll, side, stopAtFirst);
}

int Bsp::getFaceIndex(const BspNode::Face* face) const {
    if (!m_v8 || !face) return -1;
    return static_cast<int>(face - m_v8->getFaceVector().data());
}

} // namespace kelo::ruv::world
