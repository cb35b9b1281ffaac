#include <sstream>

#include "IO/MemStream.h"
#include "Physics/IPhysicsNode.h"
#include "SceneFixture.h"

namespace scenetest {
namespace {

std::string scriptOf(IObject* o) {
    io::IMemStream* s = new io::MemStream();
    o->makeScript(s);
    std::string text(reinterpret_cast<const char*>(s->getPtr()), s->getSize());
    s->release();
    return text;
}

class RecordingResponseManager : public IResponsePhysicsManager {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void update(float, IObject*) override {}
    void reset() override {}
    void resetCachedCollisionObjects() override {}
    void startFrame() override {}
    void stopFrame() override {}
    void addObject(IObject* o) override { log.push_back("+" + std::to_string(o->getId())); }
    void removeObject(IObject* o) override { log.push_back("-" + std::to_string(o->getId())); }
    std::vector<std::string> log;
};

class ObjectTest : public SceneFixture {
protected:
    ObjectTest() { tmpl = makeTemplate("box"); }
    TestTemplate* tmpl;
};

// A template component that checks, when an object is made, that the object is already
// registered under its id.
class RegistrationProbe : public IObjectTemplateComponent {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IObjectTemplateComponent ? this : nullptr;
    }
    unsigned int getClassID() override { return 990100; }
    unsigned int getInterfaceID() override { return 990101; }
    IBase* createComponent() override { return nullptr; }
    void objectCreated(IObject* o) override { registeredFirst = objectManager->getRegisteredObject(o->getId()) == o; }
    void setTemplate(IObjectTemplate*) override {}
    bool registeredFirst = false;
};

TEST_F(ObjectTest, NewObjectsAreNumberedFromOneAndRegisteredBeforeTheirTemplateHears) {
    auto* probe = new RegistrationProbe;
    tmpl->setComponent(990101, probe);
    probe->release();
    auto* a = static_cast<TestObject*>(tmpl->createObject());
    EXPECT_TRUE(probe->registeredFirst);
    EXPECT_EQ(a->getId(), 1u);
    EXPECT_EQ(a->flags & ~(OFOwnCacheBits | OFGeometryDirty), OFNewObject);
    EXPECT_TRUE(a->hasFlags(OFTransformDirty | OFInverseDirty | OFVisualRadiusDirty | OFPhysicRadiusDirty));
    auto* b = static_cast<TestObject*>(tmpl->createObject());
    EXPECT_EQ(b->getId(), 2u);
    a->destroy(true);
    b->destroy(true);
    manager->destroyObjects();
    EXPECT_EQ(manager->getRegisteredObject(1), nullptr);
}

struct FlagCase {
    const char* what;
    std::uint32_t before;  // bits set first (through updateFlags)
    bool child;            // the object is a child of another
    std::uint32_t set, clear;
    std::uint32_t mustHave, mustLack;
    bool inUpdate, inFrameUpdate;
    int gridRefreshes;     // entries added to the grid refresh list by the call
};

TEST_F(ObjectTest, UpdateFlagsTable) {
    const FlagCase cases[] = {
        {"own cache bits are refused", 0, false, OFVisualRadiusDirty | OFHasUpdate, 0, 0, OFHasUpdate, false, false, 0},
        {"update list", 0, false, OFHasUpdate, 0, OFHasUpdate, 0, true, false, 0},
        {"frame list", 0, false, OFHasFrameUpdate, 0, OFHasFrameUpdate, 0, false, true, 0},
        {"disabled only records", OFDisabled, false, OFHasUpdate | OFHasFrameUpdate, 0,
         OFHasUpdate | OFHasFrameUpdate, 0, false, false, 0},
        {"enabling adds recorded bits", OFDisabled | OFHasUpdate | OFHasFrameUpdate, false, 0, OFDisabled,
         OFHasUpdate | OFHasFrameUpdate, OFDisabled, true, true, 1},
        {"disabling removes", OFHasUpdate | OFHasFrameUpdate, false, OFDisabled, 0, OFDisabled | OFHasUpdate, 0,
         false, false, 1},
        {"a root stays absolute", 0, false, 0, OFAbsolute, OFAbsolute | OFTransformDirty, 0, false, false, 0},
        {"a child loses absolute", OFAbsolute, true, 0, OFAbsolute, OFTransformDirty, OFAbsolute, false, false, 0},
        {"grid on a root is queued", 0, false, OFInGrid, 0, OFInGrid, 0, false, false, 1},
        {"grid on a child is only recorded", 0, true, OFInGrid, 0, OFInGrid, 0, false, false, 0},
        {"nothing to change", OFVisible, false, OFVisible, OFMobile, OFVisible, 0, false, false, 0},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = c.child ? static_cast<TestObject*>(makeTemplate("holder")->createObject()) : nullptr;
        auto* o = static_cast<TestObject*>(tmpl->createObject());
        if (parent) parent->addChild(o);
        o->updateFlags(c.before, 0);
        o->getAbsoluteTransformation(); // clears the transformation dirty bit
        manager->updateObjectsInGrid();  // empties the refresh list
        o->updateFlags(c.set, c.clear);
        EXPECT_EQ(o->flags & c.mustHave, c.mustHave);
        EXPECT_EQ(o->flags & c.mustLack, 0u);
        EXPECT_EQ(manager->getUpdateMap().count(o->getId()), c.inUpdate ? 1u : 0u);
        EXPECT_EQ(manager->getFrameUpdateMap().count(o->getId()), c.inFrameUpdate ? 1u : 0u);
        EXPECT_EQ(static_cast<int>(manager->getGridRefreshCount()), c.gridRefreshes);
        (parent ? static_cast<IObject*>(parent) : o)->destroy(true);
        manager->destroyObjects();
        templates->deleteTemplate("holder");
    }
}

TEST_F(ObjectTest, MobilityAndCollisionReachChildrenAndThePhysics) {
    RecordingResponseManager response;
    responsePhysicsManager = &response;
    auto* parent = static_cast<TestObject*>(tmpl->createObject());
    auto* child = static_cast<TestObject*>(makeTemplate("wheel")->createObject());
    auto* grandChild = static_cast<TestObject*>(makeTemplate("hub")->createObject());
    parent->addChild(child);
    child->addChild(grandChild);
    parent->updateFlags(OFMobile, 0);
    EXPECT_TRUE(child->hasFlags(OFMobileParent));
    EXPECT_TRUE(grandChild->hasFlags(OFMobileParent));
    parent->updateFlags(0, OFMobile);
    EXPECT_FALSE(grandChild->flags & OFMobileParent);
    response.log.clear();
    parent->updateFlags(OFCollision, 0);
    parent->updateFlags(0, OFCollision);
    EXPECT_EQ(response.log, (std::vector<std::string>{"+1", "-1"}));
    responsePhysicsManager = nullptr;
    parent->destroy(true);
}

TEST_F(ObjectTest, NamesAndWeakPointers) {
    auto* o = static_cast<TestObject*>(tmpl->createObject());
    o->setName("tank");
    EXPECT_EQ(manager->getObjectFromNameHash("TANK"), o);
    o->setName("");
    EXPECT_EQ(manager->getObjectFromNameHash("tank"), nullptr);
    EXPECT_EQ(manager->getObjectFromNameHash(""), o);

    WeakPtr<IObject> w = o->getWeakPtr();
    const unsigned int oldId = o->getId();
    o->internal_assignNewObjectID();
    EXPECT_FALSE(w.isValid());
    EXPECT_NE(o->getId(), oldId);
    EXPECT_EQ(manager->getRegisteredObject(static_cast<int>(o->getId())), o);
    EXPECT_EQ(manager->getRegisteredObject(static_cast<int>(oldId)), nullptr);
    WeakPtr<IObject> fresh = o->getWeakPtr();
    o->destroy(true);
    manager->destroyObjects();
    EXPECT_FALSE(fresh.isValid());
}

TEST_F(ObjectTest, ScriptOfAnObject) {
    auto* o = static_cast<TestObject*>(tmpl->createObject());
    EXPECT_EQ(scriptOf(o), "Object.create box \nObject.absolutePosition 0/0/0\n");
    Mat4 m;
    setRotationZXY(m, 0.0f, 0.0f, 90.0f);
    m.setTranslation(Vec3(1.5f, -2.0f, 1000000.0f));
    o->setAbsoluteTransformation(m);
    o->setName("gate");
    EXPECT_EQ(scriptOf(o), "Object.create box \nObject.name gate\nObject.absolutePosition 1.5/-2/1e+06\n"
                           "Object.rotation -90/0/0\n");
    o->destroy(true);
}

class CountingComponent : public IObjectComponent {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit CountingComponent(int* destroyed) : m_destroyed(destroyed) {}
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IObjectComponent ? this : nullptr;
    }
    unsigned int getInterfaceID() override { return 990200; }
    void destroy() override { ++*m_destroyed; }
    void setObject(IObject* o) override { m_object = o; }
    IObject* getObject() override { return m_object; }

private:
    int* m_destroyed;
    IObject* m_object = nullptr;
};

class EventCounter : public IEventListener {
public:
    void handleEvent(EventCategory, unsigned int id, EventNode*, void* data) override {
        if (id == 17) destroyedObjects.push_back(static_cast<IObject*>(data));
    }
    std::vector<IObject*> destroyedObjects;
};

TEST_F(ObjectTest, DestroyingATreeDestroysEachDescendantOnceAndQueuesTheRoot) {
    EventCounter events;
    eventManager->registerEventHandler(EC_Network, &events, 0);
    int destroyed = 0;
    std::vector<TestObject*> tree;
    const char* names[] = {"root", "a", "b", "a1", "a2"};
    for (const char* n : names) {
        tree.push_back(static_cast<TestObject*>(makeTemplate(n)->createObject()));
        auto* c = new CountingComponent(&destroyed);
        tree.back()->setComponent(990200, c);
        c->release();
    }
    tree[0]->addChild(tree[1]);
    tree[0]->addChild(tree[2]);
    tree[1]->addChild(tree[3]);
    tree[1]->addChild(tree[4]);
    auto* n1 = new TestNetworkable;
    auto* n2 = new TestNetworkable;
    tree[0]->setComponent(io::IID_INetworkable, n1);
    tree[3]->setComponent(io::IID_INetworkable, n2);
    n1->release();
    n2->release();
    std::vector<WeakPtr<IObject>> weak;
    for (TestObject* o : tree) weak.push_back(o->getWeakPtr());

    tree[0]->destroy(true);
    EXPECT_EQ(destroyed, 5);
    for (TestObject* o : tree) EXPECT_TRUE(o->isObjectDestroyed());
    EXPECT_EQ(events.destroyedObjects, (std::vector<IObject*>{tree[0], tree[3]}));
    tree[0]->destroy(true); // a second destroy changes nothing
    EXPECT_EQ(destroyed, 5);
    manager->destroyObjects();
    for (auto& w : weak) EXPECT_FALSE(w.isValid());
    EXPECT_TRUE(manager->getAllRegisteredObjects().empty());
    eventManager->unregisterEventHandler(EC_Network, &events);
}

TEST_F(ObjectTest, ChildrenSnapToTheirParentAndKeepWhereTheyWereWhenRemoved) {
    auto* parent = static_cast<TestObject*>(tmpl->createObject());
    auto* child = static_cast<TestObject*>(makeTemplate("turret")->createObject());
    parent->setAbsoluteTransformation(translation(10, 2, 3));
    child->setAbsoluteTransformation(translation(-5, 0, 0));
    child->updateFlags(OFInGrid, 0);
    parent->addChild(child);
    EXPECT_EQ(child->getAbsolutePosition(), Vec3(10, 2, 3));
    EXPECT_FALSE(child->flags & (OFRoot | OFAbsolute));
    EXPECT_TRUE(parent->hasFlags(OFHasChildren));

    child->setRelativePosition(Vec3(0, 1, 0));
    parent->setAbsolutePosition(Vec3(20, 2, 3));
    EXPECT_EQ(child->getAbsolutePosition(), Vec3(20, 3, 3));
    EXPECT_EQ(child->getInvAbsoluteTransformation().getTranslation(), Vec3(-20, -3, -3));

    manager->updateObjectsInGrid();
    parent->removeChild(child);
    EXPECT_TRUE(child->hasFlags(OFRoot | OFAbsolute));
    EXPECT_FALSE(parent->flags & OFHasChildren);
    EXPECT_EQ(child->getAbsolutePosition(), Vec3(20, 3, 3));
    EXPECT_GE(manager->getGridRefreshCount(), 1u); // back on its way into the grid
    // Moving the former parent no longer moves it.
    parent->setAbsolutePosition(Vec3(0, 0, 0));
    EXPECT_EQ(child->getAbsolutePosition(), Vec3(20, 3, 3));
    // A root ignores relative moves.
    child->setRelativePosition(Vec3(7, 7, 7));
    EXPECT_EQ(child->getAbsolutePosition(), Vec3(20, 3, 3));
    parent->destroy(true);
    child->destroy(true);
}

TEST_F(ObjectTest, AddChildRefusesItsOwnTemplateAndCycles) {
    auto* a = static_cast<TestObject*>(tmpl->createObject());
    auto* b = static_cast<TestObject*>(makeTemplate("b")->createObject());
    auto* sameAsA = static_cast<TestObject*>(tmpl->createObject());
    a->addChild(b);
    b->addChild(sameAsA); // a's template is on b's chain
    EXPECT_EQ(sameAsA->getParent(), nullptr);
    b->addChild(a); // a is b's parent
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getChild(), nullptr);
    // Removing an object that is not a child is refused with a log line.
    a->removeChild(sameAsA);
    sameAsA->addChild(makeTemplate("c")->createObject());
    a->removeChild(sameAsA->getChild());
    EXPECT_NE(sameAsA->getChild(), nullptr);
    a->destroy(true);
    sameAsA->destroy(true);
    manager->destroyObjects();
    EXPECT_TRUE(manager->getAllRegisteredObjects().empty());
}

TEST_F(ObjectTest, BoundingRadiiFollowChildren) {
    auto* parent = static_cast<TestObject*>(tmpl->createObject());
    parent->radiusModifier = 1.0f;
    auto* child = static_cast<TestObject*>(makeTemplate("arm")->createObject());
    child->radiusModifier = 1.0f;
    parent->addChild(child);
    child->setRelativePosition(Vec3(2, 0, 0));
    EXPECT_FLOAT_EQ(parent->getVisualBoundingRadius(), 3.0f);
    EXPECT_FLOAT_EQ(parent->getPhysicBoundingRadius(), 3.0f);

    // Below 1 cm the parent's radius stays valid; beyond it is marked dirty.
    child->setRelativePosition(Vec3(2.005f, 0, 0));
    EXPECT_FALSE(parent->flags & OFVisualRadiusDirty);
    child->setRelativePosition(Vec3(2.025f, 0, 0));
    EXPECT_TRUE(parent->flags & OFVisualRadiusDirty);
    EXPECT_FLOAT_EQ(parent->getVisualBoundingRadius(), 3.025f);

    // A light source counts only in the physical radius.
    auto* light = static_cast<TestObject*>(makeTemplate("lamp")->createObject());
    light->classId = CID_LightSource;
    light->radiusModifier = 10.0f;
    parent->addChild(light);
    EXPECT_FLOAT_EQ(parent->getVisualBoundingRadius(), 3.025f);
    EXPECT_FLOAT_EQ(parent->getPhysicBoundingRadius(), 10.0f);

    // A disabled object reports 0 and recomputes once enabled.
    parent->updateFlags(OFDisabled, 0);
    EXPECT_EQ(parent->getVisualBoundingRadius(), 0.0f);
    parent->updateFlags(0, OFDisabled);
    EXPECT_FLOAT_EQ(parent->getVisualBoundingRadius(), 3.025f);
    parent->destroy(true);
}

} // namespace
} // namespace scenetest
