#include "Game/Objects/Controllable/Kit.h"

#include <algorithm>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "Game/Objects/Controllable/ControllableRules.h"
#include "Game/Objects/Controllable/KitTemplate.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

// The class id of the state class that replicates it.
constexpr unsigned int kitNetworkableClass = 39006;

namespace {

bool kitOnServer() { return !gameLogicState || gameLogicState->isServer(); }

void detach(IObject* o) {
    if (IObject* p = o ? o->getParent() : nullptr) p->removeChild(o);
}

// The template named "recycle bin" (an item container), made when missing; the active
// template of the scripts stays what it was.
IObjectTemplate* recycleBinTemplate() {
    if (!objectTemplateManager) return nullptr;
    if (IObjectTemplate* t = objectTemplateManager->getTemplate("recycle bin", CID_ItemContainerTemplate)) return t;
    IObjectTemplate* active = objectTemplateManager->getActiveObjectTemplate();
    IObjectTemplate* made = objectTemplateManager->createTemplate(CID_ItemContainerTemplate, "recycle bin");
    objectTemplateManager->setActiveObjectTemplate(active);
    return made;
}

} // namespace

Kit::Kit(const KitTemplate* tmpl)
    : Item(tmpl), m_kitTemplate(tmpl), m_currentAbility(initialAbility()), m_geometryIndex(tmpl->kitGeometryIndex),
      m_defaultGeometryIndex(tmpl->kitGeometryIndex), m_dropGeometryIndex(tmpl->dropGeometryIndex) {}

Kit::~Kit() = default;

float Kit::initialAbility() const { return m_kitTemplate->abilityRestoreRate == -1.0f ? -1.0f : 1.0f; }

bool Kit::isUnlockSlot(IObject* o) const {
    return o && o->getTemplate() && o->getTemplate()->getClassID() == CID_ItemContainerTemplate;
}

int Kit::slotLevel(IObject* slot) const {
    auto* t = static_cast<ItemContainerTemplate*>(slot->getTemplate()->queryImplementation(CID_ItemContainerTemplate));
    return t ? t->unlockLevel : 0;
}

void Kit::init() {
    Item::init();
    setGeomIndex(-1);
    std::vector<IObject*> children;
    for (IObject* c = getChild(); c; c = c->getNextSibling()) children.push_back(c);
    std::vector<int> indexes;
    std::vector<IObject*> leftOut;
    for (IObject* child : children) {
        child->updateFlags(OFDisabled, 0);
        if (IItemObject* item = itemOf(child)) {
            const int index = item->getItemIndex();
            if (std::find(indexes.begin(), indexes.end(), index) != indexes.end()) {
                // Two direct parts for one inventory place: the later one is left out.
                KZR_LOG << "Kit " << m_kitTemplate->getName() << ": part " << child->getTemplate()->getName()
                        << " has the item index " << index << " of an earlier part; it is not used";
                leftOut.push_back(child);
                continue;
            }
            indexes.push_back(index);
        }
        child->updateFlagsRecursive(0, OFCollision);
        if (!isUnlockSlot(child)) {
            m_partContainers.push_back({child, nullptr});
            continue;
        }
        m_replacedParts.push_back({child, {}});
        for (IObject* part = child->getChild(); part && kitPartOf(part); part = part->getNextSibling()) {
            part->updateFlags(OFDisabled, 0);
            part->updateFlagsRecursive(0, OFCollision);
            m_partContainers.push_back({part, child});
        }
    }
    if (m_partContainers.empty())
        KZR_LOG << "Kit " << m_kitTemplate->getName() << " has no parts: soldiers get nothing from it";
    for (SlotEntry& slot : m_replacedParts) {
        auto* t = static_cast<ItemContainerTemplate*>(
            slot.slot->getTemplate()->queryImplementation(CID_ItemContainerTemplate));
        if (!t) continue;
        for (const std::string& name : t->replacedItemNames)
            for (const PartEntry& e : m_partContainers)
                if (equalsIgnoreCase(e.part->getTemplate()->getName(), name)) slot.replaced.push_back(e.part);
    }
    if (IObjectTemplate* bin = recycleBinTemplate()) {
        if ((m_recycleBin = bin->createObject())) {
            addChild(m_recycleBin);
            m_recycleBin->init();
            m_recycleBin->updateFlags(OFDisabled, 0);
        }
    }
    for (IObject* o : leftOut) {
        removeChild(o);
        if (m_recycleBin) m_recycleBin->addChild(o);
        else o->forceDestroy();
    }
    updateUnlockStatus();
    updateKitGeometry(false);
}

void Kit::updateUnlockStatus() {
    for (const PartEntry& e : m_partContainers) detach(e.part);
    std::vector<IObject*> replaced;
    for (const SlotEntry& s : m_replacedParts)
        if (slotLevel(s.slot) <= m_chosenUnlockLevel) replaced.insert(replaced.end(), s.replaced.begin(), s.replaced.end());
    struct InUse {
        int index;
        const PartEntry* entry;
    };
    std::vector<InUse> inUse;
    std::vector<const PartEntry*> chosen;
    for (const PartEntry& e : m_partContainers) {
        const bool unlocked = !e.slot || slotLevel(e.slot) <= m_chosenUnlockLevel;
        if (!unlocked || std::find(replaced.begin(), replaced.end(), e.part) != replaced.end()) continue;
        IItemObject* item = itemOf(e.part);
        if (item && kitPartOf(e.part)) {
            const int index = item->getItemIndex();
            auto same = std::find_if(inUse.begin(), inUse.end(), [index](const InUse& u) { return u.index == index; });
            if (same != inUse.end()) {
                if (same->entry->slot) continue; // an unlocked part holds the place already
                // A default part gives its place to the unlocked one.
                std::erase(chosen, same->entry);
                same->entry = &e;
            } else {
                inUse.push_back({index, &e});
            }
        }
        chosen.push_back(&e);
    }
    for (const PartEntry& e : m_partContainers) {
        const bool used = std::find(chosen.begin(), chosen.end(), &e) != chosen.end();
        if (used) addChild(e.part);
        else if (m_recycleBin) m_recycleBin->addChild(e.part);
    }
}

void Kit::giveSoldierKitItems(IObject* soldier, IPlayer* player) {
    std::vector<IObject*> children;
    for (IObject* c = getChild(); c; c = c->getNextSibling())
        if (!isUnlockSlot(c)) children.push_back(c);
    for (IObject* c : children) {
        IItemObject* item = itemOf(c);
        if (!item) {
            KZR_LOG << "Unknown part in kit!";
            continue;
        }
        removeChild(c);
        item->handlePickup(player, soldier);
    }
}

void Kit::handlePickup(IPlayer* player, IObject* picker) {
    if (getParent() || !picker || !picker->getTemplate()) return;
    if (picker->getTemplate()->getClassID() != CID_SoldierTemplate) return;
    if (m_chosenUnlockLevel == -1 && player) {
        ControllableRules& rules = controllableRules();
        m_chosenUnlockLevel = rules.getChosenUnlockLevel(player, rules.getKit(player), player->getTeam());
        updateUnlockStatus();
    }
    giveSoldierKitItems(picker, player);
    // The carried kit's look follows the soldier's side: "<side>_Kits", and the geometry
    // index of the kit template of that side when there is one.
    const std::string& soldierName = picker->getTemplate()->getName();
    const std::string& kitName = m_kitTemplate->getName();
    const std::size_t soldierCut = soldierName.find('_');
    const std::size_t kitCut = kitName.find('_');
    if (soldierCut != std::string::npos && kitCut != std::string::npos && objectTemplateManager) {
        const std::string side = soldierName.substr(0, soldierCut + 1);
        if (auto* t = objectTemplateManager->getTemplate(side + kitName.substr(kitCut + 1), CID_KitTemplate)) {
            if (auto* other = static_cast<KitTemplate*>(t->queryImplementation(CID_KitTemplate))) {
                m_geometryIndex = other->kitGeometryIndex;
                m_defaultGeometryIndex = other->kitGeometryIndex;
            }
        }
    }
    if (player) setOwnerId(player->getId());
    updateKitGeometry(true);
    picker->addChild(this);
    setRelativeTransformation(Mat4::getIdentity());
    disableItem();
}

void Kit::handleDrop(IPlayer*, IObject* holder) {
    updateFlags(0, OFDisabled);
    if (holder && getParent() == holder) holder->removeChild(this);
    else detach(this);
    m_geometryIndex = m_defaultGeometryIndex = m_kitTemplate->kitGeometryIndex;
    updateKitGeometry(false);
    // The item was hidden while carried; shown again it starts its time to live.
    Item::disableItem();
    enableItem();
    setOwnerId(-1);
}

bool Kit::enableItem() {
    if (getParent()) return false;
    if (!Item::enableItem()) return false;
    setGeomIndex(-1);
    if (kitOnServer() && objectManager)
        objectManager->postMessage(this, TMTimeToLive, m_kitTemplate->timeToLiveAfterDeath);
    return true;
}

void Kit::disableItem() {
    Item::disableItem();
    if (kitOnServer() && objectManager) objectManager->removeAllMessagesTo(this);
}

void Kit::handleMessage(TemplateMessage message, IPlayer*, bool) {
    if (message != TMWreck && message != TMTimeToLive) return;
    if (getChild() && kitOnServer()) destroyObjectInGame(this);
}

void Kit::disableCachedObject() {
    m_chosenUnlockLevel = -1;
    m_geometryIndex = m_kitTemplate->kitGeometryIndex;
    m_currentAbility = initialAbility();
    updateUnlockStatus();
    Item::disableCachedObject();
}

void Kit::initNetworkableComp() {
    if (!objectTemplate || objectTemplate->getNetworkableInfo().empty()) {
        KZR_LOG << "Kit " << m_kitTemplate->getName() << " names no networkable info: it is not replicated";
        return;
    }
    if (!setNetworkableComp(this, kitNetworkableClass)) KZR_LOG << "Failed to create KitNetworkable";
}

int Kit::getCreationIndex() const { return m_kitTemplate->unlockIndex; }
KitType Kit::getType() const { return m_kitTemplate->kitType; }
const std::vector<KitVehicleMod>& Kit::getKitVehicleMods() const { return m_kitTemplate->kitVehicleMods; }
float Kit::getAbilityUpdate() const { return m_kitTemplate->getAbilityRestorePerTick(); }

void Kit::updateAbility() {
    if (m_kitTemplate->abilityRestoreRate == -1.0f) return;
    m_currentAbility += m_kitTemplate->getAbilityRestorePerTick();
    if (m_currentAbility > 1.0f) m_currentAbility = 1.0f;
}

bool Kit::taxAbility(float amount) {
    if (!(m_currentAbility >= amount)) return false;
    m_currentAbility -= amount;
    return true;
}

void Kit::setGeomIndex(int index) {
    if (index == -1) index = m_defaultGeometryIndex;
    if (index == m_geometryIndex) return;
    m_geometryIndex = index;
    updateKitGeometry(getParent() != nullptr);
}

// Kits have no geometry instance on this server: there is no variant to select.
void Kit::updateKitGeometry(bool) {}

KitPart::KitPart(const KitPartTemplate* tmpl) : Bundle(tmpl), m_kitPartTemplate(tmpl) {}

IBase* KitPart::queryInterface(unsigned int iid) {
    if (iid == IID_IKitPart) return static_cast<IKitPart*>(this);
    return Bundle::queryInterface(iid);
}

int KitPart::getRank() const { return m_kitPartTemplate->getRank(); }
int KitPart::getKitPartIndex() { return m_kitPartTemplate->getKitPartIndex(); }

void KitPart::setTeam(int team) {
    m_team = team;
    // The team's geometry would be set here; the server shows none (getTeamGeometry).
}

} // namespace kelo::ruv::world
