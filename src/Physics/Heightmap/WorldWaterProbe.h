#pragma once
// The water probe over the real world: the object manager's grid, the objects' templates
// (their material maps through the template link) and their collision meshes. The cluster
// uses it whenever no other probe is installed; without an object manager it finds nothing.
#include "Physics/Heightmap/WaterProbe.h"

namespace kelo::ruv::world {

class WorldWaterProbe : public IWaterProbe {
public:
    void updateObjectsInGrid() override;
    void getObjectsAlongProbe(const Vec3& origin, const Vec3& ray, std::vector<IObject*>& out) override;
    void getTemplateMaterials(IObject* object, std::vector<unsigned int>& materials) override;
    bool hasCollisionLod0(IObject* object) override;
    bool probeMesh(IObject* object, const Vec3& origin, const Vec3& ray, Vec3& hit, unsigned int& material) override;
    void clearCollisionResponseFlag(IObject* object) override;
};

// The probe the water compilation uses: the installed one, else the world's.
IWaterProbe* activeWaterProbe();

} // namespace kelo::ruv::world
