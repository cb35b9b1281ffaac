#pragma once
// A kit: the equipment set of a soldier class, an item that lies in the world until a
// soldier picks it up, hands its parts (weapons and other items) to the soldier and rides
// along until dropped. Its unlock slots' items replace default parts once the player's
// unlock level reaches the slot's. Parts not in use wait in a disabled recycle bin. A
// dropped kit on the server removes itself after its time to live unless picked up again.
// And the kit part: a plain object on a named bone with a geometry per team.
#include <map>
#include <vector>

#include "Game/Objects/Controllable/Item.h"
#include "Scene/Object/IKit.h"

namespace kelo::ruv::world {

class KitTemplate;
class KitPartTemplate;
struct KitVehicleMod;

class Kit : public Item, public IKit {
public:
    explicit Kit(const KitTemplate* tmpl);
    ~Kit() override;

    void init() override;
    void disableCachedObject() override;
    void initNetworkableComp() override;
    void handleMessage(TemplateMessage message, IPlayer* player, bool flag) override;
    // Only for a kit without a parent, picked up by a soldier.
    void handlePickup(IPlayer* player, IObject* picker) override;
    void handleDrop(IPlayer* player, IObject* holder) override;
    // Only for a kit without a parent; on the server the time to live starts.
    bool enableItem() override;
    // On the server the pending time to live is cancelled.
    void disableItem() override;

    // IKit.
    int getCreationIndex() const override;
    int getKitValue() const override { return m_chosenUnlockLevel; }

    virtual KitType getType() const;
    const std::vector<KitVehicleMod>& getKitVehicleMods() const;
    float getAbilityUpdate() const;
    float getCurrentAbility() const { return m_currentAbility; }
    void setCurrentAbility(float v) { m_currentAbility = v; }
    // Adds the per-tick restore, capped at 1; a kit without ability stays at -1.
    void updateAbility();
    bool taxAbility(float amount);
    // -1 selects the default geometry index.
    void setGeomIndex(int index);
    int getGeomIndex() const { return m_geometryIndex; }
    // The geometry variant shown while the kit lies on the ground.
    int getDropGeometryIndex() const { return m_dropGeometryIndex; }
    int getChosenUnlockLevel() const { return m_chosenUnlockLevel; }
    void setChosenUnlockLevel(int level) { m_chosenUnlockLevel = level; }
    // Chooses the parts in use by the chosen unlock level: those become the kit's children,
    // the others the recycle bin's.
    void updateUnlockStatus();
    IObject* getRecycleBin() const { return m_recycleBin; }
    const KitTemplate* getKitTemplate() const { return m_kitTemplate; }

private:
    struct PartEntry {
        IObject* part;
        IObject* slot; // null for a default part
    };
    struct SlotEntry {
        IObject* slot;
        std::vector<IObject*> replaced;
    };
    bool isUnlockSlot(IObject* o) const;
    int slotLevel(IObject* slot) const;
    void giveSoldierKitItems(IObject* soldier, IPlayer* player);
    void updateKitGeometry(bool attached);
    float initialAbility() const;

    const KitTemplate* m_kitTemplate;
    // Every part in the order the kit found them (the order decides between two unlocked
    // parts of one item index: the first one found is used).
    std::vector<PartEntry> m_partContainers;
    std::vector<SlotEntry> m_replacedParts;
    IObject* m_recycleBin = nullptr;
    float m_currentAbility;
    int m_chosenUnlockLevel = -1;
    int m_geometryIndex;
    int m_defaultGeometryIndex;
    int m_dropGeometryIndex;
};

class KitPart : public Bundle, public IKitPart {
public:
    explicit KitPart(const KitPartTemplate* tmpl);

    void addRef() override { Bundle::addRef(); }
    unsigned int getRef() override { return Bundle::getRef(); }
    void release() override { Bundle::release(); }
    IBase* queryInterface(unsigned int iid) override;

    int getRank() const override;
    int getKitPartIndex() override;
    // Stores the team; the team's geometry (else team 0's) would be shown.
    void setTeam(int team);
    int getTeam() const { return m_team; }

private:
    const KitPartTemplate* m_kitPartTemplate;
    int m_team = 0;
};

} // namespace kelo::ruv::world
