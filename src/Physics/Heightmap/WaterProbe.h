#pragma once
// What the water compilation asks of the world: the objects of the object grid under a
// vertical probe, whether an object can be water, and the probe's hit on its collision
// mesh. The scene and collision subsystems provide it; while the global is null the
// compilation finds no water object and every level stays at the sea water level.
#include <vector>

#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;

class IWaterProbe {
public:
    virtual ~IWaterProbe() = default;
    // Brings the object grid up to date with what moved or changed.
    virtual void updateObjectsInGrid() = 0;
    // Clears the list, then fills it with the grid's objects along origin -> origin + ray
    // that take part in collision response (flag 0x100) and are roots (flag 0x1000000).
    virtual void getObjectsAlongProbe(const Vec3& origin, const Vec3& ray, std::vector<IObject*>& out) = 0;
    // The game material ids of the object's template material map (none without a map or
    // a template) and whether its collision mesh has level of detail 0.
    virtual void getTemplateMaterials(IObject* object, std::vector<unsigned int>& materials) = 0;
    virtual bool hasCollisionLod0(IObject* object) = 0;
    // The hit of origin -> origin + ray on the object's collision mesh (level of detail 0,
    // front faces): the world point and the game material of the face.
    virtual bool probeMesh(IObject* object, const Vec3& origin, const Vec3& ray, Vec3& hit,
                           unsigned int& material) = 0;
    // The object stops taking part in collision response (flag 0x100 cleared).
    virtual void clearCollisionResponseFlag(IObject* object) = 0;
};

// The world's probe, or null.
inline IWaterProbe* waterProbe = nullptr;

} // namespace kelo::ruv::world
