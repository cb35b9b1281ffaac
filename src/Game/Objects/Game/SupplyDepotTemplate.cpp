#include "Game/Objects/Game/SupplyDepotTemplate.h"

#include "Core/Debug.h"
#include "Game/Objects/Game/ScriptLines.h"
#include "Game/Objects/Game/SupplyDepot.h"

namespace kelo::ruv::world {

namespace {
void fillDepotStock(SupplyDepotTemplate::Stock& s, int capacity, float rate, float regeneration) {
    s.start = s.maximum = static_cast<float>(capacity);
    s.rate = rate;
    s.secondsPerUnit = 1.0f / rate; // a rate of 0 gives an infinite reciprocal, as scripts expect
    s.regeneration = regeneration;
}
// Capacities are read back as integers: written as one, never in exponent form.
std::string depotCapacity(const SupplyDepotTemplate::Stock& s) { return script::num(static_cast<long long>(s.maximum)); }
} // namespace

SupplyDepotTemplate::SupplyDepotTemplate() = default;

void* SupplyDepotTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_SupplyDepotTemplate) return this;
    return SimpleObjectTemplate::queryImplementation(cid);
}

IObject* SupplyDepotTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new SupplyDepot(this);
}

void SupplyDepotTemplate::addAmmoType(int ammoType, int capacity, float rate, float regeneration) {
    if (m_ammo.size() >= MaxRows) {
        KZR_LOG << "Supply depot template " << getName() << ": more than " << MaxRows << " ammo rows, row dropped";
        return;
    }
    AmmoRow row;
    row.ammoType = ammoType;
    fillDepotStock(row, capacity, rate, regeneration);
    m_ammo.push_back(row);
}

void SupplyDepotTemplate::addVehicleType(std::string templateName, int capacity, float repairAmount,
                                         float regeneration) {
    if (m_vehicles.size() >= MaxRows) {
        KZR_LOG << "Supply depot template " << getName() << ": more than " << MaxRows
                << " vehicle rows, row dropped";
        return;
    }
    VehicleRow row;
    row.templateName = std::move(templateName);
    fillDepotStock(row, capacity, repairAmount, regeneration);
    m_vehicles.push_back(std::move(row));
}

void SupplyDepotTemplate::setHealth(int capacity, float rate, float regeneration) {
    fillDepotStock(m_health, capacity, rate, regeneration);
}

bool SupplyDepotTemplate::hasAmmoType(int ammoType) const {
    for (const AmmoRow& r : m_ammo)
        if (r.ammoType == ammoType) return true;
    return false;
}

bool SupplyDepotTemplate::makeScript(io::IStream* stream) {
    if (!SimpleObjectTemplate::makeScript(stream)) return false;
    using script::num;
    script::Lines l;
    if (radius != 2.0f) l.num("radius", radius);
    if (team != 0) l.num("team", team);
    if (!workOnSoldiers) l.flag("workOnSoldiers", false);
    if (workOnVehicles) l.flag("workOnVehicles", true);
    for (const AmmoRow& r : m_ammo)
        l.add("addAmmoType", num(r.ammoType) + " " + depotCapacity(r) + " " + num(r.rate) + " " + num(r.regeneration));
    for (const VehicleRow& r : m_vehicles)
        l.add("addVehicleType",
              r.templateName + " " + depotCapacity(r) + " " + num(r.rate) + " " + num(r.regeneration));
    l.add("setHealth", depotCapacity(m_health) + " " + num(m_health.rate) + " " + num(m_health.regeneration));
    return l.writeTo(stream);
}

} // namespace kelo::ruv::world
