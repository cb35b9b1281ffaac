#include "Scene/Object/ObjectUtilities.h"

#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"

namespace kelo::ruv::world {

IObject* getRootParent(const IObject* obj) {
    if (!obj) return nullptr;
    IObject* self = const_cast<IObject*>(obj);
    if (obj->flags & OFRoot) return self->cachedRoot = self;
    if (obj->cachedRoot) return obj->cachedRoot;
    // Walk up without recursion; fill the cache on the way back.
    IObject* top = self;
    while (top->parent && !(top->flags & OFRoot)) {
        if (top->cachedRoot && top != self) {
            top = top->cachedRoot;
            break;
        }
        top = top->parent;
    }
    for (IObject* o = self; o && o != top; o = o->parent) o->cachedRoot = top;
    top->cachedRoot = top;
    return top;
}

void setBoundRadiusIsDirty(IObject* obj) {
    if (!obj) return;
    IObject* top = obj;
    for (IObject* o = obj; o; o = o->parent) {
        o->flags |= OFVisualRadiusDirty | OFRadiusChanged | OFPhysicRadiusDirty;
        top = o;
    }
    if (objectManager) objectManager->refreshGridObject(top);
}

namespace {
void updateDescendants(IObject* first, std::uint32_t set, std::uint32_t clear) {
    for (IObject* c = first; c; c = c->nextSibling) {
        c->updateFlags(set, clear);
        updateDescendants(c->firstChild, set, clear);
    }
}
} // namespace

void updateFlagsRecursive(IObject* obj, std::uint32_t set, std::uint32_t clear) {
    if (!obj) return;
    obj->updateFlags(set, clear);
    updateDescendants(obj->firstChild, set, clear);
}

} // namespace kelo::ruv::world
