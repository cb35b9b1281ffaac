#pragma once
// The template of supply depots ("SupplyDepot", class 38052): the radius and team served,
// whether soldiers and vehicles are served, the ammunition and vehicle-repair tables and the
// health entry. Writes itself back as script lines.
#include <string>
#include <vector>

#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Game/Objects/Game/GameRuleIds.h"

namespace kelo::ruv::world {

class SupplyDepotTemplate : public SimpleObjectTemplate {
public:
    // One stock: its size at start and its maximum (-1: unlimited), the rate handed out per
    // second with its reciprocal, and the regeneration per second.
    struct Stock {
        float start = -1.0f;
        float maximum = -1.0f;
        float rate = 0.0f;
        float secondsPerUnit = 0.0f;
        float regeneration = 0.0f;
    };
    struct AmmoRow : Stock {
        int ammoType = 0;
    };
    struct VehicleRow : Stock {
        std::string templateName;
    };
    // Rows are bounded: a row past this many is logged and dropped.
    static constexpr std::size_t MaxRows = 256;

    SupplyDepotTemplate();

    unsigned int getClassID() override { return CID_SupplyDepotTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    bool makeScript(io::IStream* stream) override;

    void addAmmoType(int ammoType, int capacity, float rate, float regeneration);
    void addVehicleType(std::string templateName, int capacity, float repairAmount, float regeneration);
    void setHealth(int capacity, float rate, float regeneration);
    bool hasAmmoType(int ammoType) const;

    const std::vector<AmmoRow>& getAmmoRows() const { return m_ammo; }
    const std::vector<VehicleRow>& getVehicleRows() const { return m_vehicles; }
    const Stock& getHealth() const { return m_health; }

    // Read and written directly by their console commands.
    float radius = 2.0f;
    int team = 0;
    bool workOnSoldiers = true;
    bool workOnVehicles = false;
    // Minimum world time between two supply passes of a depot; no command sets it.
    float updateInterval = 0.5f;

private:
    std::vector<AmmoRow> m_ammo;
    std::vector<VehicleRow> m_vehicles;
    Stock m_health{-1.0f, -1.0f, 0.5f, 2.0f, 0.25f};
};

} // namespace kelo::ruv::world
