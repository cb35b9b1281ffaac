#include "Physics/Nodes/StaticResponse.h"

#include <vector>

#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {

// Scratch space of chain rebuilds, kept between them so that a rebuild seldom allocates.
std::vector<IResponsePhysics*> tmpResponseList;

// Collects the qualifying responses of an object, of the siblings after it and of all
// their descendants: each object, then everything reached from its later siblings, then its
// own descendants. Walks the sibling line iteratively so that thousands of siblings cannot
// exhaust the stack; the depth of recursion is the depth of the tree.
void addToTmpResponseList(IObject* object) {
    std::vector<IObject*> visited;
    for (IObject* o = object; o; o = o->getNextSibling()) {
        IResponsePhysics* response = o->responsePhysics;
        if (response && response->shouldCheckCollision()) tmpResponseList.push_back(response);
        visited.push_back(o);
    }
    // The recursion on siblings returns innermost first: the last sibling's children come
    // before those of earlier siblings.
    for (auto it = visited.rbegin(); it != visited.rend(); ++it) addToTmpResponseList((*it)->getChild());
}

} // namespace

IBase* StaticResponsePhysics::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IResponsePhysics ? this : nullptr;
}

bool StaticResponsePhysics::shouldCheckCollision() {
    if (!m_enabled || !m_object) return false;
    if (!(m_object->flags & OFCollision) || (m_object->flags & OFDisabled)) return false;
    if (getCollisionMesh()) return true;
    const unsigned int cid = getClassID();
    return cid == CID_PointResponsePhysics || cid == CID_RotationalPointResponsePhysics;
}

IResponsePhysics* StaticResponsePhysics::getNextToCheck() {
    if (!m_chainDirty) return m_nextToCheck;
    if (!m_object || m_object->getParent()) return m_nextToCheck;
    IObject* child = m_object->getChild();
    if (!child) {
        setNextToCheck(nullptr);
        return nullptr;
    }
    tmpResponseList.clear();
    addToTmpResponseList(child);
    IResponsePhysics* current = this;
    for (IResponsePhysics* entry : tmpResponseList) {
        current->setNextToCheck(entry);
        current = entry;
    }
    current->setNextToCheck(nullptr);
    return m_nextToCheck;
}

void StaticResponsePhysics::setDirtyNextToCheck() {
    if (m_chainDirty) return;
    // Each reset clears the pointer it follows, so even a looped chain ends.
    for (IResponsePhysics* current = this; current;) {
        IResponsePhysics* next = current->getSimpleNextToCheck();
        current->resetNextToCheck();
        current = next;
    }
}

bool StaticResponsePhysics::hasCollisionLod(int lod) { return m_object && m_object->hasCollisionLod(lod); }

ICollisionMesh* StaticResponsePhysics::getCollisionMesh() { return m_object ? m_object->collisionMesh : nullptr; }

IResponsePhysics* StaticResponsePhysics::getRootResponse() {
    IObject* root = m_object ? getRootParent(m_object) : nullptr;
    return root ? root->responsePhysics : nullptr;
}

} // namespace kelo::ruv::world

