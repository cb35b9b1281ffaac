#include "Game/Objects/Game/AnimatedTemplates.h"

#include "Game/Objects/Base/ScriptText.h"
#include "Game/Objects/Game/GameTemplateIds.h"

namespace kelo::ruv::world {

unsigned int AnimatedBundleTemplate::getClassID() { return zqcid::AnimatedBundle; }

void* AnimatedBundleTemplate::queryImplementation(unsigned int cid) {
    if (cid == zqcid::AnimatedBundle) return this;
    return BundleTemplate::queryImplementation(cid);
}

bool AnimatedBundleTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    std::string s;
    if (!m_skeleton.empty()) s += "ObjectTemplate.skeleton " + m_skeleton + "\n";
    if (!m_animationSystem1P.empty()) s += "ObjectTemplate.animationSystem1P " + m_animationSystem1P + "\n";
    if (!m_animationSystem3P.empty()) s += "ObjectTemplate.animationSystem3P " + m_animationSystem3P + "\n";
    return script::writeAll(stream, s);
}

unsigned int AntennaObjectTemplate::getClassID() { return zqcid::AntennaObject; }

void* AntennaObjectTemplate::queryImplementation(unsigned int cid) {
    if (cid == zqcid::AntennaObject) return this;
    return SimpleObjectTemplate::queryImplementation(cid);
}

bool AntennaObjectTemplate::makeScript(io::IStream* stream) {
    if (!SimpleObjectTemplate::makeScript(stream)) return false;
    std::string s;
    if (!m_skeleton.empty()) s += "ObjectTemplate.antenna.skeleton " + m_skeleton + "\n";
    s += "ObjectTemplate.antenna.maxSwayAngle " + script::pair(maxSwayAngle.x, maxSwayAngle.y) + "\n";
    s += "ObjectTemplate.antenna.stiffness " + script::num(stiffness) + "\n";
    s += "ObjectTemplate.antenna.damping " + script::num(damping) + "\n";
    s += "ObjectTemplate.antenna.accelerationFactor " + script::num(accelerationFactor) + "\n";
    s += "ObjectTemplate.antenna.speedFactor " + script::num(speedFactor) + "\n";
    return script::writeAll(stream, s);
}

} // namespace kelo::ruv::world
