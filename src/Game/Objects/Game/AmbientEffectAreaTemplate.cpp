#include "Game/Objects/Game/AmbientEffectAreaTemplate.h"

#include "Game/Objects/Game/AmbientEffectArea.h"
#include "Game/Objects/Game/ScriptLines.h"

namespace kelo::ruv::world {

void* AmbientEffectAreaTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_AmbientEffectAreaTemplate) return this;
    return BundleTemplate::queryImplementation(cid);
}

IObject* AmbientEffectAreaTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new AmbientEffectArea(this);
}

bool AmbientEffectAreaTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    script::Lines l;
    if (radius != 0.0f) l.num("radius", radius); // a value that is not a number is written too
    l.num("triggerId", triggerId);
    if (playAtEventPosition) l.flag("playAtEventPosition", true);
    if (numNetworkedEffects > 0) l.num("numNetworkedEffects", numNetworkedEffects);
    if (!projectOnHeightmap) l.flag("projectOnHeightmap", false);
    if (!linkedEffectContainer.empty()) l.add("linkedEffectContainer", linkedEffectContainer);
    // After the lines above, so that a read-back template keeps it too.
    if (!attachToEventObject) l.flag("attachToEventObject", false);
    return l.writeTo(stream);
}

} // namespace kelo::ruv::world
