// Script handles of world objects: one per object, stale once the object is gone, the
// methods that fit the object's kind, and the object queries.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Objects/Game/ControlPointTemplate.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Game/Python/ObjectFilters.h"
#include "Game/Python/ObjectHandles.h"
#include "Game/Python/ScriptArgs.h"
#include "HostFixture.h"
#include "IO/Console/Console.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/SceneFixture.h"
#include "support/FakePlayer.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace pytest {

namespace {

class FakeArmor : public IArmorGLComp {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IArmorGLComp ? this : nullptr;
    }
    float getHitPoints() override { return hitPoints; }
    void setHitPoints(float v) override { hitPoints = v; }
    int getStatus() override { return hitPoints > 0 ? 0 : (hitPoints > -10 ? 1 : 2); }
    float hitPoints = 100.0f;
};

// A vehicle with a driver, or a control point, as objects of the test template.
class FakeVehicle : public scenetest::TestObjectAs<IPlayerControlObject, IID_IPlayerControlObject> {
public:
    using TestObjectAs::TestObjectAs;
    void removeChildVehicle(IObject*) override {}
    IPlayer* getOccupingPlayer() override { return driver; }
    IPlayer* driver = nullptr;
};

class FakeControlPoint : public scenetest::TestObjectAs<IControlPoint, IID_IControlPoint> {
public:
    using TestObjectAs::TestObjectAs;
    int getTeam() override { return team; }
    void setTeam(unsigned int t) override { team = static_cast<int>(t); }
    float getTakeOverChangePerSecond() override { return rate; }
    void setTakeOverChangePerSecond(float r) override { rate = r; }
    bool getAllowCaptureByTeam(int t) override { return (t == 1 || t == 2) && allow[t]; }
    void setAllowCaptureByTeam(int t, bool a) override {
        if (t == 1 || t == 2) allow[t] = a;
    }
    int getFlag() override { return flag; }
    void setFlag(int i, bool) override { flag = i; }
    bool getSupplyGroupsNeeded(int t, std::vector<SupplyGroup>& g) override {
        if (t != 1 && t != 2) return false;
        g = {{4, true}, {7, false}};
        return true;
    }
    void setPlayer(int id) override { player = id; }
    int getPlayer() override { return player; }
    unsigned int getAreaValueTeam1() override { return 11; }
    unsigned int getAreaValueTeam2() override { return 22; }
    void reset() override {}
    float getTimeUntilTakeOver() override { return -1.0f; }
    bool getShowOnMinimap() override { return true; }
    void refreshFlags() override {}
    int team = 1, flag = 0, player = -1;
    float rate = 0.5f;
    bool allow[3] = {false, true, true};
};

template <class T>
class FakeTemplate : public scenetest::TestTemplate {
public:
    IObject* createObject() override { return new T(this); }
};

// The real control-point template with the test's capture rules; its points are fakes.
class CpTemplate : public ControlPointTemplate {
public:
    CpTemplate() {
        setOnlyTakeableByTeam(2);
        setUnableToChangeTeam(true);
        setGroupId(9);
        setAreaValueTeam1(11);
        setAreaValueTeam2(22);
        setTimeToLoseControl(1.5f);
        setTimeToGetControl(2.5f);
        setEnemyTicketLossWhenCaptured(3);
    }
    IObject* createObject() override { return new FakeControlPoint(this); }
    int getSupplyValueNeeded(int t) const override { return t == 1 ? 5 : (t == 2 ? 6 : -1); }
    int getSupplyValue(int t) const override { return t == 1 ? 7 : (t == 2 ? 8 : -1); }
};

constexpr unsigned int CID_VehicleTemplate = 990011;
constexpr unsigned int CID_CpTemplate = 990012;

std::vector<ClassRegInfo> handleTestClasses() {
    std::vector<ClassRegInfo> classes = scenetest::sceneTestClasses();
    classes.push_back({CID_VehicleTemplate, "kelo.ruv.world.ObjectTemplate.TestVehicle",
                       &createInstanceOf<FakeTemplate<FakeVehicle>>});
    classes.push_back({CID_CpTemplate, "kelo.ruv.world.ObjectTemplate.ControlPoint",
                       [](unsigned int iid, IBase* outer) -> IBase* {
                           if (outer) return nullptr;
                           auto* t = new CpTemplate;
                           IBase* itf = t->queryInterface(iid);
                           if (!itf) t->release();
                           return itf;
                       }});
    return classes;
}

} // namespace

class HandleTest : public HostTest {
protected:
    HandleTest() : m_registry(handleTestClasses()) {}
    void SetUp() override {
        HostTest::SetUp();
        templates = new ObjectTemplateManager;
        objectTemplateManager = templates;
        templates->registerTemplateClass(scenetest::CID_TestTemplate, "TestObject");
        templates->registerTemplateClass(CID_VehicleTemplate, "TestVehicle");
        templates->registerTemplateClass(CID_CpTemplate, "ControlPoint");
        manager = new ObjectManager;
        objectManager = manager;
        start();
        exec("import host");
    }
    void TearDown() override {
        host().shutdown();
        // Objects that still cache handles of the finalised interpreter go away afterwards.
        manager->deleteAllRegisteredObjects();
        objectManager = nullptr;
        manager->release();
        objectTemplateManager = nullptr;
        templates->release();
        HostTest::TearDown();
    }
    IObject* create(const std::string& templateName, unsigned int cid = scenetest::CID_TestTemplate) {
        IObjectTemplate* t = templates->createTemplate(cid, templateName);
        return manager->createObject(t, 0, nullptr);
    }
    // Binds the object's handle to a name in __main__.
    void bind(const std::string& name, IObject* o) {
        PyObject* h = python::to_py(o);
        ASSERT_NE(h, nullptr);
        PyDict_SetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), name.c_str(), h);
        Py_DECREF(h);
    }

    kzrtest::ScopedClassRegistry m_registry;
    ObjectTemplateManager* templates = nullptr;
    ObjectManager* manager = nullptr;
};

TEST_F(HandleTest, OneHandlePerObjectThatGoesStaleWithIt) {
    IObject* rock = create("Rock");
    bind("rock", rock);
    bind("again", rock);
    EXPECT_EQ(eval("rock is again"), "True");
    EXPECT_EQ(eval("(type(rock).__name__, rock.templateName, rock.hasArmor, rock.isPlayerControlObject, "
                   "rock.isControlPoint)"),
              "('Object', 'Rock', 0, 0, 0)");
    EXPECT_EQ(eval("[hasattr(rock, m) for m in ('cp_getParam', 'cp_setParam', 'getOccupyingPlayers', "
                   "'getIsRemoteControlled', 'getIsWreck', 'getDamage')]"),
              "[False, False, False, False, False, False]");
    EXPECT_EQ(exec("rock.setPosition((1.0, 2.0, 3.0))"), "");
    EXPECT_EQ(eval("(rock.isValid(), rock.getPosition())"), "(1, (1.0, 2.0, 3.0))");
    EXPECT_EQ(error("rock.setPosition((1, 2, 3))"), "RuntimeError: [vec3] expected a float");

    manager->destroyObject(rock);
    manager->destroyObjects();
    EXPECT_EQ(eval("rock.isValid()"), "0");
    EXPECT_EQ(error("rock.getPosition()"),
              "RuntimeError: the specified object was deleted on the engine side (use isValid() to be sure)");
    // Handles that scripts make themselves hold no token.
    EXPECT_EQ(error("host.Object().isValid = rock.isValid\nfake = host.Object()\nrock.getPosition.__func__(fake)"),
              "RuntimeError: unknown marshalling error while extracting IObject token");
    EXPECT_EQ(error("rock.isValid.__func__(host.Object())"),
              "RuntimeError: the token attribute is missing or not a PyCObject");
    EXPECT_EQ(error("f = host.Object()\nf.token = 5\nrock.isValid.__func__(f)"),
              "RuntimeError: the token attribute is missing or not a PyCObject");
    EXPECT_EQ(error("import types\nf = host.Object()\nf.token = types.CapsuleType if hasattr(types, 'CapsuleType') "
                    "else __import__('datetime').datetime_CAPI\nrock.isValid.__func__(f)"),
              "RuntimeError: broken token");
}

TEST_F(HandleTest, EventArgumentsCarryHandles) {
    IObject* rock = create("Rock");
    bind("rock", rock);
    python::PyRef args = python::buildArgs(rock, static_cast<IObject*>(nullptr), 1);
    ASSERT_TRUE(args);
    PyDict_SetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), "args", args.get());
    EXPECT_EQ(eval("(args[0] is rock, args[1:])"), "(True, (None, 1))");
}

TEST_F(HandleTest, HierarchyPositionAndRotation) {
    IObject* tank = create("Tank");
    IObject* turret = create("Turret");
    tank->addChild(turret);
    bind("tank", tank);
    bind("turret", turret);
    EXPECT_EQ(eval("(tank.getParent(), turret.getParent() is tank)"), "(None, True)");
    EXPECT_EQ(eval("(tank.getChildren() == (turret,), turret.getChildren())"), "(True, ())");
    exec("tank.setPosition((5.0, 0.0, -5.0))");
    exec("tank.setRotation((30.0, 20.0, 10.0))");
    EXPECT_EQ(eval("[round(a, 3) for a in tank.getRotation()]"), "[30.0, 20.0, 10.0]");
    EXPECT_EQ(eval("tank.getPosition()"), "(5.0, 0.0, -5.0)");
    // A child's rotation is its own, relative to the parent.
    EXPECT_EQ(eval("[round(a, 3) + 0.0 for a in turret.getRotation()]"), "[0.0, 0.0, 0.0]");
}

TEST_F(HandleTest, ObjectQueriesListGridRootsById) {
    IObject* a = create("Flag");
    IObject* b = create("flag");
    IObject* child = create("FlagCloth"); // a child of its own template is refused
    a->addChild(child);
    create("Other");
    bind("a", a);
    bind("b", b);
    bind("child", child);
    EXPECT_EQ(eval("host.omgr_getObjectsOfTemplate('FLAG') == (a, b)"), "True");
    EXPECT_EQ(eval("host.omgr_getObjectsOfTemplate('nothing')"), "()");
    EXPECT_EQ(eval("len(host.omgr_getObjectsOfType('kelo.ruv.world.testobjecttemplate'))"), "3");
    EXPECT_EQ(error("host.omgr_getObjectsOfType('kelo.ruv.world.Nothing')"), "RuntimeError: unknown object type");
}

TEST_F(HandleTest, TemplatePropertiesRunOnlyPlainNames) {
    IObject* rock = create("Rock");
    bind("rock", rock);
    io::mainConsole->setAccess(1);
    EXPECT_EQ(eval("repr(rock.getTemplateProperty('probeValue'))"), "'42'");
    EXPECT_EQ(templates->getActiveObjectTemplate(), rock->getTemplate());
    EXPECT_EQ(io::mainConsole->getAccess(), 1);
    for (const char* bad : {"probeValue 1", "probeValue\\n", "x;y", "probeValue\\tx", "../x"})
        EXPECT_EQ(eval(std::string("rock.getTemplateProperty('") + bad + "')"), "None") << bad;
}

TEST_F(HandleTest, KindBoundMethods) {
    IObject* jeep = create("Jeep", CID_VehicleTemplate);
    auto* armor = new FakeArmor;
    jeep->setComponent(IID_IArmorGLComp, armor);
    armor->release();
    kzrtest::FakePlayer driver(5), ghost(6);
    driver.alive = true;
    static_cast<FakeVehicle*>(jeep)->driver = &driver;
    bind("jeep", jeep);
    EXPECT_EQ(eval("(jeep.hasArmor, jeep.isPlayerControlObject, jeep.getDamage(), jeep.getIsWreck())"),
              "(1, 1, 100.0, 0)");
    exec("jeep.setDamage(-2)");
    EXPECT_EQ(eval("(jeep.getDamage(), jeep.getIsWreck(), jeep.getIsRemoteControlled())"), "(-2.0, 1, 0)");
    EXPECT_EQ(eval("jeep.getOccupyingPlayers()"), "(Player(5),)");
    python::PCOPredicator occupied;
    python::TemplatePredicator jeeps(jeep->getTemplate());
    EXPECT_TRUE(occupied.predicate(jeep));
    EXPECT_TRUE(jeeps.predicate(jeep));
    driver.alive = false;
    EXPECT_EQ(eval("jeep.getOccupyingPlayers()"), "()");
    EXPECT_FALSE(occupied.predicate(jeep));

    // Occupants of the tree: a gunner seat counts; a soldier carried by the vehicle and a
    // disabled seat add nobody, nor does anything under them.
    kzrtest::FakePlayer gunner(7), passenger(8), hidden(9);
    gunner.alive = passenger.alive = hidden.alive = true;
    auto seat = [&](const char* name, IPlayer* occupant) {
        IObject* o = create(name, CID_VehicleTemplate);
        static_cast<FakeVehicle*>(o)->driver = occupant;
        return o;
    };
    IObject* gun = seat("GunSeat", &gunner);
    IObject* soldier = seat("Soldier", &passenger);
    static_cast<scenetest::TestTemplate*>(soldier->getTemplate())->classId = python::CID_SoldierTemplate;
    IObject* underSoldier = seat("Pack", &hidden);
    IObject* off = seat("OffSeat", &hidden);
    jeep->addChild(gun);
    jeep->addChild(soldier);
    soldier->addChild(underSoldier);
    jeep->addChild(off);
    off->updateFlags(OFDisabled, 0);
    EXPECT_EQ(eval("jeep.getOccupyingPlayers()"), "(Player(7),)");
    EXPECT_TRUE(occupied.predicate(jeep));
    EXPECT_FALSE(jeeps.predicate(gun));

    IObject* cp = create("Hill", CID_CpTemplate);
    bind("cp", cp);
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"cp.cp_getParam('team')", "1"},
        {"cp.cp_getParam('takeOverChangePerSecond')", "0.5"},
        {"cp.cp_getParam('onlyTakeableByTeam')", "2"},
        {"cp.cp_getParam('unableToChangeTeam')", "1"},
        {"cp.cp_getParam('supplyGroupId')", "9"},
        {"cp.cp_getParam('supplyValue', 0)", "-1"},
        {"cp.cp_getParam('supplyValueNeeded', 2)", "6"},
        {"cp.cp_getParam('areaValue', 2)", "22"},
        {"cp.cp_getParam('supplyGroupsNeeded', 1)", "((4, 1), (7, 0))"},
        {"cp.cp_getParam('supplyGroupsNeeded', 0)", "()"},
        {"cp.cp_getParam('timeToGetControl')", "2.5"},
        {"cp.cp_getParam('areaValue', 3)", "RuntimeError: invalid team"},
        {"cp.cp_getParam('Team')", "RuntimeError: bad attribute"},
        {"cp.cp_getParam('areaValue')", "IndexError: tuple index out of range"},
        {"cp.cp_setParam('allowCaptureByTeam', 2, 0) or cp.cp_getParam('allowCaptureByTeam', 2)", "0"},
        {"cp.cp_setParam('allowCaptureByTeam', 3, 1) or cp.cp_getParam('allowCaptureByTeam', 3)", "0"},
        {"cp.cp_setParam('team', 2) or cp.cp_getParam('team')", "2"},
        {"cp.cp_setParam('flag', 1) or cp.cp_getParam('flag')", "1"},
        {"cp.cp_setParam('playerId', 12)", "None"},
        {"cp.cp_setParam('supplyGroupId', 1)", "RuntimeError: bad attribute"},
        {"cp.cp_getParam.__func__(jeep, 'team')", "RuntimeError: object isn't a control point"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.call), c.result) << c.call;
    EXPECT_EQ(static_cast<FakeControlPoint*>(cp)->player, 12);
}

TEST_F(HandleTest, HandlesDoNotOutliveTheirInterpreter) {
    IObject* rock = create("Rock");
    bind("rock", rock);
    EXPECT_TRUE(host().shutdown());
    start();
    exec("import host");
    // The cached handle of the old interpreter is never handed out: a new one is made.
    bind("rock", rock);
    EXPECT_EQ(eval("(rock.isValid(), rock.templateName)"), "(1, 'Rock')");
    EXPECT_TRUE(host().shutdown());
    manager->destroyObject(rock);
    manager->destroyObjects(); // releases the cached handle without an interpreter
    start();
}

} // namespace pytest
