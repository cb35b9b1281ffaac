// The shared parts of the physics interfaces: the node list, the response lists, the
// physics type's text form and the global physics system.
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>

#include "Core/Debug.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/PhysicsType.h"

namespace kelo::ruv::world {

IPhysicsSystem* basicPhysicsSystem = nullptr;

IPhysicsNode* PhysicsNodeList::next(const IPhysicsNode* node) { return node->m_listNext; }

void PhysicsNodeList::pushFront(IPhysicsNode* node) {
    node->m_listPrev = nullptr;
    node->m_listNext = m_first;
    if (m_first) m_first->m_listPrev = node;
    m_first = node;
    node->m_registered = true;
    ++m_size;
}

void PhysicsNodeList::erase(IPhysicsNode* node) {
    if (!node->m_registered) return;
    if (node->m_listPrev) node->m_listPrev->m_listNext = node->m_listNext;
    else m_first = node->m_listNext;
    if (node->m_listNext) node->m_listNext->m_listPrev = node->m_listPrev;
    node->m_listPrev = node->m_listNext = nullptr;
    node->m_registered = false;
    --m_size;
}

void PhysicsNodeList::clear() {
    while (m_first) erase(m_first);
}

bool IResponsePhysics::pushBackOnList(ResponsePhysicsList& list, unsigned char tag) {
    if (m_listTag != 0) return false;
    if (!list.first) {
        list.first = list.last = this;
        m_listPrevious = m_listNext = nullptr;
    } else {
        if (list.last->m_listNext) {
            m_listPrevious = m_listNext = nullptr;
            return false;
        }
        list.last->m_listNext = this;
        m_listNext = nullptr;
        m_listPrevious = list.last;
        list.last = this;
    }
    m_listTag = tag;
    return true;
}

bool IResponsePhysics::removeFromList(ResponsePhysicsList& list) {
    if (m_listTag == 0) return false;
    if (list.first == this) {
        if (m_listPrevious) return false;
        if (list.last == this) {
            list.first = list.last = nullptr;
        } else {
            list.first = m_listNext;
            if (m_listNext) m_listNext->m_listPrevious = nullptr;
        }
    } else if (list.last == this || !m_listNext) {
        if (!m_listPrevious || !list.first) return false;
        m_listPrevious->m_listNext = nullptr;
        list.last = m_listPrevious;
    } else {
        if (!m_listPrevious) return false;
        m_listPrevious->m_listNext = m_listNext;
        m_listNext->m_listPrevious = m_listPrevious;
    }
    m_listPrevious = m_listNext = nullptr;
    m_listTag = 0;
    return true;
}

namespace {
const char* physicsTypeName(long value) {
    switch (value) {
    case 1: return "Point";
    case 2: return "RotationalPoint";
    case 3: return "Mesh";
    default: return "None";
    }
}
} // namespace

std::ostream& operator<<(std::ostream& out, PhysicsType type) {
    return out << physicsTypeName(static_cast<long>(type));
}

std::istream& operator>>(std::istream& in, PhysicsType& type) {
    std::string word;
    in >> word;
    std::string numeric;
    if (!word.empty() && word.size() <= 3) {
        char* end = nullptr;
        const long value = std::strtol(word.c_str(), &end, 10);
        if (end != word.c_str()) numeric = physicsTypeName(value);
    }
    auto is = [&](const char* name) { return word == name || numeric == name; };
    if (is("None")) type = PhysicsType::None;
    else if (is("Point")) type = PhysicsType::Point;
    else if (is("RotationalPoint")) type = PhysicsType::RotationalPoint;
    else if (is("Mesh")) type = PhysicsType::Mesh;
    else type = PhysicsType::None;
    return in;
}

} // namespace kelo::ruv::world
