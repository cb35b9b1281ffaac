#pragma once
// The search tree of one level of detail: BspV8, a flat axis-aligned tree (nodes split by
// a plane perpendicular to x, y or z; leaves list faces by 16-bit reference), loaded from
// the mesh file or built by BspBuilder. It answers which faces lie within a radius of a
// segment or point, and which face a segment hits first. Bsp wraps it and answers nothing
// when a record has no tree.
//
// Queries stamp each face they gather so that a face listed in several leaves is taken
// once; the stamps live in the tree, so two queries on one tree must not overlap.
#include <cstdint>
#include <memory>
#include <vector>

#include "Math/Vector.h"
#include "Physics/Collision/CollisionFace.h"

namespace kelo::ruv::world {

class MeshReader;
class MeshWriter;

// Deepest tree a file may hold (the builder stays below it).
constexpr unsigned BspFileDepthLimit = 128;

struct BspNode {
    // The tree's record of one face of the level of detail, in face order.
    struct Face {
        mutable std::uint32_t m_checkStamp = 0; // last collecting query that visited it
        Vec3 m_normal;                          // unit normal (zero for a degenerate face)
        std::uint16_t m_material = 0;           // mesh material number
        std::uint16_t m_vertexIndex[3] = {0, 0, 0};
    };
};

class BspV8 {
public:
    struct Node {
        float split = 0.0f;
        std::uint32_t flags = 0; // bits 0-1 axis; bit 2/3 side 0/1 is a leaf; counts in bits 16-23, 24-31
        std::uint32_t side[2] = {0, 0};

        int axis() const { return static_cast<int>(flags & 3u); }
        bool isLeaf(int s) const { return (flags & (4u << s)) != 0; }
        unsigned leafCount(int s) const { return (flags >> (16 + 8 * s)) & 0xFFu; }
    };

    struct SearchContext {
        bool collect = false;
        bool stop = false;
        Vec3 start;
        Vec3 dir;
        float margin = 0.0f;
        float radius = 0.0f;
        bool side = false;
        bool acceptAll = false;
        bool stopAtFirst = false;
        std::vector<const BspNode::Face*>* faces = nullptr;
        const BspNode::Face* bestFace = nullptr;
        Vec3 bestPoint;
        float bestValue = 0.0f;
        float bestEndDepth = 0.0f;
        float length = 0.0f;            // |dir|
        float bestFraction = 2.0f;      // segment fraction of the best hit so far
        float startAxes[3] = {0.0f, 0.0f, 0.0f}; // start and dir by axis number, for the walk
        float dirAxes[3] = {0.0f, 0.0f, 0.0f};
        Vec3 end;                       // start + dir
        Vec3 step;                      // end - start, what the face tests measure along
    };

    // Runs the builder and flattens its tree; false when the builder failed.
    bool build(const std::vector<Vec3>* vertices, const std::vector<CollisionFace>* faces, int lod);
    // Reads a BSP block and checks it against the record's lists (child indexes, leaf
    // ranges, face references, finite values, depth); false with the reader's reason.
    bool load(MeshReader& in, const std::vector<Vec3>* vertices, const std::vector<CollisionFace>* faces);
    bool save(MeshWriter& out) const;
    void copyFaces(const std::vector<CollisionFace>& faces);
    const std::vector<BspNode::Face>& getFaceVector() const { return m_faces; }
    const std::vector<Node>& getNodes() const { return m_nodes; }
    const std::vector<std::uint16_t>& getFaceReferences() const { return m_references; }
    const Vec3& getMins() const { return m_min; }
    const Vec3& getMaxs() const { return m_max; }

    // Appends the faces within radius of the segment (or point) that pass the facing filter
    // ((dir . normal >= 0) == side; every face for a point); true when out is non-empty.
    bool getCollidingFaces(std::vector<const BspNode::Face*>& out, const Vec3& start, const Vec3& end, float radius,
                           bool side) const;
    // The face that the segment start..start+dir hits nearest its start (or the first one
    // accepted, with stopAtFirst); outputs written only when a face is returned.
    const BspNode::Face* getClosestFace(Vec3* point, float* bestValue, float* endDepth, const Vec3& start,
                                        const Vec3& dir, bool acceptAll, bool side, bool stopAtFirst) const;

    std::uint32_t getQueryStamp() const { return m_queryStamp; }
    // Moves the query counter (used to exercise its wrap-around).
    void setQueryStamp(std::uint32_t stamp) const { m_queryStamp = stamp; }

private:
    void nextStamp() const;
    // Collect: gather faces (getCollidingFaces); otherwise search the closest hit.
    template <bool Collect>
    void walkSegment(SearchContext& ctx, std::uint32_t node, float a, float b) const;
    void walkPoint(SearchContext& ctx, std::uint32_t node) const;
    void gather(SearchContext& ctx, std::uint32_t first, unsigned count) const;
    void closestInLeaf(SearchContext& ctx, std::uint32_t first, unsigned count, int side, int axis,
                       float split) const;

    // What the closest-face search reads of a face, kept together in face order: the unit
    // normal and the three corners (copied from the vertex list when the faces are).
    struct HotFace {
        Vec3 normal;
        Vec3 corner[3];
    };

    std::vector<BspNode::Face> m_faces;
    std::vector<HotFace> m_hotFaces;
    Vec3 m_min, m_max;
    std::vector<Node> m_nodes;
    std::vector<std::uint16_t> m_references;
    const std::vector<Vec3>* m_vertices = nullptr;
    mutable std::uint32_t m_queryStamp = 0;
};

class Bsp {
public:
    Bsp();
    ~Bsp();
    Bsp(const Bsp&) = delete;
    Bsp& operator=(const Bsp&) = delete;

    bool load(MeshReader& in, const std::vector<Vec3>* vertices, const std::vector<CollisionFace>* faces);
    bool save(MeshWriter& out) const;
    // True at once when a tree with nodes exists; otherwise builds one (the empty tree of a
    // failed build is kept, and answers false here again).
    bool build(const std::vector<Vec3>* vertices, const std::vector<CollisionFace>* faces, int lod);
    BspV8* getV8() const { return m_v8.get(); }
    bool hasTree() const { return m_v8 != nullptr; }

    bool getCollidingFacesInsideCapsule(std::vector<const BspNode::Face*>& out, const Vec3& start, const Vec3& end,
                                        float radius) const;
    bool getCollidingFaces(std::vector<const BspNode::Face*>& out, const Vec3& start, const Vec3& end,
                           bool frontFaces) const;
    const BspNode::Face* getClosestFace(Vec3* point, float* bestValue, float* endDepth, const Vec3& start,
                                        const Vec3& dir, bool acceptAll, bool side, bool stopAtFirst) const;
    int getFaceIndex(const BspNode::Face* face) const;

private:
    std::unique_ptr<BspV8> m_v8;
};

} // namespace kelo::ruv::world
