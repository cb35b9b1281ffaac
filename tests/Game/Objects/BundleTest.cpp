// Bundles: children, member entries and their script and binary forms, input ids,
// thrown-off parts and bundles that contain themselves.
#include "ObjectKindsFixture.h"
#include "Game/Objects/Base/Bundle.h"
#include "Physics/Collision/CollisionManager.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "support/LogCapture.h"

namespace kindtest {
namespace {

class BundleTest : public ObjectKindsFixture {};

std::vector<std::string> childNames(IObject* o) {
    std::vector<std::string> names;
    for (IObject* c = o->getChild(); c; c = c->getNextSibling()) names.push_back(c->getTemplate()->getName());
    return names;
}

TEST_F(BundleTest, ChildrenInListOrderWithTheOffsetAddedOnce) {
    simple("wheel");
    SimpleObjectTemplate* seat = simple("seat");
    seat->setRelativePositionOffset(Vec3(0, 1, 0));
    seat->updateFlags(TFHasRelativeOffset, 0);
    BundleTemplate* car = bundle("car");
    car->addTemplate("seat");
    car->setPosition(Vec3(1, 0, 0), 0);
    car->addTemplate("wheel");
    car->addTemplate("nothing by this name");
    car->addTemplate("wheel");
    car->setInputId(5, 3);

    IObject* first = place(car, Vec3(10, 0, 0));
    EXPECT_EQ(childNames(first), (std::vector<std::string>{"seat", "wheel", "wheel"}));
    IObject* second = place(car);
    EXPECT_EQ(car->getPosition(0), Vec3(1, 1, 0)); // the offset is in the entry once
    EXPECT_EQ(second->getChild()->getRelativePosition(), Vec3(1, 1, 0));
    EXPECT_EQ(first->getChild()->getAbsolutePosition(), Vec3(11, 1, 0));
    EXPECT_EQ(first->getChild()->getNextSibling()->getChildId(), 1);
    EXPECT_EQ(first->getChild()->getNextSibling()->getNextSibling()->getChildId(), 3);

    // Input ids: the entry's own, else the bundle's; a child beyond the entries keeps its own.
    first->setInputId(2);
    std::vector<int> inputs;
    for (IObject* c = first->getChild(); c; c = c->getNextSibling()) inputs.push_back(c->getInputId());
    EXPECT_EQ(inputs, (std::vector<int>{2, 2, 5}));
}

TEST_F(BundleTest, SoundNamesAreKeptOnceOtherNamesRepeat) {
    BundleTemplate* b = bundle("b");
    EXPECT_EQ(b->addTemplate("S_b_Engine"), 0);
    EXPECT_EQ(b->addTemplate("gun"), 1);
    EXPECT_EQ(b->addTemplate("s_B_engine"), 2); // "s_" is no sound prefix
    b->setActiveTemplate(1);
    EXPECT_EQ(b->addTemplate("S_B_ENGINE"), 0);
    EXPECT_EQ(BundleTemplate::mActiveMemberId, 0);
    EXPECT_EQ(b->addTemplate("gun"), 3);
    EXPECT_EQ(b->getNoTemplates(), 4);
    EXPECT_EQ(b->listTemplates(), "0 S_b_Engine\n1 gun\n2 s_B_engine\n3 gun\n");
    b->removeTemplate(7);
    b->removeTemplate(1);
    EXPECT_EQ(b->getTemplate(1), "s_B_engine");
    EXPECT_EQ(b->getTemplate(-1), "");
    EXPECT_EQ(&b->getTransformation(99), &Mat4::getIdentity());
    b->setRotation(Vec3(10, 20, 30), 0);
    const Vec3 r = b->getRotation(0);
    EXPECT_NEAR(r.x, 10, 1e-3);
    EXPECT_NEAR(r.y, 20, 1e-3);
    EXPECT_NEAR(r.z, 30, 1e-3);
}

TEST_F(BundleTest, MemberScriptLines) {
    SimpleObjectTemplate* part = simple("part");
    part->updateFlags(TFActivateInScript, 0);
    simple("hidden"); // none of the member-script flags: not written
    BundleTemplate* b = bundle("b");
    EXPECT_EQ(ownLines(b), "ObjectTemplate.hasMobilePhysics 0\n"); // no entries, no rem lines
    b->addTemplate("part");
    b->setPosition(Vec3(0.0005f, 0, 0), 0);
    b->addTemplate("part");
    b->setPosition(Vec3(0.002f, 0, 0), 1);
    b->setRotation(Vec3(0, 0.005f, 0), 1);
    b->addTemplate("part");
    b->setRotation(Vec3(0, 0, 45), 2);
    b->addTemplate("hidden");
    EXPECT_EQ(ownLines(b), "ObjectTemplate.hasMobilePhysics 0\n"
                           "rem -------------------------------------\n"
                           "ObjectTemplate.addTemplate part\n"
                           "ObjectTemplate.addTemplate part\n"
                           "ObjectTemplate.setPosition 0.002/0/0\n"
                           "ObjectTemplate.addTemplate part\n"
                           "ObjectTemplate.setRotation 0/-0/45\n" // the angles as read back
                           "rem -------------------------------------\n");
}

TEST_F(BundleTest, BinaryFormRoundTripAndShortBlocks) {
    BundleTemplate* b = bundle("b");
    b->setExplodePartAtDestroy(true);
    b->addTemplate("gun");
    b->setPosition(Vec3(1, 2, 3), 0);
    b->setInputId(4, 0);
    b->addTemplate("S_b_x");
    Mem out;
    ASSERT_TRUE(b->writeBinary(out.s));
    const std::string bytes = out.text();
    // Generic part (8 bytes), explode, count, then "gun": length 3, name, input id 4, matrix.
    ASSERT_EQ(bytes.size(), 8u + 1 + 4 + (4 + 3 + 4 + 64) + (4 + 5 + 4 + 64));
    EXPECT_EQ(bytes.substr(8, 12), std::string("\x01\x02\0\0\0\x03\0\0\0gun", 12));
    EXPECT_EQ(bytes.substr(20, 4), std::string("\x04\0\0\0", 4));
    EXPECT_EQ(bytes.substr(24 + 48, 4), std::string("\0\0\x80\x3f", 4)); // m[3][0] = 1.0f

    BundleTemplate* copy = bundle("copy");
    out.s->seek(io::SOBegin, 0);
    ASSERT_TRUE(copy->readBinary(out.s));
    EXPECT_TRUE(copy->getExplodePartAtDestroy());
    EXPECT_EQ(copy->listTemplates(), "0 gun\n1 S_b_x\n");
    EXPECT_EQ(copy->getPosition(0), Vec3(1, 2, 3));
    EXPECT_EQ(copy->getInputId(0), 4);

    // Every cut short of the whole block fails and leaves the template as it was.
    for (std::size_t cut : {std::size_t(0), std::size_t(8), std::size_t(9), std::size_t(15), std::size_t(20),
                            bytes.size() - 1}) {
        BundleTemplate* partial = bundle("partial" + std::to_string(cut));
        Mem in(bytes.substr(0, cut));
        EXPECT_FALSE(partial->readBinary(in.s)) << cut;
        EXPECT_EQ(partial->getNoTemplates(), 0) << cut;
    }
    // A count far beyond the data, and a name length past the end.
    std::string huge = bytes.substr(0, 9) + std::string("\xff\xff\xff\x7f", 4);
    std::string longName = bytes.substr(0, 13) + std::string("\xff\xff\xff\x7f" "ab", 6);
    for (const std::string& data : {huge, longName}) {
        BundleTemplate* bad = bundle("bad" + std::to_string(data.size()));
        Mem in(data);
        EXPECT_FALSE(bad->readBinary(in.s));
        EXPECT_EQ(bad->getNoTemplates(), 0);
    }
}

TEST_F(BundleTest, ThrownOffPartFliesFromTheRootWithoutSpin) {
    SimpleObjectTemplate* door = simple("door");
    door->setHasCollisionPhysics(true);
    door->setHasMobilePhysics(true);
    door->setPhysicsType(PhysicsType::Point);
    BundleTemplate* hull = bundle("hull");
    BundleTemplate* part = bundle("part");
    part->setExplodePartAtDestroy(true);
    part->setHasCollisionPhysics(true);
    part->setHasMobilePhysics(true);
    part->setPhysicsType(PhysicsType::Point);
    hull->addTemplate("part");
    hull->setPosition(Vec3(3, 0, 0), 0);
    IObject* root = place(hull, Vec3(0, 10, 0));
    IObject* p = root->getChild();
    ASSERT_NE(p, nullptr);
    auto* armor = new TestArmor;
    p->setComponent(IID_IArmorGLComp, armor);

    p->handleMessage(TMPartDestroyed, nullptr, false); // armour not sending: nothing
    EXPECT_EQ(p->getParent(), root);
    armor->sending = true;
    root->handleMessage(TMPartDestroyed, nullptr, false);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(p->getAbsolutePosition(), Vec3(3, 10, 0));
    EXPECT_NEAR(p->physicsNode->getPositionalSpeed().length(), 10.0f, 1e-4f);
    EXPECT_GT(p->physicsNode->getPositionalSpeed().x, 0.0f);
    EXPECT_EQ(p->physicsNode->getRotationalSpeed(), Vec3());
    EXPECT_TRUE(p->hasFlags(OFHasUpdate));

    // Without a physics node: reported once.
    kzrtest::LogCapture log;
    part->setHasCollisionPhysics(false);
    IObject* bare = place(part);
    bare->setComponent(IID_IArmorGLComp, armor);
    bare->handleMessage(TMPartDestroyed, nullptr, false);
    bare->handleMessage(TMPartDestroyed, nullptr, false);
    EXPECT_EQ(log.count("No physicsNodeComp!"), 1);
    armor->release();
}

TEST_F(BundleTest, ABundleThatContainsItselfStops) {
    kzrtest::LogCapture log;
    BundleTemplate* a = bundle("a");
    BundleTemplate* b = bundle("b");
    a->addTemplate("b");
    b->addTemplate("a");
    b->addTemplate("b");
    IObject* o = place(a);
    ASSERT_NE(o->getChild(), nullptr);
    EXPECT_EQ(o->getChild()->getChild(), nullptr);
    // b listing a is refused with a message; b listing itself is skipped as its own entry.
    EXPECT_EQ(log.count("which contains it"), 1);
}

TEST_F(BundleTest, PartsOfTheBundlesMeshGoToTheChildrenThatAskForThem) {
    auto* meshes = new CollisionManager; // the process's manager while it lives
    ASSERT_EQ(collisionManager, meshes);
    SimpleObjectTemplate* turretPart = simple("turretPart");
    turretPart->setCollisionPart(2);
    simple("plainPart");
    SimpleObjectTemplate* own = simple("ownMesh");
    own->setCollisionMesh("own_mesh");
    BundleTemplate* inner = bundle("inner");
    inner->addTemplate("turretPart");
    BundleTemplate* tank = bundle("tank");
    tank->setCollisionMesh("tank_hull");
    tank->addTemplate("turretPart");
    tank->addTemplate("plainPart");
    tank->addTemplate("inner");
    tank->addTemplate("ownMesh");
    tank->addTemplate("turretPart");

    IObject* o = place(tank);
    ASSERT_NE(o->collisionMesh, nullptr);
    std::vector<bool> withMesh;
    for (IObject* c = o->getChild(); c; c = c->getNextSibling()) withMesh.push_back(c->collisionMesh != nullptr);
    // The walk stops at the child with a mesh of its own: the last turret part gets none.
    EXPECT_EQ(withMesh, (std::vector<bool>{true, false, false, true, false}));
    // The inner bundle's child asked for part 2 of the tank's mesh as well.
    EXPECT_NE(o->getChild()->getNextSibling()->getNextSibling()->getChild()->collisionMesh, nullptr);
    EXPECT_EQ(meshes->getCollisionMeshes().at("tank_hull").size(), 3u);

    // A mesh name the manager does not know leaves the object without mesh.
    SimpleObjectTemplate* unknown = simple("unknown");
    unknown->setCollisionMesh("nowhere");
    meshes->deleteCollisionMesh("nowhere");
    EXPECT_EQ(place(unknown)->collisionMesh, nullptr);
    manager->deleteAllRegisteredObjects();
    meshes->release();
}

TEST_F(BundleTest, DynamicBundleIsMobileAndWritesItsDelay) {
    auto* d = make<DynamicBundleTemplate>(CID_DynamicBundleTemplate, "dyn");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->getHasMobilePhysics());
    EXPECT_TRUE(d->getHasCollisionPhysics());
    EXPECT_TRUE(place(d)->hasFlags(OFMobile));
    const std::string plain = ownLines(d);
    EXPECT_EQ(plain.find("respawnDelay"), std::string::npos);
    d->setRespawnDelay(30);
    EXPECT_EQ(ownLines(d), plain + "ObjectTemplate.respawnDelay 30\n");
}

} // namespace
} // namespace kindtest
