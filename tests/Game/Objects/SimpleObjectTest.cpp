// The simple-object template and object: physics components by type, type bits, script
// lines, material mapping, messages, collisions and armour.
#include "ObjectKindsFixture.h"
#include "Game/Objects/Base/SimpleObject.h"
#include "Scene/Object/IProjectileObject.h"
#include "support/LogCapture.h"

namespace kindtest {
namespace {

class SimpleObjectTest : public ObjectKindsFixture {};

TEST_F(SimpleObjectTest, NodeAndResponseFollowThePhysicsType) {
    struct Case {
        bool soldier, collision, mobile;
        PhysicsType type;
        const char* node;
        unsigned int response; // class id, 0 for none
        bool inNodeManager;
    } cases[] = {
        {false, false, true, PhysicsType::Mesh, "none", 0, false},
        {false, false, false, PhysicsType::Point, "none", 0, false},
        {false, true, true, PhysicsType::None, "none", 0, false},
        {false, true, true, PhysicsType::Point, "point", CID_PointResponsePhysics, true},
        {false, true, true, PhysicsType::Mesh, "rigid", CID_ResponsePhysics, true},
        {false, true, false, PhysicsType::Point, "none", 0, false},
        {false, true, false, PhysicsType::RotationalPoint, "none", 0, false},
        {false, true, false, PhysicsType::Mesh, "static", CID_StaticResponsePhysics, false},
        // A soldier template gets the soldier's node and response whatever its type and mobility.
        {true, true, false, PhysicsType::None, "soldier", CID_SoldierResponsePhysics, true},
        {true, false, true, PhysicsType::Mesh, "none", 0, false},
        {false, true, true, PhysicsType::RotationalPoint, "rotational", CID_RotationalPointResponsePhysics, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto* t = c.soldier ? make<SimpleObjectTemplate>(990101, "soldier" + std::to_string(n))
                            : simple("thing" + std::to_string(n));
        ++n;
        ASSERT_NE(t, nullptr);
        t->setHasCollisionPhysics(c.collision);
        t->setHasMobilePhysics(c.mobile);
        t->setPhysicsType(c.type);
        t->setTreeCollisionDiameter(2.0f);
        t->setDrag(0.25f);
        IObject* o = place(t);
        SCOPED_TRACE(n);
        EXPECT_EQ(nodeKind(o->physicsNode), c.node);
        EXPECT_EQ(o->responsePhysics ? o->responsePhysics->getClassID() : 0u, c.response);
        EXPECT_EQ(o->hasFlags(OFCollision), c.collision);
        EXPECT_EQ(responses->has(o), c.collision);
        if (o->physicsNode) {
            EXPECT_EQ(o->physicsNode->getObject(), o);
            EXPECT_FLOAT_EQ(o->physicsNode->getTreeCollisionRadius(), 1.0f);
            EXPECT_EQ(o->physicsNode->isRegistered(), c.inNodeManager);
            const bool staticNode = std::string(c.node) == "static";
            // A static node gets only its object and radius: no drag, not mobile.
            EXPECT_FLOAT_EQ(o->physicsNode->getDrag(), staticNode ? 0.0f : 0.25f);
            EXPECT_EQ(o->hasFlags(OFMobile), !staticNode);
        }
    }
}

TEST_F(SimpleObjectTest, MobileNodesStartAwakeOnTheServerUnlessSleeping) {
    SimpleObjectTemplate* awake = simple("awake");
    SimpleObjectTemplate* asleep = simple("asleep");
    for (SimpleObjectTemplate* t : {awake, asleep}) {
        t->setHasCollisionPhysics(true);
        t->setHasMobilePhysics(true);
        t->setPhysicsType(PhysicsType::Point);
    }
    asleep->setIsSleeping(true);
    EXPECT_FALSE(place(awake)->physicsNode->getIsSleeping());
    EXPECT_TRUE(place(asleep)->physicsNode->getIsSleeping());
}

TEST_F(SimpleObjectTest, TypeBitsAndTreeDiameter) {
    SimpleObjectTemplate* t = simple("bits");
    t->setHasPointPhysics(true);
    t->setHasRotationalPointPhysics(true);
    EXPECT_EQ(t->getPhysicsType(), PhysicsType::Point);
    t->setHasPointPhysics(false);
    EXPECT_EQ(t->getPhysicsType(), PhysicsType::RotationalPoint);
    t->setHasRotationalPointPhysics(false);
    EXPECT_EQ(t->getPhysicsType(), PhysicsType::RotationalPoint); // no bit left: kept
    t->setHasResponsePhysics(true);
    EXPECT_EQ(t->getPhysicsType(), PhysicsType::Mesh);
    t->setTreeCollisionDiameter(-3.0f);
    EXPECT_EQ(t->getTreeCollisionDiameter(), 0.0f);
}

TEST_F(SimpleObjectTest, ScriptLines) {
    SimpleObjectTemplate* t = simple("plain");
    EXPECT_EQ(ownLines(t), "ObjectTemplate.hasMobilePhysics 0\n");

    t->setDragOffset(Vec3(1, 2, 3)); // no drag: no offset line
    t->mapMaterial(1, "Wood", 5);    // no mesh: no mapping lines
    EXPECT_EQ(ownLines(t), "ObjectTemplate.hasMobilePhysics 0\n");

    t->setCollisionMesh("objects/Crate/Meshes/crate.collisionMesh");
    t->setDrag(0.2f);
    t->setMass(8.0f);
    t->setHasCollisionPhysics(true);
    t->setPhysicsType(PhysicsType::Mesh);
    t->setGrip(PhysicsGripFlags(6));
    t->setAnimatedUVRotation(true);
    EXPECT_EQ(ownLines(t),
              "ObjectTemplate.setCollisionMesh crate\n"
              "ObjectTemplate.mapMaterial 0  0\n"
              "ObjectTemplate.mapMaterial 1 Wood 5\n"
              "ObjectTemplate.drag 0.2\n"
              "ObjectTemplate.dragOffset 1/2/3\n"
              "ObjectTemplate.mass 8\n"
              "ObjectTemplate.hasMobilePhysics 0\n"
              "ObjectTemplate.hasCollisionPhysics 1\n"
              "ObjectTemplate.physicsType Mesh\n"
              "ObjectTemplate.grip 6\n"
              "ObjectTemplate.animatedUVRotation 1\n"
              "ObjectTemplate.animatedUVRotationRadius 0.3\n"
              "ObjectTemplate.animatedUVRotationScale 1/1\n"
              "ObjectTemplate.animatedUVRotationIndex 0\n"
              "ObjectTemplate.animatedUVRotationReverse 0\n");
}

TEST_F(SimpleObjectTest, MaterialMappingGrowsOnlyWithinMeshMaterialNumbers) {
    SimpleObjectTemplate* t = simple("mapped");
    ASSERT_TRUE(t->mapMaterial(3, "Metal", 7));
    ASSERT_EQ(t->getMaterialVector()->size(), 4u);
    EXPECT_EQ((*t->getMaterialVector())[0], std::make_pair(std::string(), 0u));
    EXPECT_EQ((*t->getMaterialVector())[3], std::make_pair(std::string("Metal"), 7u));
    ASSERT_TRUE(t->mapMaterial(1, "Wood", 5));
    EXPECT_EQ((*t->getMaterialVector())[1], std::make_pair(std::string(), 5u)); // name stays empty

    kzrtest::LogCapture log;
    EXPECT_FALSE(t->mapMaterial(65536, "Huge", 1));
    EXPECT_FALSE(t->mapMaterial(0xFFFFFFFFu, "Wrap", 1));
    EXPECT_EQ(t->getMaterialVector()->size(), 4u);
    EXPECT_EQ(log.count("mapMaterial: index"), 2);
    EXPECT_TRUE(t->mapMaterial(65535, "Last", 2));
}

TEST_F(SimpleObjectTest, SpecialMaterialsAreCheckedAtTheFirstObject) {
    materials->materials[2].barbwire = true;
    materials->materials[3].water = true;
    SimpleObjectTemplate* t = simple("fence");
    t->mapMaterial(0, "Wire", 2);
    t->mapMaterial(1, "Water", 3);
    place(t);
    EXPECT_EQ(t->getSpecialMaterials(), 3u);
    EXPECT_TRUE(t->getSpecialMaterialsChecked());
}

TEST_F(SimpleObjectTest, PhysicsMessagesAreLoggedNotFatal) {
    kzrtest::LogCapture log;
    SimpleObjectTemplate* t = simple("msg");
    IObject* o = place(t);
    t->setPhysicsComponent(o);
    t->setPhysicsComponent(o);
    t->removePhysicsComponent(o);
    EXPECT_EQ(log.count("Should not set PhysicsComponent but PhysicsNodeComponent!"), 1);
    EXPECT_EQ(log.count("Removing physicsComponent, not physicsNodeComponent!"), 1);

    responsePhysicsManager = nullptr;
    t->setHasCollisionPhysics(true);
    t->setPhysicsType(PhysicsType::Mesh);
    place(t);
    EXPECT_EQ(log.count("No responsePhysicsManager allocated."), 1);
    responsePhysicsManager = responses;
}

// Counts the messages and updates an object component gets.
class CountingComponent : public IObjectComponent {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IObjectComponent ? this : nullptr;
    }
    void setObject(IObject* o) override { object = o; }
    IObject* getObject() override { return object; }
    bool hasUpdate() override { return true; }
    void handleUpdate(float) override { ++updates; }
    void handleMessage(TemplateMessage m, IPlayer*, bool) override { messages.push_back(m); }
    IObject* object = nullptr;
    int updates = 0;
    std::vector<int> messages;
};

TEST_F(SimpleObjectTest, OnlyMessages39And40ReachComponents) {
    IObject* o = place(simple("listener"));
    auto* c = new CountingComponent;
    o->setComponent(77, c);
    for (int m : {0, 2, 3, 24, 38, 39, 40, 41}) o->handleMessage(TemplateMessage(m), nullptr, false);
    EXPECT_EQ(c->messages, (std::vector<int>{39, 40}));
    o->updateFlags(OFUpdatesComponents, 0);
    o->handleUpdate(0.1f, 0);
    EXPECT_EQ(c->updates, 1);
    c->release();
}

// A simple object that is a projectile.
class TestProjectile : public SimpleObject, public IProjectileObject {
public:
    using SimpleObject::SimpleObject;
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IProjectileObject) return static_cast<IProjectileObject*>(this);
        return SimpleObject::queryInterface(iid);
    }
    void addRef() override { SimpleObject::addRef(); }
    unsigned int getRef() override { return SimpleObject::getRef(); }
    void release() override { SimpleObject::release(); }
};

TEST_F(SimpleObjectTest, CollisionsReachArmourAndRules) {
    materials->materials[4].barbwire = true;
    SimpleObjectTemplate* t = simple("hit");
    IObject* other = place(simple("other"));
    auto* counter = new CountingComponent;
    other->setComponent(77, counter);

    // No armour, no projectile: no game rule.
    IObject* plain = place(t, Vec3(0, 5, 0));
    EXPECT_TRUE(plain->handleCollision(other, Vec3(1, 0, 0), Vec3(), Vec3(), 1, 2, nullptr, nullptr));
    EXPECT_TRUE(rules.calls.empty());

    // A projectile without armour still reaches the projectile rules.
    auto* projectile = new TestProjectile(t);
    projectile->init();
    projectile->handleCollision(other, Vec3(1, 0, 0), Vec3(), Vec3(), 1, 2, nullptr, nullptr);
    ASSERT_EQ(rules.calls.size(), 1u);
    EXPECT_TRUE(rules.calls[0].projectile);
    EXPECT_EQ(rules.calls[0].a, projectile);

    // Armour on the parent: the contact seen from the other side; the height is recorded.
    auto* armor = new TestArmor;
    IObject* parent = place(simple("hull"), Vec3(0, 2, 0));
    parent->setComponent(IID_IArmorGLComp, armor);
    IObject* part = place(t);
    parent->addChild(part);
    part->setRelativePosition(Vec3(0, 1, 0));
    EXPECT_TRUE(part->handleCollision(other, Vec3(1, 0, 0), Vec3(), Vec3(), 1, 2, nullptr, nullptr));
    ASSERT_EQ(rules.calls.size(), 2u);
    EXPECT_FALSE(rules.calls[1].projectile);
    EXPECT_EQ(rules.calls[1].a, other);
    EXPECT_EQ(rules.calls[1].b, part);
    EXPECT_EQ(rules.calls[1].vecA, Vec3(-1, 0, 0));
    EXPECT_EQ(rules.calls[1].materialA, 2);
    EXPECT_FLOAT_EQ(armor->lastHeight, 3.0f);

    // Barbed wire: message 0 to the other, false; the armour still records the height.
    armor->counts = false;
    part->setRelativePosition(Vec3(0, 4, 0));
    EXPECT_FALSE(part->handleCollision(other, Vec3(), Vec3(), Vec3(), 1, 4, nullptr, nullptr));
    EXPECT_EQ(rules.calls.size(), 2u);
    EXPECT_FLOAT_EQ(armor->lastHeight, 6.0f);
    EXPECT_EQ(part->getArmorInfo(), "100.00");
    armor->release();
    counter->release();
    projectile->forceDestroy();
}

TEST_F(SimpleObjectTest, NetworkableBindingFailsOnceWithoutTheClass) {
    kzrtest::LogCapture log;
    SimpleObjectTemplate* t = simple("networked");
    t->setNetworkableInfo("SomeInfo");
    IObject* a = place(t);
    IObject* b = place(t);
    EXPECT_EQ(a->getNetworkable(), nullptr);
    EXPECT_EQ(b->getNetworkable(), nullptr);
    EXPECT_EQ(log.count("No networkable of class 39000"), 1);
}

TEST_F(SimpleObjectTest, ComponentsByNameAndSoundTemplates) {
    SimpleObjectTemplate* t = simple("holder");
    t->createComponent("Ik");
    auto* ik = t->queryComponent(IID_IIkTemplateComponent);
    ASSERT_NE(ik, nullptr);
    t->createComponent("NoSuchComponent");
    t->deleteComponent("Ik");
    EXPECT_EQ(t->queryComponent(IID_IIkTemplateComponent), nullptr);

    IObjectTemplate* sound = t->addSoundTemplate("Idle");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getName(), "S_holder_Idle");
    EXPECT_TRUE(sound->getFlags() & TFActivateInScript);
}

} // namespace
} // namespace kindtest
