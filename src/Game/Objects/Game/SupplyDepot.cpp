#include "Game/Objects/Game/SupplyDepot.h"

#include <cmath>
#include <cstdlib>

#include "Core/WorldPref.h"
#include "Game/Objects/Game/GameRuleSupport.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Game/Objects/Game/SupplyDepotTemplate.h"
#include "Game/Objects/Game/SupplyInterfaces.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {

constexpr unsigned int DepotSoldierTemplateClass = 38035;
constexpr unsigned int DepotPcoTemplateClass = 50370;

// Calls f for the object and each descendant that is a player-controlled part, pre-order.
template <class F>
void forEachPart(IObject* object, F&& f) {
    if (auto* pco = static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject))) f(pco);
    for (IObject* c = object->getChild(); c; c = c->getNextSibling()) forEachPart(c, f);
}

} // namespace

float SupplyDepot::randomPhase() { return static_cast<float>(std::rand() % 30) / 30.0f; }

SupplyDepot::SupplyDepot(const SupplyDepotTemplate* tmpl) : SimpleObject(tmpl), m_template(tmpl), m_team(tmpl->team) {
    for (const auto& row : tmpl->getAmmoRows()) m_ammoStock.push_back(row.start);
    m_handOut.assign(m_ammoStock.size(), 0);
    m_ammoTimer.assign(m_ammoStock.size(), 0.0f);
    for (const auto& row : tmpl->getVehicleRows()) {
        m_vehicleStock.push_back(row.start);
        IObjectTemplate* t = objectTemplateManager ? objectTemplateManager->getTemplate(row.templateName) : nullptr;
        m_vehicleTemplateIds.push_back(t ? t->getId() : 0xFFFFFFFFu);
    }
    m_hasVehicleRows = !m_vehicleStock.empty();
    m_heals = tmpl->getHealth().rate != 0.0f;
    if (rules::isServer()) {
        m_lastSupplyTime = randomPhase();
        updateFlags(OFHasUpdate, OFVisible);
    }
}

SupplyDepot::~SupplyDepot() = default;

void SupplyDepot::init() {
    SimpleObject::init();
    exemptFromReset = 1;
    if (gameRuleLogic) gameRuleLogic->addSupplyDepot(this);
}

void SupplyDepot::destroy(bool removeFromParent) {
    if (objectManager) objectManager->removeAllMessagesTo(this);
    if (gameRuleLogic) gameRuleLogic->removeSupplyDepot(this);
    SimpleObject::destroy(removeFromParent);
}

void SupplyDepot::reset() {
    const auto& ammo = m_template->getAmmoRows();
    for (std::size_t i = 0; i < m_ammoStock.size() && i < ammo.size(); ++i) {
        m_ammoStock[i] = ammo[i].start;
        m_ammoTimer[i] = 0.0f;
    }
    const auto& vehicles = m_template->getVehicleRows();
    for (std::size_t j = 0; j < m_vehicleStock.size() && j < vehicles.size(); ++j) m_vehicleStock[j] = vehicles[j].start;
    m_heals = m_template->getHealth().rate != 0.0f;
    m_hasVehicleRows = !m_vehicleStock.empty();
    m_lastSupplyTime = randomPhase();
}

void SupplyDepot::handleUpdate(float, unsigned int) {
    const float now = static_cast<float>(WorldPref::getWorldTime());
    if (!(now - m_lastSupplyTime > m_template->updateInterval)) return;
    update(now - m_lastSupplyTime);
    m_lastSupplyTime = static_cast<float>(WorldPref::getWorldTime());
}

void SupplyDepot::update(float dt) {
    if (IArmorGLComp* armor = findArmor(this); armor && armor->isDestroyed()) return;
    const auto& ammo = m_template->getAmmoRows();
    m_ammoReady = false;
    for (std::size_t i = 0; i < m_ammoStock.size(); ++i) {
        const auto& row = ammo[i];
        if (m_ammoStock[i] != -1.0f) m_ammoStock[i] = std::min(m_ammoStock[i] + dt * row.regeneration, row.maximum);
        if (m_ammoStock[i] == 0.0f) continue;
        m_ammoTimer[i] -= dt;
        if (m_ammoTimer[i] < 0.0f) {
            m_handOut[i] = static_cast<int>(-m_ammoTimer[i] * row.rate);
            if (m_handOut[i] > 0) {
                m_ammoTimer[i] += static_cast<float>(m_handOut[i]) / row.rate;
                m_ammoReady = true;
            }
        }
    }
    // A carrying vehicle may forbid services through its modifiers (1 heal, 2 ammo, 3 repair).
    m_root = getRootParent(this);
    m_position = getAbsolutePosition();
    bool healAllowed = true, ammoAllowed = true, repairAllowed = true;
    if (getParent() && m_root) {
        if (auto* carrier = static_cast<IPlayerControlObject*>(m_root->queryInterface(IID_IPlayerControlObject))) {
            healAllowed = carrier->getVehicleMod(1) != 0;
            ammoAllowed = carrier->getVehicleMod(2) != 0;
            repairAllowed = carrier->getVehicleMod(3) != 0;
        }
    }
    if (m_template->workOnSoldiers) workOnSoldiers(ammoAllowed, healAllowed);
    if (m_template->workOnVehicles) {
        if (m_hasVehicleRows) {
            const auto& vehicles = m_template->getVehicleRows();
            for (std::size_t j = 0; j < m_vehicleStock.size(); ++j)
                if (m_vehicleStock[j] != -1.0f)
                    m_vehicleStock[j] = std::min(m_vehicleStock[j] + dt * vehicles[j].regeneration, vehicles[j].maximum);
        }
        workOnVehicles(ammoAllowed, repairAllowed);
    }
}

bool SupplyDepot::inRange(IObject* object) {
    return !((object->getAbsolutePosition() - m_position).length() > m_template->radius);
}

void SupplyDepot::workOnSoldiers(bool ammoAllowed, bool healAllowed) {
    if (!playerManager) return;
    for (IPlayer* p : playerManager->getPlayers()) {
        if (!p || !p->getIsAlive()) continue;
        IObject* soldier = p->getDefaultVehicle();
        if (!soldier) continue;
        if (soldier->getParent() && getRootParent(soldier) != m_root) continue;
        if (!teamServed(p->getTeam())) continue;
        if (!inRange(soldier)) continue;
        if (m_ammoReady && ammoAllowed) reloadAmmo(soldier);
        (void)healAllowed; // healing soldiers does nothing on this server
    }
}

void SupplyDepot::workOnVehicles(bool ammoAllowed, bool repairAllowed) {
    if (!gameRuleLogic) return;
    for (const auto& [id, vehicle] : gameRuleLogic->getPcoMap()) {
        if (!vehicle || vehicle->getParent()) continue;
        if (!teamServed(rules::pcoTeam(vehicle))) continue;
        IObjectTemplate* t = vehicle->getTemplate();
        if (!t || t->getClassID() == DepotSoldierTemplateClass) continue;
        if (!inRange(vehicle)) continue;
        if (m_ammoReady && ammoAllowed) reloadAmmo(vehicle);
        if (m_hasVehicleRows && repairAllowed) repairVehicle(vehicle);
    }
}

void SupplyDepot::reloadAmmo(IObject* object) {
    IObject* owner = object;
    while (owner && !owner->queryInterface(IID_IPlayerControlObject)) owner = owner->getParent();
    if (!owner) return;
    const auto& ammo = m_template->getAmmoRows();
    forEachPart(owner, [&](IPlayerControlObject* part) {
        for (IObject* w : part->getWeapons(0)) {
            auto* weapon = w ? static_cast<ISuppliedWeapon*>(w->queryInterface(IID_ISuppliedWeapon)) : nullptr;
            if (!weapon) continue;
            for (std::size_t i = 0; i < ammo.size(); ++i) {
                if (m_handOut[i] <= 0 || ammo[i].ammoType != weapon->getAmmoType()) continue;
                float& stock = m_ammoStock[i];
                if (stock == -1.0f) {
                    weapon->reloadAmmo(m_handOut[i], false);
                } else if (stock > static_cast<float>(m_handOut[i])) {
                    const int r = weapon->reloadAmmo(m_handOut[i], false);
                    stock -= static_cast<float>(m_handOut[i] - r);
                } else {
                    stock = static_cast<float>(weapon->reloadAmmo(static_cast<int>(stock), false));
                }
            }
        }
    });
}

void SupplyDepot::repairVehicle(IObject* vehicle) {
    IObjectTemplate* t = vehicle->getTemplate();
    if (!t) return;
    (void)DepotPcoTemplateClass; // a plain player-controlled object needs its unused time to live (not kept here)
    std::size_t row = m_vehicleTemplateIds.size();
    for (std::size_t j = 0; j < m_vehicleTemplateIds.size(); ++j)
        if (m_vehicleTemplateIds[j] == t->getId()) {
            row = j;
            break;
        }
    if (row == m_vehicleTemplateIds.size()) return;
    IArmorGLComp* armor = findArmor(vehicle);
    auto* repairable = armor ? static_cast<IRepairableArmor*>(armor->queryInterface(IID_IRepairableArmor)) : nullptr;
    if (!repairable) return;
    const float amount = m_template->getVehicleRows()[row].rate;
    float& stock = m_vehicleStock[row];
    if (stock == -1.0f) {
        repairable->heal(amount);
        return;
    }
    const float give = stock > amount ? amount : stock;
    const float missing = armor->getMaxHitPoints() - armor->getHitPoints();
    const float d = std::trunc(give - missing);
    const float charge = d < 0.0f ? std::trunc(give) : std::trunc(give - d);
    repairable->heal(give);
    stock -= charge;
}

bool SupplyDepot::getWorkOnVehicles() const { return m_template->workOnVehicles; }
bool SupplyDepot::getWorkOnSoldiers() const { return m_template->workOnSoldiers; }
bool SupplyDepot::isHealing() const { return m_template->getHealth().rate > 0.0f; }
bool SupplyDepot::isRepairing() const { return !m_template->getVehicleRows().empty(); }
bool SupplyDepot::isReloading() const { return !m_template->getAmmoRows().empty(); }

bool SupplyDepot::hasVehicleType(std::uint32_t templateId) const {
    for (std::uint32_t id : m_vehicleTemplateIds)
        if (id == templateId) return true;
    return false;
}

bool SupplyDepot::weaponMatches(IObject* w) const {
    auto* weapon = w ? static_cast<ISuppliedWeapon*>(w->queryInterface(IID_ISuppliedWeapon)) : nullptr;
    return weapon && m_template->hasAmmoType(weapon->getAmmoType());
}

bool SupplyDepot::showRepairIconInMenu(IPlayer* player) {
    if (!player || !m_template->workOnVehicles) return false;
    IObject* vehicle = player->getVehicle();
    if (!vehicle || vehicle == player->getDefaultVehicle() || !teamServed(player->getTeam())) return false;
    m_position = getAbsolutePosition();
    return inRange(vehicle) && isRepairing();
}

bool SupplyDepot::showHealIconInMenu(IPlayer* player) {
    if (!player || !m_template->workOnSoldiers || !teamServed(player->getTeam())) return false;
    IObject* soldier = player->getDefaultVehicle();
    if (!soldier) return false;
    IObject* vehicle = player->getVehicle();
    if (vehicle && vehicle != soldier && getRootParent(vehicle) != getRootParent(this)) return false;
    m_position = getAbsolutePosition();
    return inRange(soldier) && isHealing();
}

bool SupplyDepot::showAmmoIconInMenu(IPlayer* player) {
    if (!player || !teamServed(player->getTeam())) return false;
    IObject* soldier = player->getDefaultVehicle();
    IObject* vehicle = player->getVehicle();
    m_position = getAbsolutePosition();
    auto anyMatch = [this](IPlayerControlObject* part, bool) {
        for (IObject* w : part->getWeapons(0))
            if (weaponMatches(w)) return true;
        return false;
    };
    if (!vehicle || vehicle == soldier) {
        auto* pco = soldier ? static_cast<IPlayerControlObject*>(soldier->queryInterface(IID_IPlayerControlObject)) : nullptr;
        return m_template->workOnSoldiers && soldier && inRange(soldier) && pco && anyMatch(pco, true);
    }
    if (m_template->workOnVehicles && inRange(getRootParent(vehicle))) {
        bool found = false;
        forEachPart(getRootParent(vehicle), [&](IPlayerControlObject* part) { found = found || anyMatch(part, false); });
        if (found) return true;
    }
    auto* pco = soldier ? static_cast<IPlayerControlObject*>(soldier->queryInterface(IID_IPlayerControlObject)) : nullptr;
    return m_template->workOnSoldiers && soldier && getRootParent(vehicle) == getRootParent(this) && inRange(soldier) &&
           pco && anyMatch(pco, false);
}

} // namespace kelo::ruv::world
