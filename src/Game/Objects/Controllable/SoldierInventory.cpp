// The soldier's inventory (items by item index; place 0 is never used), the kit it carries,
// the selected item and its weapons grouped by the input that fires them.
#include <algorithm>

#include "Core/Debug.h"
#include "Game/Objects/Controllable/ControllableRules.h"
#include "Game/Objects/Controllable/Kit.h"
#include "Game/Objects/Controllable/KitTemplate.h"
#include "Game/Objects/Controllable/Soldier.h"
#include "Game/Objects/Controllable/SoldierTemplate.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IWeaponObject.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

bool soldierOnServer();

namespace {

constexpr unsigned int CID_LadderTemplate = 40000;

IWeaponObject* inventoryWeaponOf(IObject* o) {
    return o ? static_cast<IWeaponObject*>(o->queryInterface(IID_IWeaponObject)) : nullptr;
}

// The weapon group of a fire input: 0 fire, 1 alternative fire, 2 flare fire, -1 none.
int weaponGroupOf(int fireInput) {
    switch (fireInput) {
    case io::PIFire: return 0;
    case io::PIAltFire: return 1;
    case io::PIFlareFire: return 2;
    default: return -1;
    }
}

} // namespace

// Items ---------------------------------------------------------------------------------------------

bool Soldier::addItem(IObject* object, int index) {
    if (!object) return false;
    IItemObject* item = itemOf(object);
    if (!item) {
        KZR_LOG << "RQX: addItem(), not an item: " << (object->getTemplate() ? object->getTemplate()->getName() : "");
        return false;
    }
    if (index == -1) index = item->getItemIndex();
    if (index < 1 || index >= getInventorySize()) {
        KZR_LOG << "illegal item index, item->getItemIndex() = " << index;
        return false;
    }
    if (m_inventory[static_cast<std::size_t>(index)]) {
        KZR_LOG << "RQX: force remove item! check that the Kits are correct!!";
        return false;
    }
    m_inventory[static_cast<std::size_t>(index)] = object;
    // Carried items are hidden until selected (an item that is still enabled would refuse
    // to be selected).
    item->disableItem();
    if (inventoryWeaponOf(object)) addWeapon(object);
    object->updateFlagsRecursive(0, OFCollision);
    return true;
}

IObject* Soldier::getItem(int index) {
    return index >= 1 && index < getInventorySize() ? m_inventory[static_cast<std::size_t>(index)] : nullptr;
}

IObject* Soldier::removeItem(int index) {
    if (index < 1 || index >= getInventorySize()) {
        KZR_LOG << "RQX: removeItem() wrong index:" << index;
        return nullptr;
    }
    IObject* object = m_inventory[static_cast<std::size_t>(index)];
    if (!object) return nullptr;
    if (IObject* parent = object->getParent()) {
        if (parent != this) KZR_LOG << "RQX: Item have wrong parent";
        parent->removeChild(object);
    }
    m_inventory[static_cast<std::size_t>(index)] = nullptr;
    if (IItemObject* item = itemOf(object)) item->disableItem();
    if (inventoryWeaponOf(object)) removeWeapon(object);
    return object;
}

bool Soldier::removeItem(IObject* object) {
    if (!object) return false;
    for (int i = 1; i < getInventorySize(); ++i)
        if (m_inventory[static_cast<std::size_t>(i)] == object) return removeItem(i) != nullptr;
    return false;
}

int Soldier::getItemContainerType() const { return m_template->getItemContainerType(); }

void Soldier::handlePickupOnItem(IPlayer* player, IObject* object) {
    if (object && object->getTemplate() && object->getTemplate()->getClassID() == CID_KitTemplate)
        pickupKit(player, object);
}

void Soldier::handleDropOnItem(IPlayer*, IObject* object) {
    if (!object || (object->getTemplate() && object->getTemplate()->getClassID() == CID_KitTemplate)) dropKit();
}

bool Soldier::enableItem(int index) {
    if (index == -1 || index == m_activeItemIndex) return true;
    if (index >= 1 && index < getInventorySize()) {
        IObject* object = m_inventory[static_cast<std::size_t>(index)];
        if (!object) return true;
        IItemObject* item = itemOf(object);
        if (!item || !item->enableItem()) return false;
        if (m_activeItemIndex != -1) disableItem(m_activeItemIndex);
        m_activeItemIndex = index;
        if (!object->getParent()) {
            object->updateFlags(0, OFDisabled);
            addChild(object);
        }
        return true;
    }
    KZR_LOG << "enableItem(), wrong index:" << index;
    return true;
}

void Soldier::disableItem(int index) {
    if (index < 0) return;
    if (index >= 1 && index < getInventorySize()) {
        IObject* object = m_inventory[static_cast<std::size_t>(index)];
        if (!object) return;
        if (IObject* parent = object->getParent()) parent->removeChild(object);
        if (IItemObject* item = itemOf(object)) item->disableItem();
        return;
    }
    KZR_LOG << "disableItem(), wrong index:" << index;
}

void Soldier::sendMessageToItem(int index, TemplateMessage message, IPlayer* player, bool flag) {
    IObject* object = getItem(index);
    if (object && !object->hasFlags(OFDisabled)) object->handleMessage(message, player, flag);
}

// Kit -----------------------------------------------------------------------------------------------

bool Soldier::pickupKit(IPlayer* player, IObject* object) {
    auto* kit = dynamic_cast<Kit*>(object);
    if (!kit) return false;
    if (m_kit) dropKit();
    m_pendingKit = kit;
    kit->handlePickup(player, this);
    if (m_activeItemIndex != -1) {
        // The hand-over selected something already; the kit's first item is not chosen.
        KZR_LOG << "Soldier " << m_template->getName() << ": an item was selected while the kit was handed over";
    }
    int first = -1;
    bool fromWeapons = false;
    for (int i = 3; i < getInventorySize() && first == -1; ++i)
        if (m_inventory[static_cast<std::size_t>(i)]) first = i, fromWeapons = true;
    for (int i = 0; i < 3 && i < getInventorySize() && first == -1; ++i)
        if (m_inventory[static_cast<std::size_t>(i)]) first = i;
    if (first != -1 && m_activeItemIndex == -1) {
        enableItem(first);
        IObject* item = m_inventory[static_cast<std::size_t>(first)];
        if (fromWeapons && inventoryWeaponOf(item)) setActiveWeapon(item, 0);
    }
    m_pendingKit = nullptr;
    m_kit = kit;
    m_currentAbility = kit->getCurrentAbility();
    kit->setGeomIndex(-1);
    return true;
}

bool Soldier::dropKit() {
    if (!m_kit) return false;
    Kit* kit = m_kit;
    IPlayer* player = getOccupingPlayer();
    if (soldierOnServer()) controllableRules().scriptDropKit(player, kit);
    kit->setCurrentAbility(m_currentAbility);
    m_currentAbility = -1.0f;
    if (IItemObject* selected = itemOf(getItem(m_activeItemIndex))) selected->disableItem();
    for (std::size_t i = 0; i < m_inventory.size(); ++i) {
        IObject* object = m_inventory[i];
        if (!object) continue;
        IItemObject* item = itemOf(object);
        if (item) item->handleDrop(player, this);
        if (m_inventory[i] == object) m_inventory[i] = nullptr; // an item that did not leave by itself
        if (item) item->disableItem();
        if (IObject* parent = object->getParent()) parent->removeChild(object);
        kit->addChild(object);
    }
    m_kit = nullptr;
    kit->handleDrop(player, this);
    // The kit lands on what is below the soldier, or on the terrain.
    bool result = true;
    IObject* hit = nullptr;
    Vec3 position, normal;
    int material = 0;
    ObjectIgnorePredicator below(OFCollision, this);
    const Vec3 start = getAbsolutePosition();
    if (objectManager &&
        objectManager->intersectLine(hit, position, normal, material, start, Vec3(0, -1000, 0), &below, true, false,
                                     false, false)) {
        kit->setAbsolutePosition(position);
        if (hit && hit->getTemplate() && hit->getTemplate()->getClassID() == CID_LadderTemplate) result = false;
    } else {
        Mat4 m = getAbsoluteTransformation();
        Vec3 p = m.getTranslation();
        if (heightmapCluster) p.y = heightmapCluster->getHeightInWorldCoords(p.x, p.z);
        m.setTranslation(p);
        kit->setAbsoluteTransformation(m);
    }
    m_activeItemIndex = -1;
    m_previousWeapon = m_kitDefaultWeapon = nullptr;
    m_weapons.clear();
    for (auto& group : m_weaponsByFireInput) group.clear();
    m_activeWeapons.fill(nullptr);
    return result;
}

// Weapons -------------------------------------------------------------------------------------------

void Soldier::addWeapon(IObject* object) {
    m_weapons.push_back(object);
    IWeaponObject* weapon = inventoryWeaponOf(object);
    if (!weapon) return;
    const int input = weapon->getFireInput();
    const int group = weaponGroupOf(input);
    if (group < 0) {
        KZR_LOG << "Unknown weapon fire button for weapon, button : " << io::PlayerInputMap(input);
        return;
    }
    m_weaponsByFireInput[static_cast<std::size_t>(group)].push_back(object);
    if (group != 0 || !m_pendingKit) return;
    IPlayer* player = getOccupingPlayer();
    if (!player) {
        m_kitDefaultWeapon = object;
        return;
    }
    ControllableRules& rules = controllableRules();
    auto* kitTemplate = const_cast<IObjectTemplate*>(rules.getKitTemplate(player->getTeam(), rules.getKit(player)));
    auto* kt = kitTemplate ? static_cast<KitTemplate*>(kitTemplate->queryImplementation(CID_KitTemplate)) : nullptr;
    auto* itemTemplate = object->getTemplate()
                             ? static_cast<IItemTemplate*>(object->getTemplate()->queryInterface(IID_IItemTemplate))
                             : nullptr;
    if (kt && itemTemplate && itemTemplate->getItemIndex() == kt->defaultWeaponIndex) m_kitDefaultWeapon = object;
}

void Soldier::removeWeapon(IObject* object) {
    auto it = std::find(m_weapons.begin(), m_weapons.end(), object);
    if (it != m_weapons.end()) m_weapons.erase(it);
    m_activeWeapons.fill(nullptr);
    for (auto& group : m_weaponsByFireInput) {
        auto g = std::find(group.begin(), group.end(), object);
        if (g != group.end()) group.erase(g);
    }
}

IObject* Soldier::getActiveWeapon(int group) {
    return group >= 0 && group < 3 ? m_activeWeapons[static_cast<std::size_t>(group)] : nullptr;
}

const std::vector<IObject*>& Soldier::getWeapons(int group) {
    static const std::vector<IObject*> none;
    return group >= 0 && group < 3 ? m_weaponsByFireInput[static_cast<std::size_t>(group)] : none;
}

bool Soldier::hasHandWeaponActive() { return m_activeWeapons[0] && !m_activeWeapons[0]->hasFlags(OFDisabled); }

void Soldier::setActiveWeapon(IObject* object, int group) {
    if (!object || group < 0 || group > 2) return;
    IItemObject* item = itemOf(object);
    if (!item) return;
    const int index = item->getItemIndex();
    const bool allowed = m_applyingNetworkState || index > 8 || !m_activeWeapons[0] || hasHandWeaponActive();
    if (!allowed) return;
    if (!m_applyingNetworkState) setIsSkyDiving(false);
    const auto& list = m_weaponsByFireInput[static_cast<std::size_t>(group)];
    if (std::find(list.begin(), list.end(), object) == list.end()) return;
    IWeaponObject* weapon = inventoryWeaponOf(object);
    if (weapon && !weapon->isSelectable() && soldierOnServer()) return;
    if (!enableItem(index)) return;
    IObject* old = m_activeWeapons[static_cast<std::size_t>(group)];
    if (group == 0) m_previousWeapon = old;
    if (soldierOnServer() && getOccupingPlayer())
        controllableRules().scriptPlayerChangeWeapon(getOccupingPlayer(), old, object);
    m_activeWeapons[static_cast<std::size_t>(group)] = object;
}

IObject* Soldier::getPreviousWeapon() {
    IWeaponObject* w = inventoryWeaponOf(m_previousWeapon);
    return m_previousWeapon && (!w || w->isSelectable()) ? m_previousWeapon : m_kitDefaultWeapon;
}

void Soldier::updateWeaponIsActiveState() {
    IObject* selected = getItem(m_activeItemIndex);
    if (!selected) return;
    const bool hide = m_inVehicleWithCameras || m_skyDiving || m_pose == SPSwim || m_ladderId != 0 || m_inWater;
    if (hide == m_weaponHidden) return;
    m_weaponHidden = hide;
    if (IItemObject* item = itemOf(selected)) {
        if (hide) item->disableItem();
        else item->enableItem();
    }
}

int Soldier::calcAmmoStatus() {
    float status = 1.0f;
    bool first = true;
    for (IObject* o : m_weapons) {
        IWeaponObject* w = inventoryWeaponOf(o);
        if (!w || !w->canBeRefilled() || w->getMagSize() == -1) continue;
        int mags = w->getCurrentNrOfMags();
        const int maxMags = w->getMaxNrOfMags();
        if (mags == -1 || maxMags == -1 || maxMags == 0) continue;
        if (w->getAmmoInMag(0) == 0) --mags;
        const float r = static_cast<float>(mags) / static_cast<float>(maxMags);
        status = first ? r : (status + r) * 0.5f;
        first = false;
    }
    float s = status * 15.0f;
    if (!(s > 0.0f)) s = 0.0f;
    if (s > 15.0f) s = 15.0f;
    return static_cast<int>(s);
}

} // namespace kelo::ruv::world
