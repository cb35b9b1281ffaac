#pragma once
// The index of moving objects: a fixed quad tree of circular cells over the level's
// horizontal plane, built once by initQuadTree. An object lives in every cell its circle
// overlaps (or in a large enough cell); a per-query stamp makes each object count once.
// Cell tests are in x and z; object tests use the object's current position.
#include <cstdint>
#include <vector>

#include "Math/Plane3.h"
#include "Math/Vector.h"
#include "Scene/Object/ICuller.h"

namespace kelo::ruv::world {

class QuadTreeCuller;

class ObjectHolder final : public CullerObject {
public:
    struct NodeObject {
        struct QuadNode* node;
        std::size_t index; // position in the cell's list
    };
    explicit ObjectHolder(ICuller* culler) : CullerObject(culler) {}
    ~ObjectHolder() = default;

    Vec3 position;
    IObject* object = nullptr;
    float radius = 1.0f;
    std::uint32_t stamp = 0;
    std::vector<NodeObject> cells;
    // Where the cells were last chosen, and how far (horizontally) the centre may move from
    // there with the same radius before any cell test could change its answer.
    Vec3 anchor;
    float safeMove = -1.0f;
};

struct QuadNode {
    int count = 0; // memberships in the subtree, itself included
    QuadNode* parent = nullptr;
    QuadNode* children[4] = {nullptr, nullptr, nullptr, nullptr};
    Vec3 centre;
    float radius = 0.0f;
    std::vector<ObjectHolder*> holders; // new holders go to the back; order is not observable
    bool isLeaf() const { return !children[0]; }
};

class QuadTreeCuller : public ICuller {
    KZR_IMPLEMENT_REFCOUNT
public:
    QuadTreeCuller();
    ~QuadTreeCuller() override;

    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_QuadTreeCuller; }

    CullerObject* createObject(const Vec3& position, float radius, IObject* object) override;
    int getNumberOfObjects() override { return m_count; }
    void initQuadTree(const Vec3& centre, float unused, float minNodeRadius, float size) override;
    void destroyObject(CullerObject* handle) override;
    CullerObject* updateObject(CullerObject* handle, const Vec3& position, float radius) override;
    void optimize() override {}
    void clear() override;
    void getAllObjects(std::vector<IObject*>&) override {}
    void getObjects(const Vec3& start, const Vec3& direction, CullerHitList& out) override;
    void getObjects(const Vec3& position, float radius, std::vector<IObject*>& out,
                    ObjectPredicator* predicator) override;
    void getObjects(const Vec3& boxMin, const Vec3& boxMax, std::vector<IObject*>& out,
                    ObjectPredicator* predicator) override;
    void getObjects(const Frustum& frustum, std::vector<IObject*>& inside, std::vector<IObject*>& intersecting,
                    ObjectPredicator* predicator) override;
    void clearGetObjects() override { ++m_stamp; }
    void appendGetObjects(const Vec3& position, float radius, std::vector<IObject*>& out,
                          ObjectPredicator* predicator) override;

    // The frustum's silhouette seen along up as at most six vertical planes.
    static int projectFrustum(Plane3* planes, const Frustum& frustum, const Vec3& up);
    static bool insideFrustum2d(const Plane3* planes, int count, const Vec3& centre, float radius, bool& inside);

    const QuadNode* getRootNode() const { return m_root; }
    // For tests: set the stamp counter (its wrap must not make an object count twice).
    void setStampForTest(std::uint32_t stamp) { m_stamp = stamp; }

private:
    // The cells a sphere belongs in, into m_cells; the smallest margin of the cell tests.
    float chooseCells(const Vec3& position, float radius);
    void storeIn(QuadNode* cell, ObjectHolder* holder);
    void unlink(ObjectHolder* holder, const ObjectHolder::NodeObject& entry);
    bool seen(ObjectHolder* holder);
    void radiusWalk(const Vec3& position, float radius, std::vector<IObject*>& out, ObjectPredicator* predicator);
    void collectAll(QuadNode* cell, const Vec3& refCentre, float refRadius, std::vector<IObject*>& inside,
                    std::vector<IObject*>& intersecting, ObjectPredicator* predicator);
    void nextStamp();
    void freeCells();
    ObjectHolder* takeHolder();

    int m_count = 0;
    QuadNode* m_root = nullptr;
    std::uint32_t m_stamp = 0;
    std::vector<QuadNode*> m_stack; // scratch of the walks
    std::vector<QuadNode*> m_cells; // scratch of chooseCells
    std::vector<ObjectHolder*> m_free; // holders kept for reuse, so moving allocates nothing
};

} // namespace kelo::ruv::world
