#pragma once
// A hierarchy of bounding spheres built by insertion and rebalanced on demand: the index
// of objects that were placed while a level loaded and do not move. Every walk runs on an
// explicit stack, so an unbalanced tree (a chain) costs no recursion depth.
#include <cstdint>
#include <vector>

#include "Math/Frustum.h"
#include "Scene/Object/ICuller.h"

namespace kelo::ruv::world {

class BinTreeCuller : public ICuller {
    KZR_IMPLEMENT_REFCOUNT
public:
    // A tree node; a leaf is also the handle given out for its object.
    class Node final : public CullerObject {
    public:
        explicit Node(ICuller* culler) : CullerObject(culler) {}
        ~Node() = default; // trivial: the culler reuses and drops node storage without it
        bool isLeaf() const { return !left; }
        std::uint32_t weightOrOne() const { return isLeaf() ? 1u : weight; }

        // What a descent reads comes first, so that it mostly shares one cache line.
        Node* left = nullptr;
        Node* right = nullptr;
        Vec3 centre;
        float radius = 0.0f;
        Node* parent = nullptr;
        IObject* object = nullptr; // leaves only
        // Internal nodes, valid during optimize: leaves below and height (a leaf counts 1).
        std::uint32_t weight = 1;
        std::uint32_t maxDepth = 1;
    };

    BinTreeCuller();
    ~BinTreeCuller() override;

    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_BinTreeCuller; }

    CullerObject* createObject(const Vec3& position, float radius, IObject* object) override;
    int getNumberOfObjects() override { return m_count; }
    void initQuadTree(const Vec3&, float, float, float) override {}
    void destroyObject(CullerObject* handle) override;
    CullerObject* updateObject(CullerObject* handle, const Vec3& position, float radius) override;
    void optimize() override;
    void clear() override;
    void getAllObjects(std::vector<IObject*>& out) override;
    void getObjects(const Vec3& start, const Vec3& direction, CullerHitList& out) override;
    void getObjects(const Vec3& position, float radius, std::vector<IObject*>& out,
                    ObjectPredicator* predicator) override;
    void getObjects(const Vec3& boxMin, const Vec3& boxMax, std::vector<IObject*>& out,
                    ObjectPredicator* predicator) override;
    void getObjects(const Frustum& frustum, std::vector<IObject*>& inside, std::vector<IObject*>& intersecting,
                    ObjectPredicator* predicator) override;
    void clearGetObjects() override {}
    void appendGetObjects(const Vec3& position, float radius, std::vector<IObject*>& out,
                          ObjectPredicator* predicator) override;

    const Node* getRoot() const { return m_root; }

private:
    void insert(Node* node, Node* start);
    // Without refitAbove the spheres above the removed node's place are left for the caller
    // to refit (a re-insertion below that place refits the same path).
    void remove(Node* node, bool refitAbove = true);
    static bool refit(Node* node);
    void refitWalk(Node* node);
    void calcWeightsAndMaxDepths();
    static void propagateWeightAndMaxDepth(Node* node);
    void balanceTree();
    void appendLeaves(Node* node, std::vector<IObject*>& out, ObjectPredicator* predicator);

    Node* newNode();
    void freeNode(Node* node);

    static constexpr std::size_t kBlockNodes = 4096;
    Node* m_root = nullptr;
    std::vector<Node*> m_blocks; // storage of every node
    std::size_t m_blockUsed = kBlockNodes; // nodes handed out of the last block
    Node* m_freeNodes = nullptr;
    int m_count = 0;
    std::vector<Node*> m_stack; // scratch of the walks
    Frustum m_frustum;
};

} // namespace kelo::ruv::world
