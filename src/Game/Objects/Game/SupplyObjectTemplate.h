#pragma once
// The template of supply objects ("SupplyObject", class 40007), supply crates among them:
// the radius and team served, the heal, damage, ammunition and storage rates and sizes, and
// the vehicle categories served. Writes itself back as script lines.
#include <vector>

#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Game/GameRuleIds.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"

namespace kelo::ruv::world {

class SupplyObjectTemplate : public BundleTemplate {
public:
    // Categories are bounded: one past this many is logged and dropped.
    static constexpr std::size_t MaxVehicleCategories = 64;

    SupplyObjectTemplate();

    unsigned int getClassID() override { return CID_SupplyObjectTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    bool makeScript(io::IStream* stream) override;

    void addVehicleType(VehicleCategory category);
    const std::vector<VehicleCategory>& getVehicleCategories() const { return m_vehicleCategories; }
    // False for an object whose template is no player-controlled-object template; true when
    // no category is listed or the template's category is listed.
    bool testVehicleType(IObject* vehicle) const;

    // Read and written directly by their console commands.
    float radius = 2.0f;
    int team = 0;
    bool workOnSoldiers = true;
    bool workOnVehicles = false;
    float healSpeed = 0.0f;
    float damageSpeed = 0.0f;
    float refillAmmoSpeed = 0.0f;
    float restoreSpeed = 0.0f;
    float healStorageSize = -1.0f;
    float ammoStorageSize = -1.0f;
    float sharedStorageSize = 0.0f;
    bool destroyWhenEmptyStorage = false;
    bool teamFromClosestCP = false;

private:
    std::vector<VehicleCategory> m_vehicleCategories;
};

} // namespace kelo::ruv::world
