// Script radius triggers: ids, the per-frame pass and its budget, round state, callbacks
// that destroy triggers, and the single-object update after a vehicle exit.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Python/ObjectHandles.h"
#include "Game/Python/PythonHostData.h"
#include "HostFixture.h"
#include "Scene/Object/FakeCollisionMesh.h"
#include "Scene/Object/SceneFixture.h"
#include "Scene/Object/WorldServices.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace pytest {

namespace {

class TriggerLevel : public IGameLogicState {
public:
    bool isServer() const override { return true; }
    bool isLevelLoaded() const override { return true; }
};

} // namespace

class TriggerTest : public HostTest {
protected:
    TriggerTest() : m_registry(scenetest::sceneTestClasses()) {}
    void SetUp() override {
        HostTest::SetUp();
        templates = new ObjectTemplateManager;
        objectTemplateManager = templates;
        templates->registerTemplateClass(scenetest::CID_TestTemplate, "TestObject");
        manager = new ObjectManager;
        objectManager = manager;
        gameLogicState = &level;
        manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
        start();
        logic.setRunning(true);
        exec("import host\ncalls = []\n"
             "def cb(*a):\n    calls.append((a[0], a[2].templateName if a[2] else None, a[3]) + a[4:])\n");
    }
    void TearDown() override {
        host().shutdown();
        manager->deleteAllRegisteredObjects();
        gameLogicState = nullptr;
        objectManager = nullptr;
        manager->release();
        objectTemplateManager = nullptr;
        templates->release();
        HostTest::TearDown();
    }
    // A root with collision at p, bound to a name in __main__.
    IObject* place(const std::string& name, const std::string& templateName, const Vec3& p) {
        IObjectTemplate* t = templates->getTemplate(templateName);
        if (!t) t = templates->createTemplate(scenetest::CID_TestTemplate, templateName);
        IObject* o = manager->createObject(t, 0, nullptr);
        o->setAbsolutePosition(p);
        o->updateFlags(OFCollision, 0);
        auto* mesh = new scenetest::FakeCollisionMesh(0.5f, 0.5f);
        o->setComponent(IID_ICollisionMesh, mesh);
        mesh->release();
        manager->updateObjectsInGrid();
        PyObject* h = python::to_py(o);
        PyDict_SetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), name.c_str(), h);
        Py_DECREF(h);
        return o;
    }
    void frame() {
        manager->updateObjectsInGrid();
        host().update();
    }
    // The calls the callbacks saw since the last look, emptied.
    std::string calls() {
        std::string r = eval("calls");
        exec("del calls[:]");
        return r;
    }

    kzrtest::ScopedClassRegistry m_registry;
    TriggerLevel level;
    ObjectTemplateManager* templates = nullptr;
    ObjectManager* manager = nullptr;
};

TEST_F(TriggerTest, IdsEnterLeaveAndDestroy) {
    place("src", "Post", Vec3(0, 1, 0));
    IObject* jeep = place("jeep", "Jeep", Vec3(3, 1, 0));
    // Ids are the process's: 4001 only when this is the first test that made one.
    const std::string first = eval("host.trig_create(src, cb, 'Jeep', 10.0, 0, None)");
    const int id = std::stoi(first);
    EXPECT_GE(id, 4001);
    EXPECT_EQ(error("host.trig_create(src, 5, 'Jeep', 10.0, 0, None)"), "RuntimeError: expected a callable");
    EXPECT_EQ(error("host.trig_create(src, cb, 'jeeP2', 10.0, 0, None)"),
              "RuntimeError: unknown object template 'jeeP2'");
    EXPECT_EQ(error("host.trig_create(src, cb, '<<pco>>', 10.0, 0, None)"),
              "RuntimeError: unknown object template '<<pco>>'");
    EXPECT_EQ(error("host.trig_create(src, cb, 'Jeep', float('nan'), 0, None)"),
              "RuntimeError: expected a float (integers are acceptable too)");
    EXPECT_EQ(error("host.trig_create(src, cb, 'Jeep', 1.0, 2**31, None)"), "RuntimeError: expected an integer");
    // The failed calls used ids too; with data the callback gets five arguments.
    EXPECT_EQ(eval("host.trig_create(src, cb, 'jeep', 10.0, 0, 'd')"), std::to_string(id + 6));
    EXPECT_EQ(eval("host.trig_getObjects(" + first + ")"), "()");

    // Already inside: entered at the first evaluation.
    frame();
    EXPECT_EQ(calls(), "[(" + first + ", 'Jeep', 1), (" + std::to_string(id + 6) + ", 'Jeep', 1, 'd')]");
    EXPECT_EQ(eval("host.trig_getObjects(" + first + ") == (jeep,)"), "True");
    frame();
    EXPECT_EQ(calls(), "[]");

    jeep->setAbsolutePosition(Vec3(50, 1, 0));
    frame();
    EXPECT_EQ(calls(), "[(" + first + ", 'Jeep', 0), (" + std::to_string(id + 6) + ", 'Jeep', 0, 'd')]");
    jeep->setAbsolutePosition(Vec3(2, 1, 0));
    frame();
    calls();
    // Deleted while inside: one left call with None.
    manager->destroyObject(jeep);
    manager->destroyObjects();
    frame();
    EXPECT_EQ(calls(), "[(" + first + ", None, 0), (" + std::to_string(id + 6) + ", None, 0, 'd')]");

    EXPECT_EQ(eval("host.trig_destroy(" + first + ")"), "None");
    EXPECT_EQ(error("host.trig_destroy(" + first + ")"), "RuntimeError: no such trigger");
    EXPECT_EQ(eval("host.trig_destroyAll()"), "None");
    EXPECT_EQ(eval("host.trig_destroyAll()"), "None");
    EXPECT_EQ(error("host.trig_getObjects(" + std::to_string(id + 6) + ")"), "RuntimeError: no such trigger");
}

TEST_F(TriggerTest, RoundStateHemisphereAndSourceGone) {
    IObject* src = place("src", "Post", Vec3(0, 1, 0));
    place("level", "Crate", Vec3(2, 1, 0));
    IObject* below = place("below", "Crate", Vec3(0, -1, 0));
    const std::string a = eval("host.trig_create(src, cb, 'Crate', 10.0, 1, None)");
    const std::string b = eval("host.trig_create(src, cb, 'Crate', 10.0, 0, None, 1)");
    logic.setRunning(false);
    frame();
    // Only the trigger that ignores the round state calls; the level object counts as upper half.
    EXPECT_EQ(eval("sorted(calls)"), "[(" + b + ", 'Crate', 1), (" + b + ", 'Crate', 1)]");
    exec("del calls[:]");
    EXPECT_EQ(eval("host.trig_getObjects(" + a + ") == (level,)"), "True");
    logic.setRunning(true);
    frame();
    EXPECT_EQ(calls(), "[]"); // not reported later
    below->setAbsolutePosition(Vec3(0, 5, 0));
    frame();
    EXPECT_EQ(calls(), "[(" + a + ", 'Crate', 1)]");

    manager->destroyObject(src);
    manager->destroyObjects();
    frame();
    EXPECT_EQ(calls(), "[]");
    EXPECT_EQ(error("host.trig_getObjects(" + a + ")"), "RuntimeError: no such trigger");
    EXPECT_EQ(error("host.trig_getObjects(" + b + ")"), "RuntimeError: no such trigger");
    EXPECT_EQ(error("host.trig_create(src, cb, 'Crate', 1.0, 0, None)"),
              "RuntimeError: trigger source object no longer exists");
}

TEST_F(TriggerTest, AtMostFiveEvaluationsPerFrame) {
    place("src", "Post", Vec3(0, 1, 0));
    exec("seen = []\ndef count(*a):\n    seen.append(a[0])\n");
    place("box", "Box", Vec3(1, 1, 0));
    for (int i = 0; i < 10; ++i) ASSERT_EQ(exec("host.trig_create(src, count, 'Box', 10.0, 0, None)"), "");
    // Round-robin from the first trigger, five a frame.
    frame();
    EXPECT_EQ(eval("len(seen)"), "5");
    frame();
    EXPECT_EQ(eval("(len(seen), len(set(seen)))"), "(10, 10)");
    exec("box.setPosition((50.0, 1.0, 0.0))");
    frame();
    EXPECT_EQ(eval("len(seen)"), "15");
}

TEST_F(TriggerTest, CallbacksMayDestroyTheirTriggerOrAll) {
    place("src", "Post", Vec3(0, 1, 0));
    place("a", "Box", Vec3(1, 1, 0));
    place("b", "Box", Vec3(0, 1, 1));
    exec("def killer(tid, s, o, e):\n    calls.append(tid)\n    host.trig_destroy(tid)\n"
         "def allgone(tid, s, o, e):\n    calls.append(tid)\n    host.trig_destroyAll()\n"
         "    host.trig_create(src, cb, 'Box', 10.0, 0, None)\n");
    const std::string k = eval("host.trig_create(src, killer, 'Box', 10.0, 0, None)");
    const std::string g = eval("host.trig_create(src, allgone, 'Box', 10.0, 0, None)");
    frame();
    // One call each: the rest of an evaluation is dropped once its trigger is gone.
    const std::string seen = eval("calls[:2]");
    EXPECT_EQ(seen, "[" + k + ", " + g + "]");
    EXPECT_EQ(error("host.trig_getObjects(" + k + ")"), "RuntimeError: no such trigger");
    EXPECT_EQ(error("host.trig_getObjects(" + g + ")"), "RuntimeError: no such trigger");
    exec("del calls[:]");
    frame();
    frame();
    EXPECT_EQ(eval("sorted(c[1] for c in calls)"), "['Box', 'Box']");
}

TEST_F(TriggerTest, SingleObjectUpdateUsesTheFilterAndUpperHalf) {
    place("src", "Post", Vec3(0, 1, 0));
    IObject* box = place("box", "Box", Vec3(3, 1, 0));
    IObject* other = place("other", "Crate", Vec3(1, 1, 0));
    const std::string t = eval("host.trig_create(src, cb, 'Box', 3.0, 1, None)");
    host().updateTriggersFromObject(box); // exactly at the radius: outside
    host().updateTriggersFromObject(other); // another template
    host().updateTriggersFromObject(nullptr);
    EXPECT_EQ(calls(), "[]");
    box->setAbsolutePosition(Vec3(1, 0, 0)); // inside, below the source
    host().updateTriggersFromObject(box);
    EXPECT_EQ(calls(), "[]");
    box->setAbsolutePosition(Vec3(1, 2, 0));
    host().updateTriggersFromObject(box);
    host().updateTriggersFromObject(box);
    EXPECT_EQ(calls(), "[(" + t + ", 'Box', 1)]");
    box->setAbsolutePosition(Vec3(9, 2, 0));
    host().updateTriggersFromObject(box);
    EXPECT_EQ(calls(), "[(" + t + ", 'Box', 0)]");
}

} // namespace pytest
