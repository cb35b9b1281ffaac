#pragma once
// One square height field of the terrain: raw 8- or 16-bit height samples, a map of
// terrain material ids and, once the level's water is compiled, a grid of water levels.
// Points are given in the heightmap's local coordinates (local (0, 0) is the middle
// sample) or in world coordinates (local + the heightmap's integer position).
//
// Units: x and z in world units; a raw sample h stands for the height h * scale.y.
// Limits: see Heightmap.h (sizes, bit resolutions and material scales that are accepted).
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;

constexpr unsigned int IID_IHeightmap = 820001;
constexpr unsigned int CID_Heightmap = 821001;

class IHeightmap : public IBase {
public:
    // Reads the height file whole (size x * size z * bit resolution / 8 bytes).
    virtual bool loadHeightData(const std::string& name) = 0;
    virtual bool saveHeightData(const std::string& name) const = 0;
    // Heights of zeros of the current size, no material map, no quad tree.
    virtual void createEmpty(const std::string& name) = 0;
    virtual bool getModified() const = 0;
    virtual void setModified(bool modified) = 0;
    virtual void setSize(int x, int z) = 0;
    virtual void getSize(int& x, int& z) const = 0;
    virtual void setPos(int x, int z) = 0;
    virtual void getPos(int& x, int& z) const = 0;
    virtual float getLowBoundaryX() const = 0;
    virtual float getHighBoundaryX() const = 0;
    virtual float getLowBoundaryZ() const = 0;
    virtual float getHighBoundaryZ() const = 0;
    virtual void setBitResolution(int bits) = 0;
    virtual int getBitResolution() const = 0;
    virtual void setScale(const Vec3& scale) = 0;
    virtual const Vec3& getScale() const = 0;
    virtual void setUsePhongNormalInterpolation(bool use) = 0;
    virtual bool getUsePhongNormalInterpolation() const = 0;
    virtual void setSeaWaterLevel(float level) = 0;
    virtual float getSeaWaterLevel() = 0;
    virtual int getMaterialScale() const = 0;
    virtual void setMaterialScale(int scale) = 0;
    virtual bool loadMaterialData(const std::string& name) = 0;
    virtual bool saveMaterialData(const std::string& name) const = 0;
    virtual unsigned char getMaterialFromGrid(int gx, int gz) const = 0;
    virtual unsigned char getMaterialInWorldCoords(float x, float z) const = 0;
    virtual void setMaterialInGrid(int gx, int gz, unsigned char id) = 0;
    virtual unsigned int getHeightFromGrid(int gx, int gz) const = 0;
    virtual float getHeightInLocalCoords(float x, float z) const = 0;
    virtual float getHeightInWorldCoords(float x, float z) const = 0;
    virtual float getHeightInLocalCoords(const Vec3& p) const = 0;
    virtual float getHeightInWorldCoords(const Vec3& p) const = 0;
    virtual void getNormalInLocalCoords(float x, float z, Vec3& normal) const = 0;
    virtual void getNormalInWorldCoords(float x, float z, Vec3& normal) const = 0;
    virtual void getNormalInLocalCoords(const Vec3& p, Vec3& normal) const = 0;
    virtual void getNormalInWorldCoords(const Vec3& p, Vec3& normal) const = 0;
    virtual float getWorldScaledHeightInWorldCoords(float x, float z) const = 0;
    virtual float getWorldScaledHeightInWorldCoords(const Vec3& p) const = 0;
    virtual float getHeightAndNormalInLocalCoords(float x, float z, Vec3& normal, unsigned char& material) const = 0;
    virtual float getHeightAndNormalInWorldCoords(float x, float z, Vec3& normal, unsigned char& material) const = 0;
    virtual void getTriangleAndNormalAndMaterialInWorldCoords(float x, float z, Vec3& normal, Vec3& p0, Vec3& p1,
                                                              Vec3& p2, unsigned char& material) const = 0;
    virtual void getTriangleAndNormalAndMaterialInLocalCoords(float x, float z, Vec3& normal, Vec3& p0, Vec3& p1,
                                                              Vec3& p2, unsigned char& material) const = 0;
    // corners: four points the caller provides.
    virtual void getSquareInWorldCoords(float x, float z, Vec3* corners, bool& lowerTriangle) const = 0;
    // Ray test against the terrain (and the water when asked). distance is in grid steps
    // of x (leaf units); the hit point is in the coordinates of the call.
    virtual bool intersectRayInLocalCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance,
                                           Vec3& normal, unsigned char& material, bool water) = 0;
    virtual bool intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance,
                                           Vec3& normal, unsigned char& material, bool water) = 0;
    virtual void getMinMaxHeightInLocalCoords(float x0, float z0, float x1, float z1, float& min, float& max) = 0;
    virtual void getMinMaxHeightInWorldCoords(float x0, float z0, float x1, float z1, float& min, float& max) = 0;
    virtual float getWaterLevelInLocalCoords(float x, float z) const = 0;
    virtual float getWaterLevelInWorldCoords(float x, float z) const = 0;
    virtual float getWaterLevelInLocalCoords(const Vec3& p) const = 0;
    virtual float getWaterLevelInWorldCoords(const Vec3& p) const = 0;
    // Probes the level's water objects and fills the water level grid; appends every
    // water object used to the list (shared by the cluster across its heightmaps).
    virtual void compileWaterMeshesIntoHeightmap(std::vector<IObject*>& waterObjects) = 0;
    virtual bool getUsingValidMaterials() const = 0;
    virtual void replaceNonMappedMaterials(int id) = 0;
};

} // namespace kelo::ruv::world
