#pragma once
// The editing side of the terrain cluster: switching the terrain off, writing heights at
// world points, importing the eight surrounding heightmaps from one raw file, saving the
// cluster as "Heightdata.con" with its data files, the circular brushes and the tools that
// blend the primary heightmap into its neighbours.
#include <string>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IHeightmap;

constexpr unsigned int IID_IHeightmapClusterEditable = 820003;
constexpr unsigned int CID_HeightmapClusterEditable = 821003;

class IHeightmapClusterEditable : public IBase {
public:
    // Writes <prefix>/<directory>Heightdata.con and the heightmaps' files, the prefix being
    // the setting "Editor_LevelSavePath"; the directory must stay inside the prefix.
    virtual bool save(const std::string& directory) = 0;
    // Switched off, the terrain answers as flat ground at height 0 (and, simulating
    // water, as water of the simulated depth).
    virtual void disable(bool off) = 0;
    virtual bool isDisabled() const = 0;
    virtual void setSimulateWater(bool simulate) = 0;
    virtual bool getSimulateWater() const = 0;
    virtual void setSimulatedWaterDepth(float depth) = 0;
    virtual float getSimulatedWaterDepth() const = 0;
    virtual float getHeightInWorldCoords(float x, float z) const = 0;
    // Writes the height (world units) into every heightmap that covers the point.
    virtual void setHeightInWorldCoords(float x, float z, float height) = 0;
    virtual void addHeightInWorldCoords(float x, float z, float delta) = 0;
    virtual float getWorldScaledHeightInWorldCoords(float x, float z) const = 0;
    virtual void setWorldScaledHeightInWorldCoords(float x, float z, float height, int flags) = 0;
    virtual void addWorldScaledHeightInWorldCoords(float x, float z, float delta, int flags) = 0;
    virtual bool importSurroundingRawHeightMap(std::string path) = 0;
    // Brushes: centre in world units, radius in world units, sample-write flags.
    virtual void modifyHeight(int x, int z, float radius, float strength, int flags) = 0;
    virtual void setHeight(int x, int z, float radius, float strength, float height, int flags) = 0;
    virtual void smooth(int x, int z, float radius, float strength, int flags) = 0;
    virtual void random(int x, int z, float radius, float strength, int flags) = 0;
    virtual void smoothEdges(int width, float noise, float threshold) = 0;
    virtual void stitchEdges() = 0;
    virtual IHeightmap* getHeightmapInSector(int sx, int sz) const = 0;
    virtual IHeightmap* getHeightmapInWorldCoords(float x, float z) const = 0;
    virtual float getHeightAndNormalInWorldCoords(float x, float z, Vec3& normal, unsigned char& material) const = 0;
    virtual bool intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance,
                                           Vec3& normal, unsigned char& material) const = 0;
    virtual float getWaterLevelInWorldCoords(float x, float z) const = 0;
    virtual bool isInsideHeightmapCluster(float x, float z) const = 0;
};

} // namespace kelo::ruv::world
