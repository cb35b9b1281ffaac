#pragma once
// A supply depot: hands out ammunition to the soldiers and vehicles of its team within its
// radius and repairs listed vehicle types, each from a stock that regenerates. A pass runs
// at most every half second of world time, with a random phase per depot.
#include <cstdint>
#include <vector>

#include "Game/Objects/Base/SimpleObject.h"

namespace kelo::ruv::world {

class IPlayer;
class SupplyDepotTemplate;

class SupplyDepot : public SimpleObject {
public:
    explicit SupplyDepot(const SupplyDepotTemplate* tmpl);
    ~SupplyDepot() override;

    void init() override;
    void destroy(bool removeFromParent) override;
    void handleUpdate(float dt, unsigned int frame) override;
    void handleMessage(TemplateMessage, IPlayer*, bool) override {}

    // Round reset: stocks and timers back to the template's, a new phase.
    void reset();
    // One supply pass over dt seconds.
    void update(float dt);

    bool getWorkOnVehicles() const;
    bool getWorkOnSoldiers() const;
    bool hasVehicleType(std::uint32_t templateId) const;
    bool isHealing() const;
    bool isRepairing() const;
    bool isReloading() const;
    bool showRepairIconInMenu(IPlayer* player);
    bool showHealIconInMenu(IPlayer* player);
    bool showAmmoIconInMenu(IPlayer* player);
    void debugInfo() {}

    int getTeam() const { return m_team; }
    const std::vector<float>& getAmmoStock() const { return m_ammoStock; }
    const std::vector<int>& getAmmoHandOut() const { return m_handOut; }
    const std::vector<float>& getVehicleStock() const { return m_vehicleStock; }
    float getLastSupplyTime() const { return m_lastSupplyTime; }

private:
    void workOnSoldiers(bool ammoAllowed, bool healAllowed);
    void workOnVehicles(bool ammoAllowed, bool repairAllowed);
    void reloadAmmo(IObject* object);
    void repairVehicle(IObject* vehicle);
    bool teamServed(int team) const { return m_team == 0 || team == m_team; }
    bool inRange(IObject* object);
    bool weaponMatches(IObject* weapon) const;
    static float randomPhase();

    const SupplyDepotTemplate* m_template;
    int m_team;
    std::vector<float> m_ammoStock;
    std::vector<int> m_handOut;
    std::vector<float> m_ammoTimer;
    std::vector<float> m_vehicleStock;
    std::vector<std::uint32_t> m_vehicleTemplateIds;
    bool m_hasVehicleRows = false;
    bool m_ammoReady = false;
    bool m_heals = false;
    float m_lastSupplyTime = 0.0f;
    // This pass's position and root (read once per pass).
    Vec3 m_position;
    IObject* m_root = nullptr;
};

} // namespace kelo::ruv::world
