#pragma once
// The heightmap-changed event (id 100 of event category 8): posted after every terrain
// edit with the area that changed (x0, z0, x1, z1).
#include "Core/IEventManager.h"
#include "Math/Vector.h"

namespace kelo::ruv::geom {

constexpr unsigned int HeightmapChangedEventId = 100;
constexpr EventCategory HeightmapChangedCategory = EC_Category8;

class HeightmapEventNode : public SimpleEventNode {
public:
    explicit HeightmapEventNode(unsigned int eventId) : SimpleEventNode(eventId) {}
    void setAffectedArea(const Vec4& area) { m_area = area; }
    const Vec4& getAffectedArea() const { return m_area; }

private:
    Vec4 m_area;
};

// Posts the event at once to the listeners of category 8 (the node is dropped when there
// is no event manager).
void postHeightmapChanged(const Vec4& area);

} // namespace kelo::ruv::geom
