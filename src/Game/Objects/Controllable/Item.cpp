#include "Game/Objects/Controllable/Item.h"

#include "Game/Objects/Controllable/ItemTemplate.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv::world {

// The class id of the state class that replicates it.
constexpr unsigned int itemNetworkableClass = 39005;

Item::Item(const ItemTemplate* tmpl)
    : Bundle(tmpl), m_itemTemplate(tmpl), m_itemType(tmpl->getItemType()), m_team(tmpl->getTeam()) {}

Item::~Item() = default;

IBase* Item::queryInterface(unsigned int iid) {
    if (iid == IID_IItemObject) return static_cast<IItemObject*>(this);
    if (iid == IID_IItemNetState) return static_cast<IItemNetState*>(this);
    return Bundle::queryInterface(iid);
}

void Item::initNetworkableComp() { bindNetworkable(itemNetworkableClass); }

void Item::handlePickup(IPlayer* player, IObject* container) {
    m_ownerId = player ? player->getId() : -1;
    auto* c = container ? static_cast<IItemContainerObject*>(container->queryInterface(IID_IItemContainerObject))
                        : nullptr;
    if (c) c->addItem(this, m_itemTemplate->getItemIndex());
}

void Item::handleDrop(IPlayer*, IObject* container) {
    m_ownerId = -1;
    auto* c = container ? static_cast<IItemContainerObject*>(container->queryInterface(IID_IItemContainerObject))
                        : nullptr;
    if (c) c->removeItem(m_itemTemplate->getItemIndex());
}

bool Item::enableItem() {
    if (m_enabled) return false;
    m_enabled = true;
    updateFlags(0, OFDisabled);
    setUpdateFrequencyType(UFT_Normal);
    return true;
}

void Item::disableItem() {
    if (!m_enabled) return;
    m_enabled = false;
    updateFlags(OFDisabled, 0);
}

void Item::setTeam(int team) {
    if (m_itemTemplate->getTeamChange()) m_team = team;
}

int Item::getItemIndex() { return m_itemTemplate->getItemIndex(); }
int Item::getRank() const { return m_itemTemplate->getRank(); }

} // namespace kelo::ruv::world
