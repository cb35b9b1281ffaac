#include "Game/Objects/Game/AreaTemplates.h"

#include <cmath>

#include "Game/Objects/Base/ScriptText.h"
#include "Game/Objects/Game/GameTemplateIds.h"

namespace kelo::ruv::world {

AreaObjectTemplate::AreaObjectTemplate() : m_box(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f)) {}

unsigned int AreaObjectTemplate::getClassID() { return zqcid::AreaObject; }

void* AreaObjectTemplate::queryImplementation(unsigned int cid) {
    if (cid == zqcid::AreaObject) return this;
    return BundleTemplate::queryImplementation(cid);
}

void AreaObjectTemplate::addLinePoint(const Vec2& p) {
    m_points.push_back(p);
    const float margin = 2.0f * m_triggerRadius;
    m_box.expand(p.x >= 0.0f ? p.x + margin : p.x - margin, 0.0f, p.y >= 0.0f ? p.y + margin : p.y - margin);
}

void AreaObjectTemplate::setTriggerRadius(float r) {
    m_triggerRadius = std::fabs(r);
    const float e = 2.0f * m_triggerRadius;
    m_box.expand(e, e, e);
    m_box.expand(-e, -e, -e);
}

bool AreaObjectTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    // The radius first: each point's margin comes from the radius set before it.
    std::string s = "ObjectTemplate.triggerRadius " + script::num(m_triggerRadius) + "\n";
    for (const Vec2& p : m_points) s += "ObjectTemplate.addLinePoint " + script::pair(p.x, p.y) + "\n";
    return script::writeAll(stream, s);
}

unsigned int ObstacleTemplate::getClassID() { return zqcid::Obstacle; }

void* ObstacleTemplate::queryImplementation(unsigned int cid) {
    if (cid == zqcid::Obstacle) return this;
    return BundleTemplate::queryImplementation(cid);
}

bool ObstacleTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    if (damage == 5.0f) return true;
    return script::writeAll(stream, "ObjectTemplate.damage " + script::num(damage) + "\n");
}

} // namespace kelo::ruv::world
