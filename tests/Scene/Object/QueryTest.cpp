#include <algorithm>
#include <cmath>
#include <csignal>
#include <sstream>

#include "IO/MemStream.h"
#include "IO/Network/NetworkableInfo.h"
#include "Math/Frustum.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/ICullCamera.h"
#include "Scene/Object/ICuller.h"
#include "Scene/Object/IGeometry.h"
#include "Animation/BoneAnimation/ISkeleton.h"
#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IArmorGLCompTemplate.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ISoldier.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Nodes/StaticPhysicsNode.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/QuadTreeCuller.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"
#include "FakeCollisionMesh.h"
#include "FakeTerrain.h"
#include "SceneFixture.h"
#include "support/FakePlayer.h"

namespace scenetest {
namespace {

class LoadedLevel : public IGameLogicState {
public:
    bool isServer() const override { return true; }
    bool isLevelLoaded() const override { return loaded; }
    bool loaded = false;
};

class QueryTest : public SceneFixture {
protected:
    QueryTest() {
        useObjectCache(false);
        gameLogicState = &logic;
        manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    }
    ~QueryTest() override {
        manager->deleteAllRegisteredObjects();
        gameLogicState = nullptr;
    }
    // A root with collision and a fake mesh at p; children are attached by the tests.
    TestObject* solid(const std::string& name, const Vec3& p, float hitRadius = 1.0f) {
        TestObject* o = create(makeTemplate(name));
        o->setAbsolutePosition(p);
        o->updateFlags(OFCollision, 0);
        auto* mesh = new FakeCollisionMesh(hitRadius);
        o->setComponent(IID_ICollisionMesh, mesh);
        mesh->release();
        return o;
    }
    LoadedLevel logic;
};

TEST_F(QueryTest, RadiusQueriesReturnRootsAndTheirEnabledChildren) {
    TestObject* jeep = solid("jeep", Vec3(10, 1, 10));
    TestObject* seat = create(makeTemplate("seat"));
    TestObject* gun = create(makeTemplate("gun"));
    TestObject* off = create(makeTemplate("off"));
    jeep->addChild(seat);
    seat->addChild(gun);
    jeep->addChild(off);
    off->updateFlags(OFDisabled, 0);
    manager->updateObjectsInGrid();
    std::vector<IObject*> out{jeep}; // emptied first
    manager->getObjectsFromGrid(Vec3(10, 1, 10), 5.0f, out, nullptr);
    EXPECT_EQ(out, (std::vector<IObject*>{jeep, seat, gun}));
    ObjectFlagPredicator roots(OFRoot);
    manager->getObjectsFromGrid(Vec3(10, 1, 10), 5.0f, out, &roots);
    EXPECT_EQ(out, std::vector<IObject*>{jeep});
    manager->getNoCollisionObjectsFromGrid(Vec3(10, 1, 10), 5.0f, out, nullptr);
    EXPECT_TRUE(out.empty());
    // Non-finite input finds nothing.
    manager->getObjectsFromGrid(Vec3(std::nanf(""), 1, 10), 5.0f, out, nullptr);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(manager->getAllObjectsFromGrid().size(), 1u);
}

TEST_F(QueryTest, ExactFrustumQueriesDropCrossingObjectsOutside) {
    TestObject* near = solid("near", Vec3(0, 1, 50));
    TestObject* edge = solid("edge", Vec3(0, 1, 153)); // its culler sphere crosses the far plane
    edge->radiusModifier = 5.0f;
    manager->updateObjectsInGrid();
    edge->setAbsolutePosition(Vec3(0, 1, 160)); // now its own sphere is outside
    Frustum f;
    f.setPerspective(1.2f, 1.0f, 1.0f, 150.0f, Mat4());
    ObjectFlagPredicator roots(OFRoot);
    std::vector<IObject*> out;
    manager->getObjectsFromGrid(f, out, &roots, false, 0, 0);
    EXPECT_EQ(out.size(), 2u);
    out.clear();
    manager->getObjectsFromGrid(f, out, &roots, true, 0, 0);
    EXPECT_EQ(out, std::vector<IObject*>{near});
}

TEST_F(QueryTest, SegmentQueriesAndLineTests) {
    TestObject* a = solid("a", Vec3(0, 1, 10));
    TestObject* b = solid("b", Vec3(0, 1, 20));
    manager->updateObjectsInGrid();
    std::vector<IObject*> out;
    manager->getObjectsFromGrid(Vec3(0, 1, 0), Vec3(0, 0, 30), out, nullptr, true, 0, false);
    EXPECT_EQ(out.size(), 2u);
    manager->getObjectsFromGrid(Vec3(0, 1, 0), Vec3(0, 0, 30), out, nullptr, true, 0, true);
    EXPECT_EQ(out.size(), 1u);

    ObjectFlagPredicator collision(OFCollision);
    IObject* hit = nullptr;
    Vec3 position, normal;
    int material = 0;
    // The closest hit wins, whichever way the segment runs.
    EXPECT_TRUE(manager->intersectLine(hit, position, normal, material, Vec3(0, 1, 0), Vec3(0, 0, 30), &collision,
                                       true, false, false, false));
    EXPECT_EQ(hit, a);
    EXPECT_EQ(material, 3);
    EXPECT_TRUE(manager->intersectLine(hit, position, normal, material, Vec3(0, 1, 30), Vec3(0, 0, -30), &collision,
                                       true, false, false, false));
    EXPECT_EQ(hit, b);
    // Zero-length, non-finite and predicator-less segments never hit.
    for (const Vec3& d : {Vec3(0, 0, 0), Vec3(0, 0, std::numeric_limits<float>::infinity())}) {
        EXPECT_FALSE(manager->intersectLine(hit, position, normal, material, Vec3(0, 1, 10), d, &collision, true,
                                            false, false, false));
        EXPECT_EQ(hit, nullptr);
    }
    EXPECT_FALSE(manager->intersectLine(hit, position, normal, material, Vec3(0, 1, 0), Vec3(0, 0, 30), nullptr,
                                        true, false, false, false));
    // The usual filter leaves out the ignored object's tree.
    EXPECT_EQ(checkIfRayHitAnyObject(Vec3(0, 1, 0), Vec3(0, 1, 30), a, false), b);
    EXPECT_TRUE(manager->raycast(Vec3(0, 1, 0), Vec3(0, 0, 30), nullptr, nullptr, nullptr));
    EXPECT_FALSE(manager->raycast(Vec3(50, 1, 0), Vec3(0, 0, 30), nullptr, nullptr, nullptr));

    // A pill with candidates is true even without contacts; the mesh appends contacts.
    std::vector<Vec3> positions, normals;
    EXPECT_TRUE(manager->intersectPill(positions, normals, Vec3(0, 1, 0), Vec3(0, 0, 30), 0.5f, &collision, true));
    EXPECT_TRUE(positions.empty());
    EXPECT_FALSE(manager->intersectPill(positions, normals, Vec3(50, 1, 0), Vec3(0, 0, 30), 0.5f, &collision, true));
}

TEST_F(QueryTest, EqualDistancesKeepTheStaticCullersObject) {
    TestObject* first = solid("first", Vec3(0, 1, 10));
    manager->updateObjectsInGrid();
    logic.loaded = true;
    manager->updateObjectsInGrid(); // later objects go to the dynamic culler
    TestObject* second = solid("second", Vec3(0, 1, 10));
    manager->updateObjectsInGrid();
    ASSERT_EQ(second->getGridCullerObject()->getCuller(), manager->getDynamicCuller());
    ObjectFlagPredicator collision(OFCollision);
    IObject* hit = nullptr;
    Vec3 position, normal;
    int material = 0;
    EXPECT_TRUE(manager->intersectLine(hit, position, normal, material, Vec3(0, 1, 0), Vec3(0, 0, 30), &collision,
                                       true, false, false, false));
    EXPECT_EQ(hit, first);
}

TEST_F(QueryTest, TerrainWinsOnlyWhenStrictlyCloser) {
    // Both segments go down 10 m over 40 m and cross the ground (y = 0) 20.6 m out.
    TestObject* before = solid("before", Vec3(0, 2.5f, 10)); // met about 10 m out
    TestObject* after = solid("after", Vec3(5, -2.5f, 30));  // met about 31 m out
    manager->updateObjectsInGrid();
    FakeTerrain ground(0.0f);
    heightmapCluster = &ground;
    ObjectFlagPredicator collision(OFCollision);
    IObject* hit = nullptr;
    Vec3 position, normal;
    int material = 0;
    const struct {
        const char* what;
        Vec3 start;
        bool terrain;
        IObject* expected;
    } cases[] = {
        {"object first", Vec3(0, 5, 0), true, before},
        {"ground first", Vec3(5, 5, 0), true, nullptr},
        {"no terrain asked", Vec3(5, 5, 0), false, after},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(manager->intersectLine(hit, position, normal, material, c.start, Vec3(0, -10, 40), &collision,
                                           true, false, c.terrain, false))
            << c.what;
        EXPECT_EQ(hit, c.expected) << c.what;
        if (!c.expected) {
            EXPECT_EQ(normal, ground.normal) << c.what;
        }
    }
    // Without terrain there is no terrain hit.
    heightmapCluster = nullptr;
    EXPECT_FALSE(manager->intersectLine(hit, position, normal, material, Vec3(30, 5, 0), Vec3(0, -10, 0), &collision,
                                        true, false, true, false));
    // Standing on the terrain gives its normal.
    heightmapCluster = &ground;
    TestObject* box = create(makeTemplate("box"));
    box->radiusModifier = 1.0f;
    box->setAbsolutePosition(Vec3(40, 0.85f, 0)); // its bottom 0.15 m under the ground
    Vec3 n;
    EXPECT_TRUE(isObjectCloseToGround(box, n, 0.1f));
    EXPECT_EQ(n, ground.normal);
    heightmapCluster = nullptr;
}

TEST_F(QueryTest, SphereTestMeasuresAgainstTheSegment) {
    TestObject* ball = solid("ball", Vec3(0, 1, 10));
    ball->radiusModifier = 1.0f;
    manager->updateObjectsInGrid();
    IObject* hit = nullptr;
    Vec3 position, normal;
    int material = 0;
    // Scale 0: nothing passes, so a sphere the segment crosses is hit.
    EXPECT_TRUE(manager->intersectLineWithSpheres(hit, position, normal, material, Vec3(0.5f, 1, 0),
                                                  Vec3(0, 0, 30), nullptr, nullptr, 0.0f));
    EXPECT_EQ(hit, ball);
    EXPECT_EQ(position, Vec3(0, 1, 10));
    // A segment that passes the sphere (radius 2: mesh 1 + margin 1) by is never a hit.
    EXPECT_FALSE(manager->intersectLineWithSpheres(hit, position, normal, material, Vec3(2.5f, 1, 0),
                                                   Vec3(0, 0, 30), nullptr, nullptr, 0.0f));
}


TEST_F(QueryTest, PredicatesFilterAsTheirClassSays) {
    TestObject* root = solid("tank", Vec3(0, 1, 0));
    TestObject* child = create(makeTemplate("hatch"));
    root->addChild(child);
    child->updateFlags(OFCollision | OFMobile, 0);
    struct Case {
        const char* what;
        std::unique_ptr<ObjectPredicator> p;
        bool root, child;
    };
    std::vector<Case> cases;
    cases.push_back({"flags", std::make_unique<ObjectFlagPredicator>(OFCollision | OFMobile), false, true});
    cases.push_back({"flags ex", std::make_unique<ObjectFlagPredicatorEx>(OFCollision, OFMobile), true, false});
    cases.push_back({"root ignore", std::make_unique<RootObjectIgnorePredicator>(OFCollision, child), false, false});
    cases.push_back({"object ignore", std::make_unique<ObjectIgnorePredicator>(OFCollision, root), false, true});
    cases.push_back({"interface", std::make_unique<ObjectInterfacePredicator>(0, IID_IObject), true, true});
    cases.push_back({"no interface", std::make_unique<ObjectIgnoreInterfacePredicator>(0, IID_IObject), false, false});
    cases.push_back({"ignore other root", std::make_unique<IgnorePredicator>(nullptr, OFCollision, true), true, true});
    cases.push_back({"pco", std::make_unique<PCOPredicator>(0), false, false});
    cases.push_back({"line test", std::make_unique<LineTestPredicator>(OFCollision, root, false), false, false});
    for (auto& c : cases) {
        EXPECT_EQ(c.p->predicate(root), c.root) << c.what;
        EXPECT_EQ(c.p->predicate(child), c.child) << c.what;
        EXPECT_FALSE(c.p->predicate(nullptr)) << c.what;
    }
}

class AbilityArmour : public IArmorGLComp {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IArmorGLComp ? this : nullptr;
    }
    float getHitPoints() override { return 0; }
    void setHitPoints(float) override {}
    int getStatus() override { return 0; }
    bool isDestroyed() override { return destroyed; }
    unsigned int getDefaultMaterial() override { return 7; }
    bool destroyed = false;
};

class AbilityArmourTemplate : public IArmorGLCompTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IObjectTemplateComponent ? this : nullptr;
    }
    unsigned int getClassID() override { return CID_ArmorGLCompTemplate; }
    unsigned int getInterfaceID() override { return IID_IArmorGLComp; }
    IBase* createComponent() override { return nullptr; }
    void setTemplate(IObjectTemplate*) override {}
    bool getCanBeRepairedWhenWreck() override { return repairable; }
    bool repairable = false;
};

// Damage modifiers by (material, armour material); 0 for pairs it does not list.
class AbilityMaterials : public IMaterialManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int) override { return nullptr; }
    IMaterial* getMaterialPtr(unsigned int) override { return nullptr; }
    float getDamageMod(unsigned int material, unsigned int armour) override {
        asked = armour;
        return material == 1 ? 0.5f : 0.0f;
    }
    unsigned int asked = 0;
};

class AbilityShell : public TestObject {
public:
    using TestObject::TestObject;
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IProjectileObject ? static_cast<IObject*>(this) : TestObject::queryInterface(iid);
    }
};
class AbilityShellTemplate : public TestTemplate {
public:
    IObject* createObject() override { return new AbilityShell(this); }
};

// Material 1 hurts armour of material 7, material 2 does not.
TEST_F(QueryTest, AbilityPredicatorAsksTheRootsArmourAndTheMaterials) {
    TestTemplate* tankTemplate = makeTemplate("tank");
    TestObject* tank = create(tankTemplate);
    TestObject* hatch = create(makeTemplate("hatch"));
    tank->addChild(hatch);
    tank->updateFlags(OFCollision, 0);
    hatch->updateFlags(OFCollision, 0);
    TestObject* bare = create(makeTemplate("bare"));
    bare->updateFlags(OFCollision, 0);
    auto* shellTemplate = new AbilityShellTemplate;
    shellTemplate->setName("shell");
    TestObject* shell = create(shellTemplate);
    shell->updateFlags(OFCollision, 0);
    auto* armour = new AbilityArmour;
    tank->setComponent(IID_IArmorGLComp, armour);
    auto* armourTemplate = new AbilityArmourTemplate;
    tankTemplate->setComponent(IID_IArmorGLComp, armourTemplate);
    AbilityMaterials materials;
    IMaterialManager* previous = materialManager;
    materialManager = &materials;

    struct Case {
        const char* what;
        bool destroyed, repairable;
        unsigned int material;
        IObject* ignored;
        bool tank, hatch, bare, shell;
    };
    const Case cases[] = {
        {"intact, hurt", false, false, 1, nullptr, true, true, false, true},
        {"intact, unhurt", false, false, 2, nullptr, false, false, false, true},
        {"wreck, not repairable: no material check", true, false, 2, nullptr, true, true, false, true},
        {"wreck, repairable, unhurt", true, true, 2, nullptr, false, false, false, true},
        {"wreck, repairable, hurt", true, true, 1, nullptr, true, true, false, true},
        {"ignored object", false, false, 1, tank, false, true, false, true},
        {"ignored projectile", false, false, 1, shell, true, true, false, false},
    };
    for (const Case& c : cases) {
        armour->destroyed = c.destroyed;
        armourTemplate->repairable = c.repairable;
        AbilityPredicator p(OFCollision, c.ignored, c.material);
        EXPECT_EQ(p.predicate(tank), c.tank) << c.what;
        EXPECT_EQ(p.predicate(hatch), c.hatch) << c.what;
        EXPECT_EQ(p.predicate(bare), c.bare) << c.what;
        EXPECT_EQ(p.predicate(shell), c.shell) << c.what;
        EXPECT_FALSE(p.predicate(nullptr)) << c.what;
    }
    EXPECT_EQ(materials.asked, 7u); // the armour's own material
    // The flag test still applies, and without a material manager every material hurts.
    EXPECT_FALSE(AbilityPredicator(OFMobile, nullptr, 1).predicate(tank));
    materialManager = nullptr;
    EXPECT_TRUE(AbilityPredicator(OFCollision, nullptr, 2).predicate(tank));
    materialManager = previous;
    tankTemplate->setComponent(IID_IArmorGLComp, nullptr);
    armourTemplate->release();
    armour->release();
    shellTemplate->release();
}

// A render geometry that records what the cull-distance pass hands it.
class CullTestGeometry : public IGeometry {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IGeometry ? this : nullptr;
    }
    float getFadeValue() override { return fade; }
    void setFadeValue(float f) override { fade = f; }
    float getBaseFadeValue() override { return 0.5f; }
    void applyFade(float v) override {
        handed = v;
        ++calls;
    }
    float fade = 0.0f;
    float handed = -1.0f;
    int calls = 0;
};

class CullTestCamera : public ICullCamera {
public:
    float getViewDistance() override { return view; }
    float getLodScale() override { return 1.0f; }
    float view = 1000.0f;
};

// Camera at the origin looking along +z, LOD scale 1: the minimum cull distance of 100 m
// decides for objects of radius 1 (T = 10,000 for d2 = distance^2 - radius^2).
TEST_F(QueryTest, CullDistancePassFadesByDistanceFromTheCamera) {
    CullTestCamera camera;
    manager->setCullCamera(&camera);
    Frustum f;
    f.setPerspective(1.2f, 1.0f, 1.0f, 2000.0f, Mat4());
    struct Case {
        const char* what;
        float distance, fade, step;
        bool returned;
        int calls;
        float handedFade; // fade value afterwards (handed x 0.5)
    };
    // Objects stand 1 m above the eye: their radius of 1 cancels that in d2.
    const float d105 = 105.0f * 105.0f, d95 = 95.0f * 95.0f;
    const Case cases[] = {
        {"well inside: 1 at once", 50, 0.0f, 0.05f, true, 1, 1.0f},
        {"beyond 1.2 T: handed 0", 200, 1.0f, 0.05f, false, 1, 0.0f},
        {"faded out, above T: untouched", 105, 0.0f, 0.05f, false, 0, 0.0f},
        {"above T: falls to the ramp", 105, 1.0f, 0.05f, true, 1, 1.0f - (d105 - 10000.0f) / (0.2f * d105)},
        {"above T: falls by the rate", 105, 0.3f, 0.05f, true, 1, 0.1f},
        {"below T: rises to the ramp", 95, 0.0f, 0.05f, true, 1, 1.0f - (d95 - 8000.0f) / (0.2f * d95)},
        {"below T: rises by the rate", 95, 0.0f, 0.2f, true, 1, 0.8f},
        {"below T, full: untouched", 95, 1.0f, 0.05f, true, 0, 1.0f},
    };
    for (const Case& c : cases) {
        TestObject* o = create(makeTemplate(c.what)); // radius 1, no mesh
        o->setAbsolutePosition(Vec3(0, 1, c.distance));
        o->updateFlags(OFCollision, 0);
        auto* geometry = new CullTestGeometry;
        geometry->fade = c.fade;
        o->setComponent(IID_IGeometry, geometry);
        manager->updateObjectsInGrid();
        std::vector<IObject*> out;
        manager->getObjectsFromGrid(f, out, nullptr, true, 0, c.step);
        EXPECT_EQ(out, c.returned ? std::vector<IObject*>{o} : std::vector<IObject*>{}) << c.what;
        EXPECT_EQ(geometry->calls, c.calls) << c.what;
        EXPECT_NEAR(geometry->fade, c.handedFade, 1e-5f) << c.what;
        if (c.calls) {
            EXPECT_NEAR(geometry->handed, c.handedFade * 0.5f, 1e-5f) << c.what;
        }
        geometry->release();
        manager->destroyObject(o);
        manager->destroyObjects();
    }
    manager->setCullCamera(nullptr);
}

// A part far smaller than its vehicle fades by the finer constants (minimum distance 50 m)
// while the vehicle is drawn; a soldier weighs by its own constant; disabled parts and
// parts the predicator refuses are left out with their subtrees.
TEST_F(QueryTest, CullDistancePassTreatsPartsAndSoldiersApart) {
    CullTestCamera camera;
    manager->setCullCamera(&camera);
    Frustum f;
    f.setPerspective(1.2f, 1.0f, 1.0f, 2000.0f, Mat4());
    TestTemplate* big = makeTemplate("truck");
    big->objectRadius = 10.0f;
    TestObject* truck = create(big);
    truck->setAbsolutePosition(Vec3(0, 1, 60));
    truck->updateFlags(OFCollision, 0);
    TestObject* mirror = create(makeTemplate("mirror"));
    TestObject* off = create(makeTemplate("off"));
    TestObject* plain = create(makeTemplate("plain")); // no geometry: always added
    truck->addChild(mirror);
    truck->addChild(off);
    truck->addChild(plain);
    off->updateFlags(OFDisabled, 0);
    TestTemplate* soldierTemplate = makeTemplate("soldier");
    soldierTemplate->classId = CID_SoldierTemplate;
    soldierTemplate->objectRadius = 4.0f;
    TestTemplate* crateTemplate = makeTemplate("crate");
    crateTemplate->objectRadius = 4.0f;
    TestObject* soldier = create(soldierTemplate);
    TestObject* crate = create(crateTemplate);
    // d2 = 108^2 + 1 - 16 = 11,649: crates (T 10,000) fall, soldiers (T = 16 x pi x 250) stay.
    soldier->setAbsolutePosition(Vec3(-20, 1, std::sqrt(108.0f * 108.0f - 400.0f)));
    crate->setAbsolutePosition(Vec3(20, 1, std::sqrt(108.0f * 108.0f - 400.0f)));
    std::vector<CullTestGeometry*> geometries;
    for (TestObject* o : {truck, mirror, off, soldier, crate}) {
        auto* g = new CullTestGeometry;
        g->fade = 1.0f;
        o->setComponent(IID_IGeometry, g);
        geometries.push_back(g);
        g->release();
    }
    for (TestObject* o : {soldier, crate}) o->updateFlags(OFCollision, 0);
    manager->updateObjectsInGrid();
    std::vector<IObject*> out;
    manager->getObjectsFromGrid(f, out, nullptr, true, 0, 0.05f);
    std::sort(out.begin(), out.end());
    std::vector<IObject*> expected{truck, plain, soldier, crate};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(out, expected);
    EXPECT_EQ(geometries[1]->fade, 0.0f);       // the mirror
    EXPECT_EQ(geometries[2]->calls, 0);         // the disabled part
    EXPECT_EQ(geometries[3]->calls, 0);         // the soldier stays at 1
    EXPECT_LT(geometries[4]->fade, 1.0f);       // the crate fades
    // The predicator is asked of every node; one that refuses the truck drops its subtree.
    ObjectIgnorePredicator notTruck(0, truck);
    manager->getObjectsFromGrid(f, out, &notTruck, true, 0, 0.05f);
    EXPECT_EQ(std::count(out.begin(), out.end(), plain), 0);
    manager->setCullCamera(nullptr);
    // Without a camera every found root counts with its enabled children.
    manager->getObjectsFromGrid(f, out, nullptr, true, 0, 0.05f);
    EXPECT_EQ(out.size(), 5u);
}

TEST_F(QueryTest, SamplePointsFanAroundTheDirection) {
    Vec3 direction(0, 0, 1), origin(10, 2, 0);
    std::vector<Vec3> out{Vec3()}; // appended to
    static_cast<ObjectManager*>(manager)->getSamplePoints(direction, origin, 10.0f, out);
    ASSERT_EQ(out.size(), 6u);
    const float angles[] = {-22.5f, -13.5f, -4.5f, 4.5f, 13.5f};
    for (int i = 0; i < 5; ++i) {
        const float r = angles[i] * 3.14159265f / 180.0f;
        // Row vectors: (0, 0, 11) turned about y by a goes to (11 sin a, 0, 11 cos a).
        EXPECT_NEAR(out[i + 1].x, 10.0f + 11.0f * std::sin(r), 1e-4f) << i;
        EXPECT_NEAR(out[i + 1].y, 2.0f, 1e-5f) << i;
        EXPECT_NEAR(out[i + 1].z, 11.0f * std::cos(r), 1e-4f) << i;
    }
    EXPECT_EQ(static_cast<ObjectManager*>(manager)->getObjectIntensity(nullptr), 0.0f);
}

TEST_F(QueryTest, TreeUtilities) {
    TestTemplate* wheel = makeTemplate("wheel", CID_OtherTestTemplate);
    TestObject* car = create(makeTemplate("car"));
    TestObject* axle1 = create(makeTemplate("axle1", CID_OtherTestTemplate));
    TestObject* w1 = create(wheel);
    TestObject* w2 = create(makeTemplate("wheel2", CID_OtherTestTemplate));
    TestObject* axle2 = create(makeTemplate("axle2", CID_OtherTestTemplate));
    TestObject* w3 = create(makeTemplate("wheel3", CID_OtherTestTemplate));
    car->addChild(axle1);
    axle1->addChild(w1);
    axle1->addChild(w2);
    car->addChild(axle2);
    axle2->addChild(w3);
    // Pre-order numbering from 1, both ways.
    const TestObject* order[] = {axle1, w1, w2, axle2, w3};
    for (int i = 0; i < 5; ++i) {
        int index = 0;
        EXPECT_TRUE(getChildIndexOfType(car, const_cast<TestObject*>(order[i]), CID_OtherTestTemplate, index));
        EXPECT_EQ(index, i + 1);
        int counter = 0;
        EXPECT_EQ(findChildTypeIndex(car, i + 1, CID_OtherTestTemplate, counter), order[i]);
    }
    EXPECT_EQ(getRootParent(w3), car);
    EXPECT_EQ(w3->cachedRoot, car);
    EXPECT_EQ(getRootParent(w3), car); // from the cache
    EXPECT_EQ(findObjectWithName(car, "wheel3"), w3);
    EXPECT_EQ(findObjectWithName(car, "WHEEL3"), nullptr);
    EXPECT_EQ(findClosestChildOfType(car, w1, CID_TestTemplate), car);
    EXPECT_EQ(findClosestChildOfType(car, w1, CID_OtherTestTemplate), w1);
    EXPECT_EQ(findClosestChildOfType(axle1, w1, 12345), axle1) << "no match before root: root";
    EXPECT_EQ(findClosestChildOfType(axle2, w1, 12345), nullptr) << "not under root: null";
    std::vector<IObject*> all;
    getChilds(car, all, nullptr, nullptr);
    EXPECT_EQ(all.size(), 6u);
    all.clear();
    ObjectIgnorePredicator skip(0, axle1);
    struct IsAxle1 : ObjectPredicator {
        IObject* a;
        bool predicate(IObject* o) override { return o == a; }
    } exclude;
    exclude.a = axle1;
    getChilds(car, all, nullptr, &exclude);
    EXPECT_EQ(all, (std::vector<IObject*>{car, axle2, w3}));
    (void)skip;
}

TEST_F(QueryTest, ObjectCloseToAnotherObjectGetsAnUpNormal) {
    TestObject* floor = solid("floor", Vec3(0, 1, 0), 2.0f);
    TestObject* box = create(makeTemplate("box"));
    box->radiusModifier = 1.0f;
    box->setAbsolutePosition(Vec3(0, 2.5f, 0));
    manager->updateObjectsInGrid();
    Vec3 normal(9, 9, 9);
    EXPECT_TRUE(isObjectCloseToGround(box, normal, 0.1f));
    EXPECT_EQ(normal, Vec3(0, 1, 0));
    box->setAbsolutePosition(Vec3(0, 50, 0));
    EXPECT_FALSE(isObjectCloseToGround(box, normal, 0.1f));
    (void)floor;
}

TEST_F(QueryTest, ReferencesInConsoleArguments) {
    TestTemplate* t = makeTemplate("crate");
    std::ostringstream os;
    os << IObjectTemplate_ptrproxy{nullptr} << " " << IObjectTemplate_ptrproxy{t} << " " << IObject_ptrproxy{nullptr}
       << " " << static_cast<const IPlayer*>(nullptr);
    EXPECT_EQ(os.str(), "NoObjectTemplate crate NoObject NoPlayer");
    for (int i = 0; i < 11; ++i) create(t);
    TestObject* twelve = create(t);
    ASSERT_EQ(twelve->getId(), 12u);
    std::ostringstream id;
    id << IObject_ptrproxy{twelve};
    EXPECT_EQ(id.str(), "id12");
    twelve->setName("box12");
    const struct {
        const char* text;
        IObject* expected;
    } reads[] = {{"ID12", twelve},       {"id12", twelve}, {"box12", twelve},       {"idea", nullptr},
                 {"id", nullptr},        {"id4294967308", nullptr}, {"nothing", nullptr}};
    for (const auto& r : reads) {
        std::istringstream is(r.text);
        IObject_ptrproxy p{twelve};
        is >> p;
        EXPECT_EQ(p.p, r.expected) << r.text;
    }
    std::istringstream ts("CRATE");
    IObjectTemplate_ptrproxy tp;
    ts >> tp;
    EXPECT_EQ(tp.p, t);
    kzrtest::FakePlayer player(1, "ann");
    std::ostringstream ps;
    ps << static_cast<const IPlayer*>(&player);
    EXPECT_EQ(ps.str(), "ann");
}

TEST_F(QueryTest, ActiveTemplateAndNetworkableHelpers) {
    TestTemplate* t = makeTemplate("apc");
    EXPECT_EQ(getActiveTemplate(CID_ObjectTemplate), static_cast<ObjectTemplate*>(t));
    EXPECT_EQ(getActiveTemplate(CID_EngineTemplate), nullptr);
    t->setNetworkableInfo("ApcInfo");
    IObject* o = create(t);
    ObjectTemplate::setIsPreCaching(true);
    EXPECT_TRUE(setNetworkableComp(o, 4242));
    EXPECT_EQ(o->getNetworkable(), nullptr);
    ObjectTemplate::setIsPreCaching(false);
    EXPECT_FALSE(setNetworkableComp(o, 4242)); // no networkable-info manager
    io::IMemStream* empty = new io::MemStream();
    EXPECT_EQ(tool::getAsString(empty), "");
    EXPECT_FALSE(tool::makeConsoleScript(nullptr, empty));
    EXPECT_TRUE(tool::makeConsoleScript(o, empty));
    EXPECT_EQ(tool::getAsString(empty).rfind("Object.create apc ", 0), 0u);
    empty->release();
}

class RaySkeleton : public anim::ISkeleton {
public:
    bool checkRayVsSkeleton(Vec3* position, Vec3* normal, int*, int*, float*, const Vec3& start, const Vec3& end,
                            const Mat4& placed) override {
        ++tests;
        *position = placed.getTranslation();
        *normal = Vec3(0, 0, -1);
        return hits && (end - start).lengthSq() > 0;
    }
    int tests = 0;
    bool hits = true;
};

class SoldierObject : public scenetest::TestObjectAs<ISoldier, IID_ISoldier> {
public:
    using TestObjectAs::TestObjectAs;
    anim::ISkeleton* getCollisionSkeleton(int) override { return skeleton; }
    anim::ISkeleton* skeleton = nullptr;
};

TEST_F(QueryTest, SoldiersAreTestedOnTheirSkeletonWithoutAMesh) {
    TestTemplate* soldierTemplate = makeTemplate("soldier");
    soldierTemplate->classId = CID_SoldierTemplate;
    auto* soldier = new SoldierObject(soldierTemplate);
    soldier->init();
    soldier->radiusModifier = 1.0f;
    soldier->setAbsolutePosition(Vec3(0, 1, 10));
    soldier->updateFlags(OFCollision, 0);
    manager->updateObjectsInGrid();
    ObjectFlagPredicator collision(OFCollision);
    IObject* hit = nullptr;
    Vec3 position, normal;
    int material = 0;
    // Without a skeleton there is nothing to hit.
    EXPECT_FALSE(manager->intersectLine(hit, position, normal, material, Vec3(0, 1, 0), Vec3(0, 0, 30), &collision,
                                        true, false, false, false));
    RaySkeleton skeleton;
    soldier->skeleton = &skeleton;
    EXPECT_TRUE(manager->intersectLine(hit, position, normal, material, Vec3(0, 1, 0), Vec3(0, 0, 30), &collision,
                                       true, false, false, false));
    EXPECT_EQ(hit, soldier);
    EXPECT_EQ(skeleton.tests, 1);
    EXPECT_EQ(checkIfRayHitAnyObject(Vec3(0, 1, 0), Vec3(0, 1, 30), nullptr, true), nullptr);
    manager->destroyObject(soldier);
}

class MovingNode : public StaticPhysicsNode {
public:
    bool getIsMobile() override { return true; }
    const Vec3& getPositionalSpeed() override { return speed; }
    bool getIsSleeping() override { return false; }
    Vec3 speed{0, 0, 90};
};

TEST_F(QueryTest, LatencyEntriesCoverTheDistanceOfTheLargestLatency) {
    getMaxLatency = [] { return 0.5f; };
    logic.loaded = true;
    manager->updateObjectsInGrid();
    TestObject* car = solid("car", Vec3(0, 1, 0)); // physical radius 2: mesh 1 + margin 1
    auto* node = new MovingNode;
    car->setComponent(IID_IPhysicsNode, node);
    node->release();
    auto* net = new TestNetworkable;
    car->setComponent(io::IID_INetworkable, net);
    net->release();
    manager->updateObjectsInGrid();
    auto* holder = static_cast<ObjectHolder*>(car->getLatencyCullerObject());
    ASSERT_NE(holder, nullptr);
    EXPECT_FLOAT_EQ(holder->radius, 2.0f + 0.5f * 90.0f / 30.0f + 0.5f);
    getMaxLatency = nullptr;
}

class EntryPoint : public TestObject {
public:
    using TestObject::TestObject;
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IEntryPointObject ? static_cast<IObject*>(this) : TestObject::queryInterface(iid);
    }
};

TEST_F(QueryTest, EntryPointSearchSkipsTheCurrentSeat) {
    TestTemplate* seat = makeTemplate("seat");
    TestObject* jeep = solid("jeep", Vec3(0, 1, 0));
    auto* current = new EntryPoint(seat);
    current->init();
    current->setInputId(0);
    jeep->addChild(current);
    std::vector<EntryPoint*> others;
    for (float x : {4.0f, 6.0f}) {
        auto* e = new EntryPoint(makeTemplate("door" + std::to_string(int(x))));
        e->init();
        e->setAbsolutePosition(Vec3(x, 1, 0));
        e->updateFlags(OFCollision, 0);
        others.push_back(e);
    }
    manager->updateObjectsInGrid();
    kzrtest::FakePlayer player(1, "driver");
    player.vehicle = jeep;
    player.inputId = 0;
    EXPECT_EQ(findEntryPoint(&player, Vec3(0, 1, 0), 20.0f), others[0]);
    EXPECT_EQ(findEntryPoint(&player, Vec3(0, 1, 0), 2.0f), nullptr);
    togglePlayerEntryPoint(&player, others[0], 20.0f);
    EXPECT_EQ(player.vehicle, others[0]);
}

class Projectile : public IProjectileObject {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int) override { return this; }
};

TEST(ProjectileDefaults, UnimplementedOperationsReportAnError) {
    Projectile p;
    EXPECT_EQ(p.getPlayedImpactEffectAtTick(), 0u);
    EXPECT_EXIT(p.getMaxTargetDistance(), testing::KilledBySignal(SIGABRT), "Virtual impl");
}

} // namespace
} // namespace scenetest
