#pragma once
// The template of a kit, the equipment set of one soldier class: its parts are the child
// templates (items such as fire arms, and item containers that are unlock slots), plus the
// kit's type, geometry variants, time to live on the ground, ability recharge, vehicle
// modifiers and dropped headwear. And the template of a kit part: a plain object placed on a
// named bone with a geometry per team.
#include <map>
#include <string>
#include <vector>

#include "Game/Objects/Controllable/ItemTemplate.h"

namespace kelo::ruv::world {

// A vehicle modifier that a kit's carrier applies to a vehicle of the named template.
struct KitVehicleMod {
    std::string vehicleTemplate;
    int modifier = 0;
};

class KitTemplate : public ItemTemplate {
public:
    // A restore rate must stay below this (per second).
    static constexpr float MaxAbilityRestoreRate = 0.2f;

    unsigned int getClassID() override { return CID_KitTemplate; }
    void* queryImplementation(unsigned int cid) override;
    // A kit; while templates are pre-cached the headwear is cached with it.
    IObject* createObject() override;
    // The parts, in order; each child gets its entry's number as child id (a missing
    // template is logged and skipped, its number is not reused).
    void addBundleChilds(IObject* parent) override;
    // Kit templates are not written back as script lines.
    bool makeScript(io::IStream* stream) override;

    // Stores the rate per second and per tick (rate / 30); -1 means the kit has no ability.
    // A rate of 0.2 or more is held just below 0.2; one that is not a number is refused.
    void setAbilityRestoreRate(float rate);
    float getAbilityRestoreRate() const { return abilityRestoreRate; }
    float getAbilityRestorePerTick() const { return m_abilityRestorePerTick; }
    void addKitVehicleMod(const std::string& name, int modifier) { kitVehicleMods.push_back({name, modifier}); }
    const std::vector<KitVehicleMod>& getKitVehicleMods() const { return kitVehicleMods; }
    void setDropHeadwear(const std::string& name) { dropHeadwear = name; }
    const std::string& getDropHeadwear() const { return dropHeadwear; }
    void setKitType(KitType type) { kitType = type; }
    KitType getKitType() const { return kitType; }

    // The largest unlock level of the unlock slots among the children (0 without any).
    int getHighestUnlockLevel();
    // Level 0: the item template of the first child whose item index is the default weapon
    // index; another level: the first item template inside the first slot of that level.
    IItemTemplate* getFirstUnlockItem(int level);
    // The child templates, in order, that answer the interface (or have the class id; both
    // 0 takes every child); children whose template does not exist are skipped.
    std::vector<IObjectTemplate*> getChildTemplates(unsigned int iid, unsigned int cid);

    // Script-set values.
    int kitGeometryIndex = 0;
    float timeToLiveAfterDeath = 30.0f; // seconds
    KitType kitType = KTNone;
    int kitTeam = 0;
    int unlockIndex = -1;
    int defaultWeaponIndex = 3;
    int dropGeometryIndex = 1;
    std::string dropHeadwear;
    float sprintStaminaDissipationFactor = 1.0f;
    std::vector<KitVehicleMod> kitVehicleMods;
    float abilityRestoreRate = -1.0f;
    int abilityInVehicleMaterial = 0;
    float abilityInVehicleStrength = 0.0f;
    float abilityInVehicleRadius = 0.0f;

private:
    float m_abilityRestorePerTick = 0.0f;
};

class KitPartTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override { return CID_KitPartTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;

    // The bone is kept as its index in the bone-name registry.
    virtual void setBoneName(const std::string& name);
    virtual std::string getBoneName() const;
    virtual unsigned int getBoneNameIndex() const { return m_boneNameIndex; }
    virtual void setCopyLinksCount(int n) { m_copyLinksCount = n; }
    virtual int getCopyLinksCount() const { return m_copyLinksCount; }
    // The first geometry given for a team stays.
    void setTeamGeometry(int team, const std::string& geometry) { teamGeometries.emplace(team, geometry); }
    // The geometry of the team, else of team 0, else null.
    const std::string* getTeamGeometry(int team) const;
    int getKitPartIndex() const { return kitPartIndex; }
    int getRank() const { return rank; }

    std::map<int, std::string> teamGeometries;
    int kitPartIndex = -1;
    int rank = 1;

private:
    unsigned int m_boneNameIndex = 0xffff; // none until a script names the bone
    int m_copyLinksCount = 0;
};

} // namespace kelo::ruv::world
