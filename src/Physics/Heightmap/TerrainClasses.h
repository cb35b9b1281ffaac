#pragma once
// The terrain classes as the physics module registers them with the class manager:
// "kelo.ruv.world.Heightmap", "...HeightmapEditable", "...HeightmapCluster" and
// "...HeightmapClusterEditable".
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv::world {

void appendTerrainClasses(std::vector<ClassRegInfo>& classes);

} // namespace kelo::ruv::world
