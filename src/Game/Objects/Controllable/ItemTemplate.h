#pragma once
// Templates of items (things a soldier picks up into its inventory: plain items, kits and
// fire arms) and of item containers, the unlock slots inside a kit: the slot's children
// replace the kit's parts named in its list once the player's unlock level reaches the slot's.
#include <list>
#include <string>

#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Controllable/ControllableIds.h"

namespace kelo::ruv::world {

class IItemTemplate : public IBase {
public:
    virtual void setItemIndex(int index) = 0;
    virtual int getItemIndex() const = 0;
    virtual void setItemType(int type) = 0;
    virtual int getItemType() const = 0;
};

class ItemTemplate : public BundleTemplate, public IItemTemplate {
public:
    void addRef() override { BundleTemplate::addRef(); }
    unsigned int getRef() override { return BundleTemplate::getRef(); }
    void release() override { BundleTemplate::release(); }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_ItemTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;

    void setItemIndex(int index) override { m_itemIndex = index; }
    int getItemIndex() const override { return m_itemIndex; }
    void setItemType(int type) override { m_itemType = type; }
    int getItemType() const override { return m_itemType; }
    virtual void setRank(int rank) { m_rank = rank; }
    virtual int getRank() const { return m_rank; }
    virtual void setTeam(int team) { m_team = team; }
    virtual int getTeam() const { return m_team; }
    // Whether items of this template may change their team.
    virtual void setTeamChange(bool on) { m_teamChange = on; }
    virtual bool getTeamChange() const { return m_teamChange; }

private:
    int m_itemIndex = -1;
    int m_itemType = -1;
    int m_team = -1;
    int m_rank = 0;
    bool m_teamChange = false;
};

class ItemContainerTemplate : public BundleTemplate, public IItemTemplate {
public:
    void addRef() override { BundleTemplate::addRef(); }
    unsigned int getRef() override { return BundleTemplate::getRef(); }
    void release() override { BundleTemplate::release(); }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_ItemContainerTemplate; }
    void* queryImplementation(unsigned int cid) override;

    void setItemIndex(int index) override { m_itemIndex = index; }
    int getItemIndex() const override { return m_itemIndex; }
    void setItemType(int type) override { m_itemType = type; }
    int getItemType() const override { return m_itemType; }
    void setIndex(int index) { m_index = index; }
    int getIndex() const { return m_index; }

    // Appends a name of a kit part that the slot's items replace (duplicates are kept).
    void replaceItem(const std::string& name) { replacedItemNames.push_back(name); }
    const std::list<std::string>& getReplacedItemNames() const { return replacedItemNames; }

    int unlockLevel = 0;
    std::list<std::string> replacedItemNames;

private:
    int m_index = 0;
    int m_itemIndex = -1;
    int m_itemType = -1;
};

} // namespace kelo::ruv::world
