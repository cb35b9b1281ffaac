#include "Physics/Heightmap/WorldWaterProbe.h"

#include "Physics/ICollisionMesh.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectPredicators.h"

namespace kelo::ruv::world {

namespace {
constexpr unsigned int TakesPartInCollision = 0x100;
constexpr unsigned int RootOfItsTree = 0x1000000;
} // namespace

void WorldWaterProbe::updateObjectsInGrid() {
    if (objectManager) objectManager->updateObjectsInGrid();
}

void WorldWaterProbe::getObjectsAlongProbe(const Vec3& origin, const Vec3& ray, std::vector<IObject*>& out) {
    out.clear();
    if (!objectManager) return;
    ObjectFlagPredicator roots(TakesPartInCollision | RootOfItsTree);
    objectManager->getObjectsFromGrid(origin, ray, out, &roots, false, 0, false);
}

void WorldWaterProbe::getTemplateMaterials(IObject* object, std::vector<unsigned int>& materials) {
    materials.clear();
    const IObjectTemplate* t = object ? object->getTemplate() : nullptr;
    if (!t) return;
    if (const MaterialVector* map = t->getMaterialVector())
        for (const auto& entry : *map) materials.push_back(entry.second);
}

bool WorldWaterProbe::hasCollisionLod0(IObject* object) { return object && object->hasCollisionLod(0); }

bool WorldWaterProbe::probeMesh(IObject* object, const Vec3& origin, const Vec3& ray, Vec3& hit,
                                unsigned int& material) {
    if (!object) return false;
    auto* mesh = static_cast<ICollisionMesh*>(object->queryComponent(IID_ICollisionMesh, IID_ICollisionMesh));
    if (!mesh || !mesh->hasLod(0)) return false;
    Vec3 normal, point;
    float endDepth = 0.0f, backLength = 0.0f;
    int faceMaterial = 0;
    if (!mesh->getDistance(0, false, object->getAbsoluteTransformation(), object->getInvAbsoluteTransformation(), origin,
                           ray, normal, point, endDepth, backLength, &faceMaterial, nullptr, true, false))
        return false;
    hit = point;
    material = static_cast<unsigned int>(faceMaterial);
    return true;
}

void WorldWaterProbe::clearCollisionResponseFlag(IObject* object) {
    if (object) object->updateFlags(0, TakesPartInCollision);
}

IWaterProbe* activeWaterProbe() {
    static WorldWaterProbe world;
    return waterProbe ? waterProbe : &world;
}

} // namespace kelo::ruv::world
