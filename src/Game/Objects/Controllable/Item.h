#pragma once
// The plain item: a world object that lies enabled and without owner until a container (a
// soldier) picks it up into the place of its item index; dropping takes it out again. Its
// item type and team are copied from the template when it is made. Also the kit-part face
// that fire arms and kit parts show a kit.
#include "Game/Objects/Base/Bundle.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Scene/Object/IItemObject.h"

namespace kelo::ruv::world {

class ItemTemplate;

class IKitPart : public IBase {
public:
    virtual int getRank() const = 0;
    virtual int getKitPartIndex() = 0;
};

class Item : public Bundle, public IItemObject, public IItemNetState {
public:
    explicit Item(const ItemTemplate* tmpl);
    ~Item() override;

    void addRef() override { Bundle::addRef(); }
    unsigned int getRef() override { return Bundle::getRef(); }
    void release() override { Bundle::release(); }
    IBase* queryInterface(unsigned int iid) override;

    void initNetworkableComp() override;
    // The owner is the player; the container stores the item at the template's item index.
    void handlePickup(IPlayer* player, IObject* container) override;
    void handleDrop(IPlayer* player, IObject* container) override;
    void setOwnerId(int id) override { m_ownerId = id; }
    int getOwnerId() override { return m_ownerId; }
    void setItemType(int type) override { m_itemType = type; }
    int getItemType() override { return m_itemType; }
    bool enableItem() override;
    void disableItem() override;
    bool isEnabled() override { return m_enabled; }
    // Changes the team only when the template allows team changes.
    void setTeam(int team) override;
    int getTeam() override { return m_team; }
    int getItemIndex() override;
    int getRank() const override;
    bool isReadyToUse() override { return true; }

    const ItemTemplate* getItemTemplate() const { return m_itemTemplate; }

private:
    const ItemTemplate* m_itemTemplate;
    int m_ownerId = -1;
    int m_itemType;
    bool m_enabled = true;
    int m_team;
};

// The item-container interface of a soldier's inventory.
class IItemContainerObject : public IBase {
public:
    virtual bool addItem(IObject* item, int index) = 0;
    virtual IObject* getItem(int index) = 0;
    virtual IObject* removeItem(int index) = 0;
    virtual bool removeItem(IObject* item) = 0;
    virtual int getItemContainerType() const = 0;
    virtual void handlePickupOnItem(IPlayer* player, IObject* object) = 0;
    virtual void handleDropOnItem(IPlayer* player, IObject* object) = 0;
};

inline IItemObject* itemOf(IObject* o) {
    return o ? static_cast<IItemObject*>(o->queryInterface(IID_IItemObject)) : nullptr;
}
inline IKitPart* kitPartOf(IObject* o) { return o ? static_cast<IKitPart*>(o->queryInterface(IID_IKitPart)) : nullptr; }

} // namespace kelo::ruv::world
