#include "Game/Objects/Controllable/ItemTemplate.h"

#include "Game/Objects/Controllable/Item.h"

namespace kelo::ruv::world {

IBase* ItemTemplate::queryInterface(unsigned int iid) {
    if (iid == IID_IItemTemplate) return static_cast<IItemTemplate*>(this);
    return BundleTemplate::queryInterface(iid);
}

void* ItemTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_ItemTemplate) return static_cast<ItemTemplate*>(this);
    return BundleTemplate::queryImplementation(cid);
}

IObject* ItemTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new Item(this);
}

IBase* ItemContainerTemplate::queryInterface(unsigned int iid) {
    if (iid == IID_IItemTemplate) return static_cast<IItemTemplate*>(this);
    return BundleTemplate::queryInterface(iid);
}

void* ItemContainerTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_ItemContainerTemplate) return static_cast<ItemContainerTemplate*>(this);
    return BundleTemplate::queryImplementation(cid);
}

} // namespace kelo::ruv::world
