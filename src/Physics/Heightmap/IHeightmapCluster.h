#pragma once
// The world's terrain: a square grid of sectors, each holding at most one heightmap, that
// answers every terrain query in world coordinates. Outside the cluster, or over a sector
// without a heightmap, the queries give neutral answers: height 0, normal (0, 1, 0),
// material 0, water level 0, false for ray and triangle tests. A ray that hits water
// reports material 1 and normal (0, 1, 0).
#include <string>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IHeightmap;

constexpr unsigned int IID_IHeightmapCluster = 820000;
constexpr unsigned int CID_HeightmapCluster = 821000;

class IHeightmapCluster : public IBase {
public:
    virtual void init() = 0;
    virtual void cleanup() = 0;
    // Releases every heightmap; the cluster is empty and listens for events again.
    virtual void reset() = 0;
    // Sectors per side (odd: an even size becomes the next odd one), 1 ... MaxClusterSize.
    virtual void setClusterSize(int n) = 0;
    virtual int getClusterSize() const = 0;
    // World units per sector side, 1 ... MaxHeightmapSize.
    virtual void setHeightmapSize(int size) = 0;
    virtual int getHeightmapSize() const = 0;
    virtual int getWorldSize() const = 0;
    // Creates "kelo.ruv.world." + the class name (cut before "Editable") in the sector.
    virtual bool addHeightmap(const std::string& className, int sx, int sz) = 0;
    virtual void setActiveHeightmap(IHeightmap* heightmap) = 0;
    virtual IHeightmap* getActiveHeightmap() const = 0;
    virtual IHeightmap* getPrimaryHeightmap() const = 0;
    virtual IHeightmap* getHeightmapInSector(int sx, int sz) const = 0;
    virtual bool getSectorOfHeightmap(const IHeightmap* heightmap, int& sx, int& sz) const = 0;
    virtual IHeightmap* getHeightmapInWorldCoords(float x, float z) const = 0;
    virtual void getSectorOfWorldCoords(float x, float z, int* sx, int* sz) const = 0;
    virtual const Vec3& getPrimaryScale() const = 0;
    virtual const Vec3& getSecondaryScale() const = 0;
    virtual void setSeaWaterLevel(float level) = 0;
    virtual float getSeaWaterLevel() = 0;
    virtual unsigned int getHeightFromGrid(int gx, int gz) const = 0;
    virtual float getHeightInWorldCoords(float x, float z) const = 0;
    virtual float getHeightInWorldCoords(const Vec3& p) const = 0;
    virtual float getWorldScaledHeightInWorldCoords(float x, float z) const = 0;
    virtual float getWorldScaledHeightInWorldCoords(const Vec3& p) const = 0;
    virtual void getNormalInWorldCoords(float x, float z, Vec3& normal) const = 0;
    virtual void getNormalInWorldCoords(const Vec3& p, Vec3& normal) const = 0;
    virtual float getHeightAndNormalInWorldCoords(float x, float z, Vec3& normal, unsigned char& material) const = 0;
    virtual bool getTriangleAndNormalAndMaterialInWorldCoords(float x, float z, Vec3& normal, Vec3& p0, Vec3& p1,
                                                              Vec3& p2, unsigned char& material) const = 0;
    virtual bool getSquareInWorldCoords(float x, float z, Vec3* corners, bool& lowerTriangle) const = 0;
    // The first terrain (or, with water, water) hit of the segment from -> to, walking the
    // sectors in the ray's order. distance is in the hit heightmap's grid steps.
    virtual bool intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance,
                                           Vec3& normal, unsigned char& material, bool water) const = 0;
    virtual unsigned char getMaterialInWorldCoords(float x, float z) const = 0;
    virtual float getWaterLevelInWorldCoords(float x, float z) const = 0;
    virtual float getWaterLevelInWorldCoords(const Vec3& p) const = 0;
    virtual bool isInsideHeightmapCluster(float x, float z) const = 0;
    virtual void intersectCameraRay() = 0;
    virtual void compileWaterMeshesIntoHeightmap() = 0;
    virtual void setUsePhongNormalInterpolation(bool use) = 0;
    virtual bool getUsePhongNormalInterpolation() const = 0;
};

// The world's cluster, the singleton "HeightmapCluster" (null until created).
inline IHeightmapCluster* heightmapCluster = nullptr;

} // namespace kelo::ruv::world
