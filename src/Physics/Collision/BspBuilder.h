#pragma once
// Greedy top-down builder of the axis-aligned BSP tree of one level of detail: at every
// node it sweeps candidate planes along x, y and z at the triangles' box edges, prices
// them by surface area times face count and splits at the cheapest one unless a leaf is
// good enough. The constructor does the whole build; the owner reads the results.
//
// Bounds: a leaf never lists more than 255 faces, the tree is at most BspBuilderDepthLimit
// deep and the work is capped; a mesh that cannot be built within them (or has more than
// 65535 faces, or a vertex index out of range) fails: failed() is true and getNodes() is
// empty. The reason goes to the log.
#include <cstdint>
#include <vector>

#include "Math/Vector.h"
#include "Physics/Collision/CollisionFace.h"

namespace kelo::ruv::world {

constexpr unsigned BspBuilderDepthLimit = 64;
constexpr unsigned BspLeafFaceLimit = 255;

struct AABB {
    Vec3 min;
    Vec3 max;
    // An inverted box (min = +max float, max = -max float) grown to hold every point.
    void fitPointSet(const Vec3* points, unsigned count);
};

struct BspBuilderFace {
    const CollisionFace* face = nullptr;
    AABB box;
    std::uint32_t index = 0;
    // What the sweep numbered fixedStamp found of the box tests off its axis.
    mutable std::uint32_t fixedStamp = 0;
    mutable bool fixedPass = false;
};

struct BspBuilderNode {
    AABB box;
    std::vector<BspBuilderFace*> faces;
    BspBuilderNode* children[2] = {nullptr, nullptr};
    std::int32_t axis = -1;
    float split = 0.0f;
};

// Flat output record of one inner node, in pre-order (side 0 before side 1).
struct BspSimpleNode {
    float split = 0.0f;
    std::int32_t axis = 0;
    std::uint32_t child[2] = {0, 0};  // output index of an inner child; 0 for a leaf side
    std::uint32_t count[2] = {0, 0};  // faces of a leaf side
    std::uint32_t first[2] = {0, 0};  // where a leaf side's faces start in the reference list
};

class BspBuilder {
public:
    BspBuilder(const std::vector<Vec3>& vertices, const std::vector<CollisionFace>& faces, int lod);
    ~BspBuilder();
    BspBuilder(const BspBuilder&) = delete;
    BspBuilder& operator=(const BspBuilder&) = delete;

    const Vec3& getMins() const { return m_root ? m_root->box.min : m_box.min; }
    const Vec3& getMaxs() const { return m_root ? m_root->box.max : m_box.max; }
    const std::vector<BspSimpleNode>& getNodes() const { return m_nodes; }
    const std::vector<std::uint32_t>& getFaceReferences() const { return m_references; }
    unsigned getNumFaceReferences() const { return static_cast<unsigned>(m_references.size()); }
    unsigned getMaxDepth() const { return m_maxDepth; }
    bool failed() const { return m_failed; }

private:
    struct Best;
    void build(BspBuilderNode& node, unsigned depth);
    void sweep(BspBuilderNode& node, int axis, Best& best);
    void partition(const std::vector<BspBuilderFace*>& faces, const AABB& left, std::vector<BspBuilderFace*>& leftList,
                   const AABB& right, std::vector<BspBuilderFace*>& rightList, int axis, float value,
                   std::vector<BspBuilderFace*>& both);
    // Where partition puts one face: bit 1 below, bit 2 above (both: it crosses), 0 neither,
    // 4 lying in the plane (the list that goes to the cheaper side).
    // sweeping: called by sweep(), whose boxes agree off the axis until the next sweep.
    int classify(const BspBuilderFace& face, const AABB& left, const AABB& right, int axis, float value,
                 bool sweeping) const;
    static float computeCost(const AABB& box, unsigned count);
    void createLeaf(const BspBuilderNode& node);
    std::uint32_t buildSimpleNode(const BspBuilderNode& node);
    void fail(const char* reason);
    static void deleteNode(BspBuilderNode* node);

    const std::vector<Vec3>* m_vertices;
    std::vector<BspBuilderFace> m_faces;
    BspBuilderNode* m_root = nullptr;
    AABB m_box;
    float m_leafSaving = 0.1f;
    unsigned m_maxDepth = 0;
    unsigned m_leafCount = 0;
    std::uint64_t m_referenceCount = 0;
    std::uint64_t m_work = 0;
    std::uint32_t m_sweepStamp = 0;
    bool m_failed = false;
    std::vector<BspSimpleNode> m_nodes;
    std::vector<std::uint32_t> m_references;
    // Sweep scratch, reused for every candidate.
    std::vector<float> m_candidates;
    std::vector<BspBuilderFace*> m_active, m_left, m_right, m_both;
    std::vector<BspBuilderFace*> m_insideByMin, m_insideByMax, m_flatByMax, m_windowByMax;
    std::vector<float> m_allMax, m_minEdges;
};

} // namespace kelo::ruv::world
