#include "Scene/Object/QuadTreeCuller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Debug.h"
#include "Math/Frustum.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectPredicator.h"

namespace kelo::ruv::world {

namespace {

constexpr float kKeepDistanceSq = 0.1f;
constexpr float kFloatEpsilon = 1.1920929e-07f;
// Deeper trees than this are not built, whatever the minimum cell radius asks for.
constexpr int kMaxDepth = 9;

bool accepts(ObjectPredicator* p, IObject* o) { return !p || p->predicate(o); }

float horizontalDistSq(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The four children of a cell are one block, so a descent reads them side by side.
void initNode(QuadNode* cell, const Vec3& centre, float offset, float minRadius, float radius, int depth) {
    cell->centre = centre;
    cell->radius = radius;
    if (radius <= minRadius || depth >= kMaxDepth) return;
    const Vec3 centres[4] = {{centre.x - offset, 0, centre.z - offset},
                             {centre.x + offset, 0, centre.z - offset},
                             {centre.x + offset, 0, centre.z + offset},
                             {centre.x - offset, 0, centre.z + offset}};
    QuadNode* block = new QuadNode[4];
    for (int i = 0; i < 4; ++i) {
        cell->children[i] = &block[i];
        block[i].parent = cell;
        initNode(&block[i], centres[i], offset / 2.0f, minRadius, radius / 2.0f, depth + 1);
    }
}

// The faces of the frustum as loops of directed edges, from corner << 4 | to corner.
const unsigned char kPlaneEdges[6][4] = {
    {0x10, 0x04, 0x45, 0x51}, {0x23, 0x37, 0x76, 0x62}, {0x02, 0x26, 0x64, 0x40},
    {0x31, 0x15, 0x57, 0x73}, {0x13, 0x32, 0x20, 0x01}, {0x46, 0x67, 0x75, 0x54},
};

} // namespace

QuadTreeCuller::QuadTreeCuller() {
    m_stack.reserve(256);
    m_cells.reserve(64);
}

QuadTreeCuller::~QuadTreeCuller() {
    clear();
    for (ObjectHolder* h : m_free) delete h;
}

IBase* QuadTreeCuller::queryInterface(unsigned int iid) {
    return (iid == IID_IBase || iid == IID_ICuller) ? this : nullptr;
}

void QuadTreeCuller::initQuadTree(const Vec3& centre, float, float minNodeRadius, float size) {
    if (m_root) clear();
    if (!isFiniteVec(centre) || !std::isfinite(size) || !std::isfinite(minNodeRadius) || size < 0.0f) {
        KZR_LOG << "QuadTreeCuller: refused a grid with a non-finite or negative extent";
        return;
    }
    const float r0 = size + 2.0f;
    m_root = new QuadNode;
    initNode(m_root, Vec3(centre.x, 0.0f, centre.z), std::sqrt(r0 * r0 * 0.5f) * 0.5f, minNodeRadius, r0, 0);
    m_root->radius *= 100.0f;
}

void QuadTreeCuller::freeCells() {
    if (!m_root) return;
    // Holders still entered go with the cells; each is met once thanks to a fresh stamp.
    nextStamp();
    std::vector<ObjectHolder*> holders;
    std::vector<QuadNode*> blocks;
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        QuadNode* cell = m_stack.back();
        m_stack.pop_back();
        for (ObjectHolder* h : cell->holders)
            if (!seen(h)) holders.push_back(h);
        if (cell->children[0]) blocks.push_back(cell->children[0]);
        for (QuadNode* c : cell->children)
            if (c) m_stack.push_back(c);
    }
    for (QuadNode* block : blocks) delete[] block;
    delete m_root;
    for (ObjectHolder* h : holders) delete h;
    m_root = nullptr;
    m_count = 0;
}

void QuadTreeCuller::clear() { freeCells(); }

ObjectHolder* QuadTreeCuller::takeHolder() {
    if (m_free.empty()) return new ObjectHolder(this);
    ObjectHolder* h = m_free.back();
    m_free.pop_back();
    return h;
}

void QuadTreeCuller::storeIn(QuadNode* cell, ObjectHolder* holder) {
    holder->cells.push_back({cell, cell->holders.size()});
    cell->holders.push_back(holder);
    for (QuadNode* c = cell; c; c = c->parent) ++c->count;
}

void QuadTreeCuller::unlink(ObjectHolder* holder, const ObjectHolder::NodeObject& entry) {
    QuadNode* cell = entry.node;
    // Swap-remove: the holder moved into the gap learns its new position.
    ObjectHolder* last = cell->holders.back();
    cell->holders[entry.index] = last;
    cell->holders.pop_back();
    if (last != holder)
        for (ObjectHolder::NodeObject& e : last->cells)
            if (e.node == cell && e.index == cell->holders.size()) {
                e.index = entry.index;
                break;
            }
    for (QuadNode* c = cell; c; c = c->parent) --c->count;
}

// A sphere goes into every leaf its circle overlaps, or stops at an overlapped cell no
// larger than itself; when no cell below the root takes it, the root keeps it (when the
// root's circle overlaps it at all). Every overlap test also yields how far the centre may
// move before that test could answer otherwise, less a rounding allowance; the smallest of
// them bounds the moves that keep the same cells.
float QuadTreeCuller::chooseCells(const Vec3& position, float radius) {
    m_cells.clear();
    float margin = std::numeric_limits<float>::max();
    auto overlaps = [&](const QuadNode* cell) {
        const float reach = radius + cell->radius;
        const float d2 = horizontalDistSq(cell->centre, position);
        const float d = std::sqrt(d2);
        margin = std::min(margin, std::fabs(d - reach) - 1e-6f * (d + reach) - 1e-4f);
        return !(d2 > reach * reach);
    };
    if (!overlaps(m_root)) return margin;
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        QuadNode* cell = m_stack.back();
        m_stack.pop_back();
        if (cell->isLeaf() || radius >= cell->radius) {
            m_cells.push_back(cell);
            continue;
        }
        for (int i = 3; i >= 0; --i)
            if (overlaps(cell->children[i])) m_stack.push_back(cell->children[i]);
    }
    if (m_cells.empty()) m_cells.push_back(m_root);
    return margin;
}

CullerObject* QuadTreeCuller::createObject(const Vec3& position, float radius, IObject* object) {
    if (position.y == 0.0f) return nullptr;
    if (!isFiniteVec(position) || !std::isfinite(radius)) {
        KZR_LOG << "QuadTreeCuller: refused an object with a non-finite centre or radius";
        return nullptr;
    }
    if (!m_root) return nullptr;
    if (radius <= 0.0f) radius = 1.0f;
    const float margin = chooseCells(position, radius);
    if (m_cells.empty()) return nullptr;
    ObjectHolder* holder = takeHolder();
    holder->position = position;
    holder->object = object;
    holder->radius = radius;
    holder->stamp = 0;
    holder->cells.clear();
    for (QuadNode* cell : m_cells) storeIn(cell, holder);
    holder->anchor = position;
    holder->safeMove = margin;
    ++m_count;
    return holder;
}

void QuadTreeCuller::destroyObject(CullerObject* handle) {
    if (!handle) return;
    auto* holder = static_cast<ObjectHolder*>(handle);
    for (const ObjectHolder::NodeObject& entry : holder->cells) unlink(holder, entry);
    holder->cells.clear();
    holder->object = nullptr;
    --m_count;
    m_free.push_back(holder);
}

// A move gives the same handle back (null when the object left the culler). Small moves,
// within the margin of the last cell choice, only record the new centre; others leave
// the cells the object no longer overlaps and join the new ones.
CullerObject* QuadTreeCuller::updateObject(CullerObject* handle, const Vec3& position, float radius) {
    if (!handle) return nullptr;
    auto* holder = static_cast<ObjectHolder*>(handle);
    IObject* object = holder->object;
    if ((object->getAbsolutePosition() - holder->position).lengthSq() < kKeepDistanceSq) return holder;
    if (radius <= 0.0f) radius = std::min(object->getVisualBoundingRadius(), 1.0f);
    if (position.y == 0.0f || !isFiniteVec(position) || !std::isfinite(radius) || !m_root) {
        destroyObject(holder);
        return createObject(position, radius, object);
    }
    if (radius <= 0.0f) radius = 1.0f;
    holder->stamp = 0;
    if (radius == holder->radius && holder->safeMove > 0.0f &&
        horizontalDistSq(position, holder->anchor) < holder->safeMove * holder->safeMove) {
        holder->position = position;
        return holder;
    }
    const float margin = chooseCells(position, radius);
    if (m_cells.empty()) {
        destroyObject(holder);
        return nullptr;
    }
    for (std::size_t i = 0; i < holder->cells.size();) {
        if (std::find(m_cells.begin(), m_cells.end(), holder->cells[i].node) != m_cells.end()) {
            ++i;
            continue;
        }
        unlink(holder, holder->cells[i]);
        holder->cells[i] = holder->cells.back();
        holder->cells.pop_back();
    }
    const std::size_t kept = holder->cells.size();
    for (QuadNode* cell : m_cells) {
        const auto end = holder->cells.begin() + static_cast<std::ptrdiff_t>(kept);
        if (std::find_if(holder->cells.begin(), end, [cell](const auto& e) { return e.node == cell; }) == end)
            storeIn(cell, holder);
    }
    holder->position = position;
    holder->radius = radius;
    holder->anchor = position;
    holder->safeMove = margin;
    return holder;
}

void QuadTreeCuller::nextStamp() {
    if (++m_stamp != 0) return;
    // The counter wrapped: old stamps could match again, so every holder starts afresh.
    m_stamp = 1;
    if (!m_root) return;
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        QuadNode* cell = m_stack.back();
        m_stack.pop_back();
        for (ObjectHolder* h : cell->holders) h->stamp = 0;
        for (QuadNode* c : cell->children)
            if (c) m_stack.push_back(c);
    }
}

bool QuadTreeCuller::seen(ObjectHolder* holder) {
    if (holder->stamp == m_stamp) return true;
    holder->stamp = m_stamp;
    return false;
}

void QuadTreeCuller::radiusWalk(const Vec3& position, float radius, std::vector<IObject*>& out,
                                ObjectPredicator* predicator) {
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        QuadNode* cell = m_stack.back();
        m_stack.pop_back();
        const float reach = cell->radius + radius;
        if (horizontalDistSq(cell->centre, position) > reach * reach) continue;
        for (ObjectHolder* h : cell->holders) {
            if (seen(h) || !accepts(predicator, h->object)) continue;
            const float r = radius + h->radius;
            if ((h->object->getAbsolutePosition() - position).lengthSq() < r * r) out.push_back(h->object);
        }
        for (int i = 3; i >= 0; --i)
            if (cell->children[i] && cell->children[i]->count > 0) m_stack.push_back(cell->children[i]);
    }
}

void QuadTreeCuller::getObjects(const Vec3& position, float radius, std::vector<IObject*>& out,
                                ObjectPredicator* predicator) {
    if (!m_root || !isFiniteVec(position) || !std::isfinite(radius)) return;
    nextStamp();
    radiusWalk(position, radius, out, predicator);
}

void QuadTreeCuller::appendGetObjects(const Vec3& position, float radius, std::vector<IObject*>& out,
                                      ObjectPredicator* predicator) {
    if (!m_root || !isFiniteVec(position) || !std::isfinite(radius)) return;
    radiusWalk(position, radius, out, predicator);
}

void QuadTreeCuller::getObjects(const Vec3& boxMin, const Vec3& boxMax, std::vector<IObject*>& out,
                                ObjectPredicator* predicator) {
    if (!m_root || !isFiniteVec(boxMin) || !isFiniteVec(boxMax)) return;
    nextStamp();
    auto d2 = [&](const Vec3& p) {
        auto outside = [](float c, float lo, float hi) { return c < lo ? lo - c : (c > hi ? c - hi : 0.0f); };
        const float dx = outside(p.x, boxMin.x, boxMax.x), dz = outside(p.z, boxMin.z, boxMax.z);
        return dx * dx + dz * dz;
    };
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        QuadNode* cell = m_stack.back();
        m_stack.pop_back();
        if (d2(cell->centre) > cell->radius * cell->radius) continue;
        for (ObjectHolder* h : cell->holders) {
            if (seen(h) || !accepts(predicator, h->object)) continue;
            const float r = h->object->getPhysicBoundingRadius();
            if (r * r >= d2(h->object->getAbsolutePosition())) out.push_back(h->object);
        }
        for (int i = 3; i >= 0; --i)
            if (cell->children[i] && cell->children[i]->count > 0) m_stack.push_back(cell->children[i]);
    }
}

int QuadTreeCuller::projectFrustum(Plane3* planes, const Frustum& frustum, const Vec3& up) {
    unsigned char slots[10] = {};
    for (int p = 0; p < 6; ++p) {
        if (!(frustum.planes[p].normal.dot(up) > 0.0f)) continue;
        for (unsigned char edge : kPlaneEdges[p]) {
            const unsigned char reversed = static_cast<unsigned char>((edge >> 4) | (edge << 4));
            int lastEmpty = -1;
            bool found = false;
            for (int s = 0; s < 10; ++s) {
                if (slots[s] == reversed && reversed != 0) {
                    slots[s] = 0;
                    found = true;
                    break;
                }
                if (slots[s] == 0) lastEmpty = s;
            }
            if (!found && lastEmpty >= 0) slots[lastEmpty] = edge;
        }
    }
    int count = 0;
    for (int s = 9; s >= 0 && count < 6; --s) {
        if (!slots[s]) continue;
        const Vec3& a = frustum.corners[slots[s] >> 4];
        const Vec3& b = frustum.corners[slots[s] & 0xF];
        Vec3 d = b - a;
        const float len2 = d.lengthSq();
        if (len2 < kFloatEpsilon) d = Vec3();
        else if (std::fabs(len2 - 1.0f) > kFloatEpsilon) d = d / std::sqrt(len2);
        const Vec3 n(up.y * d.z - up.z * d.y, up.z * d.x - up.x * d.z, up.x * d.y - up.y * d.x);
        planes[count].normal = n;
        planes[count].d = -n.dot(a);
        ++count;
    }
    return count;
}

bool QuadTreeCuller::insideFrustum2d(const Plane3* planes, int count, const Vec3& centre, float radius,
                                     bool& inside) {
    inside = true;
    if (count <= 0) return true;
    for (int i = 0; i < count; ++i) {
        const float s = planes[i].normal.dot(centre) + planes[i].d;
        if (s > radius) return false;
        if (s > -radius) inside = false;
    }
    return true;
}

void QuadTreeCuller::collectAll(QuadNode* start, const Vec3& refCentre, float refRadius,
                                std::vector<IObject*>& inside, std::vector<IObject*>& intersecting,
                                ObjectPredicator* predicator) {
    const std::size_t base = m_stack.size();
    m_stack.push_back(start);
    while (m_stack.size() > base) {
        QuadNode* cell = m_stack.back();
        m_stack.pop_back();
        for (ObjectHolder* h : cell->holders) {
            if (!predicator && !(h->object->flags & OFVisible)) continue;
            if (seen(h) || !accepts(predicator, h->object)) continue;
            const float reach = h->radius + refRadius;
            const bool whole = h->cells.size() == 1 ||
                               horizontalDistSq(h->object->getAbsolutePosition(), refCentre) < reach * reach;
            (whole ? inside : intersecting).push_back(h->object);
        }
        for (int i = 3; i >= 0; --i)
            if (cell->children[i] && cell->children[i]->count > 0) m_stack.push_back(cell->children[i]);
    }
}

void QuadTreeCuller::getObjects(const Frustum& frustum, std::vector<IObject*>& inside,
                                std::vector<IObject*>& intersecting, ObjectPredicator* predicator) {
    if (!m_root) return;
    Plane3 planes[6];
    const int count = projectFrustum(planes, frustum, Vec3(0.0f, 1.0f, 0.0f));
    nextStamp();
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        QuadNode* cell = m_stack.back();
        m_stack.pop_back();
        bool whole = false;
        if (!insideFrustum2d(planes, count, cell->centre, cell->radius, whole)) continue;
        if (whole) {
            collectAll(cell, cell->centre, cell->radius, inside, intersecting, predicator);
            continue;
        }
        for (ObjectHolder* h : cell->holders) {
            if (!predicator && !(h->object->flags & OFVisible)) continue;
            if (seen(h) || !accepts(predicator, h->object)) continue;
            intersecting.push_back(h->object);
        }
        for (int i = 3; i >= 0; --i)
            if (cell->children[i] && cell->children[i]->count > 0) m_stack.push_back(cell->children[i]);
    }
}

void QuadTreeCuller::getObjects(const Vec3& s, const Vec3& d, CullerHitList& out) {
    if (!m_root || !isFiniteVec(s) || !isFiniteVec(d)) return;
    const Vec3 e = s + d;
    const float len = d.length();
    if (!(len >= 0.001f) || !std::isfinite(len)) return;
    const Vec3 unit = d / len;
    const float m = std::max(std::sqrt(d.x * d.x + d.z * d.z), 0.1f);
    const float hx = d.x / m, hz = d.z / m;
    const float half = m / 2.0f;
    const float midX = s.x + hx * half, midZ = s.z + hz * half;
    nextStamp();
    m_stack.clear();
    m_stack.push_back(m_root);
    while (!m_stack.empty()) {
        QuadNode* cell = m_stack.back();
        m_stack.pop_back();
        const float R = cell->radius;
        const float cx = cell->centre.x, cz = cell->centre.z;
        const float reach = R + half;
        if ((cx - midX) * (cx - midX) + (cz - midZ) * (cz - midZ) > reach * reach) continue;
        const float t = (cx - s.x) * hx + (cz - s.z) * hz;
        const float px = s.x + hx * t - cx, pz = s.z + hz * t - cz;
        if (px * px + pz * pz > R * R) continue;
        if (t < 0.0f && (cx - s.x) * (cx - s.x) + (cz - s.z) * (cz - s.z) > R * R) continue;
        if (t > 2.0f * half && (cx - e.x) * (cx - e.x) + (cz - e.z) * (cz - e.z) > R * R) continue;
        for (ObjectHolder* h : cell->holders) {
            if (seen(h)) continue;
            const Vec3 T = h->object->getAbsolutePosition();
            const float v2 = h->radius * h->radius;
            const float k = (T - s).dot(unit);
            if ((T - s).lengthSq() < v2 || (T - e).lengthSq() < v2) {
                out.emplace_back(k, h->object);
            } else if (k >= 0.0f && (s + unit * k - T).lengthSq() < v2) {
                out.emplace_back(k, h->object);
            }
        }
        for (int i = 3; i >= 0; --i)
            if (cell->children[i] && cell->children[i]->count > 0) m_stack.push_back(cell->children[i]);
    }
}

} // namespace kelo::ruv::world
