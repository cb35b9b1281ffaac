#include "Game/Objects/Game/TriggerTemplate.h"

#include "Game/Objects/Game/ScriptLines.h"
#include "Game/Objects/Game/Trigger.h"

namespace kelo::ruv::world {

void* TriggerTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_TriggerTemplate) return this;
    return BundleTemplate::queryImplementation(cid);
}

IObject* TriggerTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new Trigger(this);
}

void TriggerTemplate::setChance(float value) {
    chance = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

bool TriggerTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    script::Lines l;
    l.num("triggerId", triggerId);
    if (radius != 0.0f) l.num("radius", radius);
    l.num("events", static_cast<unsigned int>(events));
    if (averageTimeBetweenTests > 0.0f) l.num("averageTimeBetweenTests", averageTimeBetweenTests);
    if (triggerForEachActivatingPlayer) l.flag("triggerForEachActivatingPlayer", true);
    if (chance != 0.0f) l.num("chance", chance);
    l.num("minimumTimeBetweenTriggering", minimumTimeBetweenTriggering);
    return l.writeTo(stream);
}

} // namespace kelo::ruv::world
