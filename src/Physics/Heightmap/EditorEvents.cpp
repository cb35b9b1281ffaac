#include "Physics/Heightmap/EditorEvents.h"

namespace kelo::ruv::geom {

void postHeightmapChanged(const Vec4& area) {
    auto* node = new HeightmapEventNode(HeightmapChangedEventId);
    node->setAffectedArea(area);
    if (eventManager)
        eventManager->postEvent(HeightmapChangedCategory, node, 0.0f);
    else
        node->release();
}

} // namespace kelo::ruv::geom
