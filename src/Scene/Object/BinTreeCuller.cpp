#include "Scene/Object/BinTreeCuller.h"

#include <cmath>
#include <new>
#include <type_traits>
#include <utility>

#include "Core/Debug.h"
#include "Scene/Object/ObjectPredicator.h"

namespace kelo::ruv::world {

static_assert(std::is_trivially_destructible_v<BinTreeCuller::Node>, "node storage is reused without destructors");

namespace {
constexpr float kFloatEpsilon = 1.1920929e-07f;
constexpr float kSameCentreSq = 1.4210855e-14f;

bool accepts(ObjectPredicator* p, IObject* o) { return !p || p->predicate(o); }

// The highest set bit of a decides against that of b.
bool heavier(std::uint32_t a, std::uint32_t b) { return (a & ~b) > b; }
} // namespace

void CullerObject::destroyObject() { m_culler->destroyObject(this); }

CullerObject* CullerObject::updateObject(const Vec3& position, float radius) {
    return m_culler->updateObject(this, position, radius);
}

BinTreeCuller::BinTreeCuller() { m_stack.reserve(256); }

BinTreeCuller::~BinTreeCuller() { clear(); }

IBase* BinTreeCuller::queryInterface(unsigned int iid) {
    return (iid == IID_IBase || iid == IID_ICuller) ? this : nullptr;
}

CullerObject* BinTreeCuller::createObject(const Vec3& position, float radius, IObject* object) {
    if (!isFiniteVec(position) || !std::isfinite(radius)) {
        KZR_LOG << "BinTreeCuller: refused an object with a non-finite centre or radius";
        return nullptr;
    }
    Node* leaf = newNode();
    leaf->centre = position;
    leaf->radius = radius;
    leaf->object = object;
    insert(leaf, m_root);
    ++m_count;
    return leaf;
}

void BinTreeCuller::destroyObject(CullerObject* handle) {
    if (!handle) return;
    Node* leaf = static_cast<Node*>(handle);
    remove(leaf);
    freeNode(leaf);
    --m_count;
}

CullerObject* BinTreeCuller::updateObject(CullerObject* handle, const Vec3& position, float radius) {
    if (!handle) return nullptr;
    if (!isFiniteVec(position) || !std::isfinite(radius)) {
        KZR_LOG << "BinTreeCuller: an object kept its place, its new centre or radius is not finite";
        return handle;
    }
    Node* leaf = static_cast<Node*>(handle);
    remove(leaf);
    leaf->centre = position;
    leaf->radius = radius;
    insert(leaf, m_root);
    return leaf;
}

// Inserts a leaf or a whole subtree below start (the root when start is the root).
void BinTreeCuller::insert(Node* node, Node* start) {
    if (!m_root) {
        m_root = node;
        node->parent = nullptr;
        return;
    }
    Node* at = start ? start : m_root;
    while (!at->isLeaf()) {
        const float dl = (node->centre - at->left->centre).lengthSq();
        const float dr = (node->centre - at->right->centre).lengthSq();
        at = dr <= dl ? at->right : at->left;
    }
    Node* joint = newNode();
    joint->radius = -1.0f; // the first refit always counts as a change
    joint->parent = at->parent;
    if (!at->parent) m_root = joint;
    else if (at->parent->left == at) at->parent->left = joint;
    else at->parent->right = joint;
    joint->left = at;
    joint->right = node;
    at->parent = joint;
    node->parent = joint;
    refitWalk(joint);
}

void BinTreeCuller::remove(Node* node, bool refitAbove) {
    if (node == m_root) {
        m_root = nullptr;
        node->parent = nullptr;
        return;
    }
    Node* p = node->parent;
    Node* sibling = p->left == node ? p->right : p->left;
    Node* g = p->parent;
    sibling->parent = g;
    if (!g) m_root = sibling;
    else if (g->left == p) g->left = sibling;
    else g->right = sibling;
    freeNode(p);
    node->parent = nullptr;
    if (g && refitAbove) refitWalk(g);
}

bool BinTreeCuller::refit(Node* n) {
    const Node* l = n->left;
    const Node* r = n->right;
    const Vec3 oldCentre = n->centre;
    const float oldRadius = n->radius;
    const float d2 = (r->centre - l->centre).lengthSq();
    const float a = r->radius - l->radius;
    if (a * a > d2) {
        n->centre = a >= 0.0f ? r->centre : l->centre;
        n->radius = a >= 0.0f ? r->radius : l->radius;
    } else if (d2 < kSameCentreSq) {
        n->centre = l->centre;
        n->radius = std::max(l->radius, r->radius);
    } else {
        const float d = std::sqrt(d2);
        n->centre = ((l->centre + r->centre) + (r->centre - l->centre) * (a / d)) / 2.0f;
        n->radius = (d + l->radius + r->radius) / 2.0f;
    }
    return n->radius != oldRadius || std::fabs(n->centre.x - oldCentre.x) > kFloatEpsilon ||
           std::fabs(n->centre.y - oldCentre.y) > kFloatEpsilon || std::fabs(n->centre.z - oldCentre.z) > kFloatEpsilon;
}

void BinTreeCuller::refitWalk(Node* n) {
    while (n && refit(n)) n = n->parent;
}

void BinTreeCuller::calcWeightsAndMaxDepths() {
    // Post-order without recursion: children before parents.
    std::vector<Node*> order;
    order.reserve(static_cast<std::size_t>(m_count) * 2);
    m_stack.clear();
    if (m_root) m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        Node* n = m_stack.back();
        m_stack.pop_back();
        order.push_back(n);
        if (!n->isLeaf()) {
            m_stack.push_back(n->left);
            m_stack.push_back(n->right);
        }
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* n = *it;
        if (n->isLeaf()) {
            n->weight = n->maxDepth = 1;
        } else {
            n->weight = n->left->weightOrOne() + n->right->weightOrOne();
            n->maxDepth = 1 + std::max(n->left->maxDepth, n->right->maxDepth);
        }
    }
}

// Recounts from n up to the root. Only the path from n changed, so the walk ends at the
// first node above n whose counts come out as they were.
void BinTreeCuller::propagateWeightAndMaxDepth(Node* n) {
    for (bool first = true; n; n = n->parent, first = false) {
        if (n->isLeaf()) continue;
        const std::uint32_t weight = n->left->weightOrOne() + n->right->weightOrOne();
        const std::uint32_t maxDepth = 1 + std::max(n->left->isLeaf() ? 1u : n->left->maxDepth,
                                                    n->right->isLeaf() ? 1u : n->right->maxDepth);
        if (!first && weight == n->weight && maxDepth == n->maxDepth) return;
        n->weight = weight;
        n->maxDepth = maxDepth;
    }
}

void BinTreeCuller::optimize() {
    if (!m_root) return;
    calcWeightsAndMaxDepths();
    balanceTree();
}

// Rebalances every place of the tree, top down. A place is named by its parent and side
// (a null parent is the root), because the node standing there changes as subtrees move.
void BinTreeCuller::balanceTree() {
    std::vector<std::pair<Node*, int>> places;
    places.emplace_back(nullptr, 0);
    auto nodeAt = [this](const std::pair<Node*, int>& place) {
        return place.first ? (place.second == 0 ? place.first->left : place.first->right) : m_root;
    };
    while (!places.empty()) {
        const auto place = places.back();
        places.pop_back();
        for (std::uint32_t pass = 0;; ++pass) {
            Node* n = nodeAt(place);
            if (n->isLeaf() || pass > n->weight) break;
            Node* l = n->left;
            Node* r = n->right;
            const std::uint32_t wl = l->weightOrOne();
            const std::uint32_t wr = r->weightOrOne();
            Node* moved;
            Node* into;
            if (heavier(wr, wl)) {
                moved = l;
                into = r;
            } else if (heavier(wl, wr)) {
                moved = r;
                into = l;
            } else {
                break;
            }
            remove(moved, false); // n goes; `into` takes this place
            insert(moved, into);
            // The moved subtree is unchanged; the counts change from its new parent up.
            propagateWeightAndMaxDepth(moved->parent);
        }
        Node* n = nodeAt(place);
        if (n && !n->isLeaf()) {
            places.emplace_back(n, 1);
            places.emplace_back(n, 0);
        }
    }
}

// Every node lives in the culler's own blocks, so clearing drops the blocks whole.
void BinTreeCuller::clear() {
    for (Node* block : m_blocks) ::operator delete(block);
    m_blocks.clear();
    m_blockUsed = kBlockNodes;
    m_freeNodes = nullptr;
    m_stack.clear();
    m_root = nullptr;
    m_count = 0;
}

// Nodes come from blocks of kBlockNodes, freed ones first (their parent field links them),
// so that nodes made one after another lie side by side and making one costs no malloc.
BinTreeCuller::Node* BinTreeCuller::newNode() {
    void* at;
    if (m_freeNodes) {
        at = m_freeNodes;
        m_freeNodes = m_freeNodes->parent;
    } else {
        if (m_blockUsed == kBlockNodes) {
            m_blocks.push_back(static_cast<Node*>(::operator new(sizeof(Node) * kBlockNodes)));
            m_blockUsed = 0;
        }
        at = m_blocks.back() + m_blockUsed++;
    }
    return new (at) Node(this);
}

void BinTreeCuller::freeNode(Node* node) {
    node->left = node->right = nullptr;
    node->object = nullptr;
    node->parent = m_freeNodes;
    m_freeNodes = node;
}

void BinTreeCuller::appendLeaves(Node* start, std::vector<IObject*>& out, ObjectPredicator* predicator) {
    const std::size_t base = m_stack.size();
    m_stack.push_back(start);
    while (m_stack.size() > base) {
        Node* n = m_stack.back();
        m_stack.pop_back();
        if (n->isLeaf()) {
            if (accepts(predicator, n->object)) out.push_back(n->object);
        } else {
            m_stack.push_back(n->right);
            m_stack.push_back(n->left);
        }
    }
}

void BinTreeCuller::getAllObjects(std::vector<IObject*>& out) {
    if (!m_root) return;
    m_stack.clear();
    appendLeaves(m_root, out, nullptr);
}

void BinTreeCuller::getObjects(const Vec3& position, float radius, std::vector<IObject*>& out,
                               ObjectPredicator* predicator) {
    if (!m_root || !isFiniteVec(position) || !std::isfinite(radius)) return;
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        Node* n = m_stack.back();
        m_stack.pop_back();
        const float reach = radius + n->radius;
        if ((position - n->centre).lengthSq() > reach * reach) continue;
        if (n->isLeaf()) {
            if (accepts(predicator, n->object)) out.push_back(n->object);
        } else {
            m_stack.push_back(n->right);
            m_stack.push_back(n->left);
        }
    }
}

void BinTreeCuller::appendGetObjects(const Vec3& position, float radius, std::vector<IObject*>& out,
                                     ObjectPredicator* predicator) {
    getObjects(position, radius, out, predicator);
}

void BinTreeCuller::getObjects(const Vec3& boxMin, const Vec3& boxMax, std::vector<IObject*>& out,
                               ObjectPredicator* predicator) {
    if (!m_root || !isFiniteVec(boxMin) || !isFiniteVec(boxMax)) return;
    auto outside = [](float c, float lo, float hi) { return c < lo ? lo - c : (c > hi ? c - hi : 0.0f); };
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        Node* n = m_stack.back();
        m_stack.pop_back();
        const float dx = outside(n->centre.x, boxMin.x, boxMax.x);
        const float dz = outside(n->centre.z, boxMin.z, boxMax.z);
        if (dx * dx + dz * dz > n->radius * n->radius) continue;
        if (n->isLeaf()) {
            if (accepts(predicator, n->object)) out.push_back(n->object);
        } else {
            m_stack.push_back(n->right);
            m_stack.push_back(n->left);
        }
    }
}

void BinTreeCuller::getObjects(const Frustum& frustum, std::vector<IObject*>& inside,
                               std::vector<IObject*>& intersecting, ObjectPredicator* predicator) {
    if (!m_root) return;
    m_frustum = frustum;
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        Node* n = m_stack.back();
        m_stack.pop_back();
        bool completely = false;
        if (!m_frustum.inside(n->centre, n->radius, completely)) continue;
        if (n->isLeaf()) {
            if (!accepts(predicator, n->object)) continue;
            (completely ? inside : intersecting).push_back(n->object);
        } else if (completely) {
            appendLeaves(n, inside, predicator);
        } else {
            m_stack.push_back(n->right);
            m_stack.push_back(n->left);
        }
    }
}

void BinTreeCuller::getObjects(const Vec3& s, const Vec3& d, CullerHitList& out) {
    if (!m_root || !isFiniteVec(s) || !isFiniteVec(d)) return;
    const Vec3 e = s + d;
    const Vec3 m = s + d / 2.0f;
    const float h = d.length() / 2.0f;
    if (!(h >= 0.001f) || !std::isfinite(h)) return;
    const float dd = d.dot(d);
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        Node* n = m_stack.back();
        m_stack.pop_back();
        const Vec3& p = n->centre;
        const float r2 = n->radius * n->radius;
        const float reach = n->radius + h;
        if ((m - p).lengthSq() > reach * reach) continue;
        bool accept = (p - s).lengthSq() < r2 || (p - e).lengthSq() < r2;
        if (!accept) {
            const float t = (p - s).dot(d);
            if (t < 0.0f) continue;
            const Vec3 c = s + d * (t / dd);
            if ((c - p).lengthSq() > r2) continue;
            accept = true;
        }
        if (n->isLeaf()) {
            out.emplace_back((p - s).dot(d), n->object);
        } else {
            m_stack.push_back(n->right);
            m_stack.push_back(n->left);
        }
    }
}

} // namespace kelo::ruv::world
