#include "Game/Objects/Game/DestroyableTemplates.h"

#include "Game/Objects/Base/ScriptText.h"
#include "Game/Objects/Game/GameTemplateIds.h"

namespace kelo::ruv::world {

unsigned int DestroyableObjectTemplate::getClassID() { return zqcid::DestroyableObject; }

void* DestroyableObjectTemplate::queryImplementation(unsigned int cid) {
    if (cid == zqcid::DestroyableObject) return this;
    return BundleTemplate::queryImplementation(cid);
}

bool DestroyableObjectTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    std::string s;
    if (respawnDelay != 0.0f) s += "ObjectTemplate.respawnDelay " + script::num(respawnDelay) + "\n";
    if (nrOfRespawns != 1) s += "ObjectTemplate.nrOfRespawns " + script::num(nrOfRespawns) + "\n";
    if (usedByAi) s += "ObjectTemplate.usedByAi 1\n";
    if (!initiallyWalkable) s += "ObjectTemplate.initiallyWalkable 0\n";
    if (script::anyAbove(minCorner, 0.0f)) s += "ObjectTemplate.minCorner " + script::vec(minCorner) + "\n";
    if (script::anyAbove(maxCorner, 0.0f)) s += "ObjectTemplate.maxCorner " + script::vec(maxCorner) + "\n";
    return script::writeAll(stream, s);
}

unsigned int DestroyableWindowsBundleTemplate::getClassID() { return zqcid::DestroyableWindowsBundle; }

void* DestroyableWindowsBundleTemplate::queryImplementation(unsigned int cid) {
    if (cid == zqcid::DestroyableWindowsBundle) return this;
    return BundleTemplate::queryImplementation(cid);
}

bool DestroyableWindowsBundleTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    std::string s;
    if (numWindows != 0) s += "ObjectTemplate.setNumWindows " + script::num(numWindows) + "\n";
    if (respawnDelay != -1.0f) s += "ObjectTemplate.respawnDelay " + script::num(respawnDelay) + "\n";
    if (windowSizeVector.x != DWB_DEFAULT_EFFECT_SIZES.x || windowSizeVector.y != DWB_DEFAULT_EFFECT_SIZES.y ||
        windowSizeVector.z != DWB_DEFAULT_EFFECT_SIZES.z)
        s += "ObjectTemplate.setWindowSizeVector " + script::vec(windowSizeVector) + "\n";
    if (effectTemplateBaseName != "e_destroyableWindow_")
        s += "ObjectTemplate.effectTemplateBaseName " + effectTemplateBaseName + "\n";
    if (!clientHitDetection) s += "ObjectTemplate.clientHitDetection 0\n";
    return script::writeAll(stream, s);
}

unsigned int DestroyableWindowTemplate::getClassID() { return zqcid::DestroyableWindow; }

void* DestroyableWindowTemplate::queryImplementation(unsigned int cid) {
    if (cid == zqcid::DestroyableWindow) return this;
    return SimpleObjectTemplate::queryImplementation(cid);
}

} // namespace kelo::ruv::world
