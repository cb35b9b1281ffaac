#pragma once
// The physics library's engine module: the classes of the physics system, physics nodes,
// heightmaps, heightmap clusters and the collision manager; the singletons
// "BasicPhysicsSystem", "PhysicsNodeManager", "ResponsePhysicsManager", "HeightmapCluster"
// and "CollisionManager"; and the console objects Physics, heightmapcluster, heightmap and
// collisionManager.
#include <string>

#include "Core/IClassManager.h"

namespace kelo::ruv::world {

class IHeightmap;
class IHeightmapClusterEditable;
class IHeightmapEditable;

class PhysicsModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    bool init() override;
    void close() override;

    static IModule* create() { return new PhysicsModule(); }
};

// Replaces the heightmap cluster by a new one of the class named (cut before its last
// "Editable", so only plain clusters are made; "kelo.ruv.world." in front). A class that is
// not registered leaves the cluster as it is; one that makes no heightmap cluster too, with a
// log line.
void heightmapCluster_create(const std::string& className);
// The cluster's active heightmap (the one added last); null without a cluster.
IHeightmap* getActiveHeightmap();
IHeightmapEditable* getActiveHeightmapEditable();
IHeightmapClusterEditable* getHeightmapClusterEditable();
// Switch the managers to new instances of the class (null when it cannot be made).
void setPhysicsNodeManager(unsigned int classId);
void setResponsePhysicsManager(unsigned int classId);
// Declares a collision mesh template from the running script's folder; a declared one has
// its mesh folder moved there.
void collisionManager_createTemplate(const std::string& name);

} // namespace kelo::ruv::world
