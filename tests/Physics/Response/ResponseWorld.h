#pragma once
// A small world for collision tests: the node world with the response manager installed,
// objects that record the collisions reported to them, box meshes with the levels of
// detail the responses use, and an optional flat terrain.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../Nodes/NodeWorld.h"
#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/HeightmapEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include "Physics/Nodes/PointPhysicsNode.h"
#include "Physics/Nodes/StaticPhysicsNode.h"
#include "Physics/Response/PointResponse.h"
#include "Physics/Response/ResponseManager.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ISoldier.h"

namespace scenetest {

constexpr unsigned int CID_RecordingTemplate = 990101;

struct ReportedCollision {
    IObject* other;
    Vec3 speed, normal, position;
    int ownMaterial, otherMaterial;
};

// An object that records every collision reported to it; refuse makes it answer false,
// and onCollision runs inside the report (to destroy or disable things mid-pass).
// With projectile set it also answers as a projectile fired by shooter.
class RecordingObject : public TestObject, public IProjectileObject {
public:
    using TestObject::TestObject;
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IProjectileObject && projectile) return static_cast<IProjectileObject*>(this);
        return TestObject::queryInterface(iid);
    }
    void addRef() override { TestObject::addRef(); }
    unsigned int getRef() override { return TestObject::getRef(); }
    void release() override { TestObject::release(); }
    IPlayer* getPlayer() override { return shooter; }
    bool projectile = false;
    IPlayer* shooter = nullptr;
    bool handleCollision(IObject* other, Vec3 speed, Vec3 normal, Vec3 position, int own, int theirs,
                         CollisionFaceInfo*, CollisionFaceInfo*) override {
        reports.push_back({other, speed, normal, position, own, theirs});
        if (onCollision) onCollision(other);
        return !refuse;
    }
    std::vector<ReportedCollision> reports;
    bool refuse = false;
    std::function<void(IObject*)> onCollision;
};

class RecordingTemplate : public TestTemplate {
public:
    RecordingTemplate() { classId = CID_RecordingTemplate; }
    IObject* createObject() override {
        auto* o = new RecordingObject(this);
        o->radiusModifier = objectRadius;
        return o;
    }
};

constexpr unsigned int CID_SoldierTestTemplate = 990102;

// A soldier body whose pose the test sets.
class SoldierObject : public RecordingObject, public ISoldier {
public:
    using RecordingObject::RecordingObject;
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_ISoldier) return static_cast<ISoldier*>(this);
        return RecordingObject::queryInterface(iid);
    }
    void addRef() override { RecordingObject::addRef(); }
    unsigned int getRef() override { return RecordingObject::getRef(); }
    void release() override { RecordingObject::release(); }
    anim::ISkeleton* getCollisionSkeleton(int) override { return nullptr; }
    int getPose() override { return pose; }
    int getRequestedPose() override { return requested; }
    bool getIsNewPoseRequested() override { return requested != pose; }
    void executePoseChange() override { pose = requested; }
    int pose = 0;
    int requested = 0;
};

class SoldierTestTemplate : public TestTemplate {
public:
    IObject* createObject() override { return new SoldierObject(this); }
};

// A box as levels 0 to 2, each the 12 faces of the box.
inline std::string responseBoxText(const Vec3& mn, const Vec3& mx, int levels = 3) {
    std::ostringstream s;
    s << "collisionmesh 0 8\ntemplate\n  geometry\n";
    const int faces[12][3] = {{0, 1, 2}, {1, 3, 2}, {4, 6, 5}, {5, 6, 7}, {0, 4, 1}, {1, 4, 5},
                              {2, 3, 6}, {3, 7, 6}, {0, 2, 4}, {2, 6, 4}, {1, 5, 3}, {3, 5, 7}};
    for (int l = 0; l < levels; ++l) {
        s << "    lod\n";
        for (int i = 0; i < 8; ++i)
            s << "      v " << (i & 1 ? mx.x : mn.x) << " " << (i & 2 ? mx.y : mn.y) << " " << (i & 4 ? mx.z : mn.z)
              << "\n";
        for (const auto& f : faces) s << "      f " << f[0] << " " << f[1] << " " << f[2] << "\n";
    }
    return s.str();
}

inline std::vector<ClassRegInfo> responseWorldClasses() {
    std::vector<ClassRegInfo> c = sceneTestClasses();
    appendTerrainClasses(c);
    appendResponseClasses(c);
    c.push_back({CID_RecordingTemplate, "kelo.ruv.world.RecordingTemplate", &createInstanceOf<RecordingTemplate>});
    c.push_back({CID_SoldierTestTemplate, "kelo.ruv.world.SoldierTestTemplate", &createInstanceOf<SoldierTestTemplate>});
    return c;
}

class ResponseWorld : public NodeWorld {
protected:
    ResponseWorld() {
        templates->registerTemplateClass(CID_RecordingTemplate, "RecordingObject");
        manager->initGrid(Vec2(-512, -512), Vec2(512, 512), 0, Vec3());
        responses = new ResponsePhysicsManager;
        responsePhysicsManager = responses;
    }
    ~ResponseWorld() override {
        if (cluster) {
            heightmapCluster = nullptr;
            cluster->release();
        }
        manager->deleteAllRegisteredObjects();
        responsePhysicsManager = nullptr;
        responses->release();
    }

    // A flat terrain at the height over [-32, 32] in x and z (water level 0 unless set).
    void flatTerrain(float height) {
        cluster = new HeightmapClusterEditable();
        cluster->setClusterSize(1);
        cluster->setHeightmapSize(64);
        cluster->addHeightmap("Heightmap", 0, 0);
        auto* h = dynamic_cast<HeightmapEditable*>(cluster->getActiveHeightmap());
        h->setSize(65, 65);
        h->setBitResolution(16);
        h->setScale(Vec3(1, 0.01f, 1));
        std::vector<std::uint16_t> samples(65 * 65, static_cast<std::uint16_t>(height * 100.0f));
        h->setHeightData(samples.data(), samples.size() * 2);
        heightmapCluster = cluster;
    }

    // A recording object at p of its own template (of the class given).
    RecordingObject* make(const std::string& name, const Vec3& p, unsigned int templateClass = 0) {
        TestTemplate* t = makeTemplate(name, CID_RecordingTemplate);
        if (templateClass) t->classId = templateClass;
        const Mat4 at = translation(p.x, p.y, p.z);
        return static_cast<RecordingObject*>(create(t, &at));
    }
    void attachMesh(IObject* o, const Vec3& mn, const Vec3& mx, int levels = 3) {
        kzrtest::TemplateRef meshTemplate;
        ASSERT_TRUE(kzrtest::loadFirst(kzrtest::meshBytes(responseBoxText(mn, mx, levels)), *meshTemplate));
        auto* mesh = new CollisionMesh(meshTemplate.t);
        o->setComponent(IID_ICollisionMesh, mesh);
        mesh->release();
    }
    template <class Response>
    Response* attachResponse(IObject* o, unsigned int groups = 0) {
        auto* r = new Response;
        r->setObject(o);
        r->setCollisionGroups(groups);
        o->setComponent(IID_IResponsePhysics, r);
        r->release();
        return r;
    }
    // A point object (bullet) at p moving with v: point node, point response, listed.
    RecordingObject* bullet(const std::string& name, const Vec3& p, const Vec3& v) {
        RecordingObject* o = make(name, p);
        auto* n = attachNode<PointPhysicsNode>(o);
        n->setIsAwake();
        n->setPositionalSpeed(v);
        n->setLinearIntegrationVelocity(v);
        attachResponse<PointResponsePhysics>(o);
        o->updateFlags(OFCollision, 0);
        return o;
    }
    // An immovable box between the corners around p, with a static node and response.
    RecordingObject* wall(const std::string& name, const Vec3& p, const Vec3& mn, const Vec3& mx) {
        RecordingObject* o = make(name, p);
        attachMesh(o, mn, mx);
        attachNode<StaticPhysicsNode>(o);
        attachResponse<StaticResponsePhysics>(o);
        o->updateFlags(OFCollision, 0);
        return o;
    }
    // One world collision pass.
    void pass(float dt = 1.0f / 30) {
        manager->updateObjectsInGrid();
        responses->resetCachedCollisionObjects();
        responses->reset();
        responses->update(dt, nullptr);
    }

    kzrtest::ScopedClassRegistry m_allClasses{responseWorldClasses()};
    ResponsePhysicsManager* responses = nullptr;
    HeightmapClusterEditable* cluster = nullptr;
};

} // namespace scenetest
