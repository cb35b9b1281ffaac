#pragma once
// An item (interface id 50332): a world object that a container (a soldier's inventory)
// picks up and drops again: kits, fire arms and plain items. Its place in the inventory is
// its item index; enabling shows it, disabling hides it.
#include "Core/Base.h"

namespace kelo::ruv::world {

class IObject;
class IPlayer;

constexpr unsigned int IID_IItemObject = 50332;

class IItemObject : public IBase {
public:
    // The container takes the item in, or lets it go.
    virtual void handlePickup(IPlayer*, IObject* /*container*/) {}
    virtual void handleDrop(IPlayer*, IObject* /*container*/) {}
    virtual void setOwnerId(int) {}
    virtual int getOwnerId() { return -1; }
    virtual void setItemType(int) {}
    virtual int getItemType() { return -1; }
    // False when the item was enabled already.
    virtual bool enableItem() = 0;
    virtual void disableItem() = 0;
    virtual int getItemIndex() = 0;
    virtual bool isReadyToUse() { return true; }
    virtual int getRank() const { return 0; }
};

} // namespace kelo::ruv::world
