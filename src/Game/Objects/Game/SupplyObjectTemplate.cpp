#include "Game/Objects/Game/SupplyObjectTemplate.h"

#include <algorithm>

#include "Core/Debug.h"
#include "Game/Objects/Game/ScriptLines.h"
#include "Game/Objects/Game/SupplyObject.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

SupplyObjectTemplate::SupplyObjectTemplate() { updateFlags(TFPreCache, 0); }

void* SupplyObjectTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_SupplyObjectTemplate) return this;
    return BundleTemplate::queryImplementation(cid);
}

IObject* SupplyObjectTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new SupplyObject(this);
}

void SupplyObjectTemplate::addVehicleType(VehicleCategory category) {
    if (m_vehicleCategories.size() >= MaxVehicleCategories) {
        KZR_LOG << "Supply object template " << getName() << ": more than " << MaxVehicleCategories
                << " vehicle categories, category dropped";
        return;
    }
    m_vehicleCategories.push_back(category);
}

bool SupplyObjectTemplate::testVehicleType(IObject* vehicle) const {
    IObjectTemplate* t = vehicle ? vehicle->getTemplate() : nullptr;
    auto* pco = t ? static_cast<IPlayerControlObjectTemplate*>(t->queryInterface(IID_IPlayerControlObjectTemplate))
                  : nullptr;
    if (!pco) return false;
    if (m_vehicleCategories.empty()) return true;
    return std::find(m_vehicleCategories.begin(), m_vehicleCategories.end(), pco->getVehicleCategory()) !=
           m_vehicleCategories.end();
}

bool SupplyObjectTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    script::Lines l;
    if (team != 0) l.num("team", team);
    if (radius != 2.0f) l.num("radius", radius);
    if (!workOnSoldiers) l.flag("workOnSoldiers", false);
    if (workOnVehicles) l.flag("workOnVehicles", true);
    if (healSpeed != 0.0f) l.num("healSpeed", healSpeed);
    if (damageSpeed != 0.0f) l.num("damageSpeed", damageSpeed);
    if (refillAmmoSpeed != 0.0f) l.num("refillAmmoSpeed", refillAmmoSpeed);
    if (restoreSpeed != 0.0f) l.num("restoreSpeed", restoreSpeed);
    if (healStorageSize != -1.0f) l.num("healStorageSize", healStorageSize);
    if (ammoStorageSize != -1.0f) l.num("ammoStorageSize", ammoStorageSize);
    if (sharedStorageSize != 0.0f) l.num("sharedStorageSize", sharedStorageSize);
    if (destroyWhenEmptyStorage) l.flag("destroyWhenEmptyStorage", true);
    if (teamFromClosestCP) l.flag("teamFromClosestCP", true);
    for (VehicleCategory c : m_vehicleCategories) l.num("addVehicleType", static_cast<int>(c));
    return l.writeTo(stream);
}

} // namespace kelo::ruv::world
