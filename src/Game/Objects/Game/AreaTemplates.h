#pragma once
// Templates of area objects (an outline on the ground with a trigger radius) and of
// obstacles (a damage value).
#include <vector>

#include "Game/Objects/Base/BundleTemplate.h"
#include "Math/BoundingBox.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class AreaObjectTemplate : public BundleTemplate {
public:
    AreaObjectTemplate();
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
    bool makeScript(io::IStream* stream) override;

    // Appends a point of the outline (x and the horizontal z) and grows the box by it,
    // pushed out by twice the trigger radius away from the origin on each axis.
    void addLinePoint(const Vec2& p);
    // Keeps the magnitude of r and grows the box to +-2r on every axis; the box never
    // shrinks.
    void setTriggerRadius(float r);
    float getTriggerRadius() const { return m_triggerRadius; }
    const std::vector<Vec2>& getLinePoints() const { return m_points; }
    const LocalBoundingBox& getBox() const { return m_box; }

private:
    std::vector<Vec2> m_points;
    float m_triggerRadius = 0.0f;
    LocalBoundingBox m_box;
};

class ObstacleTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
    bool makeScript(io::IStream* stream) override;

    float damage = 5.0f; // kept and read back; no rule of the server uses it
};

} // namespace kelo::ruv::world
