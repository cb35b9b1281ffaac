#include <functional>

#include "Scene/Object/IGeometry.h"
#include "Scene/Object/IPortalMesh.h"
#include "Scene/Object/PortalManager.h"
#include "SceneFixture.h"

namespace scenetest {
namespace {

using CrossingFn = std::function<bool(const Vec3& from, const Vec3& to, bool entering, unsigned int& id,
                                      Vec3& normal, Vec3& position, float& distance)>;

// Render geometry of a sector object whose portal collider answers through a function.
class FakePortalGeometry : public IGeometry, public geom::IPortalMesh, public geom::IPortalCollider {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit FakePortalGeometry(CrossingFn fn) : m_fn(std::move(fn)) {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IGeometry) return static_cast<IGeometry*>(this);
        if (iid == geom::IID_IPortalMesh) return static_cast<geom::IPortalMesh*>(this);
        if (iid == geom::IID_IPortalCollider) return static_cast<geom::IPortalCollider*>(this);
        return nullptr;
    }
    float getFadeValue() override { return 1.0f; }
    void setFadeValue(float) override {}
    float getBaseFadeValue() override { return 1.0f; }
    void applyFade(float) override {}
    bool findPortalCrossing(const Mat4&, const Vec3& from, const Vec3& to, bool entering, unsigned int& id,
                            Vec3& normal, Vec3& position, float& distance) override {
        return m_fn(from, to, entering, id, normal, position, distance);
    }

private:
    CrossingFn m_fn;
};

struct Portal {
    unsigned int id;
    float z;
    Vec3 normal;
    float distance;
};

// Portals as planes across the z axis: the first listed plane strictly beyond from.z up to to.z.
CrossingFn planes(std::vector<Portal> portals) {
    return [portals](const Vec3& from, const Vec3& to, bool, unsigned int& id, Vec3& normal, Vec3& position,
                     float& distance) {
        for (const Portal& p : portals) {
            const bool ahead = to.z > from.z ? (p.z > from.z && p.z <= to.z) : (p.z < from.z && p.z >= to.z);
            if (!ahead) continue;
            id = p.id;
            normal = p.normal;
            position = Vec3(from.x, from.y, p.z);
            distance = p.distance;
            return true;
        }
        return false;
    };
}

class Recorder : public IPortalEventCallback {
public:
    Recorder(std::string tag, std::vector<std::string>& log) : m_tag(std::move(tag)), m_log(log) {}
    void onPortalEvent(PortalEvent* e) override {
        m_log.push_back(m_tag + (e->getType() == PETEnteredSector ? " in " : " out ") +
                        std::to_string(e->getPortalId()));
        if (then) then(e);
    }
    std::function<void(PortalEvent*)> then;

private:
    std::string m_tag;
    std::vector<std::string>& m_log;
};

class PortalManagerTest : public SceneFixture {
protected:
    PortalManagerTest() {
        useObjectCache(false);
        manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    }
    ~PortalManagerTest() override {
        portals->release();
        manager->deleteAllRegisteredObjects();
    }
    TestObject* sectorObject(const Vec3& at, CrossingFn fn) {
        TestTemplate* t = makeTemplate("building" + std::to_string(++m_count));
        t->objectRadius = 20.0f;
        TestObject* o = create(t);
        o->setAbsolutePosition(at);
        o->updateFlags(OFCollision, 0); // the segment query asks the collision cullers
        auto* g = new FakePortalGeometry(std::move(fn));
        o->setComponent(IID_IGeometry, static_cast<IGeometry*>(g));
        g->release();
        portals->registerSectorObject(o);
        manager->updateObjectsInGrid();
        return o;
    }
    TestObject* walker() {
        TestObject* o = create(makeTemplate("walker" + std::to_string(++m_count)));
        portals->registerPortalPassingObject(o, Vec3(0, 0, 0));
        return o;
    }
    IPortalPassing* passingOf(IObject* o) {
        return static_cast<IPortalPassing*>(o->queryComponent(IID_IPortalPassing, IID_IPortalPassing));
    }

    PortalManager* portals = new PortalManager;
    std::vector<std::string> log;
    int m_count = 0;
};

TEST_F(PortalManagerTest, CrossingsAreHandledLargestDistanceFirstAndToldGlobalThenSectorThenObject) {
    const Vec3 inward(0, 0, -1);
    TestObject* house = sectorObject(Vec3(0, 0, 10), planes({{1, 5, inward, 2.0f}, {2, 8, inward, 7.0f}}));
    TestObject* man = walker();
    Recorder global("global", log), sector("sector", log), own("own", log);
    portals->subscribeGlobalEvents(PETEnteredSector, &global);
    EXPECT_TRUE(portals->subscribeSectorEvents(PETEnteredSector, house, &sector));
    EXPECT_TRUE(portals->subscribePortalPassingObjectEvents(PETEnteredSector, man, &own));

    man->setAbsolutePosition(Vec3(0, 0, 9));
    portals->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"global in 2", "sector in 2", "own in 2", "global in 1", "sector in 1",
                                             "own in 1"}));
    EXPECT_EQ(passingOf(man)->getSector(), house);
    std::list<IObject*> inside;
    static_cast<ISector*>(house->queryComponent(IID_ISector, IID_ISector))->getObjects(inside);
    EXPECT_EQ(inside, std::list<IObject*>{man});

    // Standing still: no movement, no crossing.
    log.clear();
    portals->update(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(PortalManagerTest, ACrossingWithoutMovementCountsAsLeaving) {
    bool hit = false;
    TestObject* house = sectorObject(Vec3(0, 0, 0), [&](const Vec3&, const Vec3&, bool, unsigned int& id, Vec3& n,
                                                         Vec3& p, float& dist) {
        if (!hit) return false;
        hit = false; // once per call chain
        id = 9;
        n = Vec3(0, 0, -1);
        p = Vec3();
        dist = 1.0f;
        return true;
    });
    TestObject* man = walker();
    passingOf(man)->setSector(house);
    Recorder global("global", log);
    portals->subscribeGlobalEvents(PETLeftSector, &global);
    hit = true;
    portals->update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"global out 9"});
    EXPECT_EQ(passingOf(man)->getSector(), nullptr);
}

TEST_F(PortalManagerTest, RegistrationAndSubscriptionsOfUnknownObjects) {
    TestObject* stranger = create(makeTemplate("stranger"));
    Recorder r("r", log);
    EXPECT_FALSE(portals->subscribePortalPassingObjectEvents(PETEnteredSector, stranger, &r));
    EXPECT_EQ(portals->getPassingObjectCount(), 1u); // an empty entry, skipped by update
    EXPECT_FALSE(portals->subscribeSectorEvents(PETEnteredSector, stranger, &r));
    portals->update(0.1f);
    portals->unRegisterPortalPassingObject(stranger);
    portals->unRegisterSectorObject(stranger);
    EXPECT_EQ(portals->getPassingObjectCount(), 0u);

    // Unregistering a sector detaches it and takes passing objects out of it.
    TestObject* house = sectorObject(Vec3(0, 0, 0), planes({}));
    TestObject* man = walker();
    passingOf(man)->setSector(house);
    EXPECT_TRUE(portals->isSectorObject(house));
    portals->unRegisterSectorObject(house);
    EXPECT_FALSE(portals->isSectorObject(house));
    EXPECT_EQ(house->queryComponent(IID_ISector, IID_ISector), nullptr);
    EXPECT_EQ(passingOf(man)->getSector(), nullptr);
    portals->unRegisterPortalPassingObject(man);
    EXPECT_EQ(passingOf(man), nullptr);
}

TEST_F(PortalManagerTest, CallbacksMayUnregisterTheObjectAndTheSectorMidUpdate) {
    const Vec3 inward(0, 0, -1);
    TestObject* house = sectorObject(Vec3(0, 0, 10), planes({{1, 5, inward, 2.0f}, {2, 8, inward, 7.0f}}));
    TestObject* man = walker();
    Recorder global("global", log);
    global.then = [&](PortalEvent*) {
        portals->unRegisterSectorObject(house);
        portals->unRegisterPortalPassingObject(man);
        portals->unSubscribeGlobalEvents(PETEnteredSector, &global);
    };
    portals->subscribeGlobalEvents(PETEnteredSector, &global);
    man->setAbsolutePosition(Vec3(0, 0, 9));
    portals->update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"global in 2"});
    EXPECT_EQ(portals->getPassingObjectCount(), 0u);
}

} // namespace
} // namespace scenetest
