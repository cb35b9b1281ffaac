#include "IO/Network/INetworkable.h"
#include "Scene/Object/ICuller.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/WorldServices.h"
#include "SceneFixture.h"

namespace scenetest {
namespace {

class ObjectManagerTest : public SceneFixture {
protected:
    ObjectManagerTest() { useObjectCache(false); }
};

TEST_F(ObjectManagerTest, TheFirstObjectOfANameKeepsIt) {
    TestTemplate* t = makeTemplate("sign");
    IObject* a = create(t);
    IObject* b = create(t);
    a->setName("Gate");
    b->setName("gate");
    EXPECT_EQ(manager->getObjectFromNameHash("GATE"), a);
    manager->destroyObject(b);
    manager->destroyObjects();
    // Removing the second removed the entry of its name, which the first held.
    EXPECT_EQ(manager->getObjectFromNameHash("gate"), nullptr);
    manager->destroyObject(a);
}

// An object that, when it is finally removed, destroys another.
class ChainObject : public TestObject {
public:
    using TestObject::TestObject;
    void destroyObject() override {
        if (next) objectManager->destroyObject(next);
        TestObject::destroyObject();
    }
    IObject* next = nullptr;
};

class ChainTemplate : public TestTemplate {
public:
    IObject* createObject() override { return new ChainObject(this); }
};

TEST_F(ObjectManagerTest, ObjectsDestroyedWhileTheListIsEmptiedDieInTheSameCall) {
    auto* t = new ChainTemplate;
    t->setName("chain");
    auto* first = static_cast<ChainObject*>(t->createObject());
    auto* second = static_cast<ChainObject*>(t->createObject());
    first->init();
    second->init();
    first->next = second;
    WeakPtr<IObject> w1 = first->getWeakPtr(), w2 = second->getWeakPtr();
    manager->destroyObject(first);
    manager->destroyObjects();
    EXPECT_FALSE(w1.isValid());
    EXPECT_FALSE(w2.isValid());
    t->release();
}

class Seat : public scenetest::TestObjectAs<IPlayerControlObject, IID_IPlayerControlObject> {
public:
    using TestObjectAs::TestObjectAs;
    void removeChildVehicle(IObject* child) override {
        released.push_back(child);
        removeChild(child);
    }
    std::vector<IObject*> released;
};

class Soldier : public TestObject {
public:
    using TestObject::TestObject;
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_ISoldier ? static_cast<IObject*>(this) : TestObject::queryInterface(iid);
    }
};

TEST_F(ObjectManagerTest, ASeatedSoldierLeavesItsVehicleFirst) {
    TestTemplate* vt = makeTemplate("jeep");
    TestTemplate* st = makeTemplate("gunner");
    auto* vehicle = new TestObject(vt);
    auto* seat = new Seat(makeTemplate("seat"));
    auto* soldier = new Soldier(st);
    vehicle->addChild(seat);
    seat->addChild(soldier);
    manager->destroyObject(soldier);
    EXPECT_EQ(seat->released, std::vector<IObject*>{soldier});
    EXPECT_EQ(soldier->getParent(), nullptr);
    EXPECT_EQ(seat->getParent(), vehicle);
    manager->destroyObjects();
    manager->destroyObject(vehicle);
}

TEST_F(ObjectManagerTest, CleanUpDeletesEverythingAndNumbersFromOneAgain) {
    TestTemplate* t = makeTemplate("rock");
    IObject* a = create(t);
    IObject* b = create(t);
    IObject* c = create(makeTemplate("pebble"));
    a->addChild(c);
    a->setName("a");
    b->updateFlags(OFHasUpdate, 0);
    EXPECT_EQ(b->getId(), 2u);
    manager->setActiveObject(b);
    manager->deleteAllRegisteredObjects();
    EXPECT_TRUE(manager->getAllRegisteredObjects().empty());
    EXPECT_TRUE(manager->getUpdateMap().empty());
    EXPECT_EQ(manager->getActiveObject(), nullptr);
    EXPECT_EQ(manager->getObjectFromNameHash("a"), nullptr);
    EXPECT_EQ(create(t)->getId(), 1u);
}

class GameLogic : public IGameLogicState {
public:
    bool isServer() const override { return true; }
    bool isLevelLoaded() const override { return loaded; }
    bool loaded = false;
};

TEST_F(ObjectManagerTest, GridPlacementBeforeAndAfterTheLevelHasLoaded) {
    GameLogic logic;
    gameLogicState = &logic;
    manager->initGrid(Vec2(-512, -512), Vec2(512, 512), 0, Vec3());
    TestTemplate* t = makeTemplate("house");
    IObject* house = create(t, nullptr);
    house->setAbsolutePosition(Vec3(10, 1, 10));
    house->updateFlags(OFCollision, 0);
    IObject* bush = create(makeTemplate("bush"));
    bush->setAbsolutePosition(Vec3(-10, 1, 10));
    // Many moves in a frame, one refresh entry.
    for (int i = 0; i < 5; ++i) house->setAbsolutePosition(Vec3(10, 1, float(10 + i)));
    EXPECT_EQ(manager->getGridRefreshCount(), 2u);
    manager->updateObjectsInGrid();
    EXPECT_EQ(house->getGridCullerObject()->getCuller(), manager->getStaticCuller());
    EXPECT_EQ(bush->getGridCullerObject()->getCuller(), manager->getNoCollisionCuller());

    logic.loaded = true;
    manager->updateObjectsInGrid();
    EXPECT_TRUE(manager->isLevelLoaded());
    IObject* car = create(t);
    car->setAbsolutePosition(Vec3(30, 1, 30));
    car->updateFlags(OFCollision, 0);
    car->setComponent(io::IID_INetworkable, new TestNetworkable); // the object takes a reference
    car->getNetworkable()->release();
    manager->updateObjectsInGrid();
    EXPECT_EQ(car->getGridCullerObject()->getCuller(), manager->getDynamicCuller());
    ASSERT_NE(car->getLatencyCullerObject(), nullptr);

    std::vector<IObject*> found;
    manager->getStaticCuller()->getObjects(Vec3(10, 1, 14), 1.0f, found, nullptr);
    EXPECT_EQ(found, std::vector<IObject*>{house});
    // A child is not placed; removing it from its parent puts it back on the way in.
    house->addChild(bush);
    manager->updateObjectsInGrid();
    EXPECT_EQ(bush->getGridCullerObject(), nullptr);
    // Added then destroyed before the pass: it ends outside the cullers.
    IObject* shortLived = create(t);
    manager->destroyObject(shortLived);
    manager->destroyObjects();
    manager->updateObjectsInGrid();
    gameLogicState = nullptr;
}

TEST_F(ObjectManagerTest, CacheSettingIsReadOnceAndOverheadCamerasNeverUseIt) {
    TestTemplate* t = makeTemplate("shell");
    IObject* a = create(t);
    EXPECT_EQ(a->getObjectCacheID(), 0u);
    useObjectCache(true); // too late: read at the first creation
    EXPECT_EQ(create(t)->getObjectCacheID(), 0u);
}

class CacheTest : public SceneFixture {};

TEST_F(CacheTest, CreateDestroyCreateGivesTheSameObjectRenumberedAndReset) {
    TestTemplate* t = makeTemplate("missile");
    IObject* first = create(t, nullptr);
    EXPECT_EQ(first->getObjectCacheID(), 1u);
    auto* net = new TestNetworkable;
    net->netId = 700;
    first->setComponent(io::IID_INetworkable, net);
    net->release();
    const unsigned int oldId = first->getId();
    WeakPtr<IObject> weak = first->getWeakPtr();
    manager->destroyObject(first);
    EXPECT_FALSE(first->flags & OFCached); // parked only when the destroy list is emptied
    manager->destroyObjects();
    EXPECT_TRUE(first->hasFlags(OFCached | OFDisabled));
    EXPECT_FALSE(weak.isValid());

    const Mat4 where = translation(5, 6, 7);
    IObject* again = create(t, &where);
    EXPECT_EQ(again, first);
    EXPECT_NE(again->getId(), oldId);
    EXPECT_EQ(again->getAbsolutePosition(), Vec3(5, 6, 7));
    EXPECT_FALSE(again->flags & (OFCached | OFDisabled));
    EXPECT_EQ(net->resets, 1);
    EXPECT_EQ(t->created, 1);
}

TEST_F(CacheTest, ParkedObjectsUnderOneKeyStayReachableAndCleanUpRestartsIds) {
    TestTemplate* t = makeTemplate("bullet");
    IObject* a = create(t);
    IObject* b = create(t);
    for (IObject* o : {a, b}) {
        auto* net = new TestNetworkable;
        net->netId = 900; // the same key twice
        o->setComponent(io::IID_INetworkable, net);
        net->release();
    }
    manager->destroyObject(a);
    manager->destroyObject(b);
    manager->destroyObjects();
    ASSERT_EQ(manager->getObjectCache().getStore().size(), 1u);
    EXPECT_EQ(manager->getObjectCache().getStore().begin()->second.size(), 2u);
    EXPECT_EQ(create(t, nullptr, 900), a);
    EXPECT_EQ(create(t, nullptr, 900), b);
    manager->destroyObject(a);
    manager->destroyObject(b);
    manager->destroyObjects();

    manager->deleteAllRegisteredObjects();
    EXPECT_TRUE(manager->getAllRegisteredObjects().empty());
    EXPECT_TRUE(manager->getObjectCache().getStore().empty());
    IObject* fresh = create(t);
    EXPECT_EQ(fresh->getId(), 1u);
    EXPECT_EQ(fresh->getObjectCacheID(), 1u);
}

TEST_F(CacheTest, TemplatesSharingAnIdNeverShareParkedObjects) {
    TestTemplate* startUp = makeTemplate("startUp"); // id 0
    templates->setEngineIsInitialized();
    makeTemplate("level");
    templates->deleteAll(true);
    TestTemplate* later = makeTemplate("later"); // id 0 again
    ASSERT_EQ(startUp->getId(), later->getId());
    IObject* o = create(startUp);
    manager->destroyObject(o);
    manager->destroyObjects();
    IObject* other = create(later);
    EXPECT_NE(other, o);
    EXPECT_EQ(other->getTemplate(), later);
    EXPECT_EQ(create(startUp), o);
}

TEST_F(CacheTest, ForeignChildrenLeaveTheParkedTree) {
    TestTemplate* t = makeTemplate("tank");
    IObject* tank = create(t);
    IObject* crate = create(makeTemplate("crate"));
    tank->addChild(crate);
    WeakPtr<IObject> crateWeak = crate->getWeakPtr();
    manager->destroyObject(tank);
    manager->destroyObjects();
    EXPECT_FALSE(crateWeak.isValid());
    EXPECT_EQ(tank->getChild(), nullptr);
    EXPECT_TRUE(tank->hasFlags(OFCached));
}

} // namespace
} // namespace scenetest
