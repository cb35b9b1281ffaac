#pragma once
// An item that a soldier carries (interface id 50332): its place in the soldier's inventory
// and the switch that shows or hides it.
#include "Core/Base.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IItemObject = 50332;

class IItemObject : public IBase {
public:
    virtual int getItemIndex() = 0;
    virtual bool enableItem() = 0;
    virtual void disableItem() = 0;
};

} // namespace kelo::ruv::world
