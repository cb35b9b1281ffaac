#include "Game/Objects/Game/TargetObjectTemplate.h"

#include <cmath>

#include "Core/Debug.h"
#include "Game/Objects/Game/ScriptLines.h"
#include "Game/Objects/Game/TargetObject.h"

namespace kelo::ruv::world {

const char* targetTypeName(TargetType type) {
    static const char* const names[] = {"TTNone", "TTLaser", "TTHeat", "TTUnique"};
    const int v = static_cast<int>(type);
    return v >= 0 && v < 4 ? names[v] : "";
}

TargetObjectTemplate::TargetObjectTemplate() { updateFlags(TFPreCache, 0); }

void* TargetObjectTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_TargetObjectTemplate) return this;
    return BundleTemplate::queryImplementation(cid);
}

IObject* TargetObjectTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new TargetObject(this);
}

void TargetObjectTemplate::setTimeToLive(float seconds) {
    const float ticks = seconds * 30.0f;
    if (!std::isfinite(ticks) || std::fabs(ticks) >= 2.0e9f) {
        KZR_LOG << "Target object template " << getName() << ": timeToLive " << seconds << " refused";
        return;
    }
    m_timeToLive = seconds;
    m_timeToLiveTicks = static_cast<int>(ticks) + 1;
}

bool TargetObjectTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    script::Lines l;
    l.num("timeToLive", m_timeToLive);
    l.add("targetType", targetTypeName(targetType));
    if (disableWhenEmptyVehicle) {
        l.flag("disableWhenEmptyVehicle", true);
        if (disableWhenEmptyVehicleDelay != 0.0f) l.num("disableWhenEmptyVehicleDelay", disableWhenEmptyVehicleDelay);
    }
    if (disableWhenWreck) l.flag("disableWhenWreck", true);
    return l.writeTo(stream);
}

} // namespace kelo::ruv::world
