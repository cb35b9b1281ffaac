// The physics module: its classes, singletons, the functions the commands reach the terrain
// and the collision manager through, and its command table (Physics, heightmapcluster,
// heightmap, collisionManager).
#include "Physics/PhysicsModule.h"

#include "Core/Debug.h"
#include "IO/Console/Console.h"
#include "IO/Console/ConsoleBinding.h"
#include "Physics/Collision/CollisionManager.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Debug/CollisionDebugTools.h"
#include "Physics/Heightmap/IHeightmap.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/Heightmap/IHeightmapClusterEditable.h"
#include "Physics/Heightmap/IHeightmapEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include "Physics/IPhysicsNodeManager.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Physics/Nodes/BasicPhysicsSystem.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/PhysicsNodeManager.h"
#include "Physics/Nodes/PhysicsUtils.h"
#include "Physics/Response/Response.h"
#include "Physics/Response/ResponseManager.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {

// ---- targets ----

IPhysicsSystem* physicsTarget() { return basicPhysicsSystem; }
IHeightmapCluster* clusterTarget() { return heightmapCluster; }
IHeightmapClusterEditable* editableClusterTarget() { return getHeightmapClusterEditable(); }
IHeightmap* heightmapTarget() { return getActiveHeightmap(); }
CollisionManager* collisionTarget() { return collisionManager; }

using PhysicsRows = cmd::Target<&physicsTarget>;
using ClusterRows = cmd::Target<&clusterTarget>;
using EditableClusterRows = cmd::Target<&editableClusterTarget>;
using HeightmapRows = cmd::Target<&heightmapTarget>;
using CollisionRows = cmd::Target<&collisionTarget>;

// ---- heightmapcluster and heightmap: results the commands do not show ----

void clusterCreateCommand(ConsoleCall& c) { heightmapCluster_create(c.arg<std::string>(0)); }
void addHeightmapCommand(ConsoleCall& c, IHeightmapCluster& cluster) {
    cluster.addHeightmap(c.arg<std::string>(0), c.arg<int>(1), c.arg<int>(2));
}
void importRaw(ConsoleCall& c, IHeightmapClusterEditable& cluster) {
    cluster.importSurroundingRawHeightMap(c.arg<std::string>(0));
}
void loadHeightDataCommand(ConsoleCall& c, IHeightmap& h) { h.loadHeightData(c.arg<std::string>(0)); }
void loadMaterialDataCommand(ConsoleCall& c, IHeightmap& h) { h.loadMaterialData(c.arg<std::string>(0)); }

// ---- collisionManager ----

void createCollisionTemplate(ConsoleCall& c) { collisionManager_createTemplate(c.arg<std::string>(0)); }
void drawOnlyRootCommand(ConsoleCall& c, CollisionManager& m) { m.drawOnlyRoot(c.arg<float>(0) != 0.0f); }

// The object in focus: what the local human player looks at (none on a dedicated server).
void nameOfObjectInFocus(ConsoleCall&, CollisionManager&) {}
void updateFlagsInFocus(ConsoleCall& c, CollisionManager&) {
    if (IObject* o = getObjectInFocus()) updateFlagsRecursive(o, c.arg<unsigned int>(0), c.arg<unsigned int>(1));
}
void sleepinessInFocus(ConsoleCall& c, CollisionManager&) {
    if (IObject* o = getObjectInFocus()) setSleepinessRecursive(o, c.arg<int>(0));
}
void identityRotateInFocus(ConsoleCall&, CollisionManager&) {
    if (IObject* o = getObjectInFocus()) {
        Mat4 m;
        m.setTranslation(o->getAbsolutePosition());
        o->setAbsoluteTransformation(m);
    }
}
void rotateInFocusAroundAxis(ConsoleCall& c, CollisionManager&) {
    const unsigned int axis = c.arg<unsigned int>(0);
    if (axis > 2) return; // no usable axis
    Vec3 v(0.0f, 0.0f, 0.0f);
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = 1.0f;
    if (IObject* o = getObjectInFocus()) rotateObjectAroundVector(o, v, c.arg<float>(1));
}
void rotateInFocusAroundVector(ConsoleCall& c, CollisionManager&) {
    if (IObject* o = getObjectInFocus()) rotateObjectAroundVector(o, c.arg<Vec3>(0), c.arg<float>(1));
}
void buildDebugMeshes(ConsoleCall&, CollisionManager&) {
    // The server has no geometry service to build the meshes with.
    buildDebugCollisionMeshes(nullptr);
}

using CollisionCmds = CollisionManager;

constexpr ConsoleDecl physicsCommands[] = {
    cmd::group("Physics", fullAccess, COCDefault).dynamicNames().fillVectors(),
    PhysicsRows::prop<&IPhysicsSystem::getGravity, &IPhysicsSystem::setGravity>("gravity"),
    PhysicsRows::prop<&IPhysicsSystem::getWind, &IPhysicsSystem::setWind>("wind"),
    PhysicsRows::prop<&IPhysicsSystem::getAirDensityZeroAtHeight, &IPhysicsSystem::setAirDensityZeroAtHeight>(
        "airDensityZeroAtHeight"),
    PhysicsRows::method<&IPhysicsSystem::listProperties>("listProperties"),

    cmd::group("heightmapcluster", fullAccess, COCDefault).dynamicNames(),
    cmd::Global::custom<&clusterCreateCommand, void, std::string>("create").staticName(),
    ClusterRows::method<&IHeightmapCluster::setClusterSize>("setClusterSize"),
    ClusterRows::method<&IHeightmapCluster::setHeightmapSize>("setHeightmapSize"),
    ClusterRows::custom<&addHeightmapCommand, void, std::string, int, int>("addHeightmap"),
    ClusterRows::method<&IHeightmapCluster::intersectCameraRay>("intersectCameraRay"),
    ClusterRows::method<&IHeightmapCluster::setSeaWaterLevel>("setSeaWaterLevel"),
    ClusterRows::method<&IHeightmapCluster::compileWaterMeshesIntoHeightmap>("compileWaterMeshesIntoHeightmap"),
    // Declared as answering a bool; it shows nothing.
    EditableClusterRows::custom<&importRaw, bool, std::string>("importSurroundingRawHeightMap").hideResult(),
    EditableClusterRows::method<&IHeightmapClusterEditable::smoothEdges>("smoothEdges"),
    EditableClusterRows::method<&IHeightmapClusterEditable::stitchEdges>("stitchEdges"),

    cmd::group("heightmap", fullAccess, COCDefault).dynamicNames().fillVectors(),
    HeightmapRows::method<&IHeightmap::setSize>("setSize"),
    HeightmapRows::method<&IHeightmap::setScale>("setScale"),
    HeightmapRows::method<&IHeightmap::setBitResolution>("setBitResolution"),
    HeightmapRows::custom<&loadHeightDataCommand, void, std::string>("loadHeightData"),
    HeightmapRows::method<&IHeightmap::setModified>("setModified"),
    HeightmapRows::method<&IHeightmap::setMaterialScale>("setMaterialScale"),
    HeightmapRows::custom<&loadMaterialDataCommand, void, std::string>("loadMaterialData"),

    cmd::group("collisionManager", fullAccess, COCDefault).dynamicNames().fillVectors(),
    cmd::Global::custom<&createCollisionTemplate, void, std::string>("createTemplate").staticName(),
    CollisionRows::prop<&CollisionCmds::getUseDeferredLoading, &CollisionCmds::setUseDeferredLoading>("useDeferredLoading"),
    CollisionRows::method<&CollisionCmds::create>("create"),
    CollisionRows::method<&CollisionCmds::setActiveLod>("setActiveLod"),
    CollisionRows::method<&CollisionCmds::setGeometry>("setGeometry"),
    CollisionRows::method<&CollisionCmds::setDrawDistance>("setDrawDistance"),
    CollisionRows::custom<&drawOnlyRootCommand, void, float>("drawOnlyRoot"),
    CollisionRows::method<&CollisionCmds::drawMeshes>("drawMeshes"),
    CollisionRows::method<&CollisionCmds::drawBoundingBoxes>("drawBoundingBoxes"),
    CollisionRows::method<&CollisionCmds::drawPivots>("drawPivots"),
    CollisionRows::method<&CollisionCmds::drawNormals>("drawNormals"),
    CollisionRows::method<&CollisionCmds::drawTestedFaces>("drawTestedFaces"),
    CollisionRows::method<&CollisionCmds::drawIntersectFaces>("drawIntersectFaces"),
    CollisionRows::method<&CollisionCmds::drawSoldierMesh>("drawSoldierMesh"),
    CollisionRows::method<&CollisionCmds::drawPrimitives>("drawPrimitives"),
    CollisionRows::method<&CollisionCmds::drawForces>("drawForces"),
    CollisionRows::custom<&nameOfObjectInFocus, void>("getNameOfObjectInFocus"),
    CollisionRows::custom<&updateFlagsInFocus, void, unsigned int, unsigned int>("updateFlagsOfObjectInFocus"),
    CollisionRows::custom<&sleepinessInFocus, void, int>("setSleepinessOfObjectInFocus"),
    CollisionRows::custom<&identityRotateInFocus, void>("identityRotateObjectInFocus"),
    CollisionRows::custom<&rotateInFocusAroundAxis, void, unsigned int, float>("rotateObjectInFocusAroundAxis")
        .types(cmd::typeList<&consoleTypeUint, &consoleTypeFloat>),
    CollisionRows::custom<&rotateInFocusAroundVector, void, Vec3, float>("rotateObjectInFocusAroundVector"),
    CollisionRows::custom<&buildDebugMeshes, void>("buildDebugCollisionMeshes"),
};

ConsoleTable& physicsTable() {
    static ConsoleTable table(physicsCommands);
    return table;
}

// The registry's interface of a manager made by class id, or null.
template <class T>
T* createPhysicsManager(unsigned int classId, unsigned int iid) {
    return classManager ? static_cast<T*>(classManager->createInstance(classId, iid, nullptr)) : nullptr;
}

} // namespace

IBase* PhysicsModule::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

void PhysicsModule::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_BasicPhysicsSystem, "kelo.ruv.world.PhysicsSystem.Basic",
                       &createInstanceOf<BasicPhysicsSystem>});
    classes.push_back({CID_PhysicsNode, "kelo.ruv.world.PhysicsNode.Basic", &createInstanceOf<PhysicsNode>});
    classes.push_back({CID_PhysicsNodeManager, "kelo.ruv.world.PhysicsNodeManager.Basic",
                       &createInstanceOf<PhysicsNodeManager>});
    classes.push_back({CID_ResponsePhysics, "kelo.ruv.world.ResponsePhysics.Basic", &createInstanceOf<ResponsePhysics>});
    classes.push_back({CID_ResponsePhysicsManager, "kelo.ruv.world.ResponsePhysicsManager.Basic",
                       &createInstanceOf<ResponsePhysicsManager>});
    appendTerrainClasses(classes);
    classes.push_back({CID_CollisionManager, "kelo.ruv.world.CollisionManager", &createInstanceOf<CollisionManager>});
}

void PhysicsModule::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    singletons.push_back({"BasicPhysicsSystem", reinterpret_cast<void**>(&basicPhysicsSystem), IID_IPhysicsSystem,
                          CID_BasicPhysicsSystem, SF_CreateOnInit});
    singletons.push_back({"PhysicsNodeManager", reinterpret_cast<void**>(&physicsNodeManager),
                          IID_IPhysicsNodeManager, CID_PhysicsNodeManager, SF_CreateOnInit});
    singletons.push_back({"ResponsePhysicsManager", reinterpret_cast<void**>(&responsePhysicsManager),
                          IID_IResponsePhysicsManager, CID_ResponsePhysicsManager, SF_CreateOnInit});
    singletons.push_back({"HeightmapCluster", reinterpret_cast<void**>(&heightmapCluster), IID_IHeightmapCluster,
                          CID_HeightmapCluster, SF_CreateOnInit});
    singletons.push_back({"CollisionManager", reinterpret_cast<void**>(&collisionManager), IID_ICollisionManager,
                          CID_CollisionManager, SF_CreateOnInit});
}

bool PhysicsModule::init() {
    physicsTable().registerObjects();
    return true;
}

void PhysicsModule::close() { physicsTable().unregisterObjects(); }

void heightmapCluster_create(const std::string& className) {
    std::string name = className;
    const std::string::size_type cut = name.rfind("Editable");
    if (cut != std::string::npos) name.erase(cut);
    name = "kelo.ruv.world." + name;
    unsigned int classId = 0;
    // A name no module registered keeps the cluster, silently: level scripts written by the
    // editor name a class that does not exist.
    if (!classManager || !classManager->getClassID(name, classId)) return;
    // The new cluster is made first: a class that makes none leaves the old one in place.
    auto* cluster = createPhysicsManager<IHeightmapCluster>(classId, IID_IHeightmapCluster);
    if (!cluster) {
        KZR_LOG << "heightmapcluster.create: " << name << " is no heightmap cluster; the terrain stays as it is";
        return;
    }
    classManager->registerSingleton({"HeightmapCluster", reinterpret_cast<void**>(&heightmapCluster),
                                     IID_IHeightmapCluster, classId, SF_CreateOnInit});
    IHeightmapCluster* old = heightmapCluster;
    heightmapCluster = cluster;
    if (old) old->release();
}

IHeightmap* getActiveHeightmap() { return heightmapCluster ? heightmapCluster->getActiveHeightmap() : nullptr; }

IHeightmapEditable* getActiveHeightmapEditable() {
    IHeightmap* h = getActiveHeightmap();
    return h ? static_cast<IHeightmapEditable*>(h->queryInterface(IID_IHeightmapEditable)) : nullptr;
}

IHeightmapClusterEditable* getHeightmapClusterEditable() {
    return heightmapCluster
               ? static_cast<IHeightmapClusterEditable*>(heightmapCluster->queryInterface(IID_IHeightmapClusterEditable))
               : nullptr;
}

void setPhysicsNodeManager(unsigned int classId) {
    if (physicsNodeManager) {
        physicsNodeManager->release();
        physicsNodeManager = nullptr;
    }
    physicsNodeManager = createPhysicsManager<IPhysicsNodeManager>(classId, IID_IPhysicsNodeManager);
}

void setResponsePhysicsManager(unsigned int classId) {
    if (responsePhysicsManager) {
        responsePhysicsManager->release();
        responsePhysicsManager = nullptr;
    }
    responsePhysicsManager = createPhysicsManager<IResponsePhysicsManager>(classId, IID_IResponsePhysicsManager);
}

void collisionManager_createTemplate(const std::string& name) {
    if (!collisionManager) {
        KZR_LOG << "collisionManager.createTemplate " << name << ": no collision manager";
        return;
    }
    if (CollisionMeshTemplate* t = collisionManager->getCollisionMeshTemplate(name)) {
        t->m_path = (io::mainConsole ? io::mainConsole->getWorkingPath() : std::string()) + "Meshes/";
        return;
    }
    collisionManager->create(name);
}

} // namespace kelo::ruv::world
