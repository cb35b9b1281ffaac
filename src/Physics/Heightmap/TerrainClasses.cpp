#include "Physics/Heightmap/TerrainClasses.h"

#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/HeightmapEditable.h"

namespace kelo::ruv::world {

void appendTerrainClasses(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_Heightmap, "kelo.ruv.world.Heightmap", &createInstanceOf<Heightmap>});
    classes.push_back({CID_HeightmapEditable, "kelo.ruv.world.HeightmapEditable", &createInstanceOf<HeightmapEditable>});
    classes.push_back({CID_HeightmapCluster, "kelo.ruv.world.HeightmapCluster", &createInstanceOf<HeightmapCluster>});
    classes.push_back({CID_HeightmapClusterEditable, "kelo.ruv.world.HeightmapClusterEditable",
                       &createInstanceOf<HeightmapClusterEditable>});
}

} // namespace kelo::ruv::world
